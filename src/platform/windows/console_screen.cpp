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

Geometry ConsoleScreen::windowSize() const {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output_, &info)) return {0, 0};
  return {info.srWindow.Right - info.srWindow.Left + 1,
          info.srWindow.Bottom - info.srWindow.Top + 1};
}

bool ConsoleScreen::repaintWindow(Geometry screen) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output_, &info)) return false;
  origin_ = {info.srWindow.Left, info.srWindow.Top};
  const int windowWidth = info.srWindow.Right - info.srWindow.Left + 1;
  const int windowHeight = info.srWindow.Bottom - info.srWindow.Top + 1;
  clip_ = {std::min(screen.width, windowWidth), std::min(screen.height, windowHeight)};
  if (defaultCursorHeight_ == 0) {
    CONSOLE_CURSOR_INFO cursorInfo;
    if (GetConsoleCursorInfo(output_, &cursorInfo)) {
      defaultCursorHeight_ = static_cast<int>(cursorInfo.dwSize);
    }
  }
  // Nothing of what the window showed before may show through beside or
  // below the screen.
  for (int row = 0; row < windowHeight; ++row) {
    const COORD start{origin_.X, static_cast<SHORT>(origin_.Y + row)};
    DWORD written;
    FillConsoleOutputCharacterW(output_, L' ', static_cast<DWORD>(windowWidth), start, &written);
    FillConsoleOutputAttribute(output_, 0x07, static_cast<DWORD>(windowWidth), start, &written);
  }
  // The window is blank now: every cell that is not a light grey blank
  // differs from it.
  shown_.setGeometry(screen);
  for (int row = 1; row <= screen.height; ++row) {
    for (int column = 1; column <= screen.width; ++column) shown_.at(row, column) = Cell{};
  }
  cursorKnown_ = false;
  valid_ = true;
  return true;
}

bool ConsoleScreen::present(const VideoMemory& video, const CursorState& cursor) {
  const Geometry screen = video.geometry();
  if (!valid_ && !repaintWindow(screen)) return false;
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
    if (!WriteConsoleOutputW(output_, line.data(), COORD{static_cast<SHORT>(last - first + 1), 1},
                             COORD{0, 0}, &region)) {
      return false;
    }
  }
  return placeCursor(cursor, screen);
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
  if (!cursor.visible && !SetConsoleCursorInfo(output_, &info)) return false;
  if (!SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(origin_.X + column - 1),
                                               static_cast<SHORT>(origin_.Y + row - 1)})) {
    return false;
  }
  if (cursor.visible && !SetConsoleCursorInfo(output_, &info)) return false;
  cursor_ = cursor;
  cursorKnown_ = true;
  return true;
}

void ConsoleScreen::bell() {
  DWORD written;
  WriteConsoleW(output_, L"\a", 1, &written, nullptr);
}

}  // namespace zb::platform
