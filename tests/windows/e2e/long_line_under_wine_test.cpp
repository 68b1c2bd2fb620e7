// A line longer than the 255 characters a line holds, under Wine: typed key
// by key, pasted in one write into the console, or redirected, it keeps its
// first 255 characters, its ENTER ends it and the next line reaches the
// next prompt. The same as the Linux program.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "e2e/dialogue_steps.h"
#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"
#include "wine_console.h"

namespace zb::e2e {
namespace {

class LongLineUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    requireWindowsBuild();
    ASSERT_TRUE(session.waitForText(9, hoursPrompt, 1)) << session.screenDump();
    ASSERT_TRUE(waitUntilConsoleReads(session));
  }
  void answerTheRestWithZeros() { e2e::answerTheRestWithZeros(session); }
  std::string degrees() const { return degreesShown(session); }

  EmulatedTerminal session{wineConsole()};
};

TEST_F(LongLineUnderWine, TypedKeyByKeyKeepsItsFirst255Characters) {
  const std::string line = blanksAndDigits();
  for (std::size_t i = 0; i < line.size(); ++i) {
    session.send(line.substr(i, 1));
    if (i < 255) {
      // The line starts in column 27 of row 9 and wraps at column 80.
      const int position = 26 + static_cast<int>(i) + 1;  // after the key
      const int row = 9 + position / 80;
      const int column = position % 80 + 1;
      ASSERT_TRUE(session.waitUntil(
          [&] { return session.cursorRow() == row && session.cursorColumn() == column; }))
          << "key " << i << ": cursor at " << session.cursorRow() << "," << session.cursorColumn();
    }
    // A key beyond the 255th only beeps, which Wine does not pass on: there
    // is nothing to wait for.
  }
  session.send("\r");
  answerTheRestWithZeros();
  EXPECT_EQ(degrees(), " 185175 ") << session.screenDump();
}

TEST_F(LongLineUnderWine, PastedInOneWriteKeepsItsFirst255Characters) {
  session.send(blanksAndDigits() + "\r");
  answerTheRestWithZeros();
  EXPECT_EQ(degrees(), " 185175 ") << session.screenDump();
}

// 10,000 characters pasted at once: the same first 255 characters, and the
// ENTER after them still ends the line.
TEST_F(LongLineUnderWine, APasteOfTenThousandCharactersKeepsItsStartAndItsEnter) {
  std::string line = blanksAndDigits();
  line.resize(10000, '9');
  session.send(line + "\r");
  answerTheRestWithZeros();
  EXPECT_EQ(degrees(), " 185175 ") << session.screenDump();
}

// Redirected, the bytes as the Linux program writes them, and the number of
// the line's first 255 characters.
TEST(LongLineRedirectedUnderWine, KeepsItsFirst255CharactersAsOnLinux) {
  requireWindowsBuild();
  struct Case {
    std::string line;
    std::string_view degrees;
  };
  const Case cases[] = {
      {blanksAndDigits(), "Grad .......... 185175 "},
      {std::string(256, '0') + "1", "Grad .......... 0 "},
  };
  for (const Case& c : cases) {
    const std::string input = c.line + "\n0\n0\n\n";
    const RedirectedRun linux = runRedirected(input);
    const RedirectedRun windows = runRedirected(input, {}, StandardOutput::File, {}, underWine());
    EXPECT_EQ(windows.exitCode, 0) << c.degrees;
    EXPECT_EQ(windows.output, linux.output) << c.degrees;
    EXPECT_NE(windows.output.find(c.degrees), std::string::npos) << windows.output;
  }
}

}  // namespace
}  // namespace zb::e2e
