// The frame every platform keeps: the error lines said after its last
// frame, the bell, a fresh start.
#include <gtest/gtest.h>

#include <string>

#include "platform/frame.h"

namespace zb::platform {
namespace {

// The error lines start on a row of their own only where they would
// otherwise follow the program's last row on the same device.
TEST(Frame, ErrorLinesStartOnAFreshRowOnlyBesideAShownScreenWithTheCursorInARow) {
  struct Case {
    const char* what;
    bool shown;
    bool besideTheScreen;
    int cursorColumn;
    std::string text;
  };
  const Case cases[] = {
      {"after text on the row", true, true, 12, "\r\nfirst\r\nsecond\r\n"},
      {"at the start of a row", true, true, 1, "first\r\nsecond\r\n"},
      {"standard error elsewhere", true, false, 12, "first\r\nsecond\r\n"},
      {"no screen on the device", false, true, 12, "first\r\nsecond\r\n"},
  };
  for (const Case& c : cases) {
    Frame frame;
    frame.open({80, 25}, c.shown);
    frame.setCursor({25, c.cursorColumn, true, CursorShape::TerminalDefault});
    EXPECT_EQ(frame.errorText("\r\n", c.besideTheScreen), "") << c.what << ": no lines, nothing";
    frame.addErrorLine("first");
    frame.addErrorLine("second");
    EXPECT_EQ(frame.errorText("\r\n", c.besideTheScreen), c.text) << c.what;
  }
}

TEST(Frame, TheBellSoundsOnceAndAResetForgetsEverything) {
  Frame frame;
  frame.open({40, 25}, true);
  frame.ringBell();
  frame.ringBell();
  EXPECT_TRUE(frame.takeBell());
  EXPECT_FALSE(frame.takeBell()) << "two rings before a frame are one bell";

  frame.video().at(3, 4) = {'x', 0x1E};
  frame.setCursor({3, 5, true, CursorShape::Block});
  frame.addErrorLine("line");
  frame.ringBell();
  frame.reset();
  EXPECT_FALSE(frame.shown());
  EXPECT_FALSE(frame.takeBell());
  EXPECT_EQ(frame.cursor(), CursorState{});
  EXPECT_EQ(frame.errorText("\n", true), "");
  frame.open({40, 25}, true);
  EXPECT_EQ(frame.video().at(3, 4), Cell{}) << "a new run starts on blank cells";
}

}  // namespace
}  // namespace zb::platform
