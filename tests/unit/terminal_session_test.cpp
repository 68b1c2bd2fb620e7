// The terminal session and the standard streams against real descriptors:
// a pseudo-terminal in a child process, and pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/posix/renderer.h"
#include "platform/posix/standard_streams.h"
#include "platform/posix/terminal_session.h"

namespace zb::platform {
namespace {

std::string procFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

char stateOf(pid_t pid) {
  const std::string stat = procFile(pid, "stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

template <typename Condition>
bool waitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(TerminalSession, TheLastRestoreWaitsForASuspendedTerminalOnlyABoundedTime) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  struct termios atStart {};
  tcgetattr(slave, &atStart);
  // The terminal's output is suspended (XOFF, Scroll Lock) and stays so:
  // the restore's first write cannot go out.
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);

  const pid_t child = fork();
  if (child == 0) {
    ::close(master);
    login_tty(slave);
    terminal_session::open();
    terminal_session::begin(true, restoreSequenceFor(TerminalCapabilities{}));
    terminal_session::noteDrawn();
    terminal_session::end();
    _exit(0);
  }
  ASSERT_TRUE(waitFor([&] { return stateOf(child) == 'S' || stateOf(child) == 'Z'; }));
  // A signal meanwhile does not cut the restore short: it ends the process
  // once the terminal is back, as far as a suspended terminal lets it be.
  ::kill(child, SIGTERM);
  int status = 0;
  const bool ended = waitFor([&] { return waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    ::kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(ended) << "the restore waits for the terminal for ever";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  struct termios atEnd {};
  tcgetattr(master, &atEnd);
  EXPECT_EQ(atEnd.c_lflag, atStart.c_lflag) << "the terminal was left raw";
  EXPECT_EQ(atEnd.c_iflag, atStart.c_iflag);
  ::close(slave);
  ::close(master);
}

TEST(StandardStreams, ANonBlockingHandleIsWaitedOutNotTakenForAFailure) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  std::size_t filled = 0;
  const std::string block(4096, 'x');
  for (ssize_t n; (n = ::write(ends[1], block.data(), block.size())) > 0;) filled += static_cast<std::size_t>(n);
  ASSERT_EQ(errno, EAGAIN);

  std::size_t received = 0;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) received += static_cast<std::size_t>(n);
  });
  const std::string more(100000, 'y');
  EXPECT_TRUE(writeAllTo(ends[1], more.data(), more.size()));
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(received, filled + more.size());
}

}  // namespace
}  // namespace zb::platform
