// A terminal in an 8-bit set whose bytes 80h-9Fh are characters (KOI8-R):
// typed, they are that set's characters like any other, never the start of
// a control sequence that would swallow the keys after them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/dialogue_texts.h"
#include "e2e/own_locale.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

// A KOI8-R locale of the tests' own, made once.
class Koi8rLocale : public ::testing::Test {
 protected:
  void SetUp() override { locale_.make(); }
  static void TearDownTestSuite() { locale_.remove(); }

  static OwnLocale locale_;
};
OwnLocale Koi8rLocale::locale_{"ru_RU.KOI8-R"};

TEST_F(Koi8rLocale, TypedBytes80hTo9FhAreItsCharacters) {
  char path[] = "/tmp/zeitbogen-stdout-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  SessionOptions options;
  options.eightBit = true;
  options.extraEnvironment = locale_.environment();
  options.stdoutFile = path;
  EmulatedTerminal session(options);
  ASSERT_TRUE(session.waitUntil([&] { return session.received().find("\x1b[?25h") != std::string::npos; }));
  // ⌡ (9Bh, CSI in the C1 controls), ─ (80h, in code page 437: no beep),
  // ² (9Dh, OSC), each between two digits; then a whole conversion.
  session.send("2\x9B" "5\r2\x80" "3\r2\x9D" "3\r2\r30\r20\r\r");
  EXPECT_EQ(session.waitForExit(), 0);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string output = text.str();
  ::unlink(path);
  // Standard output gets code page 437: ⌡ is F5h, ─ C4h, ² FDh.
  for (const char* line : {"2\xF5" "5", "2\xC4" "3", "2\xFD" "3"}) {
    EXPECT_NE(output.find(std::string(hoursPrompt) + line + "\r\n\r\nRedo from start\r\n"), std::string::npos)
        << ::testing::PrintToString(line) << " in " << ::testing::PrintToString(output);
  }
  EXPECT_NE(output.find("          Grad .......... 37 \r\n"), std::string::npos);
  EXPECT_EQ(session.received().find('\a'), std::string::npos) << "a beep";
}

}  // namespace
}  // namespace zb::e2e
