// What the dialogue leaves of a redirected standard input for the next
// reader, `(zeitbogen; cat) < file`: everything after the last byte it
// took, at every way out, whether the input is a file read in blocks or a
// pipe read byte by byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/terminal_harness.h"

namespace zb::e2e {
namespace {

struct LeftCase {
  const char* what;
  std::string input;
  std::string left;  // the exit code, then what the next reader gets
};

std::vector<LeftCase> leftCases() {
  // Longer than a block read from a file: lines that the dialogue answers
  // with Redo from start.
  std::string manyRejected;
  while (manyRejected.size() < 150000) manyRejected += "not a number, " + std::to_string(manyRejected.size()) + "\n";
  return {
      {"the normal end", "2\n30\n20\n\nREST\nMORE", "exit 0\nREST\nMORE"},
      {"the normal end, CR LF: the last LF is the next reader's", "2\r\n30\r\n20\r\n\r\nREST\n",
       "exit 0\n\nREST\n"},
      {"the normal end, CR line ends", "2\r30\r20\r\rREST\n", "exit 0\nREST\n"},
      {"the normal end after many blocks", manyRejected + "2\n30\n20\n\nREST\n", "exit 0\nREST\n"},
      {"an arithmetic error", "3.4028235E+38\n0\n0\nNEXT\nMORE\n", "exit 1\nNEXT\nMORE\n"},
      {"an arithmetic error after many blocks", manyRejected + "0\n0\n-3E38\nNEXT\n", "exit 1\nNEXT\n"},
      {"the end of the input", "2\n30\n", "exit 1\n"},
      {"the end of the input without a line end", manyRejected + "2\n30\n20\nclosing", "exit 1\n"},
  };
}

TEST(InputLeft, AFileKeepsForTheNextReaderWhatTheDialogueDidNotTake) {
  for (const LeftCase& c : leftCases()) {
    const RedirectedRun run = runRedirected(
        c.input, {}, StandardOutput::File, {programPath()},
        {"/bin/sh", "-c", "\"$0\" >/dev/null 2>&1; echo \"exit $?\"; exec cat"});
    EXPECT_EQ(run.output, c.left) << c.what;
  }
  // A failed write ends the run before anything is read.
  const RedirectedRun failed = runRedirected(
      "2\n30\n20\n\nREST\n", {}, StandardOutput::File, {programPath()},
      {"/bin/sh", "-c", "\"$0\" >/dev/full 2>/dev/null; echo \"exit $?\"; exec cat"});
  EXPECT_EQ(failed.output, "exit 1\n2\n30\n20\n\nREST\n");
}

TEST(InputLeft, APipeKeepsForTheNextReaderWhatTheDialogueDidNotTake) {
  for (const LeftCase& c : leftCases()) {
    const RedirectedRun run = runRedirected(
        c.input, {}, StandardOutput::File, {programPath()},
        {"/bin/sh", "-c", "cat | { \"$0\" >/dev/null 2>&1; echo \"exit $?\"; exec cat; }"});
    EXPECT_EQ(run.output, c.left) << c.what;
  }
}

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// What /proc tells of a process: its state letter and the bytes it read.
struct Progress {
  char state = '?';
  long bytesRead = 0;
};
Progress progressOf(const std::string& pid) {
  Progress progress;
  const std::string stat = fileText("/proc/" + pid + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close != std::string::npos && close + 2 < stat.size()) progress.state = stat[close + 2];
  std::istringstream io(fileText("/proc/" + pid + "/io"));
  for (std::string name; io >> name;) {
    if (name == "rchar:") io >> progress.bytesRead;
  }
  return progress;
}

TEST(InputLeft, AFileKeepsWhatTheDialogueDidNotTakeWhenASignalEndsIt) {
  // Many lines the dialogue answers on the screen, with the terminal's
  // output suspended: the program stops in a write with a block of the
  // file read ahead, and is ended there.
  std::string input;
  while (input.size() < 3000000) input += "rejected line " + std::to_string(input.size()) + "\n";
  const std::string stem = "/tmp/zeitbogen-left-" + std::to_string(getpid());
  const std::string inputPath = stem + ".in";
  const std::string pidPath = stem + ".pid";
  const std::string leftPath = stem + ".left";
  std::ofstream(inputPath, std::ios::binary) << input;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    std::remove(pidPath.c_str());
    SessionOptions options;
    options.stdinFile = inputPath;
    options.command = {"/bin/sh", "-c",
                       "exec 3<&0; \"$0\" <&3 3<&- & echo $! >" + pidPath + "; wait $!; echo \"exit $?\" >" + leftPath +
                           "; exec cat >>" + leftPath,
                       programPath()};
    EmulatedTerminal session(options);
    // Once it has read its first block (the terminal's description is far
    // shorter), the terminal's output is suspended: it falls asleep in a
    // write with the rest of the block still to take.
    std::string pid;
    const auto progress = [&] {
      if (pid.empty()) {
        const std::string written = fileText(pidPath);
        if (!written.ends_with('\n')) return Progress{};
        pid = written.substr(0, written.size() - 1);
      }
      return progressOf(pid);
    };
    ASSERT_TRUE(session.waitUntil([&] { return progress().bytesRead >= 64 * 1024; }));
    session.suspendOutput();
    ASSERT_TRUE(session.waitUntil([&] { return progress().state == 'S'; }));
    ASSERT_FALSE(pid.empty());
    kill(std::stoi(pid), signal);
    EXPECT_EQ(session.waitForExit(), 0);
    const std::string left = fileText(leftPath);
    const std::string status = "exit " + std::to_string(128 + signal) + "\n";
    ASSERT_TRUE(left.starts_with(status)) << left.substr(0, 40);
    const std::string rest = left.substr(status.size());
    // Not all of it and not nothing: the program stopped half-way (it
    // may stop in the middle of a line, as it shows the line while it
    // takes it), and the next reader goes on at the first byte it did not
    // take, not at the end of a block read ahead (nor at the start).
    ASSERT_FALSE(rest.empty());
    ASSERT_LT(rest.size(), input.size());
    EXPECT_TRUE(input.ends_with(rest));
    const std::size_t taken = input.size() - rest.size();
    EXPECT_NE(taken % (64 * 1024), 0u) << "went on at offset " << taken;
  }
  std::remove(inputPath.c_str());
  std::remove(pidPath.c_str());
  std::remove(leftPath.c_str());
}

}  // namespace
}  // namespace zb::e2e
