#include "platform/posix/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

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

// The signal handlers run on a stack of their own: a fault from a stack
// that has run out must still give the terminal back.
alignas(16) std::array<char, 64 * 1024> handlerStack;

// How long giving the terminal back may wait for a terminal whose output
// is suspended (XOFF, Scroll Lock, a stalled emulator) before it gives up
// the bytes still to be sent.
constexpr long restoreWaitNanoseconds = 1'000'000'000;

// Signals that end the run with exit code 128 + n once the terminal is back.
constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The most bytes typed before raw mode that are read as typed then.
constexpr int maxTypedAhead = 1024;

// The stops that can be caught: each gives the terminal back first.
constexpr int stopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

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

// Whether this process's group is the terminal's foreground job: only
// that job may set the terminal's mode. A terminal without job control
// (not the controlling terminal, no foreground group) is always ours.
bool inForeground() {
  const pid_t owner = tcgetpgrp(ttyFd);
  return owner <= 0 || owner == getpgrp();
}

long nanosecondsSince(const struct timespec& start) {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1'000'000'000L + (now.tv_nsec - start.tv_nsec);
}

// Writes the bytes unless the terminal holds them back longer than the
// restore may wait. Without blocking, so that a signal handler that ends
// the process cannot hang in it.
void writeWithin(std::string_view bytes, const struct timespec& start) {
  const int flags = fcntl(ttyFd, F_GETFL);
  if (flags < 0) return;
  fcntl(ttyFd, F_SETFL, flags | O_NONBLOCK);
  for (std::string_view rest = bytes; !rest.empty();) {
    const ssize_t written = ::write(ttyFd, rest.data(), rest.size());
    if (written > 0) {
      rest.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) break;
    const long left = restoreWaitNanoseconds - nanosecondsSince(start);
    if (left <= 0) break;  // given up: the mode matters more than the colours
    pollfd request{ttyFd, POLLOUT, 0};
    ::poll(&request, 1, static_cast<int>(left / 1'000'000 + 1));
  }
  // The descriptor may share its flags with the shell's (a duplicate of a
  // standard handle).
  fcntl(ttyFd, F_SETFL, flags);
}

// The terminal as the program found it, as far as it is this job's to
// give: the mode only from the foreground, the colours and cursor also
// from the background where the terminal lets a background job write.
// Runs with the handled signals held off (in a handler they are blocked
// already): a signal taken half-way would find the work marked done and
// leave the terminal raw. Waits at most about a second for a terminal
// whose output is suspended; the mode is set back all the same.
void giveBack() {
  if (restored || ttyFd < 0) return;
  const bool foreground = inForeground();
  struct termios now {};
  const bool backgroundMayWrite = tcgetattr(ttyFd, &now) == 0 && (now.c_lflag & TOSTOP) == 0;
  struct timespec start {};
  clock_gettime(CLOCK_MONOTONIC, &start);
  if (drawn && (foreground || backgroundMayWrite)) writeWithin({giveBackBytes, giveBackLength}, start);
  // At once, not after the output has drained: a suspended terminal would
  // keep the mode raw for as long as it is suspended. Nothing the mode
  // changes applies to bytes already written.
  if (rawMode && foreground) tcsetattr(ttyFd, TCSANOW, &savedMode);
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
// its mode and its content. Continued in the background (`bg`), the job
// stops again until it is brought to the foreground, as the terminal would
// stop it at its first access.
void takeBack() {
  requestRepaint();
  if (!inForeground()) {
    if (rawMode) raise(SIGTTOU);  // taken once this handler returns
    return;
  }
  if (rawMode) setRawMode();
  restored = 0;
}

void setAction(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_mask = handledSignals;
  action.sa_flags = flags | SA_ONSTACK;
  action.sa_handler = handler;
  sigaction(signal, &action, nullptr);
}

void onEndingSignal(int signal) {
  giveBack();
  // What was read ahead of a redirected file stays for the next reader.
  giveBackUnreadInput();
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
  giveBackUnreadInput();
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
// outside must not leave the shell a raw terminal; nor may the stops a
// terminal sends a background job that reads it or sets its mode.
void onStopSignal(int signal) {
  const int savedErrno = errno;
  giveBack();
  raiseWithDefaultAction(signal);
  // Here after SIGCONT, or at once where the system refuses the stop (a
  // process group with no shell to continue it is never stopped).
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  setAction(signal, onStopSignal);
  // After a resume the SIGCONT handler, held off until this one returns,
  // takes the terminal back; after a refused stop nothing else will.
  sigset_t pending;
  sigpending(&pending);
  if (sigismember(&pending, SIGCONT) == 0 && inForeground()) takeBack();
  errno = savedErrno;
}

void installHandlers() {
  sigemptyset(&handledSignals);
  for (int signal : endingSignals) sigaddset(&handledSignals, signal);
  for (int signal : fatalSignals) sigaddset(&handledSignals, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&handledSignals, signal);
  for (int signal : stopSignals) sigaddset(&handledSignals, signal);
  for (int signal : {SIGWINCH, SIGCONT}) sigaddset(&handledSignals, signal);

  stack_t stack{};
  stack.ss_sp = handlerStack.data();
  stack.ss_size = handlerStack.size();
  sigaltstack(&stack, nullptr);

  for (int signal : endingSignals) setAction(signal, onEndingSignal);
  for (int signal : fatalSignals) setAction(signal, onFatalSignal);
  // Real-time signals end a process too when nobody handles them.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) setAction(signal, onFatalSignal);
  setAction(SIGWINCH, onResize, SA_RESTART);
  setAction(SIGCONT, onContinue, SA_RESTART);
  for (int signal : stopSignals) setAction(signal, onStopSignal);
}

// The keys typed before raw mode was set, which the terminal still holds:
// its line discipline has turned each ENTER into a line feed (ICRNL), and
// in the canonical mode a line feed ends a line like ENTER. In raw mode
// they are read as the keys they were typed as.
std::string typedBeforeRawMode() {
  int queued = 0;
  if (ioctl(ttyFd, FIONREAD, &queued) != 0 || queued <= 0) return {};
  // More than a person types ahead stays queued, read as it comes.
  std::string typed(static_cast<std::size_t>(std::min(queued, maxTypedAhead)), '\0');
  const ssize_t count = ::read(ttyFd, typed.data(), typed.size());
  typed.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  if ((savedMode.c_iflag & ICRNL) != 0 || (savedMode.c_lflag & ICANON) != 0) {
    std::replace(typed.begin(), typed.end(), '\n', '\r');
  }
  return typed;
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

std::string begin(bool rawInput, std::string_view giveBack) {
  if (ttyFd < 0) return {};
  giveBackLength = std::min(giveBack.size(), sizeof giveBackBytes);
  std::copy_n(giveBack.data(), giveBackLength, giveBackBytes);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    repaintPipe[0] = aboveStandardHandles(ends[0]);
    repaintPipe[1] = aboveStandardHandles(ends[1]);
  }
  // A job started in the background (`zeitbogen &`) waits, stopped, until
  // it is brought to the foreground, and only then reads the mode to give
  // back: asked to drain, the terminal stops a background job (SIGTTOU, its
  // default action still) and lets it go on from the foreground.
  if (rawInput && !inForeground()) tcdrain(ttyFd);
  installHandlers();
  SignalsHeld held;
  // Still in the background (a process group that no shell can bring to
  // the foreground), the job never takes the terminal.
  if (!rawInput || !inForeground() || tcgetattr(ttyFd, &savedMode) != 0) return {};
  rawMode = true;
  setRawMode();
  return typedBeforeRawMode();
}

Geometry size() {
  struct winsize window {};
  if (ttyFd < 0 || ioctl(ttyFd, TIOCGWINSZ, &window) != 0) return {0, 0};
  return {window.ws_col, window.ws_row};
}

void end() {
  // Held off for good: the process ends next.
  sigprocmask(SIG_BLOCK, &handledSignals, nullptr);
  giveBack();
  // What is still written to a suspended terminal (the error lines) can
  // be ended by a signal again: its handler has nothing left to give back.
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : endingSignals) sigaddset(&ending, signal);
  sigprocmask(SIG_UNBLOCK, &ending, nullptr);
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
