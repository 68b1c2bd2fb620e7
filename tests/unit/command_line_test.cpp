// The usage text as a terminal shows it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/command_line.h"

namespace zb::app {
namespace {

TEST(UsageText, FitsAnEightyColumnTerminalInPlainAscii) {
  // The braces keep this from being parsed as a function declaration.
  std::istringstream text{std::string(usageText())};
  std::string line;
  int lines = 0;
  while (std::getline(text, line)) {
    ++lines;
    // getline drops the newline, so 79 characters is the most a line may have; a full 80th column
    // can wrap.
    EXPECT_LT(line.size(), 80u) << line;
    // Where char is signed, bytes from 0x80 up are negative and fail the lower bound instead.
    for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
  }
  EXPECT_LE(lines, 24) << "scrolls off one screen";
  EXPECT_TRUE(usageText().ends_with('\n'));
}

TEST(UsageText, NamesBothOptionsAndTheManualPage) {
  for (const char* wanted : {"--help", "--version", "man zeitbogen", "Exit status", "-h, --help",
                             "-V, --version", "zeitbogen 2 30 20", "printf '2\\n30\\n20\\n\\n'",
                             "fourth", "2 for a wrong command line", "git repository",
                             "-f, --file=FILE", "- for standard input"}) {
    EXPECT_NE(usageText().find(wanted), std::string_view::npos) << wanted;
  }
}

}  // namespace
}  // namespace zb::app
