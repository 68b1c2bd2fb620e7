// zeitbogen HOURS MINUTES SECONDS: the dialogue's results on one line, the
// dialogue's errors, and every mistake in the command line with exit code 2
// and nothing on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/refused_run.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

using Arguments = std::vector<std::string>;

// The value after a result label of the dialogue's redirected text, without
// its blanks.
std::string resultAfter(const std::string& output, std::string_view label) {
  const std::size_t at = output.find(label);
  if (at == std::string::npos) return "(no " + std::string(label) + ")";
  const std::size_t start = at + label.size();
  std::string value = output.substr(start, output.find("\r\n", start) - start);
  value.erase(0, value.find_first_not_of(' '));
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

// What the dialogue shows for the three values typed at its prompts, as
// the conversion prints it.
std::string dialogueResults(const Arguments& values) {
  const RedirectedRun run = runRedirected(values[0] + "\n" + values[1] + "\n" + values[2] + "\n\n");
  EXPECT_EQ(run.exitCode, 0) << values[0] << " " << values[1] << " " << values[2];
  return resultAfter(run.output, "Grad ..........") + " " +
         resultAfter(run.output, "Minuten(a) ....") + " " +
         resultAfter(run.output, "Sekunden(a) ...") + "\n";
}

TEST(ConversionCommand, PrintsWhatTheDialogueShowsForTheSameValues) {
  const std::vector<Arguments> cases{
      {"2", "30", "20"},
      {"23", "59", "59.99"},
      {"0", "0", "-0.001"},                  // cut toward minus infinity
      {"-5", "-59.9", "0"},                  // negative values are numbers, not options
      {"-1.5", "-0", "-1E-3"},
      {"0", "0", "71582792"},                // a long carry in single precision
      {"0", "1E30", "1E30"},                 // carries that cannot make progress
      {"&H1F", "1 2", "1E-40"},              // hexadecimal, blanks inside, a subnormal
      {"&O17", "&HFFFF", "&H7FFFFFFF&"},     // octal, a 16-bit -1, a long constant
      {"2.5E-3", "1.5d+1", " 7! "},          // exponent letters, a type suffix, blanks
      {"10%", "-40000&", "3#"},
      {"1.4E-45", "-1E-45", "5E-39"},        // the smallest subnormal, either sign
      {"2.2685489E+37", "2.2685489E+37", "2.2685489E+37"},  // products near the largest
      {"-2.2685489E+37", "0", "2.2685489E+37"},
      {"1\t2", "\t5", "7\t"},                // Tab enters blanks at a prompt
      {std::string(250, ' ') + "12345", "0", std::string(255, '0')},  // the longest lines
  };
  for (const Arguments& values : cases) {
    const RedirectedRun run = runRedirected("", {}, StandardOutput::File, values);
    EXPECT_EQ(run.exitCode, 0) << values[0] << " " << values[1] << " " << values[2];
    EXPECT_EQ(run.output, dialogueResults(values));
    EXPECT_EQ(run.errorOutput, "");
  }
}

TEST(ConversionCommand, ArithmeticErrorGivesTheDialoguesErrorText) {
  for (const Arguments& values : {Arguments{"3.4028235E+38", "0", "0"},
                                  Arguments{"0", "2.2685492E+37", "0"},
                                  Arguments{"0", "0", "-3E38"}}) {
    const RedirectedRun dialogue =
        runRedirected(values[0] + "\n" + values[1] + "\n" + values[2] + "\n\n");
    ASSERT_EQ(dialogue.exitCode, 1);
    ASSERT_NE(dialogue.output.find("\r\nOverflow in module"), std::string::npos) << dialogue.output;
    const RedirectedRun run = runRedirected("", {}, StandardOutput::File, values);
    EXPECT_EQ(run.exitCode, 1) << values[0] << " " << values[1] << " " << values[2];
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errorOutput, "zeitbogen: Overflow\n");
  }
}

TEST(ConversionCommand, MistakesEndWithTwoAndLeaveStandardOutputEmpty) {
  const Refusal cases[] = {
      {{"2,5", "30", "20"}, "zeitbogen: not a number: '2,5'\n"},
      {{"2", "abc", "20"}, "zeitbogen: not a number: 'abc'\n"},
      {{"2", "30", "20x"}, "zeitbogen: not a number: '20x'\n"},
      {{"1.2.3", "0", "0"}, "zeitbogen: not a number: '1.2.3'\n"},
      // What a prompt takes as 0 is no number on a command line.
      {{"", "0", "0"}, "zeitbogen: not a number: ''\n"},
      {{"0", " ", "0"}, "zeitbogen: not a number: ' '\n"},
      {{"0", "0", "-"}, "zeitbogen: not a number: '-'\n"},
      {{"&H", "0", "0"}, "zeitbogen: not a number: '&H'\n"},
      {{".", "0", "0"}, "zeitbogen: not a number: '.'\n"},
      {{"E5", "0", "0"}, "zeitbogen: not a number: 'E5'\n"},
      // Beyond the Single range, or a suffix the value does not fit.
      {{"1e39", "0", "0"}, "zeitbogen: not a number: '1e39' (Overflow)\n"},
      {{"0", "-3.5E+38", "0"}, "zeitbogen: not a number: '-3.5E+38' (Overflow)\n"},
      {{"0", "0", "1D400"}, "zeitbogen: not a number: '1D400' (Overflow)\n"},
      {{"40000%", "0", "0"}, "zeitbogen: not a number: '40000%' (Type mismatch)\n"},
      {{"-1.5%", "0", "0"}, "zeitbogen: not a number: '-1.5%' (Type mismatch)\n"},
      // Control bytes are not sent to the terminal as they are.
      {{"\x1b[2J", "0", "0"}, "zeitbogen: not a number: '\\x1b[2J'\n"},
      {{"\x9b" "2J", "0", "0"}, "zeitbogen: not a number: '\\x9b2J'\n"},          // 8-bit CSI
      {{"\xc2\x9b" "2J", "0", "0"}, "zeitbogen: not a number: '\\xc2\\x9b2J'\n"},  // U+009B
      {{"\xc3\xa4\xe4", "0", "0"}, "zeitbogen: not a number: '\xc3\xa4\xe4'\n"},  // ä, ä in Latin-1
      {{"--", "-x", "0", "0"}, "zeitbogen: not a number: '-x'\n"},
      {{"--", "--", "0", "0"}, "zeitbogen: not a number: '--'\n"},  // a second -- is an operand
      {{"D5", "0", "0"}, "zeitbogen: not a number: 'D5'\n"},  // an exponent with no digit before it
      // Longer than the line a prompt holds, Tab's blanks counted.
      {{"0", std::string(250, ' ') + "12345678901", "0"},
       "zeitbogen: the minutes are longer than a line holds (261 characters, at most 255)\n"},
      {{"0", "0", std::string(250, '0') + "\t1"},
       "zeitbogen: the seconds are longer than a line holds (257 characters, at most 255)\n"},
      // Options and the count of numbers.
      {{"-x"}, "zeitbogen: unknown option '-x'\n" + tryHelp},
      {{"-v"}, "zeitbogen: unknown option '-v'\n" + tryHelp},
      {{"--helpme"}, "zeitbogen: unknown option '--helpme'\n" + tryHelp},
      {{"--Help"}, "zeitbogen: unknown option '--Help'\n" + tryHelp},
      {{"--version=1"}, "zeitbogen: unknown option '--version=1'\n" + tryHelp},
      {{"-hV"}, "zeitbogen: unknown option '-hV'\n" + tryHelp},
      {{"-x", "--help"}, "zeitbogen: unknown option '-x'\n" + tryHelp},
      {{"2", "30", "-q", "20"}, "zeitbogen: unknown option '-q'\n" + tryHelp},
      {{"2"}, "zeitbogen: expected three numbers (hours, minutes, seconds), got one\n" + tryHelp},
      {{"2", "30"},
       "zeitbogen: expected three numbers (hours, minutes, seconds), got two\n" + tryHelp},
      {{"2", "30", "20", "0"},
       "zeitbogen: expected three numbers (hours, minutes, seconds), got more\n" + tryHelp},
      {{""}, "zeitbogen: expected three numbers (hours, minutes, seconds), got one\n" + tryHelp},
      {{"--", "--help"},
       "zeitbogen: expected three numbers (hours, minutes, seconds), got one\n" + tryHelp},
  };
  for (const auto& c : cases) {
    expectRefused(runRedirected("2\n30\n20\n\n", {}, StandardOutput::File, c.arguments), c.error);
  }
}

}  // namespace
}  // namespace zb::e2e
