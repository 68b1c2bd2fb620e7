// Standard input read one byte at a time, and standard output through a
// buffer that remembers its first failure.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/output_buffer.h"

namespace zb::platform {

// The next byte of standard input, or -1 at its end (or on an error: a
// closed or unreadable handle has nothing more to give). One byte per read,
// so that whatever follows the program's last line stays for the next
// reader of the same input.
int readStandardInputByte();

// Writes all of it, retrying after signals; false with errno on failure.
bool writeAllTo(int fd, const void* data, std::size_t length);

// A descriptor as the sink of an OutputBuffer.
struct DescriptorSink {
  int fd;
  bool writeAll(std::span<const std::uint8_t> bytes) const {
    return writeAllTo(fd, bytes.data(), bytes.size());
  }
  std::string failure() const;  // errno's text
};


}  // namespace zb::platform
