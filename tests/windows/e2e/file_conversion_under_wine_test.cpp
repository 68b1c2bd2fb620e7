// zeitbogen.exe -f under Wine: the same bytes, messages and exit codes as
// the Linux program (a line feed stays a line feed, as for the command
// line), for a list on standard input and for a file that is not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/terminal_harness.h"
#include "wine_console.h"

namespace zb::e2e {
namespace {

using namespace std::string_literals;

TEST(FileConversionUnderWine, SameBytesAsTheLinuxProgram) {
  requireWindowsBuild();
  std::string longList;
  for (int i = 0; i < 30000; ++i) longList += std::to_string(i % 24) + "\t" + std::to_string(i % 60) + " 7.5\n";
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    StandardOutput output = StandardOutput::File;
  } cases[] = {
      {{"-f", "-"}, "2 30 20\n\nx 1 2\n1 2\n3.4028235E+38 0 0\n-5\t-59.9 0\r\n1 2\0 3\n3 4 5"s},
      {{"-f", "-"}, longList},
      {{"--file=-"}, "0 0 -3E38\n1 2 3\n"},
      {{"-f", "no-such-list.txt"}, ""},
      {{"-f", "-"}, longList, StandardOutput::Full},
      {{"-f", "-"}, longList, StandardOutput::BrokenPipe},
  };
  std::vector<std::string> wine = underWine();
  for (const auto& c : cases) {
    const RedirectedRun linux = runRedirected(c.input, {}, c.output, c.arguments);
    const RedirectedRun windows = runRedirected(c.input, {}, c.output, c.arguments, wine);
    EXPECT_EQ(windows.exitCode, linux.exitCode) << c.arguments.back();
    EXPECT_EQ(windows.output, linux.output) << c.arguments.back();
    EXPECT_EQ(windows.errorOutput, linux.errorOutput) << c.arguments.back();
  }
}

}  // namespace
}  // namespace zb::e2e
