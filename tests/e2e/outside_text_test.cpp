// Strings from outside (TERM, an argument) in the program's messages: a
// control in them, C0 or C1, in UTF-8 or as a raw byte, reaches the
// terminal escaped, on every path a message takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/refused_run.h"
#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

struct Control {
  std::string what, raw, shown;
};
const std::vector<Control> controls{
    {"C0", "\x1b[2J", "\\x1b[2J"},
    {"C1 in UTF-8", "\xc2\x9b" "2J", "\\xc2\\x9b2J"},
    {"raw C1", "\x9b" "2J", "\\x9b2J"},
};

// A folder of terminal entries holding the dumb terminal's entry under
// each name given (the entry's first letter is its subfolder).
class TerminfoFolder {
 public:
  explicit TerminfoFolder(const std::vector<std::string>& names) {
    char folder[] = "/tmp/zeitbogen-terminfo-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    path_ = folder;
    const std::filesystem::path dumb = "/lib/terminfo/d/dumb";
    const std::filesystem::path source =
        std::filesystem::exists(dumb) ? dumb : std::filesystem::path("/usr/share/terminfo/d/dumb");
    for (const std::string& name : names) {
      std::filesystem::create_directories(path_ / name.substr(0, 1));
      std::filesystem::copy_file(source, path_ / name.substr(0, 1) / name);
    }
  }
  ~TerminfoFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

TEST(OutsideText, TerminalTypeInTheMessageOfAScreenNotToBeHad) {
  std::vector<std::string> names;
  for (const Control& c : controls) names.push_back("dumb" + c.raw);
  const TerminfoFolder terminfo(names);
  ASSERT_NE(terminfo.path(), "");
  for (const Control& c : controls) {
    SCOPED_TRACE(c.what);
    SessionOptions options;
    options.term = "dumb" + c.raw;
    options.extraEnvironment = {"TERMINFO=" + terminfo.path()};
    EmulatedTerminal session(options);
    EXPECT_EQ(session.waitForExit(), 1);
    const std::string received = session.received();
    EXPECT_NE(received.find("zeitbogen: the terminal (TERM=dumb" + c.shown +
                            ") cannot move its cursor, which the screen needs\r\n"),
              std::string::npos)
        << ::testing::PrintToString(received);
    EXPECT_EQ(received.find(c.raw), std::string::npos) << ::testing::PrintToString(received);
  }
}

TEST(OutsideText, ArgumentsInTheMessagesOfTheCommandLine) {
  for (const Control& c : controls) {
    SCOPED_TRACE(c.what);
    const Refusal cases[] = {
        {{"-" + c.raw}, "zeitbogen: unknown option '-" + c.shown + "'\n" + tryHelp},
        {{"1", c.raw, "2"}, "zeitbogen: not a number: '" + c.shown + "'\n"},
    };
    for (const auto& run : cases) {
      const RedirectedRun result = runRedirected("", {}, StandardOutput::File, run.arguments);
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_EQ(result.errorOutput, run.error);
    }
  }
}

}  // namespace
}  // namespace zb::e2e
