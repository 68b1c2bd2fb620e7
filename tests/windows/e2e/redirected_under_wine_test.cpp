// With standard input and output redirected, zeitbogen.exe under Wine
// writes exactly the bytes the Linux program writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"
#include "wine_console.h"

namespace zb::e2e {
namespace {

struct Case {
  int exitCode;  // of both programs: the runs went the way they should
  std::string input;
  std::vector<std::string> environment = {};
  StandardOutput output = StandardOutput::File;
};

// The inputs of the Linux program's redirected tests.
const Case cases[] = {
    {0, "2\r\n30\r\n20\r\n\r\n"},
    {0, "2\n30\n20\n\n"},
    {0, "2\r30\r20\r\r"},
    {0, "1\n30\n30\n\n"},
    {0, "23\n59\n59.99\n\n"},
    {0, "0\n0\n-0.001\n\n"},
    {0, "-1.5\n0\n0\n\n"},
    {0, "0\n0\n71582792\n\n"},
    {0, "&H1F\n1 2\n1E-40\n\n"},
    {0, "abc\n1e40\n1.5%\n12.5\n0\n0\nx\n\n"},
    {0,
     "1\b2\n3\t\n99\x1b"
     "20\n\x05\n"},
    {1, ""},
    {1, "1\n2\n3\n12"},
    {1, "0\n2.2685492E+37\n0\n\n"},
    {130,
     "12\x03"
     "3\n"},
    {0, "\n\n\n\n", {"NO87=   no coprocessor here"}},
    {0, "\n\n\n\n", {"NO87=   ", "NO87X=y"}},
    {0, "\n\n\n\n", {"NO87=a\tb\x01" "c\x1f" "d\x7f" "e"}},  // control characters as they stand
    {1, "2\n30\n20\n\n", {}, StandardOutput::Full},
    {1, "2\n30\n20\n\n", {}, StandardOutput::Closed},
    {1, "2\n30\n20\n\n", {}, StandardOutput::BrokenPipe},
};

// Standard error ends its line as the system does.
std::string withWindowsLineEnds(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

TEST(RedirectedUnderWine, SameBytesAsTheLinuxProgram) {
  requireWindowsBuild();
  for (const Case& c : cases) {
    const RedirectedRun linux = runRedirected(c.input, c.environment, c.output);
    const RedirectedRun windows = runRedirected(c.input, c.environment, c.output, {}, underWine());
    EXPECT_EQ(linux.exitCode, c.exitCode) << c.input;
    EXPECT_EQ(windows.exitCode, linux.exitCode) << c.input;
    EXPECT_EQ(windows.output, linux.output) << c.input;
    EXPECT_EQ(windows.errorOutput, withWindowsLineEnds(linux.errorOutput)) << c.input;
  }
}

TEST(RedirectedUnderWine, No87NameInAnyCase) {
  requireWindowsBuild();
  for (const char* entry :
       {"NO87=   no coprocessor", "no87=   no coprocessor", "No87=   no coprocessor"}) {
    const RedirectedRun run =
        runRedirected("\n\n\n\n", {entry}, StandardOutput::File, {}, underWine());
    EXPECT_TRUE(run.output.starts_with("no coprocessor\r\n")) << entry << "\n" << run.output;
  }
}

std::string fileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The exit code of a program (128 + the signal that ended it) reading a
// pipe that stays open, with standard output and error files and no
// terminal at all: Ctrl-C from outside comes while it waits in the second
// prompt. None when it does not end.
std::optional<int> interruptedWhileReadingAPipe(const std::vector<std::string>& command) {
  char outputPath[] = "/tmp/zeitbogen-interrupted-XXXXXX";
  ::close(mkstemp(outputPath));
  int input[2];
  if (pipe(input) != 0) return std::nullopt;
  pid_t child = fork();
  if (child == 0) {
    setsid();
    dup2(input[0], STDIN_FILENO);
    ::close(input[0]);
    ::close(input[1]);
    dup2(::open(outputPath, O_WRONLY | O_TRUNC), STDOUT_FILENO);
    dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(input[0]);
  EXPECT_EQ(::write(input[1], "2\r\n", 3), 3);
  auto waitFor = [](const std::function<bool()>& condition, std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  };
  EXPECT_TRUE(waitFor(
      [&] { return fileText(outputPath).find(minutesPrompt) != std::string::npos; },
      std::chrono::seconds(30)))
      << fileText(outputPath);
  kill(child, SIGINT);
  int status = 0;
  const bool ended = waitFor([&] { return waitpid(child, &status, WNOHANG) == child; },
                             std::chrono::seconds(10));
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ::close(input[1]);
  unlink(outputPath);
  if (!ended) return std::nullopt;
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(RedirectedUnderWine, InterruptWhileReadingAPipeEndsWith130AsOnLinux) {
  requireWindowsBuild();
  EXPECT_EQ(interruptedWhileReadingAPipe({programPath()}), 130);
  EXPECT_EQ(interruptedWhileReadingAPipe(underWine()), 130);
}

}  // namespace
}  // namespace zb::e2e
