#include "platform/posix/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/standard_streams.h"

namespace zb::platform {

namespace terminal_session {

namespace {

// Read by the signal handlers: plain data, set before they are installed.
int ttyFd = -1;
bool rawMode = false;
struct termios savedMode;
sigset_t handledSignals;  // every signal with a handler below
volatile sig_atomic_t restored = 0;
volatile sig_atomic_t drawn = 0;  // the terminal's cursor or colours were changed
volatile sig_atomic_t repaintRequested = 0;
// The sequence that gives back colours and cursor: a copy in plain data,
// for the handlers.
char giveBackBytes[64];
std::size_t giveBackLength = 0;
int repaintPipe[2] = {-1, -1};  // a byte in it while a request waits

// Signals that end the run with exit code 128 + n once the terminal is back.
constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The other signals whose default action ends the process, some with a
// core dump: the terminal is given back, then the signal takes its course,
// so that the process still dies by it.
constexpr int fatalSignals[] = {
    SIGSEGV, SIGBUS, SIGFPE,    SIGILL,  SIGABRT, SIGTRAP, SIGSYS, SIGUSR1,
    SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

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

// The terminal as the program found it. Runs with the handled signals held
// off (in a handler they are blocked already): a signal taken half-way
// would find the work marked done and leave the terminal raw.
void giveBack() {
  if (restored || ttyFd < 0) return;
  if (drawn) writeAllTo(ttyFd, giveBackBytes, giveBackLength);
  if (rawMode) tcsetattr(ttyFd, TCSADRAIN, &savedMode);
  restored = 1;
}

void requestRepaint() {
  repaintRequested = 1;
  if (repaintPipe[1] >= 0) {
    // Full already when the last request is still waiting: nothing lost.
    [[maybe_unused]] ssize_t written = ::write(repaintPipe[1], "!", 1);
  }
}

// Whoever had the terminal while the program was stopped may have changed
// its mode and its content.
void takeBack() {
  if (rawMode) setRawMode();
  restored = 0;
  requestRepaint();
}

void setAction(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_mask = handledSignals;
  action.sa_flags = flags;
  action.sa_handler = handler;
  sigaction(signal, &action, nullptr);
}

void onEndingSignal(int signal) {
  giveBack();
  _exit(128 + signal);
}

// Raises the signal with its default action from inside its handler, which
// runs with it blocked: raised so, it would stay pending and be taken again
// as soon as the handler returned, for ever.
void raiseWithDefaultAction(int signal) {
  setAction(signal, SIG_DFL);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, signal);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
  raise(signal);
}

void onFatalSignal(int signal) {
  giveBack();
  raiseWithDefaultAction(signal);
  // A fault comes back when the handler returns, now with the default action.
}

void onResize(int) {
  const int savedErrno = errno;
  requestRepaint();
  errno = savedErrno;
}

void onContinue(int) {
  const int savedErrno = errno;
  takeBack();
  errno = savedErrno;
}

// Ctrl-Z cannot come from the keyboard in raw mode, but a stop from
// outside must not leave the shell a raw terminal.
void onStopSignal(int) {
  const int savedErrno = errno;
  giveBack();
  raiseWithDefaultAction(SIGTSTP);
  // Here after SIGCONT, or at once where the system refuses the stop (a
  // process group with no shell to continue it is never stopped).
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  setAction(SIGTSTP, onStopSignal);
  takeBack();
  errno = savedErrno;
}

void installHandlers() {
  sigemptyset(&handledSignals);
  for (int signal : endingSignals) sigaddset(&handledSignals, signal);
  for (int signal : fatalSignals) sigaddset(&handledSignals, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&handledSignals, signal);
  for (int signal : {SIGWINCH, SIGCONT, SIGTSTP}) sigaddset(&handledSignals, signal);

  for (int signal : endingSignals) setAction(signal, onEndingSignal);
  for (int signal : fatalSignals) setAction(signal, onFatalSignal);
  // Real-time signals end a process too when nobody handles them.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) setAction(signal, onFatalSignal);
  setAction(SIGWINCH, onResize, SA_RESTART);
  setAction(SIGCONT, onContinue, SA_RESTART);
  setAction(SIGTSTP, onStopSignal);
}

// Holds off the handled signals for one piece of work.
class SignalsHeld {
 public:
  SignalsHeld() { sigprocmask(SIG_BLOCK, &handledSignals, &previous_); }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Moves a new descriptor above the standard handles, so that a closed
// standard handle stays closed instead of becoming ours.
int aboveStandardHandles(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  return high;
}

}  // namespace

int open() {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    for (int standard : {STDIN_FILENO, STDOUT_FILENO}) {
      if (isatty(standard)) {
        fd = dup(standard);
        break;
      }
    }
  }
  ttyFd = aboveStandardHandles(fd);
  return ttyFd;
}

void begin(bool rawInput, std::string_view giveBack) {
  if (ttyFd < 0) return;
  giveBackLength = std::min(giveBack.size(), sizeof giveBackBytes);
  std::copy_n(giveBack.data(), giveBackLength, giveBackBytes);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    repaintPipe[0] = aboveStandardHandles(ends[0]);
    repaintPipe[1] = aboveStandardHandles(ends[1]);
  }
  installHandlers();
  SignalsHeld held;
  if (rawInput && tcgetattr(ttyFd, &savedMode) == 0) {
    rawMode = true;
    setRawMode();
  }
}

Geometry size() {
  struct winsize window {};
  if (ttyFd < 0 || ioctl(ttyFd, TIOCGWINSZ, &window) != 0) return {0, 0};
  return {window.ws_col, window.ws_row};
}

void restore() {
  SignalsHeld held;
  giveBack();
}

void end() {
  // Held off for good: the process ends next.
  sigprocmask(SIG_BLOCK, &handledSignals, nullptr);
  giveBack();
}

void noteDrawn() { drawn = 1; }

bool takeRepaintRequest() {
  // A handler sets the flag and leaves a byte together, so a frame without
  // a request costs no more than this look at the flag. A request made
  // after the flag is cleared and before the pipe is emptied is painted by
  // the frame about to be made; its flag only asks for one repaint more.
  if (!repaintRequested) return false;
  repaintRequested = 0;
  char drained[64];
  while (repaintPipe[0] >= 0 && ::read(repaintPipe[0], drained, sizeof drained) > 0) {
  }
  return true;
}

int repaintRequestFd() { return repaintPipe[0]; }

}  // namespace terminal_session

}  // namespace zb::platform
