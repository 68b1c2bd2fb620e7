// The whole conversion dialogue in a real terminal, and the terminal as the
// program leaves it after every kind of end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

// The text may be at most 80 bytes long: the subtraction is unsigned and would wrap to a huge
// count. Bytes are counted, not columns, so a row with an umlaut needs its blanks added by hand.
std::string padded(std::string_view text) { return std::string(text) + std::string(80 - text.size(), ' '); }

// Types a value at the prompt on this row and finishes the line.
void answer(EmulatedTerminal& session, int row, std::string_view prompt, std::string_view value) {
  // A failed ASSERT leaves this function but not the test that called it, so callers check the
  // screen again themselves.
  ASSERT_TRUE(session.waitForText(row, prompt)) << session.screenDump();
  session.send(value);
  // Returns without waiting for the line to be taken; the next step has to wait for what it
  // expects to see.
  session.send("\r");
}

TEST(Dialogue, TypicalRunShowsEveryRowInItsColour) {
  EmulatedTerminal session;
  answer(session, 9, hoursPrompt, "2");
  answer(session, 10, minutesPrompt, "30");
  answer(session, 11, secondsPrompt, "20");
  ASSERT_TRUE(session.waitForText(21, closingPrompt)) << session.screenDump();
  std::printf("bytes to the terminal up to the closing prompt: %zu\n", session.bytesReceived());

  // Index 0 stands for row 1, and trailing blanks are left out.
  const std::string expected[25] = {
      "", "", "",
      "          L\u00c4NGE VERWANDLUNG von ZEITMASS in BOGENMASS",
      "", "",
      "          WERT IN STUNDEN, ZEITMINUTEN UND ZEITSEKUNDEN",
      "",
      "          Stunden ....... 2",
      "          Minuten(t) .... 30",
      "          Sekunden(t) ... 20",
      "", "",
      "          WERT IN GRAD, BOGENMINUTEN UND BOGENSEKUNDEN",
      "",
      "          Grad .......... 37",
      "          Minuten(a) .... 35",
      "          Sekunden(a) ... 0",
      "", "",
      "                          press ENTER to finish",
      "", "", "", ""};
  for (int row = 1; row <= 25; ++row) {
    std::string shown = session.rowText(row);
    // On a blank row nothing is found, and npos + 1 wraps to 0, so the row compares as an empty
    // string.
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), expected[row - 1]) << "row " << row;
  }
  struct Colour {
    int row, column, pcColour;
  };
  // Labels and headings start in column 11 and values in column 27; row 11, column 28 is the
  // second digit of the typed 20.
  for (Colour c : {Colour{4, 11, 14}, Colour{7, 11, 7}, Colour{9, 11, 14}, Colour{9, 27, 14},
                   Colour{11, 28, 14}, Colour{14, 11, 7}, Colour{16, 11, 14}, Colour{16, 27, 14},
                   Colour{18, 27, 14}, Colour{21, 27, 12}}) {
    EXPECT_EQ(session.foreground(c.row, c.column), c.pcColour) << c.row << "," << c.column;
    EXPECT_EQ(session.background(c.row, c.column), 0) << c.row << "," << c.column;
  }
  EXPECT_EQ(session.cursorRow(), 21);
  // The closing prompt is 26 blanks and 21 characters, so the cursor stands one past column 47.
  EXPECT_EQ(session.cursorColumn(), 48);

  session.send("\r");  // ENTER alone ends the dialogue
  EXPECT_EQ(session.waitForExit(), 0);
  // The program leaves the cursor at the start of the row below its last prompt.
  EXPECT_EQ(session.cursorRow(), 22);
  EXPECT_EQ(session.cursorColumn(), 1);
  EXPECT_TRUE(session.cursorVisible());
  EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()));
  std::printf("bytes to the terminal for the whole run: %zu\n", session.bytesReceived());
}

// Follows the prompt down the window: a rejected line costs three rows, or four when an error line
// such as "Overflow" precedes the message. The hours prompt thus moves from row 9 to 12, 16, 19
// and 23.
TEST(Dialogue, RejectedLinesMoveTheLaterRowsDown) {
  EmulatedTerminal session;
  answer(session, 9, hoursPrompt, "abc");
  ASSERT_TRUE(session.waitForText(11, "Redo from start")) << session.screenDump();
  EXPECT_EQ(session.rowText(10), std::string(80, ' '));
  answer(session, 12, hoursPrompt, "1e40");
  ASSERT_TRUE(session.waitForText(14, "Overflow")) << session.screenDump();
  EXPECT_TRUE(session.waitForText(15, "Redo from start"));
  answer(session, 16, hoursPrompt, "1,5");
  ASSERT_TRUE(session.waitForText(18, "Redo from start")) << session.screenDump();
  answer(session, 19, hoursPrompt, "1.5% ");
  ASSERT_TRUE(session.waitForText(21, "Type mismatch")) << session.screenDump();
  answer(session, 23, hoursPrompt, "12.5");
  answer(session, 24, minutesPrompt, "0");
  // From here every new line scrolls the window; row 25 stays blank.
  answer(session, 24, secondsPrompt, "0");
  ASSERT_TRUE(session.waitForText(24, closingPrompt)) << session.screenDump();
  // The results stand five rows above the closing prompt, as in a run without mistakes (16 and
  // 21); here that is 19 and 24. One hour makes 15 degrees, so 12.5 hours give 187.5.
  EXPECT_EQ(session.rowText(19), padded("          Grad .......... 187.5 "));
  EXPECT_EQ(session.rowText(20), padded("          Minuten(a) .... 0 "));
  EXPECT_EQ(session.rowText(21), padded("          Sekunden(a) ... 0 "));
  EXPECT_EQ(session.rowText(22), std::string(80, ' '));
  EXPECT_EQ(session.rowText(23), std::string(80, ' '));
  EXPECT_EQ(session.rowText(25), std::string(80, ' '));
  session.send("x\r");
  ASSERT_TRUE(session.waitForText(23, "Redo from start")) << session.screenDump();
  EXPECT_TRUE(session.waitForText(24, closingPrompt));
  // The rejected closing line scrolls the window three times, which takes the line with the x from
  // row 24 to row 21.
  EXPECT_EQ(session.rowText(21), padded(std::string(closingPrompt) + "x"));
  session.send("\r");
  EXPECT_EQ(session.waitForExit(), 0);
  // Ending the last line scrolls once more instead of moving on to row 25, which stays blank.
  EXPECT_EQ(session.cursorRow(), 24);
  EXPECT_EQ(session.rowText(25), std::string(80, ' '));
}

TEST(Dialogue, OverflowingProductIsReportedAndWaitsForAKey) {
  EmulatedTerminal session;
  // 3E37 is a valid Single and passes the prompt, but 15 times that is 4.5E38, beyond the largest
  // Single of about 3.4E38. The error therefore comes from the calculation, not from the input.
  answer(session, 9, hoursPrompt, "3E37");
  answer(session, 10, minutesPrompt, "0");
  answer(session, 11, secondsPrompt, "0");
  ASSERT_TRUE(session.waitForText(15, "Overflow in module TARVIN~1 at address 1F4A:0081"))
      << session.screenDump();
  EXPECT_EQ(session.foreground(15, 1), 7) << "the report keeps the cells' colours";
  EXPECT_TRUE(session.waitForText(17, "Hit any key to return to system"));
  EXPECT_EQ(session.rowText(14), std::string(80, ' ')) << "no result heading";
  // An error ends the run with 1, after a key has been pressed.
  EXPECT_EQ(pressUntilExit(session, " "), 1);
  EXPECT_EQ(session.cursorRow(), 18);
  EXPECT_TRUE(session.cursorVisible());
  EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()));
}

TEST(Dialogue, BreakGivesTheTerminalBack) {
  EmulatedTerminal session;
  answer(session, 9, hoursPrompt, "1");
  ASSERT_TRUE(session.waitForText(10, minutesPrompt));
  session.send("\x1b[2~");  // insert mode: the block cursor is given back too
  // 0x03 is the byte Ctrl-C sends. In raw mode it reaches the program as input and leads to the
  // message below, not to an immediate end.
  session.send("12\x03");
  ASSERT_TRUE(session.waitForText(11, "Hit any key to return to system")) << session.screenDump();
  // 130 is 128 + 2, the usual exit code for SIGINT, though no signal is sent here.
  EXPECT_EQ(pressUntilExit(session, "\x1b[A"), 130);  // any key, even one the editor ignores
  EXPECT_TRUE(session.cursorVisible());
  // The very last bytes reset the colours, return the cursor to its default shape and show it;
  // output after them would fail the test.
  EXPECT_TRUE(session.received().ends_with("\x1b[0m\x1b[0 q\x1b[?25h"));
  EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()));
}

TEST(Dialogue, SignalsEndTheRunAndGiveTheTerminalBack) {
  // A signal ends the program, so each one gets a session of its own.
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    EmulatedTerminal session;
    ASSERT_TRUE(session.waitForText(9, hoursPrompt));
    session.send("\x1b[2~");  // insert mode: a block cursor to give back
    // The signal must not come before the block cursor is on the screen, or there would be no
    // changed shape to give back.
    ASSERT_TRUE(session.waitUntil([&] { return session.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }))
        << signal;
    session.signal(signal);
    // For example 143 for SIGTERM, which is 15.
    EXPECT_EQ(session.waitForExit(), 128 + signal) << signal;
    EXPECT_TRUE(session.cursorVisible()) << signal;
    EXPECT_TRUE(session.received().ends_with("\x1b[0m\x1b[0 q\x1b[?25h")) << signal;
    EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart())) << signal;
  }
}

TEST(Dialogue, ClosedTerminalEndsTheRun) {
  EmulatedTerminal session;
  ASSERT_TRUE(session.waitForText(9, hoursPrompt));
  session.hangUp();
  // With its terminal gone the program ends as if by SIGHUP, with 128 + 1.
  EXPECT_EQ(session.waitForExit(), 128 + SIGHUP);
}

// The hours prompt with 12 typed on it, the line not ended yet.
void typeTwelveHours(EmulatedTerminal& session) {
  ASSERT_TRUE(session.waitForText(9, hoursPrompt));
  session.send("12");
  ASSERT_TRUE(session.waitForText(9, "          Stunden ....... 12"));
}

TEST(Dialogue, ResizeRepaintsTheScreen) {
  EmulatedTerminal session;
  ASSERT_NO_FATAL_FAILURE(typeTwelveHours(session));
  // Whatever the terminal shows now, a full repaint puts the screen back.
  session.scribble("\x1b[35;46m\x1b[4;1HXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\x1b[9;30Hjunk\x1b[25;70Hjunk\x1b[0m");
  session.signal(SIGWINCH);
  EXPECT_TRUE(session.waitUntil([&] {
    return session.rowText(4) == "          L\u00c4NGE VERWANDLUNG von ZEITMASS in BOGENMASS" + std::string(27, ' ') &&
           session.rowText(9) == padded("          Stunden ....... 12") && session.rowText(25) == std::string(80, ' ');
  })) << "a full repaint\n" << session.screenDump();
  EXPECT_EQ(session.foreground(4, 11), 14);
  EXPECT_EQ(session.background(4, 1), 0);
  EXPECT_EQ(session.background(9, 31), 0);
  EXPECT_EQ(session.background(25, 72), 0);
}

// A lone Esc waits a moment for the rest of a sequence, counted from the
// Esc: resizes coming faster than that moment, each with its repaint, do not
// hold it back. The resizes go on until the Esc has erased the line, or far
// longer than its wait.
TEST(Dialogue, ALoneEscTakesEffectWhileResizesKeepComing) {
  EmulatedTerminal session;
  ASSERT_NO_FATAL_FAILURE(typeTwelveHours(session));
  session.send("\x1b");
  const auto stormEnds = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool erased = false;
  while (!erased && std::chrono::steady_clock::now() < stormEnds) {
    session.signal(SIGWINCH);
    erased = session.waitUntil([&] { return session.rowText(9) == padded("          Stunden ......."); },
                               std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(erased) << "the Esc was held back as long as the resizes came\n" << session.screenDump();
  session.send("3\r");
  EXPECT_TRUE(session.waitForText(9, "          Stunden ....... 3")) << session.screenDump();
}

TEST(Dialogue, No87TextIsWrittenBeforeTheScreen) {
  SessionOptions options;
  // The blanks after the equals sign are part of the value; the output checked below starts
  // without them.
  options.extraEnvironment = {"NO87=  software arithmetic"};
  EmulatedTerminal session(options);
  ASSERT_TRUE(session.waitForText(9, hoursPrompt));
  // The text and its line end must come before the first escape sequence, the one that hides the
  // cursor.
  EXPECT_TRUE(session.received().starts_with("software arithmetic\r\n\x1b[?25l"))
      << session.received().substr(0, 40);
}

TEST(Dialogue, StandardOutputToAFileGetsTheDialogueWhileTheTerminalShowsTheTyping) {
  // A writable array, because mkstemp puts the real name in place of the six X's. Its descriptor
  // is closed at once, as only the name is needed.
  char path[] = "/tmp/zeitbogen-stdout-XXXXXX";
  ::close(mkstemp(path));
  SessionOptions options;
  options.stdoutFile = path;
  EmulatedTerminal session(options);
  // The first wait for a key shows the underline cursor; keys typed ahead
  // of that would meet the terminal before its raw mode.
  ASSERT_TRUE(session.waitUntil([&] { return session.received().find("\x1b[3 q") != std::string::npos; }));
  // All answers go out in one piece: the three values, and a bare Enter for the closing prompt.
  session.send("2\r30\r20\r\r");
  EXPECT_EQ(session.waitForExit(), 0);
  // The prompts go to the file, so the terminal shows just the typed lines, one to a row from the
  // top.
  EXPECT_EQ(session.rowText(1).substr(0, 3), "2  ");
  EXPECT_EQ(session.rowText(2).substr(0, 3), "30 ");
  EXPECT_EQ(session.rowText(3).substr(0, 3), "20 ");
  // Read after the exit, when the program has written everything, and in binary mode so that the
  // CR LF line ends are compared as they are.
  std::FILE* file = std::fopen(path, "rb");
  std::string written;
  for (int c; (c = std::fgetc(file)) != EOF;) written += static_cast<char>(c);
  std::fclose(file);
  ::unlink(path);
  // The file holds the typed answers as well, each right after its prompt.
  EXPECT_TRUE(written.find(std::string(hoursPrompt) + "2\r\n" + std::string(minutesPrompt) + "30\r\n") !=
              std::string::npos)
      << written;
  // The empty answer to the closing prompt adds nothing but its line end.
  EXPECT_TRUE(written.ends_with(std::string(closingPrompt) + "\r\n"));
}

}  // namespace
}  // namespace zb::e2e
