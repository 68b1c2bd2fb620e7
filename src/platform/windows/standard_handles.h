// Standard input and output when they are files or pipes: raw bytes through
// ReadFile and WriteFile, without the C run time's text-mode translation.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zb::platform {

// The next byte of the handle, or -1 at its end (or on an error: a closed
// or unreadable handle has nothing more to give; a pipe whose writer has
// gone is at its end). One byte per read, so that whatever follows the
// program's last line stays for the next reader of the same input.
int readByteFrom(HANDLE handle);

// Writes all of it; false with GetLastError() on failure.
bool writeAllTo(HANDLE handle, const void* data, std::size_t length);

// Why a write failed, in the same words as on a POSIX system where the
// cause is the same (a full disk, a closed pipe, a closed handle), else
// the system's message.
std::string writeFailureText(DWORD error);

class OutputBuffer {
 public:
  explicit OutputBuffer(HANDLE handle) : handle_(handle) {}
  // False once a write has failed; nothing is written after that.
  bool write(std::span<const std::uint8_t> bytes);
  bool flush();
  std::string failure() const { return writeFailureText(error_); }

 private:
  void fail();

  HANDLE handle_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t used_ = 0;
  bool failed_ = false;
  DWORD error_ = 0;
};

}  // namespace zb::platform
