// The terminal as the program finds it, at the start and after a stop:
// keys already typed, a character set another program left selected, a
// mode changed behind its back, a size it does not tell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "e2e/dialogue_steps.h"
#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

TEST(TerminalAsFound, KeysTypedBeforeTheStartKeepTheirEnter) {
  // A slow start (a loaded machine, a login over the network): the program
  // starts only once the keys wait in the terminal, which is still cooked
  // and has turned each ENTER into a line feed.
  char gate[] = "/tmp/zeitbogen-gate-XXXXXX";
  ASSERT_NE(mkdtemp(gate), nullptr);
  const std::string fifo = std::string(gate) + "/go";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  SessionOptions options;
  options.command = {"/bin/sh", "-c", "read go < \"$1\" && exec \"$2\"", "sh", fifo, programPath()};
  EmulatedTerminal session(options);
  session.send("2\r30\r");
  // The terminal's own echo shows that it holds both lines.
  ASSERT_TRUE(session.waitForText(2, "30")) << session.screenDump();
  {
    std::FILE* go = std::fopen(fifo.c_str(), "w");
    ASSERT_NE(go, nullptr);
    std::fputs("go\n", go);
    std::fclose(go);
  }
  ASSERT_TRUE(session.waitForText(11, secondsPrompt)) << session.screenDump();
  EXPECT_EQ(session.text(9, 1, 28), std::string(hoursPrompt) + "2 ");
  EXPECT_EQ(session.text(10, 1, 29), std::string(minutesPrompt) + "30 ");
  finishFromTheSecondsPrompt(session);
  unlink(fifo.c_str());
  rmdir(gate);
}

// What `cat` of a binary file may leave selected: the line-drawing set in
// place of ASCII, designated as G0, or as G1 and shifted in.
struct CharacterSetCase {
  const char* what;
  std::string_view bytes;
};
constexpr CharacterSetCase leftCharacterSets[] = {
    {"ESC ( 0", "\x1b(0"},
    {"ESC ) 0 and SO", "\x1b)0\x0e"},
};

TEST(TerminalAsFound, ACharacterSetLeftSelectedDoesNotGarbleTheFirstScreen) {
  for (const CharacterSetCase& c : leftCharacterSets) {
    SCOPED_TRACE(c.what);
    EmulatedTerminal session;
    session.scribble(c.bytes);  // before anything of the program is shown
    ASSERT_TRUE(session.waitForText(9, hoursPrompt)) << session.screenDump();
    EXPECT_EQ(session.text(4, 29, 3), "von") << session.screenDump();
    session.send("2\r30\r");
    finishFromTheSecondsPrompt(session);
  }
}

TEST(TerminalAsFound, ACharacterSetSelectedWhileStoppedDoesNotGarbleTheRepaint) {
  for (const CharacterSetCase& c : leftCharacterSets) {
    SCOPED_TRACE(c.what);
    SessionOptions options;
    options.jobControl = true;
    EmulatedTerminal session(options);
    ASSERT_TRUE(session.waitForText(9, hoursPrompt)) << session.screenDump();
    session.signal(SIGTSTP);
    ASSERT_TRUE(session.waitUntil([&] { return session.processState() == 'T'; }));
    session.scribble();
    session.scribble(c.bytes);
    session.signal(SIGCONT);
    ASSERT_TRUE(session.waitForText(9, hoursPrompt)) << session.screenDump();
    EXPECT_EQ(session.text(4, 29, 3), "von") << session.screenDump();
    session.send("2\r30\r");
    finishFromTheSecondsPrompt(session);
  }
}

TEST(TerminalAsFound, AModeChangedWhileStoppedUnseenIsSetRawAgainOnTheResume) {
  // SIGSTOP cannot be caught: the program cannot give the terminal back
  // first, so whoever has it meanwhile may set it cooked.
  SessionOptions options;
  options.jobControl = true;
  EmulatedTerminal session(options);
  ASSERT_TRUE(session.waitForText(9, hoursPrompt)) << session.screenDump();
  ASSERT_TRUE(session.waitUntil([&] { return inRawMode(session); }));
  session.signal(SIGSTOP);
  ASSERT_TRUE(session.waitUntil([&] { return session.processState() == 'T'; }));
  session.setTerminalMode(session.modeAtStart());
  session.scribble();
  session.signal(SIGCONT);
  ASSERT_TRUE(session.waitForText(9, hoursPrompt)) << session.screenDump();
  EXPECT_EQ(session.rowText(1), std::string(80, ' ')) << "repainted";
  EXPECT_TRUE(session.waitUntil([&] { return inRawMode(session); }));
  // Raw again: ENTER comes as itself, and nothing is echoed.
  session.send("2\r30\r");
  finishFromTheSecondsPrompt(session);
}

TEST(TerminalAsFound, ATerminalThatSaysItHasNoRowsGetsTheWholeScreen) {
  // A serial line or an emulator that does not know its size reports 0.
  SessionOptions options;
  options.reportedRows = 0;
  EmulatedTerminal session(options);
  ASSERT_TRUE(session.waitForText(9, hoursPrompt)) << session.screenDump();
  EXPECT_EQ(session.foreground(4, 11), 14);
  session.send("2\r30\r");
  ASSERT_TRUE(session.waitForText(11, secondsPrompt)) << session.screenDump();
  session.send("20\r");
  ASSERT_TRUE(session.waitForText(21, closingPrompt)) << session.screenDump();
  session.send("\x14");  // the key line, on the last row of a 25-row screen
  EXPECT_TRUE(session.waitForText(25, "1       2")) << session.screenDump();
  session.send("\r");
  EXPECT_EQ(session.waitForExit(), 0);
}

}  // namespace
}  // namespace zb::e2e
