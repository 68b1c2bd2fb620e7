// The line editor in a real terminal, keys sent as xterm (and a few other
// terminals) send them.
#include <gtest/gtest.h>

#include <string>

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

  // Sends keys one at a time, each after the program has had time to take
  // the previous one (so they are not typed ahead).
  void key(std::string_view bytes) {
    session.send(bytes);
    session.settle(std::chrono::milliseconds(80));
  }
  void typeSlowly(std::string_view text) {
    for (char c : text) key(std::string_view(&c, 1));
  }
  std::string typed(int length, int row = 9, int column = 27) {
    return session.text(row, column, length);
  }
  bool cursorAt(int row, int column) {
    return session.waitUntil([&] {
      return session.cursorRow() == row && session.cursorColumn() == column;
    }, std::chrono::seconds(5));
  }

  EmulatedTerminal session;
};

TEST_F(LineEditorKeys, EditingKeysOnTheTypedLine) {
  key("abc");
  key(xterm::home);
  key(xterm::backspace);  // at index 0: the first character goes
  ASSERT_TRUE(session.waitForText(9, "bc ", 27)) << session.screenDump();
  key(xterm::end);
  key(xterm::right);  // appends a blank
  key(xterm::tab);    // index 3: 5 blanks
  key("x");
  EXPECT_TRUE(session.waitForText(9, "bc      x", 27)) << session.screenDump();
  EXPECT_TRUE(cursorAt(9, 36));
  key(xterm::left);
  key(xterm::left);
  key(xterm::del);
  EXPECT_TRUE(session.waitForText(9, "bc     x ", 27)) << session.screenDump();
  key(xterm::ctrlLeft);
  EXPECT_TRUE(cursorAt(9, 27)) << "word left from the x to the start of bc";
  key(xterm::esc);
  EXPECT_TRUE(session.waitForText(9, std::string(12, ' '), 27)) << session.screenDump();
  EXPECT_TRUE(cursorAt(9, 27));
  key("12345678");
  key(xterm::tab);  // index 8: 8 blanks
  key("9");
  EXPECT_TRUE(cursorAt(9, 44));
}

TEST_F(LineEditorKeys, KeysWithoutMeaningBeepAndFunctionKeysAreSilent) {
  for (std::string_view k : {xterm::up, xterm::down, xterm::pageUp, xterm::altA, xterm::ctrlG}) {
    key(k);
  }
  EXPECT_TRUE(session.waitUntil([&] { return session.bells() == 5; })) << session.bells();
  for (std::string_view k : xterm::functionKeys) key(k);
  session.settle();
  EXPECT_EQ(session.bells(), 5);
  EXPECT_EQ(typed(10), std::string(10, ' '));
}

TEST_F(LineEditorKeys, OtherTerminalsHomeEndAndFunctionKeys) {
  key("123");
  key("\x1b[1~");  // Home as VT220 and the Linux console send it
  key("a");
  key("\x1b[4~");  // End
  key("b");
  key("\x1b[7~");  // rxvt's Home
  key("c");
  key("\x1b[8~");  // rxvt's End
  key("\x1b[11~");  // rxvt's F1
  key("\x1b[[A");   // the Linux console's F1
  key("d");
  EXPECT_TRUE(session.waitForText(9, "c23bd ", 27)) << session.screenDump();
  EXPECT_EQ(session.bells(), 0);
}

TEST_F(LineEditorKeys, FunctionKeyLineShownAndBlankedWithoutTouchingTheLine) {
  key("12");
  key(xterm::ctrlT);
  ASSERT_TRUE(session.waitForText(25, "1       2       3")) << session.screenDump();
  for (int key = 1; key <= 10; ++key) {
    EXPECT_EQ(session.text(25, 1 + (key - 1) * 8, key < 10 ? 1 : 2), std::to_string(key));
  }
  EXPECT_TRUE(cursorAt(9, 29));
  key(xterm::ctrlT);
  EXPECT_TRUE(session.waitForText(25, std::string(80, ' '))) << session.screenDump();
  EXPECT_TRUE(cursorAt(9, 29));
  EXPECT_EQ(typed(3), "12 ");
}

TEST_F(LineEditorKeys, InsertModeShowsTheBlockCursorAndMovingSwitchesItOff) {
  ASSERT_TRUE(session.waitUntil([&] { return session.cursorVisible(); }));
  EXPECT_EQ(session.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  key("ac");
  key(xterm::left);
  key(xterm::insert);
  EXPECT_TRUE(session.waitUntil([&] { return session.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  key("b");
  EXPECT_TRUE(session.waitForText(9, "abc", 27)) << session.screenDump();
  key(xterm::backspace);  // stays in insert mode
  EXPECT_EQ(session.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  key(xterm::right);
  EXPECT_TRUE(session.waitUntil([&] { return session.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
}

TEST_F(LineEditorKeys, ControlACharacterShowsItsGlyphAndTheLineIsRejected) {
  key("1");
  key(xterm::ctrlA);
  EXPECT_TRUE(session.waitForText(9, "1\u263A", 27)) << session.screenDump();
  key(xterm::enter);
  EXPECT_TRUE(session.waitForText(11, "Redo from start")) << session.screenDump();
}

TEST_F(LineEditorKeys, TheLongestLineRefusesTheNextCharacterAndATabThatDoesNotFit) {
  key(std::string(250, '1'));
  ASSERT_TRUE(cursorAt(12, 37)) << session.screenDump();  // 26 + 250 = 3 rows + 36
  key(xterm::tab);  // 6 blanks do not fit
  EXPECT_TRUE(session.waitUntil([&] { return session.bells() == 1; }));
  EXPECT_TRUE(cursorAt(12, 37));
  key("22222");
  EXPECT_TRUE(cursorAt(12, 42));
  key("3");  // the 256th character
  EXPECT_TRUE(session.waitUntil([&] { return session.bells() == 2; }));
  EXPECT_EQ(session.text(12, 37, 6), "22222 ");
  EXPECT_TRUE(cursorAt(12, 42));
}

TEST_F(LineEditorKeys, ValueEndingInTheLastColumnMovesTheCursorToTheNextRow) {
  key(std::string(54, '1'));
  EXPECT_TRUE(cursorAt(10, 1)) << session.screenDump();
  key(xterm::enter);
  // Overflow: the line is passed over, the report rows follow.
  EXPECT_TRUE(session.waitForText(12, "Overflow")) << session.screenDump();
  EXPECT_TRUE(session.waitForText(13, "Redo from start"));
  EXPECT_TRUE(session.waitForText(14, hoursPrompt));
}

TEST_F(LineEditorKeys, EnterWithTheCursorOnTheFirstOfTwoRows) {
  key(std::string(60, '1'));
  EXPECT_TRUE(cursorAt(10, 7));
  key(xterm::home);
  EXPECT_TRUE(cursorAt(9, 27));
  key(xterm::enter);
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

TEST_F(LineEditorKeys, CtrlCEndsWithBreakAfterTheTypedText) {
  key("12");
  key(xterm::left);
  key(xterm::ctrlC);
  ASSERT_TRUE(session.waitForText(9, "12*Break*", 27)) << session.screenDump();
  ASSERT_TRUE(session.waitForText(10, "Hit any key to return to system")) << session.screenDump();
  session.settle(std::chrono::milliseconds(600));  // keys typed before the wait are dropped
  session.send("x");
  EXPECT_EQ(session.waitForExit(), 130);
}

}  // namespace
}  // namespace zb::e2e
