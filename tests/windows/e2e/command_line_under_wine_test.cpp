// zeitbogen.exe's command line under Wine: arguments as Unicode, echoed in
// messages as they were typed, and the Windows way to ask for help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/terminal_harness.h"
#include "wine_console.h"

namespace zb::e2e {
namespace {

// Arguments beyond the ANSI code page (Latin-1 letters are in it, Greek,
// CJK and a character beyond the first plane are not): redirected, the
// message quotes them in UTF-8, the same bytes as the Linux program's.
TEST(CommandLineUnderWine, AnArgumentIsQuotedInUtf8AsOnLinux) {
  requireWindowsBuild();
  const std::vector<std::vector<std::string>> commandLines = {
      {"\u00C4", "1", "2"},
      {"1", "\u03A9", "2"},
      {"1", "2", "\u65E5\u672C"},
      {"\U0001F600", "1", "2"},
      {"--\u00FC"},
  };
  for (const std::vector<std::string>& arguments : commandLines) {
    const RedirectedRun linux = runRedirected("", {}, StandardOutput::File, arguments);
    const RedirectedRun windows =
        runRedirected("", {}, StandardOutput::File, arguments, underWine());
    EXPECT_EQ(linux.exitCode, 2) << arguments[0];
    EXPECT_EQ(windows.exitCode, 2) << arguments[0];
    EXPECT_EQ(windows.errorOutput, linux.errorOutput) << arguments[0];
    EXPECT_EQ(windows.output, "");
  }
  const RedirectedRun umlaut =
      runRedirected("", {}, StandardOutput::File, {"\u00C4", "1", "2"}, underWine());
  EXPECT_NE(umlaut.errorOutput.find("'\xC3\x84'"), std::string::npos) << umlaut.errorOutput;
}

// On the console the quoted argument shows as typed, also one the ANSI code
// page lacks.
TEST(CommandLineUnderWine, AnArgumentShowsOnTheConsoleAsTyped) {
  requireWindowsBuild();
  // (Characters two cells wide do not show in the emulated screen's text.)
  for (const char* typed : {"\u00C4", "\u03A9", "\u0416"}) {
    SessionOptions options = wineConsole();
    options.command.insert(options.command.end(), {"1", typed, "2"});
    EmulatedTerminal session(options);
    EXPECT_EQ(session.waitForExit(), 2) << typed;
    EXPECT_NE(session.screenDump().find("not a number: '" + std::string(typed) + "'"),
              std::string::npos)
        << session.screenDump();
  }
}

// "/?" asks for help as -h does; after "--" it is an operand.
TEST(CommandLineUnderWine, SlashQuestionMarkIsHelp) {
  requireWindowsBuild();
  const RedirectedRun help = runRedirected("", {}, StandardOutput::File, {"-h"}, underWine());
  ASSERT_EQ(help.exitCode, 0);
  ASSERT_TRUE(help.output.starts_with("Usage: zeitbogen")) << help.output;
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"/?"}, {"1", "/?"}}) {
    const RedirectedRun run = runRedirected("", {}, StandardOutput::File, arguments, underWine());
    EXPECT_EQ(run.exitCode, 0) << arguments.size();
    EXPECT_EQ(run.output, help.output) << arguments.size();
    EXPECT_EQ(run.errorOutput, "") << arguments.size();
  }
  const RedirectedRun operand =
      runRedirected("", {}, StandardOutput::File, {"--", "/?"}, underWine());
  EXPECT_EQ(operand.exitCode, 2);
  EXPECT_EQ(operand.output, "");
  // With the other operands the message quotes it as typed, not as "--help".
  const RedirectedRun quoted =
      runRedirected("", {}, StandardOutput::File, {"--", "/?", "1", "2"}, underWine());
  EXPECT_EQ(quoted.exitCode, 2);
  EXPECT_NE(quoted.errorOutput.find("not a number: '/?'"), std::string::npos) << quoted.errorOutput;
}

}  // namespace
}  // namespace zb::e2e
