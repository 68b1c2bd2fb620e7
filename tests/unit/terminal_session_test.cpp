// The terminal session and the standard streams against real descriptors:
// a pseudo-terminal in a child process, and pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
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

// Whether the signal waits, blocked, in the process's shared pending set.
bool pendingIn(pid_t pid, int signal) {
  const std::string status = procFile(pid, "status");
  const std::size_t at = status.find("ShdPnd:");
  if (at == std::string::npos) return false;
  const unsigned long long set = std::stoull(status.substr(at + 7), nullptr, 16);
  return (set >> (signal - 1)) & 1;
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

TEST(TerminalSession, ASignalDuringTheRestoreWaitsUntilTheTerminalIsBack) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  struct termios atStart {};
  tcgetattr(slave, &atStart);
  // The terminal's output is suspended: the restore has to wait in the
  // middle of its work, its first write.
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);

  const pid_t child = fork();
  if (child == 0) {
    ::close(master);
    login_tty(slave);
    terminal_session::open();
    terminal_session::begin(true);
    terminal_session::noteDrawn();
    terminal_session::restore();
    _exit(0);
  }
  ASSERT_TRUE(waitFor([&] { return stateOf(child) == 'S'; }));
  ::kill(child, SIGTERM);
  // Held off until the restore is done, or (the fault) taken at once.
  int status = 0;
  ASSERT_TRUE(waitFor([&] {
    return pendingIn(child, SIGTERM) || waitpid(child, &status, WNOHANG) == child;
  }));
  tcflow(slave, TCOON);
  ::close(slave);
  char drained[4096];
  while (waitpid(child, &status, WNOHANG) == 0) {
    pollfd output{master, POLLIN, 0};
    if (::poll(&output, 1, 10) > 0 && ::read(master, drained, sizeof drained) < 0) break;
  }
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  struct termios atEnd {};
  tcgetattr(master, &atEnd);
  EXPECT_EQ(atEnd.c_lflag, atStart.c_lflag) << "the terminal was left raw";
  EXPECT_EQ(atEnd.c_iflag, atStart.c_iflag);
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
