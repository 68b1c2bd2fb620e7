// Steps of the dialogue that several end-to-end tests take the same way.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace zb::e2e
