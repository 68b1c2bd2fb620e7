// What the program sends depends on what the terminal is: the locale's
// character set, a terminal that cannot move its cursor, the form in which
// a terminal takes a cursor shape.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/dialogue_texts.h"
#include "e2e/own_locale.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

// A Latin-1 locale of the tests' own, made once.
class Latin1Locale : public ::testing::Test {
 protected:
  void SetUp() override { locale_.make(); }
  static void TearDownTestSuite() { locale_.remove(); }

  static SessionOptions latin1Terminal() {
    SessionOptions options;
    options.eightBit = true;
    options.extraEnvironment = locale_.environment();
    return options;
  }

  static OwnLocale locale_;
};
OwnLocale Latin1Locale::locale_{"de_DE.ISO-8859-1"};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(Latin1Locale, ScreenIsInLatin1AndTypedLatin1IsReadAsItsCharacters) {
  EmulatedTerminal session(latin1Terminal());
  ASSERT_TRUE(session.waitForText(9, hoursPrompt)) << session.screenDump();
  EXPECT_EQ(session.rowText(4).substr(0, 20), "          L\xC3\x84NGE VER") << session.screenDump();
  EXPECT_NE(session.received().find("L\xC4NGE"), std::string::npos);
  EXPECT_EQ(session.received().find("\xC3\x84"), std::string::npos) << "UTF-8 sent";
  session.send("\xE4");  // a Latin-1 terminal's ä
  ASSERT_TRUE(session.waitForText(9, std::string(hoursPrompt) + "\xC3\xA4")) << session.screenDump();
  session.send("\x03");
  EXPECT_EQ(pressUntilExit(session, "\r"), 130);
}

TEST_F(Latin1Locale, TypedLatin1IsEnteredAsTheCodePageByte) {
  char path[] = "/tmp/zeitbogen-stdout-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  SessionOptions options = latin1Terminal();
  options.stdoutFile = path;
  EmulatedTerminal session(options);
  // Keys typed before the first wait for one would meet the terminal
  // before its raw mode.
  ASSERT_TRUE(session.waitUntil([&] { return session.received().find("\x1b[?25h") != std::string::npos; }));
  session.send("\xE4\xC4\r2\r30\r20\r\r");
  EXPECT_EQ(session.waitForExit(), 0);
  // Standard output gets code page 437: ä is 84h, Ä 8Eh.
  const std::string output = readFile(path);
  ::unlink(path);
  EXPECT_NE(output.find(std::string(hoursPrompt) + "\x84\x8E\r\n\r\nRedo from start\r\n"),
            std::string::npos)
      << ::testing::PrintToString(output);
  EXPECT_NE(output.find("          Grad .......... 37 \r\n"), std::string::npos);
}

// A hard-copy terminal's entry (with a cup, as some have), compiled into a
// folder of the test's own.
std::string hardCopyTerminfo() {
  char folder[] = "/tmp/zeitbogen-terminfo-XXXXXX";
  if (mkdtemp(folder) == nullptr) return "";
  const std::string source = std::string(folder) + "/printer.src";
  std::ofstream(source) << "zb-printer|a hard-copy terminal,\n"
                           "\thc, cols#80, lines#25,\n"
                           "\tbel=^G, cr=\\r, cud1=\\n, ind=\\n, cup=\\E[%i%p1%d;%p2%dH,\n";
  const std::string command = "tic -o " + std::string(folder) + " " + source + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 ? folder : "";
}

TEST(TerminalManners, TerminalWithoutCursorAddressingGetsNoScreen) {
  const std::string terminfo = hardCopyTerminfo();
  ASSERT_NE(terminfo, "") << "tic failed";
  for (const char* term : {"dumb", "zb-printer"}) {
    SessionOptions options;
    options.term = term;
    options.extraEnvironment = {"TERMINFO=" + terminfo};
    EmulatedTerminal session(options);
    EXPECT_EQ(session.waitForExit(), 1) << term;
    const std::string received = session.received();
    EXPECT_EQ(received.find('\x1b'), std::string::npos) << term << ": " << received;
    EXPECT_NE(received.find("Error during run-time initialization"), std::string::npos)
        << term << ": " << received;
    EXPECT_NE(received.find(std::string("zeitbogen: the terminal (TERM=") + term +
                            ") cannot move its cursor, which the screen needs\r\n"),
              std::string::npos)
        << term << ": " << received;
    EXPECT_TRUE(sameTerminalMode(session.terminalMode(), session.modeAtStart()));
  }
  std::error_code ignored;
  std::filesystem::remove_all(terminfo, ignored);
}

// Which form each terminal type takes, and each form's bytes, are the
// unit tests' (unit/terminal_manners_test.cpp). Here one type of each form,
// and one without an entry: a whole run sends the shapes in its TERM's
// form and in no other, and gives the cursor back at its very end.
TEST(TerminalManners, CursorShapeOnlyInTheFormTheTerminalTakes) {
  const struct {
    const char* term;
    std::string underline, insert, atEnd;
  } cases[] = {
      {"xterm-256color", "\x1b[3 q", "\x1b[1 q", "\x1b[0m\x1b[0 q\x1b[?25h"},
      {"linux", "\x1b[?2c", "\x1b[?4c", "\x1b[0m\x1b[?0c\x1b[?25h"},
      {"vt100", "", "", "\x1b[0m\x1b[?25h"},
      {"no-such-terminal", "", "", "\x1b[0m\x1b[?25h"},
  };
  for (const auto& c : cases) {
    SessionOptions options;
    options.term = c.term;
    EmulatedTerminal session(options);
    ASSERT_TRUE(session.waitForText(9, hoursPrompt)) << c.term << "\n" << session.screenDump();
    session.send("\x1b[2~1");  // insert mode, then a digit: the frame with it has the shape
    ASSERT_TRUE(session.waitForText(9, std::string(hoursPrompt) + "1")) << c.term;
    session.send("\x03");
    EXPECT_EQ(pressUntilExit(session, "\r"), 130) << c.term;
    const std::string received = session.received();
    if (!c.underline.empty()) {
      EXPECT_NE(received.find(c.underline), std::string::npos) << c.term;
      EXPECT_NE(received.find(c.insert), std::string::npos) << c.term;
    }
    EXPECT_TRUE(received.ends_with(c.atEnd))
        << c.term << ": " << ::testing::PrintToString(received.substr(received.size() - 20));
    // No shape in another terminal's form.
    if (c.underline != "\x1b[3 q") {
      EXPECT_EQ(received.find(" q"), std::string::npos) << c.term;
    }
    if (c.underline != "\x1b[?2c") {
      for (const char* linuxSize : {"\x1b[?0c", "\x1b[?2c", "\x1b[?4c"})
        EXPECT_EQ(received.find(linuxSize), std::string::npos) << c.term;
    }
  }
}

}  // namespace
}  // namespace zb::e2e
