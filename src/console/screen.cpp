#include "console/screen.h"

#include <algorithm>
#include <array>

#include "console/context.h"

namespace zb::console {

namespace {

platform::VideoMemory& video(Context& context) { return context.platform.video(); }

// The operations' first use. A terminal has no video mode or palette to set
// up: only the note that the screen was used remains, so that the end of
// the run restores the cursor and the key line of a screen that was used.
void prepareForFirstUse(Context& context) { context.screen.prepared = true; }

void blankRow(Context& context, int row, TextAttribute attribute) {
  ScreenState& screen = context.screen;
  for (int column = 1; column <= screen.width; ++column) {
    video(context).at(row, column) = {0x20, attribute};
  }
}

// Moves the rows top + 1 to bottom up by one; a blank row in the attribute
// enters at the bottom.
void scrollRows(Context& context, int top, int bottom, TextAttribute attribute) {
  ScreenState& screen = context.screen;
  platform::VideoMemory& cells = video(context);
  for (int row = top; row < bottom; ++row) {
    for (int column = 1; column <= screen.width; ++column) {
      cells.at(row, column) = cells.at(row + 1, column);
    }
  }
  blankRow(context, bottom, attribute);
  cells.recordScroll(top, bottom);
}

// Scrolls the text window up one line; the bottom row never moves.
void scrollWindow(Context& context) {
  scrollRows(context, context.screen.windowTop, context.screen.windowBottom,
             context.screen.textAttribute);
}

// Where the hardware cursor shows the cursor record: a pending wrap shows
// in the last column.
platform::CursorState hardwareCursor(Context& context, bool visible, platform::CursorShape shape) {
  ScreenState& screen = context.screen;
  return {screen.row, std::min(screen.column, screen.width), visible, shape};
}

void sendCursor(Context& context) {
  ScreenState& screen = context.screen;
  platform::CursorShape shape = screen.cursorShapeSent == insertCursorShape
                                    ? platform::CursorShape::Block
                                    : platform::CursorShape::Underline;
  context.platform.setCursor(hardwareCursor(context, screen.cursorVisible, shape));
}

void writeCellAtCursor(Context& context, std::uint8_t c) {
  ScreenState& screen = context.screen;
  if (screen.pendingWrap()) newLine(context);
  video(context).at(screen.row, screen.column) = {c, screen.textAttribute};
  ++screen.column;  // may reach width + 1: the wrap waits for the next byte
}

}  // namespace

void printToStandardOutput(Context& context, std::uint8_t c) {
  ScreenState& screen = context.screen;
  static constexpr std::array<std::uint8_t, 2> lineEnd{0x0D, 0x0A};
  if (c == 0x00) return;
  if (c == 0x0D || c == 0x0A) {
    writeStandardOutput(context, lineEnd);
  } else {
    writeStandardOutput(context, std::span<const std::uint8_t>(&c, 1));
  }
  if (c == 0x09) {
    screen.redirectColumn = ((screen.redirectColumn - 1) / 8 + 1) * 8 + 1;
  } else if (c >= 0x0A && c <= 0x0D) {
    screen.redirectColumn = 1;
  } else {
    // A byte-sized counter that stops rather than wraps: after a line of
    // 255 bytes or more the column still lies beyond any screen line, so
    // the next item starts a new line instead of fitting as if the line
    // had begun again.
    screen.redirectColumn = std::min(screen.redirectColumn + 1, 255);
  }
}

namespace {

bool standardOutputTakesPrinting(Context& context) {
  return outputRedirected(context) && !context.screen.lineInputMode;
}

int printColumn(Context& context) {
  return standardOutputTakesPrinting(context) ? context.screen.redirectColumn
                                              : context.screen.column;
}

}  // namespace

void setUpScreen(Context& context, platform::Geometry geometry) {
  ScreenState& screen = context.screen;
  screen = ScreenState{};
  screen.width = geometry.width;
  screen.height = geometry.height;
  screen.windowBottom = geometry.height - 1;
}

void clearScreen(Context& context) {
  ScreenState& screen = context.screen;
  prepareForFirstUse(context);
  for (int row = screen.windowTop; row <= screen.windowBottom; ++row) {
    blankRow(context, row, screen.textAttribute);
  }
  blankRow(context, screen.height, screen.textAttribute);
  screen.row = screen.windowTop;
  screen.column = 1;
  hideCursor(context);
}

void setColor(Context& context, std::initializer_list<std::optional<int>> arguments) {
  ScreenState& screen = context.screen;
  prepareForFirstUse(context);
  // Every argument is checked before anything changes: a rejected call
  // leaves the colours as they were.
  if (arguments.size() == 0 || arguments.size() > 3) raiseError(error::illegalFunctionCall);
  if (std::none_of(arguments.begin(), arguments.end(),
                   [](const std::optional<int>& a) { return a.has_value(); })) {
    raiseError(error::illegalFunctionCall);
  }
  // The border (the third argument) is checked like the others, but a
  // terminal has no border to colour: its value is not kept.
  static constexpr std::array<int, 3> largest{31, 15, 15};
  std::array<int, 3> values{screen.foreground, screen.background, 0};
  std::size_t index = 0;
  for (const std::optional<int>& argument : arguments) {
    if (argument) {
      if (*argument < 0 || *argument > largest[index]) raiseError(error::illegalFunctionCall);
      values[index] = *argument;
    }
    ++index;
  }
  screen.foreground = values[0];
  screen.background = values[1];
  screen.textAttribute = static_cast<TextAttribute>(
      (screen.foreground >= 16 ? 0x80 : 0) + (screen.background % 8) * 16 + screen.foreground % 16);
}

bool fitsOnLine(Context& context, int length) {
  ScreenState& screen = context.screen;
  prepareForFirstUse(context);
  int c0 = printColumn(context) - 1;
  // An item fits in what is left of the line. One of more than 255 bytes
  // never fits; no line is that long, so that needs no test of its own.
  static_assert(platform::VideoMemory::maxWidth < 255);
  if (c0 <= screen.width && length <= screen.width - c0) return true;
  if (c0 > 0) putChar(context, 0x0D);
  return false;
}

void placeItem(Context& context, std::string_view item, PrintSeparator separator) {
  fitsOnLine(context, static_cast<int>(item.size()));
  for (char c : item) putChar(context, static_cast<std::uint8_t>(c));
  switch (separator) {
    case PrintSeparator::EndOfStatement:
      putChar(context, 0x0D);
      break;
    case PrintSeparator::Semicolon:
      break;
    case PrintSeparator::Comma: {
      int c0 = printColumn(context) - 1;
      int blanks = printZoneWidth - c0 % printZoneWidth;
      if (fitsOnLine(context, blanks + printZoneWidth)) {
        for (int i = 0; i < blanks; ++i) putChar(context, 0x20);
      }
      break;
    }
  }
}

void printText(Context& context, std::string_view text, PrintSeparator separator) {
  placeItem(context, text, separator);
}

void putChar(Context& context, std::uint8_t c) {
  ScreenState& screen = context.screen;
  prepareForFirstUse(context);
  if (standardOutputTakesPrinting(context)) {
    printToStandardOutput(context, c);
    return;
  }
  if (c == 0x0D) {
    newLine(context);
  } else if (c >= 0x20 || screen.lineInputMode) {
    writeCellAtCursor(context, c);
  } else if (c == 0x0A) {
    // Never printed by the program itself; a line feed ends the line as it
    // does on redirected output.
    newLine(context);
  } else if (c != 0x00) {
    writeCellAtCursor(context, c);  // other control bytes show their glyphs
  }
}

void newLine(Context& context) {
  ScreenState& screen = context.screen;
  prepareForFirstUse(context);
  screen.column = 1;
  if (screen.row == screen.height) {
    screen.row = screen.windowBottom;
    scrollWindow(context);
  } else if (screen.row != screen.windowBottom) {
    ++screen.row;
  } else {
    scrollWindow(context);
  }
}

bool typedLineShown(const Context& context) {
  return !(inputRedirected(context) && outputRedirected(context));
}

void beginTypedLine(Context& context) { context.screen.lineInputMode = true; }

void finishTypedLine(Context& context, std::span<const std::uint8_t> text) {
  ScreenState& screen = context.screen;
  if (outputRedirected(context)) {
    for (std::uint8_t c : text) printToStandardOutput(context, c);
  }
  screen.lineInputMode = false;
}

void abandonTypedLine(Context& context) { context.screen.lineInputMode = false; }

void endTypedLine(Context& context) {
  putChar(context, 0x0D);  // to standard output when redirected, else to the screen
  if (outputRedirected(context) && typedLineShown(context)) newLine(context);
}

void stepBack(Context& context) {
  ScreenState& screen = context.screen;
  if (screen.column > 1) {
    --screen.column;
  } else if (screen.row > 1) {
    --screen.row;
    screen.column = screen.width;
  }
  hideCursor(context);
}

void moveCursor(Context& context, int row, int column) {
  ScreenState& screen = context.screen;
  screen.row = row;
  screen.column = column;
}

void showCursor(Context& context, std::uint16_t shape) {
  ScreenState& screen = context.screen;
  prepareForFirstUse(context);
  screen.cursorVisible = true;
  screen.cursorShapeSent = shape;
  sendCursor(context);
}

void hideCursor(Context& context) {
  ScreenState& screen = context.screen;
  screen.cursorVisible = false;
  if (screen.cursorShapeSent != hiddenCursorShape) {
    screen.cursorShapeSent = hiddenCursorShape;
    sendCursor(context);
  }
}

void showAndHideCursor(Context& context) {
  ScreenState& screen = context.screen;
  prepareForFirstUse(context);
  screen.cursorVisible = false;
  screen.cursorShapeSent = hiddenCursorShape;
  sendCursor(context);
}

void showFunctionKeyLine(Context& context, bool on) {
  ScreenState& screen = context.screen;
  prepareForFirstUse(context);
  screen.functionKeyLine = on;
  int row = screen.row;
  int column = screen.column;
  if (on) {
    // One label of 8 cells per key: its number, then its (empty) text.
    screen.row = screen.height;
    screen.column = 1;
    for (int key = 1; key <= screen.width / 8; ++key) {
      std::array<char, 8> label;
      label.fill(' ');
      if (key < 10) {
        label[0] = static_cast<char>('0' + key);
      } else {
        label[0] = static_cast<char>('0' + key / 10);
        label[1] = static_cast<char>('0' + key % 10);
      }
      for (char c : label) {
        video(context).at(screen.row, screen.column) = {static_cast<std::uint8_t>(c),
                                                        screen.textAttribute};
        ++screen.column;
      }
    }
  } else {
    blankRow(context, screen.height, screen.textAttribute);
  }
  screen.row = row;
  screen.column = column;
}

void teletypeOutput(Context& context, std::uint8_t c) {
  ScreenState& screen = context.screen;
  // The console device works with the hardware cursor, which shows a
  // pending wrap in the last column, and scrolls the whole screen.
  screen.column = std::min(screen.column, screen.width);
  auto lineFeed = [&] {
    if (screen.row < screen.height) {
      ++screen.row;
      return;
    }
    scrollRows(context, 1, screen.height, video(context).at(screen.row, screen.column).attribute);
  };
  switch (c) {
    case 0x07:
      context.platform.bell();
      return;
    case 0x08:
      if (screen.column > 1) --screen.column;
      return;
    case 0x0A:
      lineFeed();
      return;
    case 0x0D:
      screen.column = 1;
      return;
    default:
      video(context).at(screen.row, screen.column).character = c;
      if (++screen.column > screen.width) {
        screen.column = 1;
        lineFeed();
      }
  }
}

void restoreScreenAtEnd(Context& context) {
  ScreenState& screen = context.screen;
  if (screen.functionKeyLine) showFunctionKeyLine(context, false);
  screen.cursorVisible = true;
  context.platform.setCursor(hardwareCursor(context, true, platform::CursorShape::TerminalDefault));
}

}  // namespace zb::console
