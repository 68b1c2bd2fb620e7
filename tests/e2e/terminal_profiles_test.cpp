// The dialogue on terminals of several types: whatever the renderer takes
// from each terminfo entry (erase in colour, scrolling, insert and delete of
// characters, autowrap), the screen must come out as the baseline renderer
// of an unknown terminal paints it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

// Every cell's text and colours, and the cursor.
std::vector<std::string> snapshot(const EmulatedTerminal& session) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) {
    std::string colours;
    for (int column = 1; column <= 80; ++column) {
      const bool blank = session.text(row, column, 1) == " ";
      colours += static_cast<char>('a' + session.background(row, column));
      colours += blank ? '.' : static_cast<char>('a' + session.foreground(row, column));
    }
    rows.push_back(session.rowText(row) + "|" + colours);
  }
  rows.push_back("cursor " + std::to_string(session.cursorRow()) + "," +
                 std::to_string(session.cursorColumn()));
  return rows;
}

// Rejected lines, editing in the line and the window scrolling, up to the
// closing prompt on the window's last row.
std::vector<std::string> dialogueOn(const std::string& term) {
  SessionOptions options;
  options.term = term;
  EmulatedTerminal session(options);
  auto answer = [&](int row, std::string_view prompt, std::string_view keys) {
    EXPECT_TRUE(session.waitForText(row, prompt)) << term << "\n" << session.screenDump();
    session.send(keys);
  };
  auto cursorAt = [&](int row, int column) {
    EXPECT_TRUE(session.waitUntil([&] {
      return session.cursorRow() == row && session.cursorColumn() == column;
    })) << term
        << "\n"
        << session.screenDump();
  };
  answer(9, hoursPrompt, "abc");
  cursorAt(9, 30);
  session.send("\x1b[H\x1b[2~x");  // Home, insert mode, a character before the rest
  cursorAt(9, 28);
  session.send("\x1b[3~\x1b[3~\r");  // two deleted
  answer(12, hoursPrompt, "1e40\r");
  answer(16, hoursPrompt, "1,5\r");
  answer(19, hoursPrompt, "1.5% \r");
  answer(23, hoursPrompt, "12.5\r");
  answer(24, minutesPrompt, "0\r");
  answer(24, secondsPrompt, std::string(60, '7'));  // wraps into the next row: a scroll
  cursorAt(24, 7);
  session.send(std::string(60, '\x7f'));
  cursorAt(23, 27);
  session.send("0\r");
  EXPECT_TRUE(session.waitForText(24, closingPrompt)) << term << "\n" << session.screenDump();
  session.send("\x14");  // the key line
  EXPECT_TRUE(session.waitForText(25, "1       2")) << term << "\n" << session.screenDump();
  session.settle();
  return snapshot(session);
}

TEST(TerminalProfiles, EveryTerminalTypeEndsWithTheSameScreen) {
  const std::vector<std::string> painted = dialogueOn("no-such-terminal");
  for (const char* term : {"xterm-256color", "tmux-256color", "screen", "linux", "vt100", "ansi"}) {
    const std::vector<std::string> shown = dialogueOn(term);
    ASSERT_EQ(shown.size(), painted.size());
    for (std::size_t row = 0; row < shown.size(); ++row) {
      EXPECT_EQ(shown[row], painted[row]) << term << ", row " << row + 1;
    }
  }
}

// Standard input from a file, standard output the terminal: the terminal
// keeps its output post-processing, so a line feed also returns the
// carriage there.
TEST(TerminalProfiles, ScreenIsRightWhenTheTerminalPostProcessesOutput) {
  char path[] = "/tmp/zeitbogen-stdin-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string input = "2\r\n30\r\n20\r\n\r\n";
  ASSERT_EQ(::write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(fd);
  SessionOptions options;
  options.stdinFile = path;
  EmulatedTerminal session(options);
  EXPECT_EQ(session.waitForExit(), 0);
  ::unlink(path);
  struct Row {
    int row;
    std::string text;
  };
  for (const Row& r :
       {Row{9, "          Stunden ....... 2"}, Row{10, "          Minuten(t) .... 30"},
        Row{11, "          Sekunden(t) ... 20"}, Row{16, "          Grad .......... 37"},
        Row{17, "          Minuten(a) .... 35"}, Row{18, "          Sekunden(a) ... 0"},
        Row{21, std::string(closingPrompt)}}) {
    EXPECT_EQ(session.rowText(r.row), r.text + std::string(80 - r.text.size(), ' '))
        << session.screenDump();
  }
  EXPECT_EQ(session.foreground(16, 27), 14);
  EXPECT_EQ(session.rowText(20), std::string(80, ' '));
  EXPECT_EQ(session.rowText(22), std::string(80, ' '));
}

}  // namespace
}  // namespace zb::e2e
