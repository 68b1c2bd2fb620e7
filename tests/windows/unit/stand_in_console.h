// A console in memory, with those rules of the Windows console that no
// console at hand shows: a window that changes within a buffer that
// changes with it, the cursor placed only inside the buffer, quick-edit
// and insert mode told and set only together with ENABLE_EXTENDED_FLAGS,
// and virtual-terminal output that a console takes, shows as text, or
// does not have.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/console_api.h"

namespace zb::platform {

class StandInConsole final : public ConsoleApi {
 public:
  enum class VirtualTerminal { Taken, ShownAsText, Missing };

  static inline const HANDLE input = reinterpret_cast<HANDLE>(0x10);
  static inline const HANDLE output = reinterpret_cast<HANDLE>(0x20);

  StandInConsole() { resize({80, 25}, {0, 0, 79, 24}); }

  // A buffer of a new size with the window in it; the cells that stay in
  // it keep what they had.
  void resize(COORD size, SMALL_RECT window) {
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(size.X * size.Y), blankCell());
    for (SHORT y = 0; y < std::min(size.Y, size_.Y); ++y) {
      for (SHORT x = 0; x < std::min(size.X, size_.X); ++x) {
        cells[static_cast<std::size_t>(y * size.X + x)] = cell(x, y);
      }
    }
    cells_ = std::move(cells);
    size_ = size;
    window_ = window;
    cursor_.X = std::min<SHORT>(cursor_.X, static_cast<SHORT>(size.X - 1));
    cursor_.Y = std::min<SHORT>(cursor_.Y, static_cast<SHORT>(size.Y - 1));
  }
  // The character in the window's row and column (1-based).
  wchar_t windowCharacter(int row, int column) const {
    return cell(static_cast<SHORT>(window_.Left + column - 1),
                static_cast<SHORT>(window_.Top + row - 1))
        .Char.UnicodeChar;
  }
  COORD cursor() const { return cursor_; }
  COORD size() const { return size_; }
  SMALL_RECT window() const { return window_; }
  // The character in the buffer's row and column (0-based).
  wchar_t bufferCharacter(SHORT y, SHORT x) const { return cell(x, y).Char.UnicodeChar; }
  // Writes text into the buffer's row from its first column on.
  void writeRow(SHORT y, std::wstring_view text) {
    for (SHORT x = 0; x < size_.X && x < static_cast<SHORT>(text.size()); ++x) {
      cellAt(x, y).Char.UnicodeChar = text[static_cast<std::size_t>(x)];
    }
  }
  // Whether any cell of the buffer holds this character.
  bool shows(wchar_t character) const {
    for (const CHAR_INFO& c : cells_) {
      if (c.Char.UnicodeChar == character) return true;
    }
    return false;
  }

  // -- Input mode: the plain bits, and quick-edit and insert mode apart.
  DWORD plainInputMode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  bool quickEdit = true;
  bool insertMode = true;
  bool extendedFlagsTold = true;  // the last mode set had ENABLE_EXTENDED_FLAGS

  DWORD outputMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
  VirtualTerminal virtualTerminal = VirtualTerminal::Taken;
  CONSOLE_CURSOR_INFO cursorInfo{25, TRUE};
  std::wstring textWritten;  // through writeText, sequences included
  bool gone = false;         // the handles are closed
  int cursorPlacementsToFail = 0;

  bool getMode(HANDLE handle, DWORD& mode) override {
    if (gone) return false;
    if (handle == input) {
      mode = plainInputMode;
      if (extendedFlagsTold) {
        mode |= ENABLE_EXTENDED_FLAGS | (quickEdit ? ENABLE_QUICK_EDIT_MODE : 0u) |
                (insertMode ? ENABLE_INSERT_MODE : 0u);
      }
    } else {
      mode = outputMode;
    }
    return true;
  }
  bool setMode(HANDLE handle, DWORD mode) override {
    if (gone) return false;
    if (handle == input) {
      constexpr DWORD apart = ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE;
      plainInputMode = mode & ~apart;
      extendedFlagsTold = (mode & ENABLE_EXTENDED_FLAGS) != 0;
      if (extendedFlagsTold) {
        quickEdit = (mode & ENABLE_QUICK_EDIT_MODE) != 0;
        insertMode = (mode & ENABLE_INSERT_MODE) != 0;
      }
      return true;
    }
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 &&
        virtualTerminal == VirtualTerminal::Missing) {
      return false;
    }
    outputMode = mode;
    return true;
  }
  bool getScreenBufferInfo(HANDLE, CONSOLE_SCREEN_BUFFER_INFO& info) override {
    if (gone) return false;
    info = {};
    info.dwSize = size_;
    info.dwCursorPosition = cursor_;
    info.wAttributes = 0x07;
    info.srWindow = window_;
    info.dwMaximumWindowSize = size_;
    return true;
  }
  bool getCursorInfo(HANDLE, CONSOLE_CURSOR_INFO& info) override {
    info = cursorInfo;
    return !gone;
  }
  bool setCursorInfo(HANDLE, const CONSOLE_CURSOR_INFO& info) override {
    if (gone) return false;
    cursorInfo = info;
    return true;
  }
  bool setCursorPosition(HANDLE, COORD position) override {
    if (gone || !inBuffer(position.X, position.Y)) return false;
    if (cursorPlacementsToFail > 0) {
      --cursorPlacementsToFail;
      return false;
    }
    cursor_ = position;
    return true;
  }
  bool setWindow(HANDLE, const SMALL_RECT& window) override {
    if (gone || !inBuffer(window.Left, window.Top) || !inBuffer(window.Right, window.Bottom)) {
      return false;
    }
    window_ = window;
    return true;
  }
  bool blank(HANDLE, COORD start, DWORD length) override {
    if (gone || !inBuffer(start.X, start.Y)) return false;
    const std::size_t first = static_cast<std::size_t>(start.Y * size_.X + start.X);
    for (std::size_t i = first; i < std::min(cells_.size(), first + length); ++i) {
      cells_[i] = blankCell();
    }
    return true;
  }
  bool writeCells(HANDLE, const CHAR_INFO* cells, COORD size, SMALL_RECT& region) override {
    if (gone || !clip(region)) return false;
    for (SHORT y = region.Top; y <= region.Bottom; ++y) {
      for (SHORT x = region.Left; x <= region.Right; ++x) {
        cellAt(x, y) = cells[(y - region.Top) * size.X + (x - region.Left)];
      }
    }
    return true;
  }
  bool takesVirtualTerminalSequences() override {
    return virtualTerminal == VirtualTerminal::Taken;
  }
  bool writeText(HANDLE, std::wstring_view text) override {
    if (gone) return false;
    textWritten += text;
    const bool sequencesTaken = virtualTerminal == VirtualTerminal::Taken &&
                                (outputMode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    if (sequencesTaken && text.starts_with(L"\x1b[")) return true;
    for (wchar_t c : text) {
      if (c == L'\a') continue;
      cellAt(cursor_.X, cursor_.Y).Char.UnicodeChar = c;
      if (cursor_.X + 1 < size_.X) ++cursor_.X;
    }
    return true;
  }

 private:
  static CHAR_INFO blankCell() {
    CHAR_INFO c{};
    c.Char.UnicodeChar = L' ';
    c.Attributes = 0x07;
    return c;
  }
  bool inBuffer(SHORT x, SHORT y) const { return x >= 0 && y >= 0 && x < size_.X && y < size_.Y; }
  // The part of the region inside the buffer; false when none is.
  bool clip(SMALL_RECT& region) const {
    region.Right = std::min<SHORT>(region.Right, static_cast<SHORT>(size_.X - 1));
    region.Bottom = std::min<SHORT>(region.Bottom, static_cast<SHORT>(size_.Y - 1));
    return region.Left >= 0 && region.Top >= 0 && region.Left <= region.Right &&
           region.Top <= region.Bottom;
  }
  CHAR_INFO cell(SHORT x, SHORT y) const {
    return cells_[static_cast<std::size_t>(y * size_.X + x)];
  }
  CHAR_INFO& cellAt(SHORT x, SHORT y) { return cells_[static_cast<std::size_t>(y * size_.X + x)]; }

  COORD size_{0, 0};
  SMALL_RECT window_{0, 0, 0, 0};
  COORD cursor_{0, 0};
  std::vector<CHAR_INFO> cells_;
};

}  // namespace zb::platform
