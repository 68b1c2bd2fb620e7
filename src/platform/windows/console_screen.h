// Shows the cells and the cursor in the console's visible window: its
// top-left cells, written with WriteConsoleOutputW (code page 437 as
// Unicode, so the console's code page does not matter), only what changed
// since the last frame.
#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace zb::platform {

// The console cursor's height in percent of the cell for a shape: the
// underline, and the half block of insert mode.
int cursorHeightOf(CursorShape shape, int consoleDefault);

class ConsoleScreen {
 public:
  explicit ConsoleScreen(HANDLE output) : output_(output) {}

  // The visible window's size in columns and rows (0 and 0 when the console
  // does not tell).
  Geometry windowSize() const;

  // Brings the console from what it shows to video and cursor. False when
  // the console is gone.
  bool present(const VideoMemory& video, const CursorState& cursor);

  // The window may have moved or changed its size: the next frame reads it
  // again, blanks it and paints every cell.
  void invalidate() { valid_ = false; }

  // Sounds the bell now.
  void bell();

 private:
  bool repaintWindow(Geometry screen);
  bool placeCursor(const CursorState& cursor, Geometry screen);

  HANDLE output_;
  bool valid_ = false;
  COORD origin_{0, 0};  // the window's top-left cell in the buffer
  Geometry clip_;       // the part of the screen the window shows
  VideoMemory shown_;
  int defaultCursorHeight_ = 0;
  bool cursorKnown_ = false;
  CursorState cursor_;
};

}  // namespace zb::platform
