#include "platform/windows/standard_handles.h"

#include <algorithm>
#include <climits>

namespace zb::platform {

bool isConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

int readByteFrom(HANDLE handle) {
  std::uint8_t byte;
  DWORD count = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
  // At the end of a file ReadFile succeeds with a count of 0, so the result alone is not enough.
  if (!ReadFile(handle, &byte, 1, &count, nullptr) || count != 1) return -1;
  return byte;
}

void waitForPipeInput(HANDLE handle, const std::function<void()>& meanwhile) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  if (GetFileType(handle) != FILE_TYPE_PIPE) return;
  // An anonymous pipe cannot be waited on: it is looked into, about twenty
  // times a second, for as long as it is empty.
  constexpr DWORD lookInterval = 50;  // milliseconds
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) || available > 0) return;
    Sleep(lookInterval);
    meanwhile();
  }
}

bool writeAllTo(HANDLE handle, const void* data, std::size_t length) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (length > 0) {
    // WriteFile takes a 32-bit length, so 600 MiB goes as 256, 256 and 88 when each write is
    // complete.
    const DWORD chunk = length > 0x10000000 ? 0x10000000 : static_cast<DWORD>(length);
    DWORD written = 0;
    if (!WriteFile(handle, bytes, chunk, &written, nullptr)) return false;
    // A write that succeeds with no progress would otherwise repeat forever.
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes += written;
    length -= written;
  }
  return true;
}

namespace {

std::wstring wideOf(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string utf8Of(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace

bool writeMessageTo(HANDLE handle, std::string_view text) {
  if (!isConsole(handle)) return writeAllTo(handle, text.data(), text.size());
  // A line feed alone gets its carriage return, which a console without
  // automatic return (virtual-terminal output) needs.
  std::string lines;
  for (char c : text) {
    if (c == '\n' && (lines.empty() || lines.back() != '\r')) lines += '\r';
    lines += c;
  }
  const std::wstring wide = wideOf(lines);
  for (std::size_t done = 0; done < wide.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 0x4000));
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

std::vector<std::string> utf8Arguments(int argc, const wchar_t* const* argv) {
  std::vector<std::string> arguments;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    std::string argument = utf8Of(argv[i] != nullptr ? argv[i] : L"");
    if (i > 0 && !optionsEnded) {
      if (argument == "--") optionsEnded = true;
      if (argument == "/?") argument = "--help";
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string writeFailureText(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:  // the reading end of the pipe is closed
    case ERROR_PIPE_NOT_CONNECTED:
      return "Broken pipe";
    case ERROR_INVALID_HANDLE:
      return "Bad file descriptor";
    default:
      break;
  }
  // In Unicode, given on in UTF-8 as every message is: the system's words
  // may have letters beyond ASCII.
  wchar_t text[256];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, 256, nullptr);
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' ||
                        text[length - 1] == L' ' || text[length - 1] == L'.')) {
    --length;
  }
  if (length == 0) return "Windows error " + std::to_string(error);
  return utf8Of(std::wstring_view(text, length));
}

namespace {

// In the same words as on a POSIX system where the cause is the same.
std::string readFailureText(DWORD error, const std::wstring& name) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED: {
      const DWORD attributes = name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return "Is a directory";
      }
      return "Permission denied";
    }
    default:
      return writeFailureText(error);
  }
}

}  // namespace

InputFile::~InputFile() {
  if (owned_) CloseHandle(handle_);
}

bool InputFile::open(std::string_view name, std::string& failure) {
  if (owned_) CloseHandle(handle_);
  owned_ = false;
  if (name == "-") {
    handle_ = GetStdHandle(STD_INPUT_HANDLE);
    return true;
  }
  const std::wstring wide = wideOf(name);
  handle_ = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) {
    failure = readFailureText(GetLastError(), wide);
    return false;
  }
  owned_ = true;
  return true;
}

long InputFile::read(std::span<std::uint8_t> buffer, std::string& failure) {
  if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return 0;  // no standard input: nothing in it
  DWORD count = 0;
  if (ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
    return static_cast<long>(count);
  }
  const DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE) return 0;  // the writer has gone: the end
  failure = readFailureText(error, {});
  return -1;
}

}  // namespace zb::platform
