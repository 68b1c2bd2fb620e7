// Standard input read one byte at a time (in blocks where it is a regular
// file), a named file read in blocks, and standard output through a buffer
// that remembers its first failure.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/output_buffer.h"

namespace zb::platform {

// The next byte of standard input, or -1 at its end (or on an error: a
// closed or unreadable handle has nothing more to give). Whatever follows
// the program's last line stays for the next reader of the same input: a
// pipe or a terminal is read one byte per read, a regular file in blocks,
// its offset put back by giveBackUnreadInput().
int readStandardInputByte();
// Moves a regular file's offset to the first byte not taken; called on
// every way out of the process, from the signal handlers that end it too
// (async-signal-safe).
void giveBackUnreadInput();

// Writes all of it, retrying after signals; false with errno on failure.
bool writeAllTo(int fd, const void* data, std::size_t length);

// A named file ("-": standard input) read in blocks.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();
  bool open(std::string_view name, std::string& failure);
  // How many bytes were read, 0 at the end, -1 after an error.
  long read(std::span<std::uint8_t> buffer, std::string& failure);

 private:
  int fd_ = -1;
  bool owned_ = false;
};

// A descriptor as the sink of an OutputBuffer.
struct DescriptorSink {
  int fd;
  bool writeAll(std::span<const std::uint8_t> bytes) const {
    return writeAllTo(fd, bytes.data(), bytes.size());
  }
  std::string failure() const;  // errno's text
};


}  // namespace zb::platform
