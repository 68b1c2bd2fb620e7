#include "platform/posix/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/posix/renderer.h"
#include "platform/posix/standard_streams.h"

namespace zb::platform {

std::optional<Geometry> geometryForTerminal(int columns, int rows) {
  Geometry geometry;
  if (columns > 0) {
    if (columns < 40) return std::nullopt;
    geometry.width = columns >= 80 ? 80 : 40;
  }
  if (rows > 0) {
    if (rows < 4) return std::nullopt;
    geometry.height = (rows == 43 || rows == 50) ? rows : std::min(rows, 25);
  }
  return geometry;
}

namespace terminal_session {

namespace {

// Read by the signal handlers: plain data, set before they are installed.
int ttyFd = -1;
bool rawMode = false;
struct termios savedMode;
volatile std::sig_atomic_t restored = 0;
volatile std::sig_atomic_t drawn = 0;  // the terminal's cursor or colours were changed
volatile std::sig_atomic_t repaintRequested = 0;

constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void setRawMode() {
  struct termios raw = savedMode;
  // No echo, no line editing, no signal keys (Ctrl-C, Ctrl-Z and the quit
  // key reach the line editor), no flow control (Ctrl-S, Ctrl-Q), no
  // translation of CR and NL in either direction.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(ttyFd, TCSANOW, &raw);
}

void onEndingSignal(int signal) {
  restore();
  _exit(128 + signal);
}

void onResize(int) { repaintRequested = 1; }

// Whoever had the terminal while the program was stopped may have changed
// its mode and its content.
void onContinue(int) {
  int savedErrno = errno;
  if (rawMode) setRawMode();
  restored = 0;
  repaintRequested = 1;
  errno = savedErrno;
}

void onStopSignal(int);

void setStopHandler(void (*handler)(int)) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  sigaction(SIGTSTP, &action, nullptr);
}

// Ctrl-Z cannot come from the keyboard in raw mode, but a stop from
// outside must not leave the shell a raw terminal.
void onStopSignal(int) {
  int savedErrno = errno;
  restore();
  setStopHandler(SIG_DFL);
  raise(SIGTSTP);
  // Continued here, after the SIGCONT handler.
  setStopHandler(onStopSignal);
  errno = savedErrno;
}

void installHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (int signal : endingSignals) sigaddset(&action.sa_mask, signal);
  action.sa_handler = onEndingSignal;
  for (int signal : endingSignals) sigaction(signal, &action, nullptr);

  action.sa_flags = SA_RESTART;
  action.sa_handler = onResize;
  sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = onContinue;
  sigaction(SIGCONT, &action, nullptr);

  setStopHandler(onStopSignal);
}

}  // namespace

int open(bool rawInput) {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    for (int standard : {STDIN_FILENO, STDOUT_FILENO}) {
      if (isatty(standard)) {
        fd = dup(standard);
        break;
      }
    }
  }
  if (fd < 0) return -1;
  if (fd <= STDERR_FILENO) {
    int high = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    fd = high;
    if (fd < 0) return -1;
  }
  ttyFd = fd;
  if (rawInput && tcgetattr(ttyFd, &savedMode) == 0) {
    rawMode = true;
    setRawMode();
  }
  installHandlers();
  return ttyFd;
}

Geometry size() {
  struct winsize window {};
  if (ttyFd < 0 || ioctl(ttyFd, TIOCGWINSZ, &window) != 0) return {0, 0};
  return {window.ws_col, window.ws_row};
}

void restore() {
  if (restored || ttyFd < 0) return;
  restored = 1;
  if (drawn) writeAllTo(ttyFd, Renderer::restoreSequence.data(), Renderer::restoreSequence.size());
  if (rawMode) tcsetattr(ttyFd, TCSADRAIN, &savedMode);
}

void noteDrawn() { drawn = 1; }

bool takeRepaintRequest() {
  if (!repaintRequested) return false;
  repaintRequested = 0;
  return true;
}

}  // namespace terminal_session

}  // namespace zb::platform
