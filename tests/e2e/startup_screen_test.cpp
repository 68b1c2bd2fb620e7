/*
 * Runs the program in emulated terminals of different sizes and checks the first screen, the
 * refusal of a terminal that is too small, and the state left behind at the end. Each test first
 * waits for a text or for the exit, because output arrives piecemeal and the cell, colour and
 * cursor queries see only what has come so far.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

TEST(StartUpScreen, TitleInYellowOnRowFourAndHeadingInLightGreyOnRowSeven) {
  EmulatedTerminal session;
  ASSERT_TRUE(session.waitForText(7, "          WERT IN STUNDEN")) << session.screenDump();
  // Ten blanks, 43 characters of title and 27 blanks fill the 80 columns; Ä is two bytes but one
  // cell.
  EXPECT_EQ(session.rowText(4), "          LÄNGE VERWANDLUNG von ZEITMASS in BOGENMASS" + std::string(27, ' '));
  EXPECT_EQ(session.foreground(4, 11), 14);
  EXPECT_EQ(session.background(4, 11), 0);
  EXPECT_EQ(session.foreground(7, 11), 7);
  for (int row : {1, 2, 3, 5, 6, 8, 25}) EXPECT_EQ(session.rowText(row), std::string(80, ' ')) << row;
  ASSERT_TRUE(session.waitForText(9, hoursPrompt));
  // The frame is complete when it shows the cursor for the first key.
  ASSERT_TRUE(session.waitUntil([&] { return session.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
  std::printf("terminal output of the first screen: %zu bytes\n", session.bytesReceived());
  EXPECT_LT(session.bytesReceived(), 4096u);
}

TEST(StartUpScreen, TerminalOfTwentyFourRowsHoldsTheScreen) {
  EmulatedTerminal session(terminalOfSize(100, 24));
  ASSERT_TRUE(session.waitForText(7, "          WERT IN STUNDEN")) << session.screenDump();
  EXPECT_EQ(session.foreground(4, 11), 14);
}

TEST(StartUpScreen, TooSmallTerminalGivesTheInitializationError) {
  // The report has 36 characters, so at 30 columns its last 6 wrap onto row 3, and its line end
  // leaves the cursor on row 4.
  EmulatedTerminal session(terminalOfSize(30, 10));
  EXPECT_EQ(session.waitForExit(), 1);
  // The terminal stays as it was (its own mode makes the line ends): the
  // report, and no sequence drawn.
  EXPECT_EQ(session.rowText(2) + session.text(3, 1, 6), "Error during run-time initialization")
      << session.screenDump();
  EXPECT_EQ(session.received().find('\x1b'), std::string::npos) << session.received();
  EXPECT_EQ(session.cursorRow(), 4);
  EXPECT_EQ(session.cursorColumn(), 1);
  EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()));
}

TEST(StartUpScreen, TerminalModeIsGivenBackAtTheEnd) {
  EmulatedTerminal session;
  ASSERT_TRUE(session.waitForText(9, hoursPrompt));
  // Three empty answers, which the prompts accept, and the ENTER that finishes.
  session.send("\r\r\r\r");
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()));
  EXPECT_TRUE(session.cursorVisible());
  // The three sequences are 4 + 5 + 6 = 15 bytes and must be the very last output.
  EXPECT_EQ(session.received().substr(session.received().size() - 15), "\x1b[0m\x1b[0 q\x1b[?25h");
}

}  // namespace
}  // namespace zb::e2e
