// The command line: --help and --version, the conversion of three numbers
// and the mistakes in a command line are answered without touching the
// terminal; no arguments start the dialogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/version.h"
#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

using Arguments = std::vector<std::string>;

std::string withCarriageReturns(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct InformationCase {
  Arguments arguments;
  std::string expected;
};

std::vector<InformationCase> informationCases() {
  const std::string help(app::usageText());
  const std::string version = std::string("zeitbogen ") + app::programVersion + "\n";
  return {
      {{"--help"}, help},
      {{"--version"}, version},
      {{"--version", "--help"}, version},  // the first of the two decides
      {{"unused", "--help", "--version"}, help},
      {{"-h"}, help},
      {{"-V"}, version},
      {{"--help", "-x"}, help},  // answered before the unknown option is reached
      {{"2", "30", "20", "-V"}, version},
      {{"2", "30", "20"}, "37 35 0\n"},
  };
}

TEST(CommandLine, InformationGoesToStandardOutputAndEndsWithZero) {
  for (const InformationCase& c : informationCases()) {
    RedirectedRun run = runRedirected("", {}, StandardOutput::File, c.arguments);
    EXPECT_EQ(run.exitCode, 0) << c.arguments[0];
    EXPECT_EQ(run.output, c.expected);
    EXPECT_EQ(run.errorOutput, "");
  }
}

TEST(CommandLine, InformationOnATerminalLeavesItsModeAndScreenAlone) {
  for (const InformationCase& c : informationCases()) {
    SessionOptions options;
    options.arguments = c.arguments;
    EmulatedTerminal session(options);
    EXPECT_EQ(session.waitForExit(), 0) << c.arguments[0];
    // Only the text (the terminal turns each line feed into CR LF): no
    // screen clearing, no colours, no cursor changes.
    EXPECT_EQ(session.received(), withCarriageReturns(c.expected));
    EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()));
  }
}

TEST(CommandLine, FailedWriteOfTheInformationIsReported) {
  const std::vector<std::string> both{"--help", "--version"};
  const Arguments conversion{"2", "30", "20"};
  const struct {
    StandardOutput output;
    std::vector<std::string> options;
    std::string error;
  } cases[] = {
      {StandardOutput::Full, both, "zeitbogen: write error: No space left on device\n"},
      {StandardOutput::BrokenPipe, both, "zeitbogen: write error: Broken pipe\n"},
      {StandardOutput::Closed, both, "zeitbogen: write error: Bad file descriptor\n"},
      // The limit lets the version line through, not the usage text.
      {StandardOutput::FileSizeLimited, {"--help"}, "zeitbogen: write error: File too large\n"},
  };
  for (const auto& c : cases) {
    for (const std::string& option : c.options) {
      RedirectedRun run = runRedirected("", {}, c.output, {option});
      EXPECT_EQ(run.exitCode, 1) << c.error << option;
      EXPECT_EQ(run.errorOutput, c.error) << option;
    }
    if (c.output == StandardOutput::FileSizeLimited) continue;  // the result line fits
    RedirectedRun run = runRedirected("", {}, c.output, conversion);
    EXPECT_EQ(run.exitCode, 1) << c.error << " conversion";
    EXPECT_EQ(run.errorOutput, c.error) << "conversion";
  }
}

TEST(CommandLine, EndOfOptionsAloneStillRunsTheDialogue) {
  const RedirectedRun withoutArguments = runRedirected("2\n30\n20\n\n");
  ASSERT_EQ(withoutArguments.exitCode, 0);
  RedirectedRun run = runRedirected("2\n30\n20\n\n", {}, StandardOutput::File, {"--"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, withoutArguments.output);
}

TEST(CommandLine, OtherArgumentsOnATerminalStartTheDialogue) {
  SessionOptions options;
  options.arguments = {"--"};
  EmulatedTerminal session(options);
  ASSERT_TRUE(session.waitForText(9, hoursPrompt)) << session.screenDump();
  session.send("2\r30\r20\r");
  ASSERT_TRUE(session.waitForText(16, "          Grad .......... 37")) << session.screenDump();
  session.send("\r");
  EXPECT_EQ(session.waitForExit(), 0);
}

}  // namespace
}  // namespace zb::e2e
