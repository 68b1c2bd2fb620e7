#include "console/screen.h"

#include <algorithm>
#include <array>

#include "console/runtime.h"

namespace zb::console {

namespace {

ScreenState state;

platform::VideoMemory& video() { return currentPlatform().video(); }

// The operations' first use. A terminal has no video mode or palette to set
// up: only the note that the screen was used remains, so that the end of
// the run restores the cursor and the key line of a screen that was used.
void prepareForFirstUse() { state.prepared = true; }

void blankRow(int row, TextAttribute attribute) {
  for (int column = 1; column <= state.width; ++column) {
    video().at(row, column) = {0x20, attribute};
  }
}

// Moves the rows top + 1 to bottom up by one; a blank row in the attribute
// enters at the bottom.
void scrollRows(int top, int bottom, TextAttribute attribute) {
  platform::VideoMemory& cells = video();
  for (int row = top; row < bottom; ++row) {
    for (int column = 1; column <= state.width; ++column) {
      cells.at(row, column) = cells.at(row + 1, column);
    }
  }
  blankRow(bottom, attribute);
  cells.recordScroll(top, bottom);
}

// Scrolls the text window up one line; the bottom row never moves.
void scrollWindow() { scrollRows(state.windowTop, state.windowBottom, state.textAttribute); }

// Where the hardware cursor shows the cursor record: a pending wrap shows
// in the last column.
platform::CursorState hardwareCursor(bool visible, platform::CursorShape shape) {
  return {state.row, std::min(state.column, state.width), visible, shape};
}

void sendCursor() {
  platform::CursorShape shape = state.cursorShapeSent == insertCursorShape
                                    ? platform::CursorShape::Block
                                    : platform::CursorShape::Underline;
  currentPlatform().setCursor(hardwareCursor(state.cursorVisible, shape));
}

void writeCellAtCursor(std::uint8_t c) {
  if (state.pendingWrap()) newLine();
  video().at(state.row, state.column) = {c, state.textAttribute};
  ++state.column;  // may reach width + 1: the wrap waits for the next byte
}

}  // namespace

void printToStandardOutput(std::uint8_t c) {
  static constexpr std::array<std::uint8_t, 2> lineEnd{0x0D, 0x0A};
  if (c == 0x00) return;
  if (c == 0x0D || c == 0x0A) {
    writeStandardOutput(lineEnd);
  } else {
    writeStandardOutput(std::span<const std::uint8_t>(&c, 1));
  }
  if (c == 0x09) {
    state.redirectColumn = ((state.redirectColumn - 1) / 8 + 1) * 8 + 1;
  } else if (c >= 0x0A && c <= 0x0D) {
    state.redirectColumn = 1;
  } else {
    // A byte-sized counter that stops rather than wraps: after a line of
    // 255 bytes or more the column still lies beyond any screen line, so
    // the next item starts a new line instead of fitting as if the line
    // had begun again.
    state.redirectColumn = std::min(state.redirectColumn + 1, 255);
  }
}

namespace {

bool standardOutputTakesPrinting() { return outputRedirected() && !state.lineInputMode; }

int printColumn() { return standardOutputTakesPrinting() ? state.redirectColumn : state.column; }

}  // namespace

const ScreenState& screenState() { return state; }

void setUpScreen(platform::Geometry geometry) {
  state = ScreenState{};
  state.width = geometry.width;
  state.height = geometry.height;
  state.windowBottom = geometry.height - 1;
}

void clearScreen() {
  prepareForFirstUse();
  for (int row = state.windowTop; row <= state.windowBottom; ++row) {
    blankRow(row, state.textAttribute);
  }
  blankRow(state.height, state.textAttribute);
  state.row = state.windowTop;
  state.column = 1;
  hideCursor();
}

void setColor(std::initializer_list<std::optional<int>> arguments) {
  prepareForFirstUse();
  // Every argument is checked before anything changes: a rejected call
  // leaves the colours as they were.
  if (arguments.size() == 0 || arguments.size() > 3) raiseError(error::illegalFunctionCall);
  if (std::none_of(arguments.begin(), arguments.end(),
                   [](const std::optional<int>& a) { return a.has_value(); })) {
    raiseError(error::illegalFunctionCall);
  }
  static constexpr std::array<int, 3> largest{31, 15, 15};
  std::array<int, 3> values{state.foreground, state.background, state.border};
  std::size_t index = 0;
  for (const std::optional<int>& argument : arguments) {
    if (argument) {
      if (*argument < 0 || *argument > 255 || *argument > largest[index]) {
        raiseError(error::illegalFunctionCall);
      }
      values[index] = *argument;
    }
    ++index;
  }
  state.foreground = values[0];
  state.background = values[1];
  state.border = values[2];  // a terminal has no border to colour
  state.textAttribute = static_cast<TextAttribute>((state.foreground >= 16 ? 0x80 : 0) +
                                                   (state.background % 8) * 16 +
                                                   state.foreground % 16);
}

bool fitsOnLine(int length) {
  prepareForFirstUse();
  int c0 = printColumn() - 1;
  // An item fits in what is left of the line. One of more than 255 bytes
  // never fits; no line is that long, so that needs no test of its own.
  static_assert(platform::VideoMemory::maxWidth < 255);
  if (c0 <= state.width && length <= state.width - c0) return true;
  if (c0 > 0) putChar(0x0D);
  return false;
}

void placeItem(std::string_view item, PrintSeparator separator) {
  fitsOnLine(static_cast<int>(item.size()));
  for (char c : item) putChar(static_cast<std::uint8_t>(c));
  switch (separator) {
    case PrintSeparator::EndOfStatement:
      putChar(0x0D);
      break;
    case PrintSeparator::Semicolon:
      break;
    case PrintSeparator::Comma: {
      int c0 = printColumn() - 1;
      int blanks = printZoneWidth - c0 % printZoneWidth;
      if (fitsOnLine(blanks + printZoneWidth)) {
        for (int i = 0; i < blanks; ++i) putChar(0x20);
      }
      break;
    }
  }
}

void printText(std::string_view text, PrintSeparator separator) { placeItem(text, separator); }

void putChar(std::uint8_t c) {
  prepareForFirstUse();
  if (standardOutputTakesPrinting()) {
    printToStandardOutput(c);
    return;
  }
  if (c == 0x0D) {
    newLine();
  } else if (c >= 0x20 || state.lineInputMode) {
    writeCellAtCursor(c);
  } else if (c == 0x0A) {
    // Never printed by the program itself; a line feed ends the line as it
    // does on redirected output.
    newLine();
  } else if (c != 0x00) {
    writeCellAtCursor(c);  // other control bytes show their glyphs
  }
}

void newLine() {
  prepareForFirstUse();
  state.column = 1;
  if (state.row == state.height) {
    state.row = state.windowBottom;
    scrollWindow();
  } else if (state.row != state.windowBottom) {
    ++state.row;
  } else {
    scrollWindow();
  }
}

bool typedLineShown() { return !(inputRedirected() && outputRedirected()); }

void beginTypedLine() { state.lineInputMode = true; }

void finishTypedLine(std::span<const std::uint8_t> text) {
  if (outputRedirected()) {
    for (std::uint8_t c : text) printToStandardOutput(c);
  }
  state.lineInputMode = false;
}

void abandonTypedLine() { state.lineInputMode = false; }

void endTypedLine() {
  putChar(0x0D);  // to standard output when redirected, else to the screen
  if (outputRedirected() && typedLineShown()) newLine();
}

void stepBack() {
  if (state.column > 1) {
    --state.column;
  } else if (state.row > 1) {
    --state.row;
    state.column = state.width;
  }
  hideCursor();
}

void moveCursor(int row, int column) {
  state.row = row;
  state.column = column;
}

void showCursor(std::uint16_t shape) {
  prepareForFirstUse();
  state.cursorVisible = true;
  state.cursorShapeSent = shape;
  sendCursor();
}

void hideCursor() {
  state.cursorVisible = false;
  if (state.cursorShapeSent != hiddenCursorShape) {
    state.cursorShapeSent = hiddenCursorShape;
    sendCursor();
  }
}

void showFunctionKeyLine(bool on) {
  prepareForFirstUse();
  state.functionKeyLine = on;
  int row = state.row;
  int column = state.column;
  if (on) {
    // One label of 8 cells per key: its number, then its (empty) text.
    state.row = state.height;
    state.column = 1;
    for (int key = 1; key <= state.width / 8; ++key) {
      std::array<char, 8> label;
      label.fill(' ');
      if (key < 10) {
        label[0] = static_cast<char>('0' + key);
      } else {
        label[0] = static_cast<char>('0' + key / 10);
        label[1] = static_cast<char>('0' + key % 10);
      }
      for (char c : label) {
        video().at(state.row, state.column) = {static_cast<std::uint8_t>(c), state.textAttribute};
        ++state.column;
      }
    }
  } else {
    blankRow(state.height, state.textAttribute);
  }
  state.row = row;
  state.column = column;
}

void teletypeOutput(std::uint8_t c) {
  // The console device works with the hardware cursor, which shows a
  // pending wrap in the last column, and scrolls the whole screen.
  state.column = std::min(state.column, state.width);
  auto lineFeed = [] {
    if (state.row < state.height) {
      ++state.row;
      return;
    }
    scrollRows(1, state.height, video().at(state.row, state.column).attribute);
  };
  switch (c) {
    case 0x07:
      currentPlatform().bell();
      return;
    case 0x08:
      if (state.column > 1) --state.column;
      return;
    case 0x0A:
      lineFeed();
      return;
    case 0x0D:
      state.column = 1;
      return;
    default:
      video().at(state.row, state.column).character = c;
      if (++state.column > state.width) {
        state.column = 1;
        lineFeed();
      }
  }
}

void restoreScreenAtEnd() {
  if (state.functionKeyLine) showFunctionKeyLine(false);
  state.cursorVisible = true;
  currentPlatform().setCursor(hardwareCursor(true, platform::CursorShape::TerminalDefault));
}

}  // namespace zb::console
