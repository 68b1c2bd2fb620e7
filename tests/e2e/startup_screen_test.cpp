#include <gtest/gtest.h>

#include <csignal>

#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

TEST(StartUpScreen, TitleInYellowOnRowFourAndHeadingInLightGreyOnRowSeven) {
  TerminalSession session;
  ASSERT_TRUE(session.waitForText(7, "          WERT IN STUNDEN")) << session.screenDump();
  EXPECT_EQ(session.rowText(4), "          LÄNGE VERWANDLUNG von ZEITMASS in BOGENMASS" + std::string(27, ' '));
  EXPECT_EQ(session.foreground(4, 11), 14);
  EXPECT_EQ(session.background(4, 11), 0);
  EXPECT_EQ(session.foreground(7, 11), 7);
  for (int row : {1, 2, 3, 5, 6, 8, 25}) EXPECT_EQ(session.rowText(row), std::string(80, ' ')) << row;
  session.waitForExit();
  std::printf("terminal output of the first screen: %zu bytes\n", session.bytesReceived());
  EXPECT_LT(session.bytesReceived(), 4096u);
}

}  // namespace
}  // namespace zb::e2e
