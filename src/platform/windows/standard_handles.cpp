/*
 * Moves raw bytes through Win32 handles and puts a failed write's error code into words. Reading
 * folds the end and every error into -1, while writing leaves its cause in the thread's last-error
 * value. HandleSink::failure picks that value up later, so no call that changes it may come in
 * between.
 */
#include "platform/windows/standard_handles.h"


namespace zb::platform {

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
  char text[256];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, sizeof text, nullptr);
  // Cuts the message's tail, so "Access is denied.\r\n" becomes "Access is denied".
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == ' ' || text[length - 1] == '.')) {
    --length;
  }
  // Also reached when FormatMessageA fails, since it then returns 0.
  if (length == 0) return "Windows error " + std::to_string(error);
  return std::string(text, length);
}

}  // namespace zb::platform
