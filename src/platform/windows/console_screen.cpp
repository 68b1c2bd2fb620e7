#include "platform/windows/console_screen.h"

#include <algorithm>
#include <array>

#include "platform/codepage437.h"

namespace zb::platform {

namespace {

// The console has no blinking cells: bit 7 would be a bright background
// there, so it is left out and blinking text shows steady.
constexpr WORD consoleAttributeOf(std::uint8_t attribute) {
  return static_cast<WORD>(attribute & 0x7F);
}

constexpr int underlineHeight = 25;
constexpr int halfBlockHeight = 50;

}  // namespace

int cursorHeightOf(CursorShape shape, int consoleDefault) {
  switch (shape) {
    case CursorShape::Underline:
      return underlineHeight;
    case CursorShape::Block:
      return halfBlockHeight;
    case CursorShape::TerminalDefault:
      break;
  }
  return consoleDefault > 0 ? consoleDefault : underlineHeight;
}

std::wstring_view cursorShapeSequenceOf(CursorShape shape) {
  // Blinking, as the PC's cursor is.
  switch (shape) {
    case CursorShape::Underline:
      return L"\x1b[3 q";
    case CursorShape::Block:
      return L"\x1b[1 q";
    case CursorShape::TerminalDefault:
      break;
  }
  return L"\x1b[0 q";
}

Geometry ConsoleScreen::windowSize() const {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!console_.getScreenBufferInfo(output_, info)) return {0, 0};
  return {info.srWindow.Right - info.srWindow.Left + 1,
          info.srWindow.Bottom - info.srWindow.Top + 1};
}

bool ConsoleScreen::repaintWindow(const CONSOLE_SCREEN_BUFFER_INFO& info, Geometry screen) {
  window_ = info.srWindow;
  origin_ = {info.srWindow.Left, info.srWindow.Top};
  const int windowWidth = info.srWindow.Right - info.srWindow.Left + 1;
  const int windowHeight = info.srWindow.Bottom - info.srWindow.Top + 1;
  clip_ = {std::clamp(windowWidth, 0, screen.width), std::clamp(windowHeight, 0, screen.height)};
  if (defaultCursorHeight_ == 0) {
    CONSOLE_CURSOR_INFO cursorInfo;
    if (console_.getCursorInfo(output_, cursorInfo)) {
      defaultCursorHeight_ = static_cast<int>(cursorInfo.dwSize);
    }
  }
  DWORD mode = 0;
  virtualTerminal_ = console_.getMode(output_, mode) &&
                     (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  // The window is blank now: every cell that is not a light grey blank
  // differs from it.
  shown_.setGeometry(screen);
  for (int row = 1; row <= screen.height; ++row) {
    for (int column = 1; column <= screen.width; ++column) shown_.at(row, column) = Cell{};
  }
  cursorKnown_ = false;
  valid_ = true;
  // Nothing of what the window showed before may show through beside or
  // below the screen.
  for (int row = 0; row < windowHeight; ++row) {
    const COORD start{origin_.X, static_cast<SHORT>(origin_.Y + row)};
    if (!console_.blank(output_, start, static_cast<DWORD>(windowWidth))) return false;
  }
  return true;
}

bool ConsoleScreen::present(const VideoMemory& video, const CursorState& cursor) {
  const Geometry screen = video.geometry();
  // Twice at most: a write that fails is tried once more from the window
  // as it is then. A console that is still there but takes no write keeps
  // the program running; the next frame tries again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Read before every frame: a window can shrink or move (Windows
    // Terminal shrinks the buffer with it) before its event is read, or
    // without one.
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!console_.getScreenBufferInfo(output_, info)) return false;
    const SMALL_RECT& window = info.srWindow;
    if (window.Left != window_.Left || window.Top != window_.Top ||
        window.Right != window_.Right || window.Bottom != window_.Bottom) {
      valid_ = false;
    }
    if ((valid_ || repaintWindow(info, screen)) && drawChanges(video) &&
        placeCursor(cursor, screen)) {
      return true;
    }
    valid_ = false;
  }
  return true;
}

bool ConsoleScreen::drawChanges(const VideoMemory& video) {
  std::array<CHAR_INFO, VideoMemory::maxWidth> line;
  for (int row = 1; row <= clip_.height; ++row) {
    int first = 0;
    int last = 0;
    for (int column = 1; column <= clip_.width; ++column) {
      if (video.at(row, column) == shown_.at(row, column)) continue;
      if (first == 0) first = column;
      last = column;
    }
    if (first == 0) continue;
    for (int column = first; column <= last; ++column) {
      const Cell cell = video.at(row, column);
      CHAR_INFO& out = line[static_cast<std::size_t>(column - first)];
      out.Char.UnicodeChar = static_cast<WCHAR>(glyphOf(cell.character));
      out.Attributes = consoleAttributeOf(cell.attribute);
      shown_.at(row, column) = cell;
    }
    const SHORT top = static_cast<SHORT>(origin_.Y + row - 1);
    SMALL_RECT region{static_cast<SHORT>(origin_.X + first - 1), top,
                      static_cast<SHORT>(origin_.X + last - 1), top};
    if (!console_.writeCells(output_, line.data(), COORD{static_cast<SHORT>(last - first + 1), 1},
                             region)) {
      return false;
    }
  }
  return true;
}

bool ConsoleScreen::placeCursor(const CursorState& cursor, Geometry screen) {
  if (cursorKnown_ && cursor == cursor_) return true;
  // After the last column (a pending line break) the cursor waits in the
  // last one; outside the window it stays at the window's edge.
  const int column = std::clamp(cursor.column, 1, std::max(1, std::min(screen.width, clip_.width)));
  const int row = std::clamp(cursor.row, 1, std::max(1, clip_.height));
  const CONSOLE_CURSOR_INFO info{
      static_cast<DWORD>(cursorHeightOf(cursor.shape, defaultCursorHeight_)),
      cursor.visible ? TRUE : FALSE};
  // Hidden first, so that it does not show on its way.
  if (!cursor.visible && !console_.setCursorInfo(output_, info)) return false;
  if (!console_.setCursorPosition(output_, COORD{static_cast<SHORT>(origin_.X + column - 1),
                                                 static_cast<SHORT>(origin_.Y + row - 1)})) {
    return false;
  }
  if (cursor.visible) {
    if (!console_.setCursorInfo(output_, info)) return false;
    // The height reaches the classic console window only; a terminal behind
    // the console (Windows Terminal) hears of the shape this way. After the
    // height, which sets the console's own shape back.
    if (virtualTerminal_) console_.writeText(output_, cursorShapeSequenceOf(cursor.shape));
  }
  cursor_ = cursor;
  cursorKnown_ = true;
  return true;
}

void ConsoleScreen::bell() { console_.writeText(output_, L"\a"); }

}  // namespace zb::platform
