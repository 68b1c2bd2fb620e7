// The line editor in a real terminal, keys sent as xterm (and a few other
// terminals) send them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/dialogue_steps.h"
#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

namespace xterm {
constexpr std::string_view enter = "\r", backspace = "\x7f", tab = "\t", esc = "\x1b";
constexpr std::string_view left = "\x1b[D", right = "\x1b[C", up = "\x1b[A", down = "\x1b[B";
constexpr std::string_view home = "\x1b[H", end = "\x1b[F", insert = "\x1b[2~", del = "\x1b[3~";
constexpr std::string_view pageUp = "\x1b[5~", altA = "\x1b" "a", ctrlG = "\x07", ctrlT = "\x14";
constexpr std::string_view ctrlA = "\x01", ctrlC = "\x03", ctrlLeft = "\x1b[1;5D";
constexpr std::string_view functionKeys[] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",
                                             "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
                                             "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
}  // namespace xterm

class LineEditorKeys : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.waitForText(9, hoursPrompt)) << session.screenDump(); }

  // Sends a key and waits until the program has shown what it did, so that
  // the next key is not typed ahead (and an Esc is not taken as the start
  // of the next key's sequence).
  void key(std::string_view bytes, const std::function<bool()>& shown) {
    session.send(bytes);
    ASSERT_TRUE(session.waitUntil(shown)) << "after key " << ::testing::PrintToString(std::string(bytes))
                                          << "\n" << session.screenDump();
  }
  void key(std::string_view bytes, int cursorRow, int cursorColumn) {
    key(bytes, [=, this] { return cursorIsAt(cursorRow, cursorColumn); });
  }
  // The text (UTF-8) from this cell on.
  void keyShowing(std::string_view bytes, std::string_view text, int row = 9, int column = 27) {
    key(bytes, [=, this] {
      const std::string before = session.text(row, 1, column - 1);
      return session.rowText(row).compare(before.size(), text.size(), text) == 0;
    });
  }
  void keyBeeping(std::string_view bytes, int bells) {
    key(bytes, [=, this] { return session.bells() == bells; });
  }
  std::string typed(int length, int row = 9, int column = 27) {
    return session.text(row, column, length);
  }
  bool cursorIsAt(int row, int column) const {
    return session.cursorRow() == row && session.cursorColumn() == column;
  }
  bool cursorAt(int row, int column) {
    return session.waitUntil([&] { return cursorIsAt(row, column); }, std::chrono::seconds(5));
  }

  EmulatedTerminal session;
};

TEST_F(LineEditorKeys, EditingKeysOnTheTypedLine) {
  key("abc", 9, 30);
  key(xterm::home, 9, 27);
  keyShowing(xterm::backspace, "bc ");  // at index 0: the first character goes
  key(xterm::end, 9, 29);
  key(xterm::right, 9, 30);  // appends a blank
  key(xterm::tab, 9, 35);    // index 3: 5 blanks
  keyShowing("x", "bc      x");
  EXPECT_TRUE(cursorAt(9, 36));
  key(xterm::left, 9, 35);
  key(xterm::left, 9, 34);
  keyShowing(xterm::del, "bc     x ");
  key(xterm::ctrlLeft, 9, 27);  // word left from the x to the start of bc
  keyShowing(xterm::esc, std::string(12, ' '));
  EXPECT_TRUE(cursorAt(9, 27));
  key("12345678", 9, 35);
  key(xterm::tab, 9, 43);  // index 8: 8 blanks
  key("9", 9, 44);
}

TEST_F(LineEditorKeys, KeysWithoutMeaningBeepAndFunctionKeysAreSilent) {
  int bells = 0;
  for (std::string_view k : {xterm::up, xterm::down, xterm::pageUp, xterm::altA, xterm::ctrlG}) {
    keyBeeping(k, ++bells);
  }
  for (std::string_view k : xterm::functionKeys) session.send(k);
  // Ctrl-T neither beeps nor types: once its labels show, every function
  // key before it has been taken.
  keyShowing(xterm::ctrlT, "1       2", 25, 1);
  EXPECT_EQ(session.bells(), 5);
  EXPECT_EQ(typed(10), std::string(10, ' '));
}

TEST_F(LineEditorKeys, OtherTerminalsHomeEndAndFunctionKeys) {
  key("123", 9, 30);
  key("\x1b[1~", 9, 27);  // Home as VT220 and the Linux console send it
  key("a", 9, 28);
  key("\x1b[4~", 9, 30);  // End
  key("b", 9, 31);
  key("\x1b[7~", 9, 27);  // rxvt's Home
  key("c", 9, 28);
  key("\x1b[8~", 9, 31);  // rxvt's End
  session.send("\x1b[11~");  // rxvt's F1
  session.send("\x1b[[A");   // the Linux console's F1
  keyShowing("d", "c23bd ");
  EXPECT_EQ(session.bells(), 0);
}

TEST_F(LineEditorKeys, FunctionKeyLineShownAndBlankedWithoutTouchingTheLine) {
  key("12", 9, 29);
  keyShowing(xterm::ctrlT, "1       2       3", 25, 1);
  for (int key = 1; key <= 10; ++key) {
    EXPECT_EQ(session.text(25, 1 + (key - 1) * 8, key < 10 ? 1 : 2), std::to_string(key));
  }
  EXPECT_TRUE(cursorAt(9, 29));
  keyShowing(xterm::ctrlT, std::string(80, ' '), 25, 1);
  EXPECT_TRUE(cursorAt(9, 29));
  EXPECT_EQ(typed(3), "12 ");
}

TEST_F(LineEditorKeys, InsertModeShowsTheBlockCursorAndMovingSwitchesItOff) {
  ASSERT_TRUE(session.waitUntil([&] { return session.cursorVisible(); }));
  EXPECT_EQ(session.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  key("ac", 9, 29);
  key(xterm::left, 9, 28);
  key(xterm::insert, [&] { return session.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; });
  keyShowing("b", "abc");
  keyShowing(xterm::backspace, "ac ");  // stays in insert mode
  EXPECT_EQ(session.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  key(xterm::right, [&] { return session.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; });
}

TEST_F(LineEditorKeys, ControlACharacterShowsItsGlyphAndTheLineIsRejected) {
  key("1", 9, 28);
  keyShowing(xterm::ctrlA, "1\u263A");
  key(xterm::enter, [&] { return session.rowText(11).starts_with("Redo from start"); });
}

TEST_F(LineEditorKeys, TheLongestLineRefusesTheNextCharacterAndATabThatDoesNotFit) {
  key(std::string(250, '1'), 12, 37);  // 26 + 250 = 3 rows + 36
  keyBeeping(xterm::tab, 1);  // 6 blanks do not fit
  EXPECT_TRUE(cursorAt(12, 37));
  key("22222", 12, 42);
  keyBeeping("3", 2);  // the 256th character
  EXPECT_EQ(session.text(12, 37, 6), "22222 ");
  EXPECT_TRUE(cursorAt(12, 42));
}

TEST_F(LineEditorKeys, ValueEndingInTheLastColumnMovesTheCursorToTheNextRow) {
  key(std::string(54, '1'), 10, 1);
  session.send(xterm::enter);
  // Overflow: the line is passed over, the report rows follow.
  EXPECT_TRUE(session.waitForText(12, "Overflow")) << session.screenDump();
  EXPECT_TRUE(session.waitForText(13, "Redo from start"));
  EXPECT_TRUE(session.waitForText(14, hoursPrompt));
}

TEST_F(LineEditorKeys, EnterWithTheCursorOnTheFirstOfTwoRows) {
  key(std::string(60, '1'), 10, 7);
  key(xterm::home, 9, 27);
  session.send(xterm::enter);
  EXPECT_TRUE(session.waitForText(11, "Overflow")) << session.screenDump();
  EXPECT_TRUE(session.waitForText(12, "Redo from start"));
}

TEST_F(LineEditorKeys, PastedTextIsEnteredWhole) {
  std::string paste;
  for (int i = 0; i < 200; ++i) paste += static_cast<char>('0' + i % 10);
  session.send(paste);
  ASSERT_TRUE(cursorAt(11, 67)) << session.screenDump();  // 26 + 200 = 2 rows + 66
  EXPECT_EQ(session.text(9, 27, 54), paste.substr(0, 54));
  EXPECT_EQ(session.text(10, 1, 80), paste.substr(54, 80));
  EXPECT_EQ(session.text(11, 1, 66), paste.substr(134, 66));
  EXPECT_EQ(session.bells(), 0);
}

// However a line longer than 255 characters arrives, typed key by key or
// pasted in one write, the line keeps its first 255 characters, its ENTER
// ends it and the next line reaches the next prompt.
class LongLine : public LineEditorKeys {
 protected:
  void answerTheRestWithZeros() { e2e::answerTheRestWithZeros(session); }
  std::string degrees() const { return degreesShown(session); }
};

TEST_F(LongLine, TypedKeyByKeyKeepsItsFirst255Characters) {
  const std::string line = blanksAndDigits();
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i < 255) {
      const int position = 26 + static_cast<int>(i) + 1;  // after the key
      key(line.substr(i, 1), 9 + position / 80, position % 80 + 1);
    } else {
      keyBeeping(line.substr(i, 1), static_cast<int>(i) - 254);
    }
  }
  session.send(xterm::enter);
  answerTheRestWithZeros();
  EXPECT_EQ(degrees(), " 185175 ") << session.screenDump();
}

TEST_F(LongLine, PastedInOneWriteKeepsItsFirst255Characters) {
  session.send(blanksAndDigits() + "\r");
  answerTheRestWithZeros();
  EXPECT_EQ(degrees(), " 185175 ") << session.screenDump();
  EXPECT_GE(session.bells(), 1);
}

TEST_F(LongLine, TenThousandCharactersPastedKeepTheirFirst255AndTheirEnter) {
  session.send(std::string(250, ' ') + "12345" + std::string(10000 - 255, '9') + "\r");
  answerTheRestWithZeros();
  EXPECT_EQ(degrees(), " 185175 ") << session.screenDump();
}

TEST_F(LineEditorKeys, CtrlCEndsWithBreakAfterTheTypedText) {
  key("12", 9, 29);
  key(xterm::left, 9, 28);
  session.send(xterm::ctrlC);
  ASSERT_TRUE(session.waitForText(9, "12*Break*", 27)) << session.screenDump();
  ASSERT_TRUE(session.waitForText(10, "Hit any key to return to system")) << session.screenDump();
  EXPECT_EQ(pressUntilExit(session, "x"), 130);
}

}  // namespace
}  // namespace zb::e2e
