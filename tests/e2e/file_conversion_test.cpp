// zeitbogen -f FILE: a conversion a line, each what the command line prints
// for the line's three numbers; the lines that go wrong named on standard
// error, the worst exit code at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/conversion_command.h"
#include "e2e/refused_run.h"
#include "e2e/terminal_harness.h"
#include "support/random_number_text.h"

namespace zb::e2e {
namespace {

using Arguments = std::vector<std::string>;
using namespace std::string_literals;

// A file with the given bytes, removed at the end of the test.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string_view bytes) {
    char path[] = "/tmp/zeitbogen-list-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("cannot write the list");
    }
    ::close(fd);
    path_ = path;
  }
  ~TemporaryFile() { ::unlink(path_.c_str()); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

RedirectedRun convertList(std::string_view list, StandardOutput output = StandardOutput::File) {
  return runRedirected(list, {}, output, {"-f", "-"});
}

// A random item as one field of a line: without what separates fields or
// lines, and without the zero byte a command line cannot hold.
std::string fieldOf(std::string item) {
  std::erase_if(item, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; });
  return item.empty() ? "0" : item;
}

TEST(FileConversion, EachLineGivesWhatTheCommandLinePrintsForItsNumbers) {
  testing::RandomNumberText random(20270102);
  std::mt19937 layout(7);
  const std::array<std::string_view, 4> separators{" ", "\t", "  ", " \t "};
  std::string list;
  std::string expectedOutput;
  std::string expectedErrors;
  int expectedExit = 0;
  std::vector<Arguments> sampled;
  for (int line = 1; line <= 10000; ++line) {
    // Mostly numbers, so that most lines give results; the others are
    // whatever the generator makes.
    const bool numbers = layout() % 8 != 0;
    auto nextField = [&] {
      std::string field = fieldOf(random.nextItem());
      for (int tries = 0; numbers && tries < 50 && app::readArgument(field) != app::ArgumentReading::Number;
           ++tries) {
        field = fieldOf(random.nextItem());
      }
      return field;
    };
    const std::array<std::string, 3> fields{nextField(), nextField(), nextField()};
    if (layout() % 4 == 0) list += separators[layout() % separators.size()];
    list += fields[0] + std::string(separators[layout() % separators.size()]) + fields[1] +
            std::string(separators[layout() % separators.size()]) + fields[2];
    if (layout() % 4 == 0) list += separators[layout() % separators.size()];
    list += layout() % 8 == 0 ? "\r\n" : "\n";
    const app::ConversionOutcome outcome = app::convertArguments({fields[0], fields[1], fields[2]});
    if (outcome.exitCode == 0) {
      expectedOutput += outcome.output;
    } else {
      expectedErrors += "zeitbogen: -:" + std::to_string(line) + ": " + outcome.error.substr(11);
      expectedExit = std::max(expectedExit, outcome.exitCode);
    }
    if (line % 100 == 0) sampled.push_back({"--", fields[0], fields[1], fields[2]});
  }
  const RedirectedRun run = convertList(list);
  EXPECT_EQ(run.exitCode, expectedExit);
  EXPECT_EQ(run.output, expectedOutput);
  EXPECT_EQ(run.errorOutput, expectedErrors);

  // And that is what the program prints for the same numbers as arguments
  // (after "--": in a file, a field that starts with '-' is no option).
  for (const Arguments& arguments : sampled) {
    const RedirectedRun single = runRedirected("", {}, StandardOutput::File, arguments);
    const app::ConversionOutcome outcome = app::convertArguments({arguments[1], arguments[2], arguments[3]});
    EXPECT_EQ(single.output, outcome.output) << arguments[1] << " " << arguments[2] << " " << arguments[3];
    EXPECT_EQ(single.errorOutput, outcome.error);
    EXPECT_EQ(single.exitCode, outcome.exitCode);
  }
}

TEST(FileConversion, BadLinesAreNamedAndTheRestGoesOn) {
  const std::string list =
      "2 30 20\n"                  // 1
      "\n"                         // 2: nothing
      " \t  \n"                    // 3: nothing
      "x 1 2\n"                    // 4
      "1 2\n"                      // 5
      "1 2 3 4\n"                  // 6
      "3.4028235E+38 0 0\n"        // 7: the arithmetic overflows
      "1E39 0 0\n"                 // 8: beyond the Single range
      "# 1 2 3\n"                  // 9: no comments: '#' is a type suffix
      "2# 30 20\n"                 // 10
      "-5\t-59.9 0\r\n"            // 11: CR LF
      "1 2\0 3\n"s                 // 12: a zero byte
      "\x1b[2J 0 0\n"              // 13: control bytes escaped
      "3 4 5";                     // 14: no final line end
  const TemporaryFile file(list);
  const std::string at = "zeitbogen: " + file.path() + ":";
  const RedirectedRun run = runRedirected("", {}, StandardOutput::File, {"-f", file.path()});
  EXPECT_EQ(run.output, "37 35 0\n37 35 0\n-75 -898.5 0\n46 1 15\n");
  EXPECT_EQ(run.errorOutput,
            at + "4: not a number: 'x'\n" +
            at + "5: expected three numbers (hours, minutes, seconds), got two\n" +
            at + "6: expected three numbers (hours, minutes, seconds), got more\n" +
            at + "7: Overflow\n" +
            at + "8: not a number: '1E39' (Overflow)\n" +
            at + "9: expected three numbers (hours, minutes, seconds), got more\n" +
            at + "12: not a number: '2\\x00'\n" +
            at + "13: not a number: '\\x1b[2J'\n");
  EXPECT_EQ(run.exitCode, 2);

  // The worst seen: an arithmetic error alone ends with 1, and a wrong line
  // after it still makes it 2.
  struct {
    std::string list;
    int exitCode;
  } const worst[] = {{"1 2 3\n", 0},
                     {"1 2 3\n0 0 -3E38\n4 5 6\n", 1},
                     {"0 0 -3E38\nx y z\n", 2},
                     {"x y z\n0 0 -3E38\n", 2},
                     {"", 0},
                     {"\n\n", 0}};
  for (const auto& c : worst) {
    EXPECT_EQ(convertList(c.list).exitCode, c.exitCode) << c.list;
  }
}

TEST(FileConversion, LinesOfAnyLengthAcrossTheReadsOfTheFile) {
  // A line longer than a read of the file, lines that the reads cut, and
  // no final line end after them.
  std::string list = "2" + std::string(70000, ' ') + "30\t20\n";
  std::string expected = "37 35 0\n";
  for (int i = 0; i < 20000; ++i) {
    list += std::to_string(i % 24) + " " + std::to_string(i % 60) + " " + std::to_string(i % 7) + "\n";
    const app::ConversionOutcome outcome =
        app::convertArguments({std::to_string(i % 24), std::to_string(i % 60), std::to_string(i % 7)});
    expected += outcome.output;
  }
  list += "x" + std::string(70000, '\t') + "1 2";
  const RedirectedRun run = convertList(list);
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(run.errorOutput, "zeitbogen: -:20002: not a number: 'x'\n");
  EXPECT_EQ(run.exitCode, 2);
}

TEST(FileConversion, ALineTooLongToBeThreeNumbersIsSaidAndSkipped) {
  // Kept whole, a file without line ends would fill the memory.
  const std::string tooLong(3 * 1024 * 1024, 'x');
  const RedirectedRun run = convertList(tooLong + "\n2 30 20\n" + tooLong);
  EXPECT_EQ(run.output, "37 35 0\n");
  EXPECT_EQ(run.errorOutput,
            "zeitbogen: -:1: the line is longer than 1048576 bytes\n"
            "zeitbogen: -:3: the line is longer than 1048576 bytes\n");
  EXPECT_EQ(run.exitCode, 2);
}

TEST(FileConversion, ALineOfTheLongestLengthIsStillRead) {
  // 1 MiB is the longest line kept; one byte more is too long.
  constexpr std::size_t longest = 1024 * 1024;
  std::string line = "2 30 20";
  line.resize(longest, ' ');
  const RedirectedRun run = convertList(line + "\n" + line + " \n");
  EXPECT_EQ(run.output, "37 35 0\n");
  EXPECT_EQ(run.errorOutput, "zeitbogen: -:2: the line is longer than 1048576 bytes\n");
  EXPECT_EQ(run.exitCode, 2);
}

TEST(FileConversion, AFileThatCannotBeReadEndsWithTwo) {
  for (const Arguments& arguments : {Arguments{"-f", "/nonexistent/list"}, Arguments{"--file=/nonexistent/list"},
                                     Arguments{"-f/nonexistent/list"}, Arguments{"--file", "/nonexistent/list"}}) {
    const RedirectedRun run = runRedirected("1 2 3\n", {}, StandardOutput::File, arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments[0];
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errorOutput, "zeitbogen: /nonexistent/list: No such file or directory\n");
  }
  const RedirectedRun directory = runRedirected("", {}, StandardOutput::File, {"-f", "/"});
  EXPECT_EQ(directory.exitCode, 2);
  EXPECT_EQ(directory.output, "");
  EXPECT_EQ(directory.errorOutput, "zeitbogen: /: Is a directory\n");
  // A name with controls in it (C0, C1 in UTF-8, raw C1) is shown escaped,
  // never sent to the terminal as a command.
  const RedirectedRun controls =
      runRedirected("", {}, StandardOutput::File, {"-f", "/nonexistent/\x1b[2J\xc2\x9b" "2J\x9b"});
  EXPECT_EQ(controls.exitCode, 2);
  EXPECT_EQ(controls.errorOutput,
            "zeitbogen: /nonexistent/\\x1b[2J\\xc2\\x9b2J\\x9b: No such file or directory\n");
}

TEST(FileConversion, MistakesInTheOptionEndWithTwoBeforeAnythingIsRead) {
  const Refusal cases[] = {
      {{"-f"}, "zeitbogen: option '-f' requires a file name\n" + tryHelp},
      {{"--file"}, "zeitbogen: option '--file' requires a file name\n" + tryHelp},
      {{"-f", "-", "1"}, "zeitbogen: numbers besides a file: '1'\n" + tryHelp},
      {{"1", "2", "3", "-f", "-"}, "zeitbogen: numbers besides a file: '1'\n" + tryHelp},
      {{"-f", "-", "-q"}, "zeitbogen: unknown option '-q'\n" + tryHelp},
  };
  for (const auto& c : cases) {
    expectRefused(runRedirected("1 2 3\n", {}, StandardOutput::File, c.arguments), c.error);
  }
  // Help still wins, and "--" ends the options after the file.
  EXPECT_EQ(runRedirected("", {}, StandardOutput::File, {"-f", "-", "--help"}).exitCode, 0);
  EXPECT_EQ(runRedirected("2 30 20\n", {}, StandardOutput::File, {"-f", "-", "--"}).output, "37 35 0\n");
}

TEST(FileConversion, AtATerminalEachLineIsAnsweredAsItIsTyped) {
  SessionOptions options;
  options.arguments = {"-f", "-"};
  EmulatedTerminal session(options);
  auto shows = [&](std::string_view text) {
    return [&session, text] {
      for (int row = 1; row <= 25; ++row) {
        if (session.rowText(row).starts_with(text)) return true;
      }
      return false;
    };
  };
  // The terminal keeps its own line editing: the program changes no mode.
  session.send("2 30 20\r");
  EXPECT_TRUE(session.waitUntil(shows("37 35 0"))) << session.screenDump();
  session.send("x 1 2\r");
  EXPECT_TRUE(session.waitUntil(shows("zeitbogen: -:2: not a number: 'x'"))) << session.screenDump();
  session.send("\x04");  // the end of the input
  EXPECT_EQ(session.waitForExit(), 2);
}

TEST(FileConversion, AFailedWriteEndsTheRunAtOnce) {
  // The bad line at the end is never reached: the first failed write ends
  // the run, long before.
  std::string list;
  for (int i = 0; i < 200000; ++i) list += "1 2 3\n";
  list += "x y z\n";
  for (auto [output, reason] : {std::pair{StandardOutput::Full, "No space left on device"},
                                std::pair{StandardOutput::BrokenPipe, "Broken pipe"}}) {
    const RedirectedRun run = convertList(list, output);
    EXPECT_EQ(run.exitCode, 1) << reason;
    EXPECT_EQ(run.errorOutput, std::string("zeitbogen: write error: ") + reason + "\n");
  }
  // A wrong line before the failed write is still the worst.
  const RedirectedRun run = convertList("x y z\n" + list, StandardOutput::Full);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.errorOutput, "zeitbogen: -:1: not a number: 'x'\nzeitbogen: write error: No space left on device\n");
}

}  // namespace
}  // namespace zb::e2e
