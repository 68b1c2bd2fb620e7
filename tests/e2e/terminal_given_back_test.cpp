// The terminal as every kind of end and interruption leaves it: stops and
// resumes, signals from outside, failed writes, a failed start.
#include <gtest/gtest.h>

#include <termios.h>

#include <csignal>
#include <string>

#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

constexpr std::string_view restoreSequence = "\x1b[0m\x1b[0 q\x1b[?25h";
constexpr std::string_view insertKey = "\x1b[2~";

bool givenBack(const EmulatedTerminal& session) {
  return sameTerminalMode(session.terminalMode(), session.modeAtStart()) &&
         session.received().ends_with(restoreSequence) && session.cursorVisible();
}

// At the hours prompt with "12" typed in insert mode: a block cursor that
// the terminal must show again after any interruption.
void typeInInsertMode(EmulatedTerminal& session) {
  ASSERT_TRUE(session.waitUntil([&] {
    return session.cursorVisible() && session.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE;
  })) << session.screenDump();
  session.send(insertKey);
  session.send("12");
  ASSERT_TRUE(session.waitUntil([&] {
    return session.cursorColumn() == 29 && session.cursorVisible() &&
           session.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK;
  })) << session.screenDump();
}

// `bg` for a stopped job that is not the terminal's foreground job: it is
// continued, stops again at once and sends nothing after the first `sent`
// bytes; the terminal keeps the mode the shell has.
void continuedInTheBackgroundItStopsAgainUnheard(EmulatedTerminal& session, std::size_t sent) {
  const long switches = session.voluntarySwitches();
  session.continueInBackground();
  EXPECT_TRUE(session.waitUntil([&] {
    return session.voluntarySwitches() > switches && session.processState() == 'T';
  })) << "not stopped again: state " << session.processState();
  session.settle();
  EXPECT_EQ(session.received().substr(sent), "") << "not a byte from the background";
  EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()));
}

// From the hours prompt to the normal end, and the terminal given back.
void finishTheDialogue(EmulatedTerminal& session) {
  session.send("\r");
  ASSERT_TRUE(session.waitForText(10, minutesPrompt)) << session.screenDump();
  session.send("\r\r\r");
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_TRUE(givenBack(session));
}

TEST(TerminalGivenBack, StoppedFromOutsideTheTerminalIsCookedAndAResumeRepaintsIt) {
  // Ctrl-Z from another terminal, and the stops a terminal sends a
  // background job that reads or writes it, sent by hand.
  for (int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(stop);
    SessionOptions options;
    options.jobControl = true;
    EmulatedTerminal session(options);
    typeInInsertMode(session);

    session.signal(stop);
    ASSERT_TRUE(session.waitUntil([&] { return session.processState() == 'T'; }))
        << "not stopped: state " << session.processState();
    EXPECT_TRUE(session.waitUntil([&] { return givenBack(session); }));

    // Whatever ran meanwhile drew over the screen.
    session.scribble();
    const std::size_t beforeResume = session.received().size();
    session.signal(SIGCONT);
    ASSERT_TRUE(session.waitForText(9, std::string(hoursPrompt) + "12 ")) << session.screenDump();
    EXPECT_TRUE(session.waitUntil([&] {
      return session.cursorRow() == 9 && session.cursorColumn() == 29 && session.cursorVisible();
    })) << session.screenDump();
    EXPECT_EQ(session.rowText(1), std::string(80, ' ')) << session.screenDump();
    EXPECT_EQ(session.background(1, 1), 0);
    EXPECT_EQ(session.foreground(4, 11), 14);
    EXPECT_NE(session.received().find("\x1b[1 q", beforeResume), std::string::npos)
        << "the block cursor of insert mode is sent again";
    EXPECT_TRUE(inRawMode(session));

    finishTheDialogue(session);
  }
}

TEST(TerminalGivenBack, StartedInTheBackgroundItWaitsUntouchedUntilBroughtToTheForeground) {
  SessionOptions options;
  options.jobControl = true;
  options.startInBackground = true;
  EmulatedTerminal session(options);
  ASSERT_TRUE(session.waitUntil([&] { return session.processState() == 'T'; }))
      << "not stopped: state " << session.processState();
  // `bg`: still not the terminal's foreground job, so it stops again.
  continuedInTheBackgroundItStopsAgainUnheard(session, 0);

  session.bringToForeground();
  typeInInsertMode(session);
  EXPECT_TRUE(inRawMode(session));
  finishTheDialogue(session);
}

TEST(TerminalGivenBack, ContinuedInTheBackgroundAfterAStopItLeavesTheShellsTerminalAlone) {
  SessionOptions options;
  options.jobControl = true;
  EmulatedTerminal session(options);
  typeInInsertMode(session);
  session.signal(SIGTSTP);
  ASSERT_TRUE(session.waitUntil([&] { return session.processState() == 'T'; }));
  ASSERT_TRUE(session.waitUntil([&] { return givenBack(session); }));
  session.shellTakesTheTerminal();
  continuedInTheBackgroundItStopsAgainUnheard(session, session.received().size());

  session.scribble();
  session.bringToForeground();
  ASSERT_TRUE(session.waitForText(9, std::string(hoursPrompt) + "12 ")) << session.screenDump();
  EXPECT_EQ(session.rowText(1), std::string(80, ' ')) << session.screenDump();
  EXPECT_TRUE(session.waitUntil([&] { return inRawMode(session); }));
  finishTheDialogue(session);
}

TEST(TerminalGivenBack, AStopThatTheSystemRefusesLeavesTheProgramWorking) {
  // Without a shell around it the program's process group can never be
  // continued, so the system drops the stop.
  EmulatedTerminal session;
  typeInInsertMode(session);
  const std::size_t beforeStop = session.received().size();
  session.signal(SIGTSTP);
  // The terminal is given back and taken again at once; keys typed in that
  // moment would meet its own line discipline, so wait for the repaint.
  ASSERT_TRUE(session.waitUntil([&] {
    const std::size_t given = session.received().find(restoreSequence, beforeStop);
    return given != std::string::npos && session.received().size() > given + restoreSequence.size() &&
           inRawMode(session) && session.cursorVisible() && session.cursorColumn() == 29;
  })) << session.screenDump();
  session.send("\r");
  ASSERT_TRUE(session.waitForText(10, minutesPrompt)) << session.screenDump();
  EXPECT_TRUE(inRawMode(session));
  session.send("\r\r\r");
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_TRUE(givenBack(session));
}

TEST(TerminalGivenBack, EveryOtherSignalThatEndsAProcessGivesTheTerminalBackAndStillEndsIt) {
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGUSR1, SIGUSR2,
                     SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(signal);
    EmulatedTerminal session;
    typeInInsertMode(session);
    session.signal(signal);
    EXPECT_EQ(session.waitForExit(), 128 + signal) << "ended by the signal itself";
    EXPECT_TRUE(givenBack(session)) << session.received().substr(session.received().size() - 20);
  }
}

TEST(TerminalGivenBack, AnEndingSignalEndsTheRunWhileTheTerminalsOutputIsSuspended) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    EmulatedTerminal session;
    typeInInsertMode(session);
    // XOFF, Scroll Lock or a stalled emulator: the next frame cannot go out.
    session.suspendOutput();
    session.send("3");
    session.signal(signal);
    EXPECT_EQ(session.waitForExit(), 128 + signal);
    EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()))
        << "the mode is given back even though the last bytes could not be";
  }
}

TEST(TerminalGivenBack, AnExhaustedStackStillGivesTheTerminalBack) {
  // With a stack this small (ulimit -s) the program dies early, somewhere
  // between before raw mode and not at all; wherever, the terminal is as
  // it was found.
  for (unsigned long kib = 16; kib <= 64; kib += 4) {
    SCOPED_TRACE(kib);
    SessionOptions options;
    options.stackLimit = kib * 1024;
    EmulatedTerminal session(options);
    // Until the program has ended (its output too, or the process state
    // says so) or shows its first prompt.
    session.waitUntil([&] {
      return session.processState() == 'Z' || session.rowText(9).starts_with(hoursPrompt);
    });
    if (session.rowText(9).starts_with(hoursPrompt)) {
      session.send("\x03");  // *Break*, then any key
      EXPECT_TRUE(pressUntilExit(session, "\r").has_value());
    }
    EXPECT_TRUE(session.waitForExit().has_value());
    EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()));
    EXPECT_TRUE(session.cursorVisible());
  }
}

TEST(TerminalGivenBack, AFailedWriteToStandardOutputStaysReadableOnTheTerminal) {
  struct Case {
    const char* what;
    SessionOptions options;
    std::string line;
  };
  SessionOptions full;
  full.stdoutFile = "/dev/full";
  SessionOptions closed;
  closed.closeStdout = true;
  for (const Case& c : {Case{">/dev/full", full, "zeitbogen: write error: No space left on device"},
                        Case{">&-", closed, "zeitbogen: write error: Bad file descriptor"}}) {
    SCOPED_TRACE(c.what);
    EmulatedTerminal session(c.options);
    EXPECT_EQ(session.waitForExit(), 1);
    EXPECT_TRUE(session.waitForText(1, c.line)) << session.screenDump();
    EXPECT_EQ(session.cursorRow(), 2);
    EXPECT_EQ(session.cursorColumn(), 1);
    EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()));
  }
}

TEST(Redirected, NonBlockingInputArrivingLateReadsAsAnyOther) {
  const RedirectedRun expected = runRedirected("2\n30\n20\n\n");
  const RedirectedRun late = runWithLateNonBlockingInput({"2", "\n3", "0\n2", "0\n", "\n"});
  EXPECT_EQ(late.exitCode, 0);
  EXPECT_EQ(late.output, expected.output);
}

TEST(Redirected, AFileAtItsSizeLimitIsAWriteError) {
  RedirectedRun run = runRedirected("2\n30\n20\n\n", {}, StandardOutput::FileSizeLimited);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errorOutput, "zeitbogen: write error: File too large\n");
}

}  // namespace
}  // namespace zb::e2e
