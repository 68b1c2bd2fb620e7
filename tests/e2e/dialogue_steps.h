// Steps of the dialogue that several end-to-end tests take the same way.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {

// Answers the rest of the dialogue from the seconds prompt on (20 arc
// seconds of time after 2 hours and 30 minutes): the result shows 37
// degrees, and the run ends normally with the terminal's mode as found.
inline void finishFromTheSecondsPrompt(EmulatedTerminal& session) {
  ASSERT_TRUE(session.waitForText(11, secondsPrompt)) << session.screenDump();
  session.send("20\r");
  ASSERT_TRUE(session.waitForText(21, closingPrompt)) << session.screenDump();
  EXPECT_EQ(session.rowText(16).substr(0, 28), "          Grad .......... 37");
  session.send("\r");
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()));
}

// The first of the 25 rows that starts with text, or 0.
inline int rowShowing(const EmulatedTerminal& session, std::string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (session.rowText(row).starts_with(text)) return row;
  }
  return 0;
}

// 250 blanks and 11 digits, longer than the 255 characters a line holds:
// the first 255 end in 12345, which is 185175 degrees.
inline std::string blanksAndDigits() { return std::string(250, ' ') + "12345678901"; }

// ENTER has ended the hours line, wherever on the screen it stood: the
// minutes prompt shows; the rest of the dialogue is answered with zeros.
inline void answerTheRestWithZeros(EmulatedTerminal& session) {
  ASSERT_TRUE(session.waitUntil([&] { return rowShowing(session, minutesPrompt) > 0; }))
      << session.screenDump();
  session.send("0\r0\r");
  ASSERT_TRUE(session.waitUntil([&] { return rowShowing(session, closingPrompt) > 0; }))
      << session.screenDump();
}

// The degrees of the result as shown (8 columns), or "" before the result.
inline std::string degreesShown(const EmulatedTerminal& session) {
  const int row = rowShowing(session, "          Grad ..........");
  return row == 0 ? "" : session.rowText(row).substr(25, 8);
}

}  // namespace zb::e2e
