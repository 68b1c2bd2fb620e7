// Shows the cells and the cursor in the console: in the part of its buffer
// that the visible window showed when the screen was first painted (the
// screen's place), written with WriteConsoleOutputW (code page 437 as
// Unicode, so the console's code page does not matter), only what changed
// since the last frame.
//
// The classic console window keeps the output before the program above the
// screen in its buffer, and the person may scroll the window up to read it
// while the program runs. The screen stays in its place meanwhile, and the
// history stays as it was; a frame that shows something new brings the
// window back to the screen. Only a window or buffer of another size (a
// resize, a buffer that reflowed) gives the screen a new place: where the
// window is then.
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
  // screen's place. False only when the console is gone; a write that
  // fails in a console still there (a window that changed meanwhile) means
  // a repaint.
  bool present(const VideoMemory& video, const CursorState& cursor);

  // The window may have changed its size: the next frame reads it again,
  // blanks the screen's place (a new one if the window's size or the
  // buffer's changed) and paints every cell.
  void invalidate() { valid_ = false; }

  // Sounds the bell now.
  void bell();

 private:
  // Whether the screen keeps its place in the console as it is now.
  bool placeHolds(const CONSOLE_SCREEN_BUFFER_INFO& info) const;
  bool repaintPlace(const CONSOLE_SCREEN_BUFFER_INFO& info, Geometry screen);
  // Writes the cells that changed; `wrote` tells whether there were any.
  bool drawChanges(const VideoMemory& video, bool& wrote);
  bool placeCursor(const CursorState& cursor, Geometry screen);

  HANDLE output_;
  ConsoleApi& console_;
  bool valid_ = false;
  bool placed_ = false;
  SMALL_RECT place_{0, 0, 0, 0};   // the screen's place: the window when it was taken
  COORD bufferSize_{0, 0};         // the buffer's size then
  COORD origin_{0, 0};             // the place's top-left cell
  Geometry clip_;                  // the part of the screen the window shows
  VideoMemory shown_;
  int defaultCursorHeight_ = 0;
  bool virtualTerminal_ = false;   // the console takes virtual-terminal sequences
  bool cursorKnown_ = false;
  CursorState cursor_;
};

}  // namespace zb::platform
