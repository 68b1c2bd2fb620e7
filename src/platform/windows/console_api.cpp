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
  bool blank(HANDLE output, COORD start, DWORD length) override {
    DWORD written;
    const bool characters = FillConsoleOutputCharacterW(output, L' ', length, start, &written);
    const bool attributes = FillConsoleOutputAttribute(output, 0x07, length, start, &written);
    return characters && attributes;
  }
  bool readCells(HANDLE output, CHAR_INFO* cells, COORD size, SMALL_RECT& region) override {
    return ReadConsoleOutputW(output, cells, size, COORD{0, 0}, &region);
  }
  bool writeCells(HANDLE output, const CHAR_INFO* cells, COORD size,
                  SMALL_RECT& region) override {
    return WriteConsoleOutputW(output, cells, size, COORD{0, 0}, &region);
  }
  bool writeText(HANDLE output, std::wstring_view text) override {
    DWORD written;
    return WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
};

}  // namespace

ConsoleApi& systemConsole() {
  static SystemConsole console;
  return console;
}

}  // namespace zb::platform
