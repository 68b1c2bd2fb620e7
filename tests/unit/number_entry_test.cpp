#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "console/line_editor.h"
#include "console/number_entry.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "support/fake_platform.h"

namespace zb::console {
namespace {

using testing::FakePlatform;
using testing::ProcessExit;

constexpr std::string_view prompt = "          Stunden ....... ";

class NumberEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attachForTest(fake, false, false);
    resetLineEditorForTest();
    clearScreen();
    moveCursor(9, 1);
  }
  void line(std::string_view text) {
    fake.typeText(text);
    fake.keys.push_back(platform::byteKey(0x0D));
  }
  std::string row(int r) const {
    std::string text = fake.rowText(r);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  FakePlatform fake;
};

TEST_F(NumberEntryTest, AcceptedLineStoresTheValueAndEndsTheRow) {
  float variable = 7.0f;
  line("12.5");
  inputNumber(prompt, variable);
  EXPECT_EQ(variable, 12.5f);
  EXPECT_EQ(row(9), std::string(prompt) + "12.5");
  EXPECT_EQ(screenState().row, 10);
  EXPECT_EQ(screenState().column, 1);
}

TEST_F(NumberEntryTest, RejectedLinesLeaveTheRowsOfTheMessagesAndTheVariable) {
  float variable = 7.0f;
  std::vector<float> seen;
  fake.onReadKey = [&] { seen.push_back(variable); };
  line("1,5");    // row 9; no error text
  line("1E40");   // row 12; Overflow
  line("40000%");  // row 16; Type mismatch
  line("-1E-46");  // row 20
  inputNumber(prompt, variable);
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
  EXPECT_EQ(std::bit_cast<std::uint32_t>(variable), 0x80000000u);
  for (float value : seen) EXPECT_EQ(value, 7.0f) << "unchanged until a line is accepted";
}

TEST_F(NumberEntryTest, QuestionMarkUnlessTheStatementSaysNot) {
  static constexpr std::array<std::uint8_t, 4> withQuestionMark{0x02, 0x00, 0x00, 0x04};
  line("3");
  beginInput("Wert", InputSpec(withQuestionMark));
  float variable = 0;
  storeSingle(variable);
  endInput();
  EXPECT_EQ(row(9), "Wert? 3");
  EXPECT_EQ(variable, 3.0f);
}

TEST_F(NumberEntryTest, BreakStoresNothing) {
  float variable = 7.0f;
  fake.typeText("5");
  fake.keys.push_back(platform::byteKey(0x03));
  EXPECT_THROW(inputNumber(prompt, variable), ProcessExit);
  EXPECT_EQ(variable, 7.0f);
  EXPECT_EQ(fake.exitCode, 130);
}

}  // namespace
}  // namespace zb::console
