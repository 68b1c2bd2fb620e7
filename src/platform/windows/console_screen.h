// Shows the cells and the cursor in the console's visible window: its
// top-left cells, written with WriteConsoleOutputW (code page 437 as
// Unicode, so the console's code page does not matter), only what changed
// since the last frame.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/platform.h"
#include "platform/windows/console_api.h"

namespace zb::platform {

// The console cursor's height in percent of the cell for a shape: the
// underline, and the half block of insert mode.
int cursorHeightOf(CursorShape shape, int consoleDefault);

// The same shape as a virtual-terminal sequence (DECSCUSR), for a terminal
// that draws the cursor itself and does not hear of the height.
std::wstring_view cursorShapeSequenceOf(CursorShape shape);

class ConsoleScreen {
 public:
  explicit ConsoleScreen(HANDLE output, ConsoleApi& console = systemConsole())
      : output_(output), console_(console) {}

  // The visible window's size in columns and rows (0 and 0 when the console
  // does not tell).
  Geometry windowSize() const;

  // Brings the console from what it shows to video and cursor, in the
  // window as it is now. False only when the console is gone; a write that
  // fails in a console still there (a window that changed meanwhile) means
  // a repaint.
  bool present(const VideoMemory& video, const CursorState& cursor);

  // The window may have moved or changed its size: the next frame reads it
  // again, blanks it and paints every cell.
  void invalidate() { valid_ = false; }

  // Sounds the bell now.
  void bell();

 private:
  bool repaintWindow(const CONSOLE_SCREEN_BUFFER_INFO& info, Geometry screen);
  bool drawChanges(const VideoMemory& video);
  bool placeCursor(const CursorState& cursor, Geometry screen);

  HANDLE output_;
  ConsoleApi& console_;
  bool valid_ = false;
  SMALL_RECT window_{0, 0, 0, 0};  // the window in the buffer, as last painted
  COORD origin_{0, 0};             // its top-left cell
  Geometry clip_;                  // the part of the screen the window shows
  VideoMemory shown_;
  int defaultCursorHeight_ = 0;
  bool virtualTerminal_ = false;   // the console takes virtual-terminal sequences
  bool cursorKnown_ = false;
  CursorState cursor_;
};

}  // namespace zb::platform
