// Standard input read one byte at a time, and standard output through a
// buffer that remembers its first failure.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zb::platform {

// The next byte of standard input, or -1 at its end (or on an error: a
// closed or unreadable handle has nothing more to give). One byte per read,
// so that whatever follows the program's last line stays for the next
// reader of the same input.
int readStandardInputByte();

class OutputBuffer {
 public:
  explicit OutputBuffer(int fd) : fd_(fd) {}
  // False once a write has failed; nothing is written after that.
  bool write(std::span<const std::uint8_t> bytes);
  bool flush();
  std::string failure() const;

 private:
  int fd_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t used_ = 0;
  bool failed_ = false;
  int errno_ = 0;
};

// Writes all of it, retrying after signals; false with errno on failure.
bool writeAllTo(int fd, const void* data, std::size_t length);

}  // namespace zb::platform
