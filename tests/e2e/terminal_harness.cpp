#include "e2e/terminal_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <utmp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zb::e2e {

namespace {

// ANSI colour numbers back to the PC's colour order.
constexpr std::array<int, 8> pcColourOfAnsiColour{0, 4, 2, 6, 1, 5, 3, 7};

// Fewer bits go in the lead byte than in the six-bit bytes that follow. U+00E9 takes the second
// branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
void appendUtf8(std::uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Follows the shell's convention, so an end by SIGTERM (15) becomes 143. A status that is neither
// an exit nor a death by signal gives -1.
int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Runs in a forked child and does not come back. The pointer arrays borrow the strings' own
// storage, which has to stay alive and unchanged until execve. A non-empty command takes the place
// of the program path, and its first word must be a path, because execve does not search PATH. A
// failed exec ends the child with 127, as in a shell.
[[noreturn]] void execProgram(const std::vector<std::string>& environment,
                              const std::vector<std::string>& arguments,
                              const std::vector<std::string>& command = {}) {
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  std::vector<char*> argv;
  if (command.empty()) argv.push_back(const_cast<char*>(programPath()));
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

// In the stand-in shell: starts the program as a job, in the foreground
// or in the background, tells the harness its process id, does what the
// harness asks of a shell (f: fg, b: bg, t: take the terminal back) and
// ends as the program ends.
[[noreturn]] void runAsJob(const std::vector<std::string>& environment,
                           const std::vector<std::string>& arguments, int programPipe,
                           bool background, int control) {
  // Holds the new process back until its process group, and for a foreground job the terminal too,
  // are in place.
  int go[2];
  if (pipe(go) != 0) _exit(127);
  const pid_t program = fork();
  if (program == 0) {
    ::close(go[1]);
    setpgid(0, 0);
    char ready;
    // Not before it owns the terminal: a background job that sets the
    // terminal's mode is stopped for it.
    if (::read(go[0], &ready, 1) != 1) _exit(127);
    execProgram(environment, arguments);
  }
  ::close(go[0]);
  // Both sides set the group, the child above and the shell here. Whichever runs first, the group
  // exists before tcsetpgrp or kill(-program) needs it.
  setpgid(program, program);
  // Once the program owns the terminal this shell is in the background, where tcsetpgrp would stop
  // it with SIGTTOU. Ignoring the signal before the fork would be wrong: an ignored signal stays
  // ignored across exec, and the program would inherit it.
  std::signal(SIGTTOU, SIG_IGN);
  if (!background) tcsetpgrp(STDIN_FILENO, program);
  // The first write releases the child, the second gives the harness the process id its
  // constructor is blocked on.
  if (::write(go[1], "!", 1) != 1 ||
      ::write(programPipe, &program, sizeof program) != sizeof program) {
    _exit(127);
  }
  ::close(go[1]);
  for (;;) {
    int status = 0;
    // WUNTRACED makes waitpid report stops as well. They are passed over here, so a stopped job
    // keeps its shell, and only a real end is passed on as the shell's own exit code.
    if (waitpid(program, &status, WNOHANG | WUNTRACED) == program && !WIFSTOPPED(status)) {
      _exit(exitCodeOf(status));
    }
    // The 10 ms timeout paces the loop between checks on the program. With control at -1 poll
    // ignores the entry and is simply a pause.
    pollfd request{control, POLLIN, 0};
    if (::poll(&request, 1, 10) <= 0) continue;
    char command = 0;
    if (::read(control, &command, 1) != 1) control = -1;  // the harness is gone: only wait
    // The terminal is handed over before SIGCONT is sent below. In the other order the program
    // could touch the terminal while still in the background and be stopped again.
    if (command == 'f') tcsetpgrp(STDIN_FILENO, program);
    if (command == 't') tcsetpgrp(STDIN_FILENO, getpgrp());
    if (command == 'f' || command == 'b') kill(-program, SIGCONT);
  }
}

// Nothing is inherited from the test process, so its own locale or TERM cannot change a result.
// Extra entries are appended as they are, without replacing a base entry of the same name.
std::vector<std::string> baseEnvironment(const std::string& term,
                                         const std::vector<std::string>& extra) {
  std::vector<std::string> environment{"PATH=/usr/bin:/bin", "TERM=" + term, "LANG=C.UTF-8"};
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

// Reads to the end of the stream instead of asking for a size, which matters for /proc files,
// whose size is reported as 0. A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The process's state letter in /proc (R, S, T for stopped, ...; ? when
// it is gone).
char stateOf(pid_t process) {
  // The state follows the command name, which is in parentheses.
  std::string stat = readFile("/proc/" + std::to_string(process) + "/stat");
  std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

long voluntarySwitchesOf(pid_t process) {
  const std::string status = readFile("/proc/" + std::to_string(process) + "/status");
  constexpr std::string_view field = "voluntary_ctxt_switches:";
  const std::size_t at = status.find(std::string("\n") + std::string(field));
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 1 + field.size());
}

// Asleep (waiting for input), stopped, or ended: the process does nothing
// until something from outside wakes it.
bool atRest(char state) {
  return state == 'S' || state == 'T' || state == 't' || state == 'Z' || state == '?';
}

// Waits until the process has woken since it had `switches` voluntary
// switches and has gone to sleep again (or has ended).
void waitUntilAsleepAgain(pid_t process, long switches) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    const char state = stateOf(process);
    if (state == 'Z' || state == '?') return;
    if (state == 'S' && voluntarySwitchesOf(process) > switches) return;
    ::poll(nullptr, 0, 1);  // looks again in a millisecond
  }
}

// Waits for a redirected run to end and takes what it wrote (the files are
// removed).
RedirectedRun collectRun(pid_t child, const char* outputPath, const char* errorPath) {
  // The files are read after the child has ended, when nothing more can be added by it. Without an
  // error path errorOutput stays empty.
  int status = 0;
  waitpid(child, &status, 0);
  RedirectedRun run;
  run.exitCode = exitCodeOf(status);
  run.output = readFile(outputPath);
  unlink(outputPath);
  if (errorPath != nullptr) {
    run.errorOutput = readFile(errorPath);
    unlink(errorPath);
  }
  return run;
}

}  // namespace

const char* programPath() { return ZEITBOGEN_BINARY; }

EmulatedTerminal::EmulatedTerminal(SessionOptions options) {
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.reportedRows.value_or(options.rows));
  std::vector<std::string> environment = baseEnvironment(options.term, options.extraEnvironment);

  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  int programPipe[2];
  int control[2];
  if (pipe2(programPipe, O_CLOEXEC) != 0 || pipe2(control, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Read before the program can change it.
  tcgetattr(slave, &modeAtStart_);
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    ::close(master_);
    login_tty(slave);  // a new session with the terminal as its controlling terminal
    struct rlimit noCoreDump {0, 0};  // the signal tests end the program by faults
    setrlimit(RLIMIT_CORE, &noCoreDump);
    if (options.stackLimit) {
      struct rlimit stack {};
      getrlimit(RLIMIT_STACK, &stack);
      stack.rlim_cur = *options.stackLimit;
      setrlimit(RLIMIT_STACK, &stack);
    }
    if (options.closeStdout) ::close(STDOUT_FILENO);
    if (options.stdoutFile) {
      int fd = ::open(options.stdoutFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, STDOUT_FILENO);
      ::close(fd);
    }
    if (options.stdinFile) {
      int fd = ::open(options.stdinFile->c_str(), O_RDONLY);
      dup2(fd, STDIN_FILENO);
      ::close(fd);
    }
    if (options.jobControl) {
      ::close(control[1]);
      runAsJob(environment, options.arguments, programPipe[1], options.startInBackground, control[0]);
    }
    execProgram(environment, options.arguments, options.command);
  }
  ::close(slave);
  ::close(programPipe[1]);
  ::close(control[0]);
  shellControl_ = control[1];
  childEnded_ = static_cast<int>(::syscall(SYS_pidfd_open, child_, 0));
  program_ = child_;
  if (options.jobControl && ::read(programPipe[0], &program_, sizeof program_) != sizeof program_) {
    throw std::runtime_error("the stand-in shell did not start the program");
  }
  ::close(programPipe[0]);

  vterm_ = vterm_new(options.rows, options.columns);
  vterm_set_utf8(vterm_, 1);
  eightBit_ = options.eightBit;
  screen_ = vterm_obtain_screen(vterm_);
  callbacks_.settermprop = &EmulatedTerminal::onSetTermProp;
  callbacks_.bell = &EmulatedTerminal::onBell;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
}

EmulatedTerminal::~EmulatedTerminal() {
  if (child_ > 0 && !exitCode_) {
    if (program_ > 0 && program_ != child_) kill(program_, SIGKILL);
    kill(child_, SIGKILL);
    int status;
    waitpid(child_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
  ::close(shellControl_);
  if (childEnded_ >= 0) ::close(childEnded_);
  if (vterm_) vterm_free(vterm_);
}

// libvterm hands back the object given at registration as self. Properties other than the two
// cursor ones are accepted and ignored.
int EmulatedTerminal::onSetTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto* session = static_cast<EmulatedTerminal*>(self);
  if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible_ = value->boolean;
  if (prop == VTERM_PROP_CURSORSHAPE) session->cursorShape_ = value->number;
  return 1;
}

int EmulatedTerminal::onBell(void* self) {
  ++static_cast<EmulatedTerminal*>(self)->bells_;
  return 1;
}

// A write may take only part of the bytes, so the rest is sent in further rounds. Any error but an
// interruption or a full buffer drops the remainder without a report.
void EmulatedTerminal::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Goes straight into the emulator, as if another program had drawn there. The log behind
// received() does not change.
void EmulatedTerminal::scribble(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

void EmulatedTerminal::signal(int signal) { kill(program_, signal); }
char EmulatedTerminal::processState() const { return stateOf(program_); }

long EmulatedTerminal::voluntarySwitches() const { return voluntarySwitchesOf(program_); }

void EmulatedTerminal::scribble() {
  std::string junk = "\x1b[0;31;43m\x1b[H";
  int rows, columns;
  vterm_get_size(vterm_, &rows, &columns);
  // One cell short of the whole screen, 1999 characters on 80 by 25, so that the last cell is not
  // written and nothing scrolls.
  junk += std::string(static_cast<std::size_t>(rows * columns - 1), '#');
  junk += "\x1b[0m\x1b[5;5H";
  scribble(junk);
}

// For input larger than the terminal's buffer. A plain blocking write could deadlock, with the
// program stuck on output nobody reads and so no longer reading its input. Returns true if every
// byte was taken before the deadline; the descriptor's flags are put back either way.
bool EmulatedTerminal::sendWhileReading(std::string_view bytes, std::chrono::milliseconds timeout) {
  const int flags = fcntl(master_, F_GETFL);
  fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!bytes.empty() && std::chrono::steady_clock::now() < deadline) {
    struct pollfd descriptor {master_, POLLIN | POLLOUT, 0};
    if (::poll(&descriptor, 1, 20) < 0 && errno != EINTR) break;
    if ((descriptor.revents & POLLIN) != 0 && !pump(std::chrono::milliseconds(0))) break;
    if ((descriptor.revents & POLLOUT) == 0) continue;
    // Small pieces give the reading side its turn between writes.
    ssize_t written = ::write(master_, bytes.data(), std::min<std::size_t>(bytes.size(), 512));
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  fcntl(master_, F_SETFL, flags);
  return bytes.empty();
}


// Closing the master hangs up the terminal for the program. With outputEnded_ set pump returns at
// once, and master_ at -1 keeps the destructor from closing the descriptor twice.
void EmulatedTerminal::hangUp() {
  ::close(master_);
  master_ = -1;
  outputEnded_ = true;
}

void EmulatedTerminal::suspendOutput() {
  // Through the program's side: flow control stops that side's output.
  const int slave = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
  if (slave < 0 || tcflow(slave, TCOOFF) != 0) throw std::runtime_error("cannot suspend the output");
  // It stays suspended while the program holds the terminal open.
  ::close(slave);
}

void EmulatedTerminal::setTerminalMode(const struct termios& mode) { tcsetattr(master_, TCSANOW, &mode); }

void EmulatedTerminal::bringToForeground() { [[maybe_unused]] auto n = ::write(shellControl_, "f", 1); }
void EmulatedTerminal::continueInBackground() { [[maybe_unused]] auto n = ::write(shellControl_, "b", 1); }
void EmulatedTerminal::shellTakesTheTerminal() { [[maybe_unused]] auto n = ::write(shellControl_, "t", 1); }

// Does at most one poll and one read. True means that more may come, also when nothing arrived in
// time; false means that the output has ended for good.
bool EmulatedTerminal::pump(std::chrono::milliseconds wait) {
  if (outputEnded_) return false;
  struct pollfd descriptor {master_, POLLIN, 0};
  int ready = ::poll(&descriptor, 1, static_cast<int>(wait.count()));
  if (ready <= 0) return true;
  std::array<char, 8192> buffer;
  ssize_t count = ::read(master_, buffer.data(), buffer.size());
  if (count <= 0) {
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    outputEnded_ = true;  // EIO: every holder of the terminal's other side has closed it
    return false;
  }
  bytesReceived_ += static_cast<std::size_t>(count);
  received_.append(buffer.data(), static_cast<std::size_t>(count));
  if (eightBit_) {
    // libvterm has no Latin-1 of its own: each byte is its code point.
    std::string decoded;
    // Byte 0xFC, for example, goes to the emulator as 0xC3 0xBC, while the log above keeps the
    // single byte.
    for (ssize_t i = 0; i < count; ++i) appendUtf8(static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]), decoded);
    vterm_input_write(vterm_, decoded.data(), decoded.size());
  } else {
    vterm_input_write(vterm_, buffer.data(), static_cast<std::size_t>(count));
  }
  return true;
}

// The condition is tested before the deadline, so it is tried at least once even with a timeout of
// zero. After the end of output it gets one last look, and that answer is final.
bool EmulatedTerminal::waitUntil(const std::function<bool()>& condition,
                                std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!pump(std::chrono::milliseconds(20)) && outputEnded_) return condition();
  }
}

// Rows and columns count from 1. With "é" in column 1 and the wanted text in column 2, the
// comparison starts at byte 2. Text after the wanted part does not matter.
bool EmulatedTerminal::waitForText(int row, std::string_view wanted, int column) {
  return waitUntil([&] {
    std::string line = rowText(row);
    // rowText is UTF-8: compare from the column's byte offset.
    std::string prefix = text(row, 1, column - 1);
    return line.compare(prefix.size(), wanted.size(), wanted) == 0;
  });
}

bool EmulatedTerminal::settle(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // At rest before and after a read that brought nothing, and not woken
    // in between: whatever it wrote before has been read (the read's wait
    // covers the moment the terminal takes to pass bytes on).
    const long switches = voluntarySwitches();
    if (!atRest(processState())) {
      if (!pump(std::chrono::milliseconds(1))) return true;
      continue;
    }
    const std::size_t before = bytesReceived_;
    if (!pump(std::chrono::milliseconds(20))) return true;  // it has ended and said everything
    if (bytesReceived_ == before && atRest(processState()) && voluntarySwitches() == switches) {
      return true;
    }
  }
  return false;
}

std::optional<int> EmulatedTerminal::waitForExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exitCode_) {
    int status;
    pid_t done = waitpid(child_, &status, WNOHANG);
    if (done == child_) {
      exitCode_ = exitCodeOf(status);
      break;
    }
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return std::nullopt;
    if (!pump(std::chrono::milliseconds(20))) {
      // Everything said: wait for the end itself (without a pidfd, a kernel
      // before 5.3, look again every few milliseconds).
      pollfd ended{childEnded_, POLLIN, 0};
      const auto wait = childEnded_ >= 0
                            ? std::chrono::duration_cast<std::chrono::milliseconds>(left)
                            : std::chrono::milliseconds(5);
      ::poll(&ended, 1, static_cast<int>(wait.count()) + 1);
    }
  }
  while (pump(std::chrono::milliseconds(50))) {
  }
  return exitCode_;
}

// Positions count from 1, libvterm's from 0. An empty cell becomes a space, which is why a blank
// row of 80 columns compares equal to 80 spaces. A cell may hold a base character with combining
// ones, and these are appended in order.
std::string EmulatedTerminal::text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length; ++c) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
    if (cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      appendUtf8(cell.chars[i], out);
    }
  }
  return out;
}

std::string EmulatedTerminal::rowText(int row) const {
  int rows, columns;
  vterm_get_size(vterm_, &rows, &columns);
  return text(row, 1, columns);
}

std::string EmulatedTerminal::screenDump() const {
  int rows, columns;
  vterm_get_size(vterm_, &rows, &columns);
  std::string dump;
  for (int row = 1; row <= rows; ++row) {
    dump += std::to_string(row) + (row < 10 ? " |" : "|") + rowText(row) + "|\n";
  }
  dump += "cursor " + std::to_string(cursorRow()) + "," + std::to_string(cursorColumn()) +
          (cursorVisible_ ? " visible" : " hidden") + "\n";
  return dump;
}

// Index 11 is split into 3 and the bright bit: the table turns 3 into 6, and adding 8 gives 14. A
// colour that is not indexed gives -1.
int EmulatedTerminal::foreground(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  if (!VTERM_COLOR_IS_INDEXED(&cell.fg)) return -1;
  int index = cell.fg.indexed.idx;
  return pcColourOfAnsiColour[index & 7] + (index >= 8 ? 8 : 0);
}

// Brightness is dropped here, so indexes 3 and 11 both give 6.
int EmulatedTerminal::background(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  if (!VTERM_COLOR_IS_INDEXED(&cell.bg)) return -1;
  return pcColourOfAnsiColour[cell.bg.indexed.idx & 7];
}

int EmulatedTerminal::cursorRow() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int EmulatedTerminal::cursorColumn() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

struct termios EmulatedTerminal::terminalMode() const {
  struct termios mode {};
  // Both sides of a pseudo-terminal share one mode, so the master can still show it after the
  // program has ended. After hangUp the call fails and the mode stays zeroed.
  tcgetattr(master_, &mode);
  return mode;
}

// Presses the key again whenever no exit follows within 100 ms, for at most 100 presses or about
// ten seconds. Useful where a single press might come too early to count.
std::optional<int> pressUntilExit(EmulatedTerminal& session, std::string_view key) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    session.send(key);
    if (std::optional<int> code = session.waitForExit(std::chrono::milliseconds(100))) return code;
  }
  return std::nullopt;
}

// Input and output are files, not pipes, so the child cannot block on the harness and a plain wait
// for its end is enough.
RedirectedRun runRedirected(std::string_view input, std::vector<std::string> extraEnvironment,
                            StandardOutput standardOutput, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& command) {
  char inputPath[] = "/tmp/zeitbogen-input-XXXXXX";
  int inputFd = mkstemp(inputPath);
  if (inputFd < 0 || ::write(inputFd, input.data(), input.size()) < 0) {
    throw std::runtime_error("cannot write the input file");
  }
  ::close(inputFd);
  char outputPath[] = "/tmp/zeitbogen-output-XXXXXX";
  ::close(mkstemp(outputPath));
  char errorPath[] = "/tmp/zeitbogen-error-XXXXXX";
  ::close(mkstemp(errorPath));
  // The read end is closed before the fork. If the child inherited it, the pipe would still have a
  // reader and writes would not fail.
  int brokenPipe[2];
  if (pipe(brokenPipe) != 0) throw std::runtime_error("pipe failed");
  ::close(brokenPipe[0]);  // nobody reads: a write gives EPIPE

  std::vector<std::string> environment = baseEnvironment("xterm-256color", extraEnvironment);
  pid_t child = fork();
  if (child == 0) {
    setsid();  // no controlling terminal: /dev/tty cannot be opened
    dup2(::open(inputPath, O_RDONLY), STDIN_FILENO);
    dup2(::open(errorPath, O_WRONLY | O_TRUNC), STDERR_FILENO);
    switch (standardOutput) {
      case StandardOutput::File:
        dup2(::open(outputPath, O_WRONLY | O_TRUNC), STDOUT_FILENO);
        break;
      case StandardOutput::Full:
        dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
        break;
      case StandardOutput::Closed:
        ::close(STDOUT_FILENO);
        break;
      case StandardOutput::BrokenPipe:
        dup2(brokenPipe[1], STDOUT_FILENO);
        break;
      case StandardOutput::FileSizeLimited: {
        dup2(::open(outputPath, O_WRONLY | O_TRUNC), STDOUT_FILENO);
        // A write crossing byte 64 is cut short there; the next one raises SIGXFSZ and fails with
        // EFBIG. The limit holds for the error file too, where the expected line of 39 bytes still
        // fits.
        struct rlimit limit {64, 64};  // bytes: less than the dialogue's first lines
        setrlimit(RLIMIT_FSIZE, &limit);
        break;
      }
    }
    execProgram(environment, arguments, command);
  }
  ::close(brokenPipe[1]);
  // Where standard output went elsewhere, the output file is still empty and so is run.output.
  RedirectedRun run = collectRun(child, outputPath, errorPath);
  unlink(inputPath);
  return run;
}

RedirectedRun runWithLateNonBlockingInput(const std::vector<std::string>& chunks) {
  std::signal(SIGPIPE, SIG_IGN);  // the program may be gone before the last chunk
  char outputPath[] = "/tmp/zeitbogen-output-XXXXXX";
  ::close(mkstemp(outputPath));
  int input[2];
  if (pipe(input) != 0) throw std::runtime_error("pipe failed");
  // The flag belongs to the pipe's open file, which the program shares.
  fcntl(input[0], F_SETFL, fcntl(input[0], F_GETFL) | O_NONBLOCK);
  std::vector<std::string> environment = baseEnvironment("xterm-256color", {});
  pid_t child = fork();
  long switches = -1;  // a fresh process has gone to sleep once it waits for input
  if (child == 0) {
    setsid();
    ::close(input[1]);
    dup2(input[0], STDIN_FILENO);
    dup2(::open(outputPath, O_WRONLY | O_TRUNC), STDOUT_FILENO);
    execProgram(environment, {});
  }
  ::close(input[0]);
  for (const std::string& chunk : chunks) {
    // The program finds the pipe empty between two chunks: each is written
    // once it has read all before and waits for more.
    waitUntilAsleepAgain(child, switches);
    switches = voluntarySwitchesOf(child);
    if (::write(input[1], chunk.data(), chunk.size()) < 0) break;
  }
  ::close(input[1]);
  return collectRun(child, outputPath, nullptr);
}

}  // namespace zb::e2e
