// The program with standard input and output redirected: the exact bytes.
#include <gtest/gtest.h>

#include <string>

#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

const std::string hours(hoursPrompt);
const std::string minutes(minutesPrompt);
const std::string seconds(secondsPrompt);
const std::string closing(closingPrompt);

// Redirected output carries Ä as the single byte 8Eh, its code page 437 form, whereas the terminal
// tests find it as UTF-8.
const std::string head =
    "\r\n\r\n\r\n"
    "          L\x8E" "NGE VERWANDLUNG von ZEITMASS in BOGENMASS\r\n"
    "\r\n\r\n"
    "          WERT IN STUNDEN, ZEITMINUTEN UND ZEITSEKUNDEN\r\n"
    "\r\n";

// Each value brings its own blanks: one behind the number and, unless it is negative, one in front
// where the minus would stand. The text stops right after the closing prompt, so the caller adds
// what follows there: a line end, or a rejected line.
std::string results(std::string_view grad, std::string_view minutenA, std::string_view sekunden) {
  return "\r\n\r\n"
         "          WERT IN GRAD, BOGENMINUTEN UND BOGENSEKUNDEN\r\n"
         "\r\n"
         "          Grad .........." + std::string(grad) + "\r\n" +
         "          Minuten(a) ...." + std::string(minutenA) + "\r\n" +
         "          Sekunden(a) ..." + std::string(sekunden) + "\r\n"
         "\r\n\r\n" + closing;
}

TEST(Redirected, TypicalRunWritesTheDialogueWithCarriageReturnLineFeed) {
  const std::string expected = head + hours + "2\r\n" + minutes + "30\r\n" + seconds + "20\r\n" +
                               results(" 37 ", " 35 ", " 0 ") + "\r\n";
  // CR LF must count as one line end, or its LF would answer the next prompt. The fourth, empty
  // line answers the closing prompt.
  for (std::string_view input : {"2\r\n30\r\n20\r\n\r\n", "2\n30\n20\n\n", "2\r30\r20\r\r"}) {
    RedirectedRun run = runRedirected(input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.errorOutput, "");
  }
}

TEST(Redirected, ResultsOfTheArithmetic) {
  struct Case {
    std::string input, grad, minutenA, sekunden;
  };
  // One hour is 15 degrees, so 1:30:30 gives 22.5 degrees plus 7.5 minutes: 22, 37, 30. &H1F is 31
  // and the blank in "1 2" is dropped: 31 * 15 + 12 / 4 = 468.
  const Case cases[] = {
      {"1\n30\n30\n\n", " 22 ", " 37 ", " 30 "},
      {"23\n59\n59.99\n\n", " 359 ", " 59 ", " 59.85 "},
      {"0\n0\n-0.001\n\n", " 0 ", " 0 ", "-.02 "},
      {"-1.5\n0\n0\n\n", "-22.5 ", " 0 ", " 0 "},
      {"0\n0\n71582792\n\n", " 279620 ", " 16 ", " 4 "},
      {"&H1F\n1 2\n1E-40\n\n", " 468 ", " 0 ", " 0 "},
  };
  for (const Case& c : cases) {
    RedirectedRun run = runRedirected(c.input);
    EXPECT_EQ(run.exitCode, 0) << c.input;
    EXPECT_TRUE(run.output.ends_with(results(c.grad, c.minutenA, c.sekunden) + "\r\n"))
        << c.input << "\n" << run.output;
  }
}

TEST(Redirected, RejectedLinesAreAnsweredWithRedoFromStart) {
  RedirectedRun run = runRedirected("abc\n1e40\n1.5%\n12.5\n0\n0\nx\n\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, head + hours + "abc\r\n\r\nRedo from start\r\n" + hours +
                            "1e40\r\n\r\nOverflow\r\nRedo from start\r\n" + hours +
                            "1.5%\r\n\r\nType mismatch\r\nRedo from start\r\n" + hours + "12.5\r\n" +
                            minutes + "0\r\n" + seconds + "0\r\n" +
                            results(" 187.5 ", " 0 ", " 0 ") +
                            "x\r\n\r\nRedo from start\r\n" + closing + "\r\n");
}

TEST(Redirected, EditingBytesInTheInputActAsTheirKeys) {
  // Backspace leaves 2, the tab at index 1 adds 7 blanks and Esc drops the 99: 2 h 3 min 20 s are
  // 30 degrees and 45 + 5 minutes. The literal is split because the hex escape would swallow the
  // digits 20.
  RedirectedRun run = runRedirected("1\b2\n3\t\n99\x1b" "20\n\x05\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, head + hours + "2\r\n" + minutes + "3       \r\n" + seconds + "20\r\n" +
                            results(" 30 ", " 50 ", " 0 ") + "\r\n");
}

// A line longer than 255 characters keeps its first 255, as typed; each
// batch of 16 that is cut or refused rings the bell once.
TEST(Redirected, ALongLineKeepsItsFirst255Characters) {
  const std::string blanks(250, ' ');
  RedirectedRun run = runRedirected(blanks + "12345678901\n0\n0\n\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, head + hours + "\a\a" + blanks + "12345\r\n" + minutes + "0\r\n" +
                            seconds + "0\r\n" + results(" 185175 ", " 0 ", " 0 ") + "\r\n");

  RedirectedRun zeros = runRedirected(std::string(256, '0') + "1\n0\n0\n\n");
  EXPECT_EQ(zeros.exitCode, 0);
  EXPECT_EQ(zeros.output, head + hours + "\a\a" + std::string(255, '0') + "\r\n" + minutes +
                              "0\r\n" + seconds + "0\r\n" + results(" 0 ", " 0 ", " 0 ") + "\r\n");
}

TEST(Redirected, EndOfInputIsReportedWithExitCodeOne) {
  const std::string report = "\r\nInput past end of file in module TARVIN~1 at address 1F4A:";
  RedirectedRun empty = runRedirected("");
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_EQ(empty.output, head + hours + report + "0043\r\n");

  // The 12 has no line end, so it is neither echoed nor taken as an answer.
  RedirectedRun insideALine = runRedirected("1\n2\n3\n12");
  EXPECT_EQ(insideALine.exitCode, 1);
  EXPECT_TRUE(insideALine.output.ends_with(closing + report + "0137\r\n")) << insideALine.output;
}

TEST(Redirected, OverflowingProductIsReportedWithoutWaiting) {
  // The entry itself fits single precision, but 15 times it is 3.4028238E+38, just above the
  // largest value, 3.4028235E+38.
  RedirectedRun run = runRedirected("0\n2.2685492E+37\n0\n\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, head + hours + "0\r\n" + minutes + "2.2685492E+37\r\n" + seconds +
                            "0\r\n\r\n\r\n" +
                            "\r\nOverflow in module TARVIN~1 at address 1F4A:0090\r\n");
}

TEST(Redirected, BreakByteEndsWithBreak) {
  // Unlike in the terminal, the 12 before the break is not shown, and no key is awaited.
  RedirectedRun run = runRedirected("12\x03" "3\n");
  EXPECT_EQ(run.exitCode, 130);
  EXPECT_EQ(run.output, head + hours + "*Break*");
}

TEST(Redirected, No87TextComesFirst) {
  RedirectedRun run = runRedirected("\n\n\n\n", {"NO87=   no coprocessor here"});
  EXPECT_TRUE(run.output.starts_with("no coprocessor here\r\n" + head)) << run.output;
  // A value of blanks alone prints nothing, and the name must match whole and in upper case.
  RedirectedRun blanks = runRedirected("\n\n\n\n", {"NO87=   ", "no87=x", "NO87X=y"});
  EXPECT_TRUE(blanks.output.starts_with(head));
}

TEST(Redirected, FailedWritesEndTheRunWithAMessage) {
  struct Case {
    StandardOutput target;
    std::string reason;
  };
  // For the broken pipe, exit code 1 with a message also shows that SIGPIPE did not kill the
  // program.
  for (const Case& c : {Case{StandardOutput::Full, "No space left on device"},
                        Case{StandardOutput::Closed, "Bad file descriptor"},
                        Case{StandardOutput::BrokenPipe, "Broken pipe"}}) {
    RedirectedRun run = runRedirected("2\n30\n20\n\n", {}, c.target);
    EXPECT_EQ(run.exitCode, 1) << c.reason;
    EXPECT_EQ(run.errorOutput, "zeitbogen: write error: " + c.reason + "\n");
  }
}

}  // namespace
}  // namespace zb::e2e
