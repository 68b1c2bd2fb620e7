#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/test_context.h"

namespace zb::console {
namespace {

using testing::FakePlatform;
using testing::ProcessExit;

class ScreenTest : public ::testing::Test {
 protected:
  void attach(bool outputIsRedirected = false) {
    // Calling attach again inside a test starts a new context with default colours, while the fake
    // stays the same object. The new context is opened before the assignment destroys the old one.
    run_ = testing::openRunTime(fake, false, outputIsRedirected);
    clearScreen(context());
  }
  void SetUp() override { attach(); }

  Context& context() const { return *run_; }
  // The cursor record as (row, column).
  std::pair<int, int> cursor() const { return {context().screen.row, context().screen.column}; }

  // Declared before run_ so that it is destroyed after it: the context works on this platform.
  FakePlatform fake;
  std::unique_ptr<Context> run_;
};

TEST_F(ScreenTest, ClearBlanksWindowAndBottomRowInTheAttributeInForce) {
  printText(context(), "text", PrintSeparator::Semicolon);
  setColor(context(), {9, 1});
  clearScreen(context());
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(fake.rowText(row), std::string(80, ' ')) << row;
    // Background 1 fills the high four bits and foreground 9 the low four, giving 19h.
    EXPECT_EQ(fake.attributeAt(row, 1), 0x19) << row;
    EXPECT_EQ(fake.attributeAt(row, 80), 0x19) << row;
  }
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
  EXPECT_FALSE(fake.cursor.visible);
}

TEST_F(ScreenTest, ItemFillingTheLineEndsItWithOneLineBreak) {
  printText(context(), std::string(80, 'x'), PrintSeparator::EndOfStatement);
  // The full line and the end of the statement share one line break; two would leave the cursor on
  // row 3.
  EXPECT_EQ(cursor(), std::make_pair(2, 1));
  printText(context(), "next", PrintSeparator::Semicolon);
  EXPECT_EQ(fake.rowText(2).substr(0, 4), "next");
}

TEST_F(ScreenTest, AfterTheLastColumnTheNextItemStartsOnTheNextRow) {
  printText(context(), std::string(80, 'x'), PrintSeparator::Semicolon);
  EXPECT_EQ(cursor(), std::make_pair(1, 81));  // the wrap is pending
  printText(context(), "ab", PrintSeparator::Semicolon);
  EXPECT_EQ(fake.rowText(2).substr(0, 2), "ab");
  // The pending wrap is carried out before the item is written, so "ab" takes columns 1 and 2 of
  // row 2.
  EXPECT_EQ(cursor(), std::make_pair(2, 3));
}

TEST_F(ScreenTest, EmptyItemAtAPendingWrapMakesExactlyOneNewLine) {
  printText(context(), std::string(80, 'x'), PrintSeparator::Semicolon);
  printText(context(), "", PrintSeparator::EndOfStatement);
  // The line end uses up the pending wrap, so the cursor is on row 2 and not on row 3.
  EXPECT_EQ(cursor(), std::make_pair(2, 1));
}

TEST_F(ScreenTest, AnItemIsPlacedWholeOrStartsANewLine) {
  struct Case {
    int startColumn;
    int expectedRow;
    int expectedStartColumn;
  };
  // The item has four characters. From column 77 it ends exactly in column 80 and stays; from
  // column 78 it would need column 81 and moves whole to row 2.
  for (Case c : {Case{77, 1, 77}, Case{78, 2, 1}}) {
    attach();
    moveCursor(context(), 1, c.startColumn);
    printText(context(), " 15 ", PrintSeparator::Semicolon);
    EXPECT_EQ(fake.rowText(c.expectedRow).substr(static_cast<std::size_t>(c.expectedStartColumn - 1), 4),
              " 15 ")
        << c.startColumn;
  }
}

TEST_F(ScreenTest, LongTextWrapsFromColumnOneAfterANewLineIfNeeded) {
  // At 100 characters the text fits on no row, so it has to be split wherever it starts.
  const std::string text = std::string(80, 'a') + std::string(20, 'b');
  printText(context(), text, PrintSeparator::Semicolon);
  EXPECT_EQ(fake.rowText(1), std::string(80, 'a'));
  EXPECT_EQ(fake.rowText(2), std::string(20, 'b') + std::string(60, ' '));
  EXPECT_EQ(cursor(), std::make_pair(2, 21));

  attach();
  moveCursor(context(), 1, 5);
  printText(context(), text, PrintSeparator::Semicolon);
  // Starting at column 5 the text first takes a new line, which leaves row 1 blank, and is then
  // cut after 80 characters as before.
  EXPECT_EQ(fake.rowText(1), std::string(80, ' '));
  EXPECT_EQ(fake.rowText(2), std::string(80, 'a'));
  EXPECT_EQ(fake.rowText(3).substr(0, 21), std::string(20, 'b') + ' ');
}

TEST_F(ScreenTest, NewLineOnTheWindowBottomScrollsTheWindowOnly) {
  for (int row = 1; row <= 24; ++row) {
    // Row 24 is printed without a line end, since that alone would scroll the window before the
    // newLine under test.
    printText(context(), "row " + std::to_string(row), row < 24 ? PrintSeparator::EndOfStatement
                                                      : PrintSeparator::Semicolon);
  }
  showFunctionKeyLine(context(), true);  // something on row 25 that must not move
  const std::string bottomRow = fake.rowText(25);
  setColor(context(), {14});
  newLine(context());
  // The blank after the 2 tells this row from row 20 and its followers.
  EXPECT_EQ(fake.rowText(1).substr(0, 6), "row 2 ");
  EXPECT_EQ(fake.rowText(23).substr(0, 6), "row 24");
  EXPECT_EQ(fake.rowText(24), std::string(80, ' '));
  // The row that enters takes the colour in force, 14, and not that of the cells it replaces.
  EXPECT_EQ(fake.attributeAt(24, 1), 0x0E);
  EXPECT_EQ(fake.rowText(25), bottomRow);
  EXPECT_EQ(cursor(), std::make_pair(24, 1));
}

// The bottom row lies outside the window: a new line there goes back to
// the window's last row and scrolls the window, not the bottom row.
TEST_F(ScreenTest, NewLineOnTheBottomRowReturnsToTheWindowsBottomRow) {
  printText(context(), "top", PrintSeparator::EndOfStatement);
  moveCursor(context(), 24, 1);
  printText(context(), "row 24", PrintSeparator::Semicolon);
  moveCursor(context(), 25, 1);
  printText(context(), "bottom", PrintSeparator::EndOfStatement);
  EXPECT_EQ(cursor(), std::make_pair(24, 1));
  EXPECT_EQ(fake.rowText(1).substr(0, 4), "    ") << "the window scrolled";
  EXPECT_EQ(fake.rowText(23).substr(0, 7), "row 24 ");
  EXPECT_EQ(fake.rowText(24), std::string(80, ' '));
  EXPECT_EQ(fake.rowText(25).substr(0, 7), "bottom ") << "the bottom row stayed";
}

// The console device writes at the hardware cursor, which shows a pending
// wrap in the last column: a byte there overwrites that column and wraps.
TEST_F(ScreenTest, TeletypeOutputAtAPendingWrapWritesInTheLastColumn) {
  printText(context(), std::string(80, 'x'), PrintSeparator::Semicolon);
  ASSERT_EQ(cursor(), std::make_pair(1, 81));
  teletypeOutput(context(), 'Y');
  EXPECT_EQ(fake.rowText(1), std::string(79, 'x') + "Y");
  EXPECT_EQ(fake.rowText(2), std::string(80, ' '));
  EXPECT_EQ(cursor(), std::make_pair(2, 1));
}

TEST_F(ScreenTest, NewLineAboveTheWindowBottomOnlyMovesDown) {
  printText(context(), "x", PrintSeparator::EndOfStatement);
  EXPECT_EQ(cursor(), std::make_pair(2, 1));
  EXPECT_EQ(fake.rowText(1).substr(0, 2), "x ");
}

TEST_F(ScreenTest, CommaMovesToTheNextPrintZoneOrEndsTheLine) {
  struct Case {
    int columnAfterItem;
    std::pair<int, int> expected;
  };
  // Print zones start at columns 1, 15, 29, 43 and 57. An item ending right before a zone start
  // still moves on: from column 15 the next zone is 29. From 57 on the line ends, because a zone
  // starting at 71 would run to column 84.
  for (Case c : {Case{11, {1, 15}}, Case{15, {1, 29}}, Case{56, {1, 57}}, Case{57, {2, 1}},
                 Case{70, {2, 1}}}) {
    attach();
    // The one-character item moves the cursor by one, so it starts one column earlier.
    moveCursor(context(), 1, c.columnAfterItem - 1);
    printText(context(), "x", PrintSeparator::Comma);
    EXPECT_EQ(cursor(), c.expected) << c.columnAfterItem;
  }
}

TEST_F(ScreenTest, SetColorGivesTheAttributeOfForegroundBackgroundAndBlink) {
  struct Case {
    std::optional<int> foreground, background;
    TextAttribute expected;
  };
  // Foreground values from 16 set the blink bit 80h: 20 is 16 + 4 and gives 84h. Only the low
  // three bits of the background count, so 12 becomes 4 and, with the default foreground 7, gives
  // 47h.
  for (Case c : {Case{14, std::nullopt, 0x0E}, Case{7, std::nullopt, 0x07},
                 Case{9, std::nullopt, 0x09}, Case{12, std::nullopt, 0x0C},
                 Case{16, std::nullopt, 0x80}, Case{20, std::nullopt, 0x84},
                 Case{std::nullopt, 12, 0x47},
                 Case{31, 15, 0xFF}}) {
    // A colour left out keeps its former value, so without a new context the case with background
    // 12 would inherit the blinking 4 of the case before it.
    attach();
    setColor(context(), {c.foreground, c.background});
    EXPECT_EQ(context().screen.textAttribute, c.expected);
  }
  setColor(context(), {std::nullopt, std::nullopt, 3});
  // The border is accepted and has no effect: a terminal has none.
  EXPECT_EQ(context().screen.textAttribute, 0xFF);
}

TEST_F(ScreenTest, InvalidColorsRaiseIllegalFunctionCallAndChangeNothing) {
  setColor(context(), {14, 1});
  constexpr std::optional<int> none;
  // Each call in its own lambda: an initializer list lives only as long as
  // its full-expression.
  const std::vector<std::function<void()>> invalid{
      [this] { setColor(context(), {32}); },
      [&, this] { setColor(context(), {none, 16}); },
      [this] { setColor(context(), {-1}); },
      [&, this] { setColor(context(), {none, none, 16}); },
      [this] { setColor(context(), {256}); },
      [this] { setColor(context(), {}); },
      [&, this] { setColor(context(), {none}); },
      [this] { setColor(context(), {1, 2, 3, 4}); },
      [&, this] { setColor(context(), {none, none, -5}); },
      [this] { setColor(context(), {3, 16}); },
  };
  for (const auto& call : invalid) {
    try {
      call();
      ADD_FAILURE() << "accepted";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code, error::illegalFunctionCall);
    }
    EXPECT_EQ(context().screen.foreground, 14);
    EXPECT_EQ(context().screen.background, 1);
    EXPECT_EQ(context().screen.textAttribute, 0x1E);
  }
}

TEST_F(ScreenTest, LineInputModeShowsControlBytesAsGlyphs) {
  // Between beginning and abandoning a typed line, putChar stores control bytes as cells and
  // advances the cursor. Abandoning adds no line end, so the cursor stays on row 1.
  beginTypedLine(context());
  putChar(context(), 0x01);
  putChar(context(), 0x1B);
  abandonTypedLine(context());
  EXPECT_EQ(fake.rowText(1).substr(0, 2), "\x01\x1B");
  EXPECT_EQ(cursor(), std::make_pair(1, 3));
}

TEST_F(ScreenTest, CursorIsShownInTheShapeAskedAndInTheLastColumnWhenAWrapIsPending) {
  printText(context(), std::string(80, 'x'), PrintSeparator::Semicolon);
  showCursor(context(), insertCursorShape);
  // The record says column 81, which no terminal has, so the cursor is shown in column 80.
  EXPECT_EQ(fake.cursor, (platform::CursorState{1, 80, true, platform::CursorShape::Block}));
  hideCursor(context());
  EXPECT_FALSE(fake.cursor.visible);
  const std::size_t calls = fake.cursorHistory.size();
  hideCursor(context());  // as after every key
  EXPECT_EQ(fake.cursorHistory.size(), calls) << "hidden already: nothing sent again";
  printText(context(), "more text", PrintSeparator::EndOfStatement);
  showCursor(context(), normalCursorShape);
  // The pending wrap put the text on row 2, and its line end leads to row 3.
  EXPECT_EQ(fake.cursor, (platform::CursorState{3, 1, true, platform::CursorShape::Underline}));
}

TEST_F(ScreenTest, FunctionKeyLineLabelsEveryEighthColumnAndIsBlankedAtTheEnd) {
  moveCursor(context(), 9, 30);
  showFunctionKeyLine(context(), true);
  // Each label is padded to eight columns, so ten of them fill the 80 columns exactly and 10
  // starts at column 73.
  EXPECT_EQ(fake.rowText(25), "1       2       3       4       5       6       7       8       "
                              "9       10      ");
  // Drawing row 25 must not move the program's cursor.
  EXPECT_EQ(cursor(), std::make_pair(9, 30));
  restoreScreenAtEnd(context());
  EXPECT_EQ(fake.rowText(25), std::string(80, ' '));
  EXPECT_EQ(fake.cursor, (platform::CursorState{9, 30, true, platform::CursorShape::TerminalDefault}));
}

class RedirectedScreenTest : public ScreenTest {
 protected:
  void SetUp() override { attach(true); }
};

TEST_F(RedirectedScreenTest, LineEndsAreCarriageReturnLineFeed) {
  printText(context(), "abc", PrintSeparator::EndOfStatement);
  printText(context(), "", PrintSeparator::EndOfStatement);
  putChar(context(), 0x0A);
  putChar(context(), 0x00);
  putChar(context(), 0x8E);
  // The empty item and the byte 0Ah each give a full line end, 00h gives nothing, and 8Eh goes out
  // unchanged. Clearing in attach has added no bytes either.
  EXPECT_EQ(fake.output, "abc\r\n\r\n\r\n\x8E");
  EXPECT_EQ(fake.rowText(1), std::string(80, ' ')) << "nothing on the screen";
}

TEST_F(RedirectedScreenTest, PlacementFollowsTheColumnOfWhatWasWritten) {
  printText(context(), std::string(74, 'a'), PrintSeparator::Semicolon);
  EXPECT_EQ(context().screen.redirectColumn, 75);
  // Ten characters from column 75 would reach column 84, so a line end comes first.
  printText(context(), "0123456789", PrintSeparator::Semicolon);
  EXPECT_EQ(fake.output, std::string(74, 'a') + "\r\n0123456789");

  fake.output.clear();
  printText(context(), "", PrintSeparator::EndOfStatement);
  putChar(context(), 'a');
  putChar(context(), 0x09);
  // The tab is written as one byte but counts up to the next stop: from column 2 to column 9.
  EXPECT_EQ(context().screen.redirectColumn, 9);
  printText(context(), "x", PrintSeparator::Comma);
  EXPECT_EQ(context().screen.redirectColumn, 15);
  // The x leaves column 10, and five blanks reach the zone at column 15.
  EXPECT_EQ(fake.output, "\r\na\tx     ");
}

TEST_F(RedirectedScreenTest, AfterAVeryLongLineTheNextItemStillStartsANewOne) {
  // putChar breaks no line by itself, so the column count keeps growing. The lengths lie around
  // 255 and beyond because a count that wrapped at 256 would look like the start of a line, and
  // the x would be joined to the old one.
  for (int length : {254, 255, 256, 300, 511, 600}) {
    attach(true);
    for (int i = 0; i < length; ++i) putChar(context(), 'a');
    fake.output.clear();
    printText(context(), "x", PrintSeparator::Semicolon);
    EXPECT_EQ(fake.output, "\r\nx") << length;
  }
}

}  // namespace
}  // namespace zb::console
