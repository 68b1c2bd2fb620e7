// Standard input and output when they are files or pipes: raw bytes through
// ReadFile and WriteFile, without the C run time's text-mode translation.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_buffer.h"

namespace zb::platform {

// Whether the handle is a console (input or screen buffer), not a file, a
// pipe or no handle at all.
bool isConsole(HANDLE handle);

// The next byte of the handle, or -1 at its end (or on an error: a closed
// or unreadable handle has nothing more to give; a pipe whose writer has
// gone is at its end). One byte per read, so that whatever follows the
// program's last line stays for the next reader of the same input.
int readByteFrom(HANDLE handle);

// Returns once the pipe has a byte or is at its end, calling `meanwhile`
// every so often while it is empty; at once for a handle that is no pipe
// (a file has its bytes or its end) or a pipe that cannot tell.
void waitForPipeInput(HANDLE handle, const std::function<void()>& meanwhile);

// Writes all of it; false with GetLastError() on failure.
bool writeAllTo(HANDLE handle, const void* data, std::size_t length);

// Why a write failed, in the same words as on a POSIX system where the
// cause is the same (a full disk, a closed pipe, a closed handle), else
// the system's message.
std::string writeFailureText(DWORD error);

// Text for a person (UTF-8) to a standard handle: on a console as Unicode
// (WriteConsoleW), so that it shows as written whatever the console's code
// page, each line ended by CR LF; elsewhere its bytes as given. False when
// the write failed.
bool writeMessageTo(HANDLE handle, std::string_view text);

// The command line as the program reads it: every argument in UTF-8, and
// "/?" (the Windows way to ask for help) as "--help", up to a "--".
std::vector<std::string> utf8Arguments(int argc, const wchar_t* const* argv);

// A named file ("-": standard input) read in blocks. The name is UTF-8.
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
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool owned_ = false;
};

// A handle as the sink of an OutputBuffer.
struct HandleSink {
  HANDLE handle;
  bool writeAll(std::span<const std::uint8_t> bytes) const {
    return writeAllTo(handle, bytes.data(), bytes.size());
  }
  std::string failure() const { return writeFailureText(GetLastError()); }
};

}  // namespace zb::platform
