#include "platform/windows/console_api.h"

namespace zb::platform {

namespace {

class SystemConsole final : public ConsoleApi {
 public:
  bool getMode(HANDLE handle, DWORD& mode) override { return GetConsoleMode(handle, &mode); }
  bool setMode(HANDLE handle, DWORD mode) override { return SetConsoleMode(handle, mode); }
  bool getScreenBufferInfo(HANDLE output, CONSOLE_SCREEN_BUFFER_INFO& info) override {
    return GetConsoleScreenBufferInfo(output, &info);
  }
  bool getCursorInfo(HANDLE output, CONSOLE_CURSOR_INFO& info) override {
    return GetConsoleCursorInfo(output, &info);
  }
  bool setCursorInfo(HANDLE output, const CONSOLE_CURSOR_INFO& info) override {
    return SetConsoleCursorInfo(output, &info);
  }
  bool setCursorPosition(HANDLE output, COORD position) override {
    return SetConsoleCursorPosition(output, position);
  }
  bool setWindow(HANDLE output, const SMALL_RECT& window) override {
    return SetConsoleWindowInfo(output, TRUE, &window);
  }
  bool blank(HANDLE output, COORD start, DWORD length) override {
    DWORD written;
    const bool characters = FillConsoleOutputCharacterW(output, L' ', length, start, &written);
    const bool attributes = FillConsoleOutputAttribute(output, 0x07, length, start, &written);
    return characters && attributes;
  }
  bool writeCells(HANDLE output, const CHAR_INFO* cells, COORD size,
                  SMALL_RECT& region) override {
    return WriteConsoleOutputW(output, cells, size, COORD{0, 0}, &region);
  }
  bool writeText(HANDLE output, std::wstring_view text) override {
    DWORD written;
    return WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  bool takesVirtualTerminalSequences() override {
    // Tried in a screen buffer of its own that is never shown: with the
    // mode on, a sequence that is taken leaves the cursor where it was.
    // The one tried asks for the terminal's own cursor shape.
    HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO before;
    CONSOLE_SCREEN_BUFFER_INFO after;
    DWORD written;
    constexpr DWORD virtualTerminal = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    const bool taken =
        GetConsoleMode(buffer, &mode) && SetConsoleMode(buffer, mode | virtualTerminal) &&
        GetConsoleScreenBufferInfo(buffer, &before) &&
        WriteConsoleW(buffer, L"\x1b[0 q", 5, &written, nullptr) &&
        GetConsoleScreenBufferInfo(buffer, &after) &&
        after.dwCursorPosition.X == before.dwCursorPosition.X &&
        after.dwCursorPosition.Y == before.dwCursorPosition.Y;
    CloseHandle(buffer);
    return taken;
  }
};

}  // namespace

ConsoleApi& systemConsole() {
  static SystemConsole console;
  return console;
}

}  // namespace zb::platform
