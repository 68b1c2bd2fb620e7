#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_meaning.h"
#include "support/test_context.h"

namespace zb::console {
namespace {

using platform::PcKey;
using testing::FakePlatform;
using testing::ProcessExit;

namespace key {
constexpr PcKey extended(std::uint8_t scanCode) { return platform::scanKey(scanCode); }
// The byte is the letter's distance from '@': 'A' gives 0x01, 'C' 0x03, 'T' 0x14. Pass upper case
// only; 'a' would give 0x21, a printable character.
constexpr PcKey control(char letter) { return platform::byteKey(static_cast<std::uint8_t>(letter - '@')); }
const PcKey enter = platform::byteKey(0x0D);
const PcKey backspace = platform::byteKey(0x08);
const PcKey tab = platform::byteKey(0x09);
const PcKey escape = platform::byteKey(0x1B);
const PcKey home = extended(scan::home);
const PcKey end = extended(scan::end);
const PcKey left = extended(scan::left);
const PcKey right = extended(scan::right);
const PcKey insert = extended(scan::insert);
const PcKey del = extended(scan::del);
const PcKey up = extended(scan::up);
const PcKey down = extended(scan::down);
const PcKey ctrlLeft = extended(scan::ctrlLeft);
const PcKey ctrlRight = extended(scan::ctrlRight);
}  // namespace key

// The keys that type s, one byte a key.
std::vector<PcKey> text(std::string_view s) {
  std::vector<PcKey> keys;
  for (char c : s) keys.push_back(platform::byteKey(static_cast<std::uint8_t>(c)));
  return keys;
}
// The keys of the parts, one after another.
std::vector<PcKey> join(std::initializer_list<std::vector<PcKey>> parts) {
  std::vector<PcKey> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// 26 characters long, so typed text starts in column 27. A different length would shift the
// expected columns and the counts derived from them, such as the 54 characters that fill the row.
constexpr std::string_view prompt = "          Stunden ....... ";

// A line typed after the dialogue's prompt on an 80x25 screen.
class LineEditorTest : public ::testing::Test {
 protected:
  // May be called again within a test for a fresh screen, queue and bell count. typedAhead falls
  // back to its default too, so tests that need the keys one by one set it to 0 again afterwards.
  // With redirected output the prompt written here lands in fake.output instead of on row 9.
  void start(bool inputIsRedirected = false, bool outputIsRedirected = false) {
    fake = FakePlatform();
    run_ = testing::openRunTime(fake, inputIsRedirected, outputIsRedirected);
    clearScreen(context());
    moveCursor(context(), 9, 1);
    for (char c : prompt) putChar(context(), static_cast<std::uint8_t>(c));
  }
  void SetUp() override {
    start();
    fake.typedAhead = 0;  // every key typed after the previous one was shown
  }

  void type(std::string_view text) { fake.typeText(text); }
  void press(PcKey k, int times = 1) {
    for (int i = 0; i < times; ++i) fake.keys.push_back(k);
  }

  // Copies the bytes out of the span, so the result stays valid when the next line is read.
  std::string read() {
    std::span<const std::uint8_t> text = readLine(context());
    return std::string(text.begin(), text.end());
  }
  // An error raised on the way is reported as the run's frame reports it.
  int readExpectingExit() {
    // Two nested try blocks, because reportError itself ends in a ProcessExit, and a handler
    // beside the one that calls it would not catch that. A Break raises ProcessExit straight from
    // readLine and reaches the same outer handler.
    try {
      try {
        readLine(context());
      } catch (const RunTimeError& raised) {
        reportError(context(), raised.code);
      }
    } catch (const ProcessExit& exit) {
      return exit.code;
    }
    // ADD_FAILURE and not FAIL, which returns without a value and so cannot be used in a method
    // returning int. No test expects -1.
    ADD_FAILURE() << "the line editor returned";
    return -1;
  }
  // Rows and columns count from 1, the string from 0. Many callers ask for one cell more than the
  // text, so that a character left behind it is noticed.
  std::string typed(int row = 9, int column = 27, int length = 20) const {
    return fake.rowText(row).substr(static_cast<std::size_t>(column - 1),
                                    static_cast<std::size_t>(length));
  }
  std::pair<int, int> cursor() const { return {context().screen.row, context().screen.column}; }

  Context& context() const { return *run_; }

  // Declared before run_ and therefore destroyed after it: the run time works on this object.
  FakePlatform fake;
  std::unique_ptr<Context> run_;
};

TEST_F(LineEditorTest, TypedTextIsEchoedAfterThePromptAndHandedBack) {
  type("12.5");
  press(key::enter);
  EXPECT_EQ(read(), "12.5");
  EXPECT_EQ(typed(9, 27, 5), "12.5 ");
  EXPECT_EQ(fake.attributeAt(9, 27), 0x07);
  // Four characters from column 27 lead to column 31, and ENTER leaves the cursor there: readLine
  // does not start a new row.
  EXPECT_EQ(cursor(), std::make_pair(9, 31));
  EXPECT_FALSE(context().screen.lineInputMode);
  EXPECT_EQ(fake.bells, 0);
}

TEST_F(LineEditorTest, TheCursorShowsOnlyWhileWaitingInTheShapeOfTheMode) {
  std::vector<platform::CursorState> atReads;
  fake.onReadKey = [&] { atReads.push_back(fake.cursor); };
  type("1");
  press(key::insert);
  type("2");
  press(key::left);
  press(key::enter);
  read();
  using platform::CursorShape;
  // Five keys make five snapshots, each taken before its key takes effect. Snapshot 2 thus shows
  // what Insert did, the block in the same column, and snapshot 4 what cursor left did.
  ASSERT_EQ(atReads.size(), 5u);
  EXPECT_EQ(atReads[0], (platform::CursorState{9, 27, true, CursorShape::Underline}));
  EXPECT_EQ(atReads[1], (platform::CursorState{9, 28, true, CursorShape::Underline}));
  EXPECT_EQ(atReads[2], (platform::CursorState{9, 28, true, CursorShape::Block}));
  EXPECT_EQ(atReads[3], (platform::CursorState{9, 29, true, CursorShape::Block}));
  EXPECT_EQ(atReads[4], (platform::CursorState{9, 28, true, CursorShape::Underline}))
      << "cursor left switches insert mode off";
  EXPECT_FALSE(fake.cursor.visible);
}

TEST_F(LineEditorTest, EditingKeysChangeTheLine) {
  struct Case {
    std::string name;
    std::vector<PcKey> keys;
    std::string expected;
  };
  const Case cases[] = {
      {"backspace at index 0 deletes the first character",
       join({text("abc"), {key::home, key::backspace}}), "bc"},
      {"backspace on an empty line does nothing", {key::backspace}, ""},
      {"backspace deletes before the cursor", join({text("abc"), {key::left, key::backspace}}),
       "ac"},
      {"del deletes under the cursor", join({text("abc"), {key::home, key::del}}), "bc"},
      {"del at the end does nothing", join({text("abc"), {key::del}}), "abc"},
      {"right at the end appends a blank", join({text("ab"), {key::right}}), "ab "},
      {"typing overwrites", join({text("abc"), {key::home}, text("X")}), "Xbc"},
      {"insert mode inserts", join({text("abc"), {key::home, key::insert}, text("XY")}), "XYabc"},
      {"tab at index 3 enters 5 blanks", join({text("abc"), {key::tab}, text("x")}), "abc     x"},
      {"tab at index 5 enters 3 blanks", join({text("abcde"), {key::tab}, text("x")}),
       "abcde   x"},
      {"tab at index 8 enters 8 blanks", join({text("12345678"), {key::tab}, text("x")}),
       "12345678        x"},
      {"Ctrl-E erases to the end", join({text("abcd"), {key::left, key::left, key::control('E')}}),
       "ab"},
      {"Esc erases the line", join({text("abcd"), {key::escape}, text("z")}), "z"},
      {"Ctrl-A enters its byte", join({text("1"), {key::control('A')}}), "1\x01"},
      {"word left goes to the start of the word",
       join({text("12 abc, de"), {key::ctrlLeft, key::ctrlLeft}, text("X")}), "12 Xbc, de"},
      {"word right goes to the next word",
       join({text("12 abc, de"), {key::home, key::ctrlRight, key::ctrlRight}, text("X")}),
       "12 abc, Xe"},
      {"Ctrl-J does nothing but switch insert mode off",
       join({text("ab"), {key::home, key::insert, key::control('J')}, text("X")}), "Xb"},
  };
  for (const Case& c : cases) {
    start();
    fake.typedAhead = 0;
    fake.keys.assign(c.keys.begin(), c.keys.end());
    press(key::enter);
    EXPECT_EQ(read(), c.expected) << c.name;
    EXPECT_EQ(typed(9, 27, static_cast<int>(c.expected.size()) + 1), c.expected + " ") << c.name;
  }
}

// What each key does to insert mode, seen in the cursor's shape at the next
// wait: moving and erasing switch it off, Ins switches it, the rest leave
// it on. (ENTER switches it off too, but every line starts in overwrite.)
TEST_F(LineEditorTest, EachKeysEffectOnInsertMode) {
  using platform::CursorShape;
  const struct {
    const char* name;
    PcKey key;
    bool insertAfter;
  } cases[] = {
      {"Ins", key::insert, false},
      {"Esc", key::escape, false},
      {"Ctrl-U", key::control('U'), false},
      {"Ctrl-End", key::extended(scan::ctrlEnd), false},
      {"Home", key::home, false},
      {"End", key::end, false},
      {"Left", key::left, false},
      {"Right", key::right, false},
      {"Ctrl-Left", key::ctrlLeft, false},
      {"Ctrl-Right", key::ctrlRight, false},
      {"Ctrl-J", key::control('J'), false},
      {"Backspace", key::backspace, true},
      {"Del", key::del, true},
      {"Tab", key::tab, true},
      {"Ctrl-T", key::control('T'), true},
      {"Up", key::up, true},
      {"Down", key::down, true},
      {"Ctrl-G", key::control('G'), true},
      {"Ctrl-L", key::control('L'), true},
      {"Ctrl-Home", key::extended(scan::ctrlHome), true},
      {"Ctrl-PgDn", key::extended(scan::ctrlPageDown), true},
      {"Ctrl-^", platform::byteKey(0x1E), true},
      {"Ctrl-_", platform::byteKey(0x1F), true},
      {"F1", key::extended(scan::f1), true},
      {"PgUp", key::extended(scan::pageUp), true},
      {"a character", platform::byteKey('x'), true},
  };
  for (const auto& c : cases) {
    start();
    fake.typedAhead = 0;
    CursorShape atLastRead = CursorShape::TerminalDefault;
    fake.onReadKey = [&] { atLastRead = fake.cursor.shape; };
    type("abc");
    press(key::left);
    press(key::insert);
    press(c.key);
    press(key::enter);
    read();
    EXPECT_EQ(atLastRead, c.insertAfter ? CursorShape::Block : CursorShape::Underline) << c.name;
  }
}

TEST_F(LineEditorTest, EscBlanksTheTextAndReturnsToTheFirstColumnAfterThePrompt) {
  type("123456");
  std::vector<std::pair<int, int>> cursors;
  fake.onReadKey = [&] { cursors.push_back(cursor()); };
  press(key::escape);
  press(key::enter);
  EXPECT_EQ(read(), "");
  EXPECT_EQ(typed(9, 27, 8), "        ");
  // The last snapshot is taken when ENTER is about to be read, so it shows where Esc put the
  // cursor.
  EXPECT_EQ(cursors.back(), std::make_pair(9, 27));
}

TEST_F(LineEditorTest, KeysWithoutMeaningBeepAndFunctionKeysAreSilent) {
  std::vector<int> bellsBeforeEachKey;
  fake.onReadKey = [&] { bellsBeforeEachKey.push_back(fake.bells); };
  press(key::up);
  press(key::down);
  press(key::extended(scan::pageUp));
  press(key::extended(scan::altA));
  press(key::control('G'));
  // f1 to f10 are consecutive scan codes and can be counted through; f11 and f12 lie apart and are
  // pressed singly.
  for (std::uint8_t f = scan::f1; f <= scan::f10; ++f) press(key::extended(f));
  press(key::extended(scan::f11));
  press(key::extended(scan::f12));
  press(key::enter);
  EXPECT_EQ(read(), "");
  // One bell for each of the first five keys, as it is read; none after.
  std::vector<int> expected{0, 1, 2, 3, 4};
  // 18 reads: five keys that beep, twelve function keys and ENTER. From the sixth read on the
  // count stays at 5.
  expected.resize(5 + 12 + 1, 5);
  EXPECT_EQ(bellsBeforeEachKey, expected);
  EXPECT_EQ(fake.bells, 5);
}

TEST_F(LineEditorTest, TheLongestLineRefusesOneMoreCharacterAndATabThatDoesNotFit) {
  type(std::string(255, 'x'));
  type("y");
  press(key::enter);
  std::string line = read();
  EXPECT_EQ(line, std::string(255, 'x'));
  EXPECT_EQ(fake.bells, 1);

  start();
  fake.typedAhead = 0;
  // Index 250 is 2 past a multiple of 8, so the tab asks for 6 blanks. It is refused as a whole,
  // which leaves all 5 places free for "abcde".
  type(std::string(250, 'x'));
  press(key::tab);  // 6 blanks do not fit in 5 places
  type("abcde");
  press(key::enter);
  EXPECT_EQ(read(), std::string(250, 'x') + "abcde");
  EXPECT_EQ(fake.bells, 1);
  // Insert mode fills the line up to exactly the longest one; the next
  // character is refused.
  start();
  fake.typedAhead = 0;
  type(std::string(250, 'x'));
  press(key::home);
  press(key::insert);
  type("abcde");
  type("z");
  press(key::enter);
  EXPECT_EQ(read(), "abcde" + std::string(250, 'x'));
  EXPECT_EQ(fake.bells, 1);
}

TEST_F(LineEditorTest, TypedAheadKeysAreEnteredInBatchesAndABatchThatDoesNotFitIsCut) {
  fake.typedAhead = static_cast<std::size_t>(-1);
  type(std::string(200, '7'));
  press(key::enter);
  EXPECT_EQ(read(), std::string(200, '7'));
  EXPECT_EQ(fake.bells, 0);

  start();
  type(std::string(256, 'x'));  // the 16th batch has room for 15 of its 16
  press(key::enter);
  EXPECT_EQ(read(), std::string(255, 'x'));
  EXPECT_EQ(fake.bells, 1);
}

// However a long line arrives, typed key by key or typed ahead in batches
// of 16, it keeps its first 255 characters in either mode; a batch beeps
// once for the characters it drops.
TEST_F(LineEditorTest, ALongLineKeepsItsStartHoweverFastItArrives) {
  const std::string blanks(250, ' ');
  struct Case {
    std::string name;
    std::vector<PcKey> keys;
    std::string expected;
    int bellsKeyByKey, bellsTypedAhead;
  };
  const Case cases[] = {
      // The 16th batch, 10 blanks and 123456, has room for all but the 6;
      // the last batch, 78901, has none.
      {"digits after 250 blanks", text(blanks + "12345678901"), blanks + "12345", 6, 2},
      {"256 zeros and a one", text(std::string(256, '0') + "1"), std::string(255, '0'), 2, 2},
      {"inserting at the start",
       join({text(std::string(250, 'a')), {key::home, key::insert}, text(std::string(16, 'b'))}),
       std::string(5, 'b') + std::string(250, 'a'), 11, 1},
      {"overwriting near the end runs on to the limit",
       join({text(std::string(250, 'a')), {key::left, key::left, key::left},
             text(std::string(16, 'b'))}),
       std::string(247, 'a') + std::string(8, 'b'), 8, 1},
  };
  for (const Case& c : cases) {
    for (bool typedAhead : {false, true}) {
      SCOPED_TRACE(c.name + (typedAhead ? ", typed ahead" : ", key by key"));
      start();
      fake.typedAhead = typedAhead ? static_cast<std::size_t>(-1) : 0;
      fake.keys.assign(c.keys.begin(), c.keys.end());
      press(key::enter);
      EXPECT_EQ(read(), c.expected);
      EXPECT_EQ(fake.bells, typedAhead ? c.bellsTypedAhead : c.bellsKeyByKey);
      EXPECT_TRUE(fake.keys.empty()) << "ENTER ended the line";
    }
  }
}

TEST_F(LineEditorTest, FunctionKeyLineIsShownAndBlankedWithoutTouchingTheLine) {
  type("12");
  std::vector<std::pair<int, int>> cursors;
  std::vector<std::string> bottomRows;
  fake.onReadKey = [&] {
    cursors.push_back(cursor());
    bottomRows.push_back(fake.rowText(25));
  };
  press(key::control('T'));
  press(key::control('T'));
  press(key::enter);
  EXPECT_EQ(read(), "12");
  // Snapshot 3 follows the first Ctrl-T and shows the key line; snapshot 4 follows the second and
  // shows it blanked. The cursor stays in column 29, behind the two characters, both times.
  ASSERT_EQ(bottomRows.size(), 5u);
  EXPECT_EQ(bottomRows[3],
            "1       2       3       4       5       6       7       8       9       10      ");
  EXPECT_EQ(bottomRows[4], std::string(80, ' '));
  EXPECT_EQ(cursors[3], std::make_pair(9, 29));
  EXPECT_EQ(cursors[4], std::make_pair(9, 29));
}

TEST_F(LineEditorTest, AValueEndingInTheLastColumnMovesTheCursorToTheNextRow) {
  type(std::string(54, '1'));  // columns 27 to 80
  std::vector<std::pair<int, int>> cursors;
  fake.onReadKey = [&] { cursors.push_back(cursor()); };
  press(key::enter);
  read();
  // Already before ENTER is read, the character in column 80 has wrapped the cursor to the next
  // row.
  EXPECT_EQ(cursors.back(), std::make_pair(10, 1));
  EXPECT_EQ(cursor(), std::make_pair(10, 1)) << "ENTER leaves the cursor on the next row";
  putChar(context(), 0x0D);
  EXPECT_EQ(cursor(), std::make_pair(11, 1)) << "one row is passed over";
}

TEST_F(LineEditorTest, EnterOnTheFirstOfTwoRowsContinuesFromThatRow) {
  type(std::string(60, '1'));  // to column 6 of row 10
  press(key::home);
  press(key::enter);
  EXPECT_EQ(read(), std::string(60, '1'));
  // 54 characters fill row 9 and 6 go to row 10. Home returns to index 0 and ENTER leaves the
  // cursor there, not behind the text.
  EXPECT_EQ(cursor(), std::make_pair(9, 27));
  EXPECT_EQ(typed(10, 1, 7), "111111 ") << "the rest of the line was written again";
}

TEST_F(LineEditorTest, BreakWritesBreakRightAfterTheTextAndEnds) {
  type("12");
  // With the cursor on the '2', "*Break*" would overwrite it if it were written at the cursor; the
  // expected "12*Break*" shows that it goes behind the last character.
  press(key::left);
  press(key::control('C'));
  EXPECT_EQ(readExpectingExit(), 130);
  EXPECT_EQ(typed(9, 27, 10), "12*Break* ");
  EXPECT_EQ(fake.rowText(10).substr(0, 31), "Hit any key to return to system");
}

TEST_F(LineEditorTest, ScrollingLineStaysConsistentOnTheWindowBottom) {
  // The 55th character needs a row below 24, so the window scrolls and the start of the line moves
  // up to row 23. Home and the overwriting "b" must follow it there.
  moveCursor(context(), 24, 1);
  for (char c : prompt) putChar(context(), static_cast<std::uint8_t>(c));
  type(std::string(60, 'a'));
  press(key::home);
  type("b");
  press(key::enter);
  EXPECT_EQ(read(), "b" + std::string(59, 'a'));
  EXPECT_EQ(typed(23, 27, 3), "baa");
  EXPECT_EQ(typed(24, 1, 7), "aaaaaa ");
}

TEST_F(LineEditorTest, RandomKeysNeverBreakTheLineOrTheCursor) {
  // A fixed seed, so that a failing round can be repeated.
  std::mt19937 random(20261222);
  const std::vector<PcKey> editing{
      key::backspace, key::tab,   key::escape, key::home,    key::end,       key::left,
      key::right,     key::insert, key::del,   key::ctrlLeft, key::ctrlRight, key::control('E'),
      key::control('T'), key::control('J'), key::up, key::extended(scan::pageUp),
      key::extended(scan::f1 + 2)};
  for (int round = 0; round < 200; ++round) {
    start();
    // Half the rounds take the keys singly, the other half in batches, as the two ways of entering
    // text differ.
    fake.typedAhead = random() % 2 ? 0 : static_cast<std::size_t>(-1);
    for (int i = 0; i < 400; ++i) {
      if (random() % 3 == 0) {
        press(editing[random() % editing.size()]);
      } else {
        // Bytes 0x20 to 0xFF. Zero is not among them, so a zero in the returned line could only
        // come from the editor.
        fake.keys.push_back(platform::byteKey(static_cast<std::uint8_t>(0x20 + random() % 0xE0)));
      }
    }
    press(key::enter);
    bool invariantsHeld = true;
    // Set anew in each round because start drops it. It collects into a flag, which is asserted
    // once the line is read.
    fake.onReadKey = [&] {
      const LineBuffer& line = context().lineEditor.line;
      const ScreenState& screen = context().screen;
      invariantsHeld = invariantsHeld && line.length >= 0 && line.length <= longestLine &&
                       line.cursor >= 0 && line.cursor <= line.length && screen.row >= 1 &&
                       screen.row <= screen.windowBottom && screen.column >= 1 &&
                       screen.column <= screen.width;
      // The editing cursor stands where its index lies after the prompt
      // (while nothing scrolled).
      int position = (9 - 1) * 80 + 26 + line.cursor;
      if (position < 24 * 80) {
        invariantsHeld = invariantsHeld && screen.row == position / 80 + 1 &&
                         screen.column == position % 80 + 1;
      }
    };
    std::string line = read();
    ASSERT_TRUE(invariantsHeld) << "round " << round;
    EXPECT_LE(line.size(), 255u);
    EXPECT_EQ(line.find('\0'), std::string::npos);
  }
}

class RedirectedInputTest : public LineEditorTest {
 protected:
  // Does not call the base SetUp, so typedAhead keeps its default here.
  void SetUp() override { start(true, false); }
  void input(std::string_view bytes) { fake.inputBytes.assign(bytes.begin(), bytes.end()); }
};

TEST_F(RedirectedInputTest, CarriageReturnLineFeedAndBothEndALineOnce) {
  // The CR LF after the 2 ends one line, while LF LF and CR CR each end two, the second one empty.
  // The 5 has no line end, so the last read runs into the end of the input.
  input("1\r2\r\n3\n\n4\r\r5");
  EXPECT_EQ(read(), "1");
  EXPECT_EQ(read(), "2");
  EXPECT_EQ(read(), "3");
  EXPECT_EQ(read(), "") << "an empty line";
  EXPECT_EQ(read(), "4");
  EXPECT_EQ(read(), "");
  EXPECT_EQ(readExpectingExit(), 1);
  EXPECT_EQ(typed(9, 27, 6), "12345 ") << "each line echoed where the last one ended";
}

TEST_F(RedirectedInputTest, ControlBytesEditAsTheirKeysDo) {
  input("ab\bc\r12\t3\r\x1bxyz\x1bq\r9876\x02\x05\r");
  EXPECT_EQ(read(), "ac");
  EXPECT_EQ(read(), "12      3");
  EXPECT_EQ(read(), "q");
  EXPECT_EQ(read(), "");
}

TEST_F(RedirectedInputTest, ALongLineKeepsItsFirst255CharactersAndItsLineEnd) {
  input(std::string(300, '5') + "\r" + std::string(250, ' ') + "12345678901\n7\n");
  // Batches of 16: the 16th has room for 15 of its characters, the 17th
  // and 18th and the last 12 characters none; each beeps once.
  EXPECT_EQ(read(), std::string(255, '5'));
  EXPECT_EQ(fake.bells, 4);
  EXPECT_EQ(read(), std::string(250, ' ') + "12345");
  EXPECT_EQ(read(), "7") << "the next line is read whole";
}

TEST_F(RedirectedInputTest, EndOfInputReportsInputPastEndOfFile) {
  start(true, true);
  input("12");
  EXPECT_EQ(readExpectingExit(), 1);
  // The unfinished "12" does not appear: standard output gets a line only once it is complete.
  EXPECT_EQ(fake.output, std::string(prompt) +
                             "\r\nInput past end of file in module TARVIN~1 at address 1F4A:0000\r\n");
}

TEST_F(RedirectedInputTest, BothRedirectedWriteTheFinishedLineOnce) {
  start(true, true);
  input("1\b23\r");
  EXPECT_EQ(read(), "23");
  // Neither the deleted "1" nor a line end is written; readLine hands out the finished text alone.
  EXPECT_EQ(fake.output, std::string(prompt) + "23");
}

TEST_F(RedirectedInputTest, RandomByteStreamsEndInLinesOrTheReportNeverInACrash) {
  std::mt19937 random(62);
  for (int round = 0; round < 300; ++round) {
    start(true, round % 2 == 0);
    std::string bytes;
    for (int i = 0, n = static_cast<int>(random() % 2000); i < n; ++i) {
      // Mostly characters, with every control byte now and then.
      bytes += static_cast<char>(random() % 4 == 0 ? random() % 0x20 : random() % 0x100);
    }
    input(bytes);
    int exitCode = 0;
    try {
      try {
        // Left only by an exception: the input runs out, which ends in exit code 1, or a 0x03 byte
        // breaks off with 130. An exitCode still 0 afterwards fails the round.
        for (;;) {
          std::span<const std::uint8_t> line = readLine(context());
          ASSERT_LE(line.size(), 255u);
          ASSERT_EQ(std::find(line.begin(), line.end(), 0), line.end());
          const ScreenState& screen = context().screen;
          // One column past the width is allowed here, unlike in the keyboard test above.
          ASSERT_TRUE(screen.row >= 1 && screen.row <= screen.height && screen.column >= 1 &&
                      screen.column <= screen.width + 1);
        }
      } catch (const RunTimeError& raised) {
        reportError(context(), raised.code);
      }
    } catch (const ProcessExit& exit) {
      exitCode = exit.code;
    }
    EXPECT_TRUE(exitCode == 1 || exitCode == 130) << "round " << round << ": " << exitCode;
  }
}

TEST_F(LineEditorTest, RedirectedOutputGetsTheFinishedLineOnceAndTheScreenTheEcho) {
  // The prompt bypasses the screen, so the echo starts in column 1. The screen follows the
  // correction of "1x" to "15", while standard output gets only the result.
  start(false, true);
  fake.typedAhead = 0;
  type("1x");
  press(key::backspace);
  type("5");
  press(key::enter);
  EXPECT_EQ(read(), "15");
  EXPECT_EQ(fake.output, std::string(prompt) + "15");
  EXPECT_EQ(typed(9, 1, 3), "15 ") << "the prompt went to standard output, not to the screen";
}

}  // namespace
}  // namespace zb::console
