// zeitbogen.exe in a console: Wine's console host on a pseudo-terminal,
// read through libvterm. Keys are sent as xterm sends them; Wine turns them
// into key events with scan codes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"
#include "wine_console.h"

namespace zb::e2e {
namespace {

namespace xterm {
constexpr std::string_view enter = "\r", backspace = "\x7f", tab = "\t", esc = "\x1b";
constexpr std::string_view left = "\x1b[D", right = "\x1b[C";
constexpr std::string_view home = "\x1b[H", end = "\x1b[F", insert = "\x1b[2~", del = "\x1b[3~";
constexpr std::string_view ctrlLeft = "\x1b[1;5D", ctrlRight = "\x1b[1;5C";
constexpr std::string_view ctrlC = "\x03", ctrlT = "\x14", f1 = "\x1bOP", f12 = "\x1b[24~";
}  // namespace xterm

constexpr int yellow = 14, lightRed = 12;

// Wine draws light grey on black, the console's own colours, in the
// terminal's default colours.
bool lightGreyOnBlack(const EmulatedTerminal& session, int row, int column) {
  const int foreground = session.foreground(row, column);
  const int background = session.background(row, column);
  return (foreground == 7 || foreground == -1) && (background == 0 || background == -1);
}

class ConsoleUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    requireWindowsBuild();
    ASSERT_TRUE(session.waitForText(9, hoursPrompt, 1)) << session.screenDump();
    ASSERT_TRUE(cursorAt(9, 27)) << session.screenDump();
    ASSERT_TRUE(waitUntilConsoleReads(session));
  }

  bool cursorAt(int row, int column) {
    return session.waitUntil(
        [&] { return session.cursorRow() == row && session.cursorColumn() == column; });
  }
  // Sends a key and waits until the line shows what it should and the
  // cursor stands where it should.
  void key(std::string_view bytes, std::string_view line, int cursorColumn) {
    session.send(bytes);
    EXPECT_TRUE(session.waitForText(9, line, 27))
        << "after " << testing::PrintToString(std::string(bytes)) << "\n"
        << session.screenDump();
    EXPECT_TRUE(cursorAt(9, cursorColumn)) << "after " << testing::PrintToString(std::string(bytes))
                                           << ": cursor at " << session.cursorColumn();
  }

  EmulatedTerminal session{wineConsole()};
};

TEST_F(ConsoleUnderWine, TypicalDialogueRowsTextsAndColours) {
  EXPECT_EQ(session.rowText(4),
            "          L\u00C4NGE VERWANDLUNG von ZEITMASS in BOGENMASS" + std::string(27, ' '));
  EXPECT_EQ(session.foreground(4, 11), yellow);
  EXPECT_EQ(session.text(7, 11, 45), "WERT IN STUNDEN, ZEITMINUTEN UND ZEITSEKUNDEN");
  EXPECT_TRUE(lightGreyOnBlack(session, 7, 11));
  EXPECT_EQ(session.foreground(9, 11), yellow);
  for (int row : {1, 2, 3, 5, 6, 8}) EXPECT_EQ(session.rowText(row), std::string(80, ' ')) << row;

  session.send("2\r");
  ASSERT_TRUE(session.waitForText(10, minutesPrompt, 1)) << session.screenDump();
  session.send("30\r");
  ASSERT_TRUE(session.waitForText(11, secondsPrompt, 1)) << session.screenDump();
  session.send("20\r");
  ASSERT_TRUE(session.waitForText(21, closingPrompt, 1)) << session.screenDump();
  EXPECT_EQ(session.text(14, 11, 44), "WERT IN GRAD, BOGENMINUTEN UND BOGENSEKUNDEN");
  EXPECT_EQ(session.text(16, 1, 30), "          Grad .......... 37  ");
  EXPECT_EQ(session.text(17, 1, 30), "          Minuten(a) .... 35  ");
  EXPECT_EQ(session.text(18, 1, 30), "          Sekunden(a) ... 0   ");
  EXPECT_EQ(session.foreground(16, 27), yellow);
  EXPECT_EQ(session.foreground(21, 30), lightRed);
  session.send(xterm::enter);
  EXPECT_EQ(session.waitForExit(), 0);
}

TEST_F(ConsoleUnderWine, EditingKeys) {
  key("abc", "abc", 30);
  key(xterm::home, "abc", 27);
  key(xterm::backspace, "bc ", 27);  // at index 0: the first character goes
  key(xterm::end, "bc", 29);
  key(xterm::right, "bc ", 30);     // appends a blank
  key(xterm::tab, "bc      ", 35);  // index 3: 5 blanks
  key("x", "bc      x", 36);
  key(xterm::left, "bc      x", 35);
  key(xterm::left, "bc      x", 34);
  key(xterm::del, "bc     x ", 34);
  key(xterm::ctrlLeft, "bc     x", 27);
  key(xterm::ctrlRight, "bc     x", 34);
  key(xterm::esc, std::string(10, ' '), 27);
  key("12", "12", 29);
  key(xterm::home, "12", 27);
  key(xterm::insert, "12", 27);
  key("9", "912", 28);           // inserted
  key(xterm::right, "912", 29);  // moving ends insert mode
  key("7", "917", 30);           // overwrites
  EXPECT_EQ(session.bells(), 0);
}

TEST_F(ConsoleUnderWine, FunctionKeysAreSilentAndCtrlTShowsTheKeyLine) {
  key("1", "1", 28);
  session.send(xterm::f1);
  session.send(xterm::f12);
  key(xterm::ctrlT, "1", 28);
  ASSERT_TRUE(session.waitForText(25, "1       2       3")) << session.screenDump();
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(session.text(25, 1 + (n - 1) * 8, n < 10 ? 1 : 2), std::to_string(n));
  }
  key(xterm::ctrlT, "1", 28);
  EXPECT_TRUE(session.waitForText(25, std::string(80, ' '))) << session.screenDump();
  key("2", "12", 29);
  EXPECT_EQ(session.bells(), 0);
}

TEST_F(ConsoleUnderWine, CtrlCEndsWithBreakAndHitAnyKey) {
  key("12", "12", 29);
  session.send(xterm::ctrlC);
  ASSERT_TRUE(session.waitForText(9, "12*Break*", 27)) << session.screenDump();
  ASSERT_TRUE(session.waitForText(10, "Hit any key to return to system", 1))
      << session.screenDump();
  EXPECT_FALSE(session.waitForExit(std::chrono::milliseconds(500))) << "ended before a key";
  EXPECT_EQ(pressUntilExit(session, "x"), 130);
}

TEST_F(ConsoleUnderWine, OverflowIsReportedAndEndsWithExitCodeOne) {
  session.send("0\r");
  ASSERT_TRUE(session.waitForText(10, minutesPrompt, 1)) << session.screenDump();
  session.send("2.2685492E+37\r");
  ASSERT_TRUE(session.waitForText(11, secondsPrompt, 1)) << session.screenDump();
  session.send("0\r");
  ASSERT_TRUE(session.waitUntil([&] {
    return session.screenDump().find("Overflow in module TARVIN~1 at address 1F4A:0090") !=
           std::string::npos;
  })) << session.screenDump();
  ASSERT_TRUE(session.waitUntil([&] {
    return session.screenDump().find("Hit any key to return to system") != std::string::npos;
  })) << session.screenDump();
  EXPECT_EQ(pressUntilExit(session, " "), 1);
}

// The screen in windows of other sizes: the same text mode, rows and
// columns as the Linux program's in a terminal of that size. The function
// key line shows where the screen's last row is.
TEST(WindowSizesUnderWine, ScreenAsTheLinuxProgramShowsIt) {
  requireWindowsBuild();
  struct Size {
    int columns, rows;
  };
  auto promptShown = [](EmulatedTerminal& session) {
    return session.waitUntil([&] {
      return session.screenDump().find("Stunden ....... ") != std::string::npos &&
             session.cursorColumn() == 27;
    });
  };
  for (Size size : {Size{40, 25}, Size{100, 30}, Size{80, 43}, Size{80, 50}, Size{80, 20}}) {
    EmulatedTerminal linux(terminalOfSize(size.columns, size.rows));
    EmulatedTerminal windows(wineConsole(size.columns, size.rows));
    ASSERT_TRUE(promptShown(linux)) << linux.screenDump();
    ASSERT_TRUE(promptShown(windows)) << windows.screenDump();
    ASSERT_TRUE(waitUntilConsoleReads(windows));
    for (EmulatedTerminal* session : {&linux, &windows}) {
      session->send(xterm::ctrlT);
      EXPECT_TRUE(session->waitUntil([&] {
        return session->screenDump().find("1       2       3") != std::string::npos;
      })) << session->screenDump();
    }
    for (int row = 1; row <= size.rows; ++row) {
      EXPECT_EQ(windows.rowText(row), linux.rowText(row))
          << size.columns << "x" << size.rows << " row " << row;
    }
    EXPECT_EQ(windows.cursorRow(), linux.cursorRow()) << size.columns << "x" << size.rows;
  }
}

TEST(WindowSizesUnderWine, TooSmallWindowGivesTheInitializationError) {
  requireWindowsBuild();
  EmulatedTerminal session(wineConsole(39, 10));
  EXPECT_EQ(session.waitForExit(), 1);
  EXPECT_NE(session.screenDump().find("Error during run-time initialization"), std::string::npos)
      << session.screenDump();
}

// Standard output to a file, the keys from the console: the screen is the
// console's all the same (the echo of the typed lines), the file gets the
// dialogue. Both as the Linux program does it.
TEST(ConsoleInputWithOutputToAFile, SameAsTheLinuxProgram) {
  requireWindowsBuild();
  struct Run {
    std::optional<int> exitCode;
    std::string output;
    std::string screen;
  };
  auto run = [](std::vector<std::string> command) {
    char path[] = "/tmp/zeitbogen-wine-output-XXXXXX";
    ::close(mkstemp(path));
    SessionOptions options;
    options.stdoutFile = path;
    options.command = std::move(command);
    EmulatedTerminal session(options);
    EXPECT_TRUE(waitUntilConsoleReads(session));
    session.send("2\r30\r20\r\r");
    Run result;
    result.exitCode = session.waitForExit();
    for (int row = 1; row <= 25; ++row) result.screen += session.rowText(row) + "\n";
    std::ifstream in(path, std::ios::binary);
    result.output.assign(std::istreambuf_iterator<char>(in), {});
    unlink(path);
    return result;
  };
  const Run linux = run({});
  const Run windows = run(underWine());
  EXPECT_EQ(linux.exitCode, 0);
  EXPECT_EQ(windows.exitCode, 0);
  EXPECT_EQ(windows.output, linux.output);
  EXPECT_NE(linux.output.find("Grad .......... 37"), std::string::npos) << linux.output;
  EXPECT_EQ(windows.screen, linux.screen);
}

// A failed write to standard output is said after the last frame and
// after the console is given back, so that it stays on the screen (as on
// Linux), not painted over by the screen's end.
TEST(ConsoleInputWithOutputToAFile, AFailedWriteStaysReadableOnTheConsole) {
  requireWindowsBuild();
  SessionOptions options = wineConsole();
  options.stdoutFile = "/dev/full";
  EmulatedTerminal session(options);
  EXPECT_EQ(session.waitForExit(std::chrono::seconds(20)), 1);
  EXPECT_NE(session.screenDump().find("zeitbogen: write error: No space left on device"),
            std::string::npos)
      << session.screenDump();
}

// Standard input a pipe that another program fills line by line, the
// screen in the console: each line shows as it comes, while the program
// watches the window between them.
TEST(PipedInputWithTheScreenInTheConsole, EachLineShowsAsItComes) {
  requireWindowsBuild();
  char directory[] = "/tmp/zeitbogen-wine-pipe-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string pipePath = std::string(directory) + "/input";
  ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
  // Read and write: the open does not wait for a reader, and the pipe
  // stays open between the lines.
  const int writer = ::open(pipePath.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  SessionOptions options = wineConsole();
  options.stdinFile = pipePath;
  EmulatedTerminal session(options);
  auto line = [&](std::string_view text) {
    EXPECT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  EXPECT_TRUE(session.waitForText(9, hoursPrompt, 1)) << session.screenDump();
  line("2\r\n");
  EXPECT_TRUE(session.waitForText(10, minutesPrompt, 1)) << session.screenDump();
  EXPECT_EQ(session.text(9, 27, 2), "2 ");
  line("30\r\n");
  EXPECT_TRUE(session.waitForText(11, secondsPrompt, 1)) << session.screenDump();
  line("20\r\n");
  EXPECT_TRUE(session.waitForText(21, closingPrompt, 1)) << session.screenDump();
  EXPECT_EQ(session.text(16, 1, 30), "          Grad .......... 37  ");
  line("\r\n");
  EXPECT_EQ(session.waitForExit(), 0);
  ::close(writer);
  unlink(pipePath.c_str());
  rmdir(directory);
}

// zb_console_check sets the modes of a command prompt, runs zeitbogen.exe
// in the same console and says whether it found them again afterwards.
class ConsoleModesUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    requireWindowsBuild();
    ASSERT_TRUE(session.waitForText(9, hoursPrompt, 1)) << session.screenDump();
    ASSERT_TRUE(waitUntilConsoleReads(session));
  }
  bool verdictShown() {
    const std::string screen = session.screenDump();
    return screen.find("given back: exit") != std::string::npos ||
           screen.find("changed:") != std::string::npos;
  }
  // Presses the key until the check has spoken.
  std::string verdictAfter(std::string_view key) {
    pressUntil(session, key, [&] { return verdictShown(); });
    return session.screenDump();
  }

  EmulatedTerminal session{wineConsole(80, 25, ZEITBOGEN_CONSOLE_CHECK)};
};

TEST_F(ConsoleModesUnderWine, GivenBackAfterTheNormalEnd) {
  session.send("2\r30\r20\r");
  ASSERT_TRUE(session.waitForText(21, closingPrompt, 1)) << session.screenDump();
  EXPECT_NE(verdictAfter("\r").find("given back: exit 0"), std::string::npos)
      << session.screenDump();
}

TEST_F(ConsoleModesUnderWine, GivenBackAfterTheBreak) {
  session.send(xterm::ctrlC);
  // Where the break's lines stand is the break test's business. Here only
  // the modes count, and under load Wine's console host has once drawn
  // those lines at the top of the terminal instead of on rows 9 and 10.
  ASSERT_TRUE(session.waitUntil([&] {
    return session.screenDump().find("Hit any key to return to system") != std::string::npos;
  })) << session.screenDump();
  EXPECT_NE(verdictAfter("x").find("given back: exit 130"), std::string::npos)
      << session.screenDump();
}

TEST_F(ConsoleModesUnderWine, GivenBackAfterAnErrorReport) {
  session.send("0\r");
  ASSERT_TRUE(session.waitForText(10, minutesPrompt, 1)) << session.screenDump();
  session.send("2.2685492E+37\r0\r");
  ASSERT_TRUE(session.waitUntil([&] {
    return session.screenDump().find("Hit any key to return to system") != std::string::npos;
  })) << session.screenDump();
  EXPECT_NE(verdictAfter("x").find("given back: exit 1 "), std::string::npos)
      << session.screenDump();
}

// zb_scroll_back_check puts 70 rows of history above the window in a buffer
// of 100 rows, runs zeitbogen.exe below them, scrolls the window up to row
// 20 and then gives a key: from the console, or as a line down the pipe
// that is standard input while the program watches the window. The history
// is as it was once the key shows.
TEST(ScrollBackUnderWine, TheHistoryAboveTheScreenStaysAsItWas) {
  requireWindowsBuild();
  for (const char* way : {"key", "pipe"}) {
    SessionOptions options = wineConsole(80, 25, ZEITBOGEN_SCROLL_BACK_CHECK);
    options.command.push_back(way);
    EmulatedTerminal session(options);
    EXPECT_EQ(session.waitForExit(std::chrono::seconds(60)), 0) << way << "\n"
                                                                << session.received();
  }
}

// The Windows platform's tests that need a console (screen, cursor, modes),
// run in one: a window larger than the screen, so that the clearing beside
// it shows.
TEST(WindowsPlatformInAConsole, PassesUnderWine) {
  requireWindowsBuild();
  SessionOptions options = wineConsole(100, 30, ZEITBOGEN_WINDOWS_TESTS);
  options.command.push_back("--gtest_filter=InConsole.*:ConsoleWithHistory.*");
  options.extraEnvironment.push_back("ZEITBOGEN_REQUIRE_CONSOLE=1");
  EmulatedTerminal session(options);
  EXPECT_EQ(session.waitForExit(std::chrono::seconds(60)), 0) << session.received();
}

}  // namespace
}  // namespace zb::e2e
