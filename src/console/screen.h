// The text screen: where every printed byte lands (print items and zones,
// the pending wrap, the text window and its scrolling, the bottom row),
// the colours and the cursor. The cells live in the platform's video
// memory; this module is the only one that changes them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "platform/platform.h"

namespace zb::console {

enum class PrintSeparator : std::uint8_t { Comma, Semicolon, EndOfStatement };

inline constexpr int printZoneWidth = 14;

// Cursor shapes as start and end scan lines.
inline constexpr std::uint16_t normalCursorShape = 0x0707;
inline constexpr std::uint16_t insertCursorShape = 0x0407;
inline constexpr std::uint16_t hiddenCursorShape = 0x2707;

using TextAttribute = std::uint8_t;

struct ScreenState {
  int row = 1;
  int column = 1;  // width + 1 while a wrap is pending
  int width = 80;
  int height = 25;
  int windowTop = 1;
  int windowBottom = 24;
  int foreground = 7;
  int background = 0;
  TextAttribute textAttribute = 0x07;
  bool cursorVisible = false;
  std::optional<std::uint16_t> cursorShapeSent;
  bool lineInputMode = false;
  int redirectColumn = 1;
  bool prepared = false;         // first use done
  bool functionKeyLine = false;  // the line editor's key labels are shown

  bool pendingWrap() const { return column > width; }
};

struct Context;

// Start-up: the screen for this geometry, cursor at (1, 1).
void setUpScreen(Context& context, platform::Geometry geometry);

void clearScreen(Context& context);

// setColor(foreground, background, border): each argument may be omitted
// (std::nullopt); invalid calls raise error 5 and change nothing.
void setColor(Context& context, std::initializer_list<std::optional<int>> arguments);

void printText(Context& context, std::string_view text, PrintSeparator separator);
// One print item: placed whole when it fits, then its separator.
void placeItem(Context& context, std::string_view item, PrintSeparator separator);
bool fitsOnLine(Context& context, int length);

void putChar(Context& context, std::uint8_t c);
// What putChar does with a byte when standard output is not the console:
// CR LF line ends, no zero bytes, `redirectColumn` kept.
void printToStandardOutput(Context& context, std::uint8_t c);
void newLine(Context& context);

// A line typed at the cursor, and where it goes when standard output is
// redirected. While the line is typed, putChar shows it on the screen (in
// line-input mode, control bytes as glyphs) even with standard output
// redirected, so that whoever types sees it; standard output gets the line
// once, as it stands when ENTER finishes it, and then the line end, while
// the screen that showed the typing gets a line end of its own. With
// standard input redirected as well nobody types: the line is not shown
// and goes to standard output only.
bool typedLineShown(const Context& context);
void beginTypedLine(Context& context);
// ENTER: the finished line goes to standard output when that is redirected.
void finishTypedLine(Context& context, std::span<const std::uint8_t> text);
// A break or the end of redirected input: what was typed stays where it
// was shown, standard output does not get it.
void abandonTypedLine(Context& context);
// The line end after a finished line.
void endTypedLine(Context& context);
// The line editor's screen bookkeeping: one cell back, hidden cursor.
void stepBack(Context& context);
// Moves the cursor record (no output); used to return after bottom-row work.
void moveCursor(Context& context, int row, int column);

void showCursor(Context& context, std::uint16_t shape);
void hideCursor(Context& context);
// showCursor and at once hideCursor, with no wait between (a key typed
// ahead is taken): the state both leave, at the cost of one call.
void showAndHideCursor(Context& context);

// The function-key line on the bottom row, shown or blanked.
void showFunctionKeyLine(Context& context, bool on);

// The operating system's console output of one byte, as a teletype at the
// cursor (cells keep their attributes); keeps the cursor record in step.
void teletypeOutput(Context& context, std::uint8_t c);

// The end of the run: blank the key line, give back the start cursor shape.
void restoreScreenAtEnd(Context& context);

}  // namespace zb::console
