#include <gtest/gtest.h>

#include <string>

#include "console/bit_cast.h"
#include "support/test_context.h"

namespace zb::console {
namespace {

using testing::FakePlatform;
using testing::ProcessExit;

constexpr std::string_view prompt = "          Stunden ....... ";

class NumberEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = testing::openRunTime(fake, false, false);
    clearScreen(context());
    moveCursor(context(), 9, 1);
  }
  // Queues the text with its closing ENTER; several calls in a row supply the answers to repeated
  // prompts.
  void line(std::string_view text) {
    fake.typeText(text);
    fake.keys.push_back(platform::byteKey(0x0D));
  }
  // Cuts the trailing blanks. On a blank row find_last_not_of returns npos, and npos + 1 wraps to
  // 0, which gives the empty string.
  std::string row(int r) const {
    std::string text = fake.rowText(r);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  Context& context() const { return *run_; }

  FakePlatform fake;
  std::unique_ptr<Context> run_;
};

TEST_F(NumberEntryTest, AcceptedLineStoresTheValueAndEndsTheRow) {
  // A start value that no typed line produces, so an untouched variable can be told from a stored
  // one.
  float variable = 7.0f;
  line("12.5");
  inputNumber(context(), prompt, variable);
  EXPECT_EQ(variable, 12.5f);
  EXPECT_EQ(row(9), std::string(prompt) + "12.5");
  EXPECT_EQ(context().screen.row, 10);
  EXPECT_EQ(context().screen.column, 1);
}

TEST_F(NumberEntryTest, RejectedLinesLeaveTheRowsOfTheMessagesAndTheVariable) {
  float variable = 7.0f;
  std::vector<float> seen;
  fake.onReadKey = [&] { seen.push_back(variable); };
  line("1,5");    // row 9; no error text
  line("1E40");   // row 12; Overflow
  line("40000%");  // row 16; Type mismatch
  line("-1E-46");  // row 20
  inputNumber(context(), prompt, variable);
  EXPECT_EQ(row(10), "");
  EXPECT_EQ(row(11), "Redo from start");
  EXPECT_EQ(row(12), std::string(prompt) + "1E40");
  EXPECT_EQ(row(13), "");
  EXPECT_EQ(row(14), "Overflow");
  EXPECT_EQ(row(15), "Redo from start");
  EXPECT_EQ(row(16), std::string(prompt) + "40000%");
  EXPECT_EQ(row(18), "Type mismatch");
  EXPECT_EQ(row(19), "Redo from start");
  EXPECT_EQ(row(20), std::string(prompt) + "-1E-46");
  EXPECT_EQ(zb::bitCast<std::uint32_t>(variable), 0x80000000u);
  for (float value : seen) EXPECT_EQ(value, 7.0f) << "unchanged until a line is accepted";
}

TEST_F(NumberEntryTest, QuestionMarkUnlessTheStatementSaysNot) {
  static constexpr std::array<std::uint8_t, 4> withQuestionMark{0x02, 0x00, 0x00, 0x04};
  line("3");
  // Takes the steps singly: beginInput shows the prompt and reads, storeSingle fetches the value,
  // endInput closes the statement.
  beginInput(context(), "Wert", InputSpec(withQuestionMark));
  float variable = 0;
  storeSingle(context(), variable);
  endInput(context());
  EXPECT_EQ(row(9), "Wert? 3");
  EXPECT_EQ(variable, 3.0f);
}

TEST_F(NumberEntryTest, OnlyTheValuesTheLineHeldAreStored) {
  line("3");
  beginInput(context(), prompt, dialogueInputSpec);
  float variable = 0;
  storeSingle(context(), variable);
  ErrorCode raised = 0;
  try {
    storeSingle(context(), variable);
  } catch (const RunTimeError& trapped) {
    raised = trapped.code;
  }
  EXPECT_EQ(raised, error::illegalFunctionCall) << "a value beyond the line's one";
  EXPECT_EQ(variable, 3.0f);
}

TEST_F(NumberEntryTest, BreakStoresNothing) {
  float variable = 7.0f;
  fake.typeText("5");
  fake.keys.push_back(platform::byteKey(0x03));
  EXPECT_THROW(inputNumber(context(), prompt, variable), ProcessExit);
  // The "5" typed before the Break is discarded with the line.
  EXPECT_EQ(variable, 7.0f);
  EXPECT_EQ(fake.exitCode, 130);
}

// Where the prompt, the typed line and its line end go for each pair of
// standard handles.
TEST(TypedLine, ScreenAndStandardOutputForEachRedirection) {
  struct Case {
    bool inputRedirected, outputRedirected;
    std::string output, row9;
    std::pair<int, int> cursorAfter;
  };
  // The typed "1x", backspace, "5" comes to "15". The uncorrected "1x" must turn up in neither
  // output nor screen.
  const std::string shownPrompt = std::string(prompt) + "15";
  const Case cases[] = {
      {false, false, "", shownPrompt, {10, 1}},
      {true, false, "", shownPrompt, {10, 1}},
      {false, true, shownPrompt + "\r\n", "15", {10, 1}},  // the typing, on the screen
      {true, true, shownPrompt + "\r\n", "", {9, 1}},      // nobody types: nothing shown
  };
  for (const Case& c : cases) {
    // A new platform for each case, declared before the run so that it outlives it.
    FakePlatform fake;
    const std::unique_ptr<Context> run =
        testing::openRunTime(fake, c.inputRedirected, c.outputRedirected);
    Context& context = *run;
    clearScreen(context);
    moveCursor(context, 9, 1);
    if (c.inputRedirected) {
      // The same bytes as the keyboard branch types, so the cases differ only in where they come
      // from.
      for (char byte : std::string_view("1x\b5\r")) fake.inputBytes.push_back(static_cast<std::uint8_t>(byte));
    } else {
      fake.typeText("1x\b5\r");
    }
    float variable = 0;
    inputNumber(context, prompt, variable);
    const std::string row9 = fake.rowText(9);
    // Names the failing case by its two flags: "10" means input redirected, output not.
    const auto where = std::to_string(c.inputRedirected) + std::to_string(c.outputRedirected);
    EXPECT_EQ(variable, 15.0f) << where;
    EXPECT_EQ(fake.output, c.output) << where;
    EXPECT_EQ(row9.substr(0, row9.find_last_not_of(' ') + 1), c.row9) << where;
    EXPECT_EQ(std::make_pair(context.screen.row, context.screen.column), c.cursorAfter) << where;
  }
}

}  // namespace
}  // namespace zb::console
