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

namespace {

int widthOf(const SMALL_RECT& r) { return r.Right - r.Left + 1; }
int heightOf(const SMALL_RECT& r) { return r.Bottom - r.Top + 1; }

}  // namespace

bool ConsoleScreen::placeHolds(const CONSOLE_SCREEN_BUFFER_INFO& info) const {
  // A window moved within the same buffer is the person reading back: the
  // screen stays. A window or buffer of another size has reflowed or cut
  // what the place held.
  return placed_ && widthOf(info.srWindow) == widthOf(place_) &&
         heightOf(info.srWindow) == heightOf(place_) && info.dwSize.X == bufferSize_.X &&
         info.dwSize.Y == bufferSize_.Y;
}

bool ConsoleScreen::repaintPlace(const CONSOLE_SCREEN_BUFFER_INFO& info, Geometry screen) {
  if (!placeHolds(info)) {
    place_ = info.srWindow;
    bufferSize_ = info.dwSize;
    placed_ = true;
  }
  origin_ = {place_.Left, place_.Top};
  const int placeWidth = widthOf(place_);
  const int placeHeight = heightOf(place_);
  clip_ = {std::clamp(placeWidth, 0, screen.width), std::clamp(placeHeight, 0, screen.height)};
  if (defaultCursorHeight_ == 0) {
    CONSOLE_CURSOR_INFO cursorInfo;
    if (console_.getCursorInfo(output_, cursorInfo)) {
      defaultCursorHeight_ = static_cast<int>(cursorInfo.dwSize);
    }
  }
  DWORD mode = 0;
  virtualTerminal_ = console_.getMode(output_, mode) &&
                     (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  // The place is blank now: every cell that is not a light grey blank
  // differs from it.
  shown_.setGeometry(screen);
  for (int row = 1; row <= screen.height; ++row) {
    for (int column = 1; column <= screen.width; ++column) shown_.at(row, column) = Cell{};
  }
  cursorKnown_ = false;
  valid_ = true;
  // Nothing of what the window showed there before may show through beside
  // or below the screen.
  for (int row = 0; row < placeHeight; ++row) {
    const COORD start{origin_.X, static_cast<SHORT>(origin_.Y + row)};
    if (!console_.blank(output_, start, static_cast<DWORD>(placeWidth))) return false;
  }
  return true;
}

bool ConsoleScreen::present(const VideoMemory& video, const CursorState& cursor) {
  const Geometry screen = video.geometry();
  // Twice at most: a write that fails is tried once more from the console
  // as it is then. A console that is still there but takes no write keeps
  // the program running; the next frame tries again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Read before every frame: a window can change its size (Windows
    // Terminal shrinks the buffer with it) before its event is read, or
    // without one.
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!console_.getScreenBufferInfo(output_, info)) return false;
    if (!placeHolds(info)) valid_ = false;
    bool wrote = false;
    if ((valid_ || repaintPlace(info, screen)) && drawChanges(video, wrote)) {
      // Something new to see: the window comes back to the screen if the
      // person scrolled it away. A frame with nothing new (the watch of an
      // empty pipe) leaves it where the person put it.
      const bool cursorMoves = !cursorKnown_ || !(cursor == cursor_);
      const bool away = info.srWindow.Left != place_.Left || info.srWindow.Top != place_.Top;
      if ((wrote || cursorMoves) && away) console_.setWindow(output_, place_);
      if (placeCursor(cursor, screen)) return true;
    }
    valid_ = false;
  }
  return true;
}

bool ConsoleScreen::drawChanges(const VideoMemory& video, bool& wrote) {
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
    wrote = true;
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
  // last one; outside the place it stays at the place's edge.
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
