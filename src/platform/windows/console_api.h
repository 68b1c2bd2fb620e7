// The few console calls that the screen and the console session make, as
// an interface: the system's console in the program, a stand-in in the
// tests for what no console at hand does (a window that shrinks under the
// program, a console that hides its quick-edit and insert mode).
#pragma once

#include <windows.h>

#include <string_view>

namespace zb::platform {

class ConsoleApi {
 public:
  virtual ~ConsoleApi() = default;

  virtual bool getMode(HANDLE handle, DWORD& mode) = 0;
  virtual bool setMode(HANDLE handle, DWORD mode) = 0;
  virtual bool getScreenBufferInfo(HANDLE output, CONSOLE_SCREEN_BUFFER_INFO& info) = 0;
  virtual bool getCursorInfo(HANDLE output, CONSOLE_CURSOR_INFO& info) = 0;
  virtual bool setCursorInfo(HANDLE output, const CONSOLE_CURSOR_INFO& info) = 0;
  virtual bool setCursorPosition(HANDLE output, COORD position) = 0;
  // SetConsoleWindowInfo: the visible window to this part of the buffer.
  virtual bool setWindow(HANDLE output, const SMALL_RECT& window) = 0;
  // Blanks `length` cells from `start` on: light grey spaces on black.
  virtual bool blank(HANDLE output, COORD start, DWORD length) = 0;
  // WriteConsoleOutputW: `size` cells from `cells` into `region`.
  virtual bool writeCells(HANDLE output, const CHAR_INFO* cells, COORD size,
                          SMALL_RECT& region) = 0;
  // Text through the console's output processing: the bell, a
  // virtual-terminal sequence.
  virtual bool writeText(HANDLE output, std::wstring_view text) = 0;
  // Whether the console takes a virtual-terminal sequence as one. Some
  // accept the mode and then show the sequence as text; the answer is
  // found without a trace in the window.
  virtual bool takesVirtualTerminalSequences() = 0;
};

// The system's console.
ConsoleApi& systemConsole();

}  // namespace zb::platform
