#include "platform/posix/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/posix/terminal_session.h"

namespace zb::platform {

namespace {

// The locale's character set for the terminal; the locale is asked for its
// character classes only (LC_CTYPE), so that nothing else (the number
// format of printf, the messages) changes.
TerminalCharset charsetOfLocale() {
  std::setlocale(LC_CTYPE, "");
  return TerminalCharset::ofLocale();
}

// A value from the environment, fit to be shown: control bytes as '?'.
std::string printable(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

}  // namespace

TerminalPlatform::TerminalPlatform(const char* const* environment)
    : environment_(environment),
      inputIsTerminal_(isatty(STDIN_FILENO) == 1),
      outputIsTerminal_(isatty(STDOUT_FILENO) == 1),
      output_(DescriptorSink{STDOUT_FILENO}) {
  if (inputIsTerminal_ || outputIsTerminal_) ttyFd_ = terminal_session::open();
  // The character set matters only to a terminal: a redirected run does not
  // even look at the locale.
  if (ttyFd_ >= 0) charset_ = charsetOfLocale();
  if (ttyFd_ >= 0 && inputIsTerminal_) {
    keyboard_ = std::make_unique<Keyboard>(ttyFd_, std::getenv("TERM"), charset_);
  }
}

bool TerminalPlatform::openScreen(Geometry& geometry) {
  if (ttyFd_ < 0) {
    // Neither handle is a terminal: the screen exists in memory only.
    geometry = Geometry{};
    video_.setGeometry(geometry);
    return true;
  }
  const char* term = std::getenv("TERM");
  const TerminalCapabilities capabilities = capabilitiesOfTerminal(term);
  if (!capabilities.cursorAddressing) {
    writeErrorLine("zeitbogen: the terminal (TERM=" + printable(term) +
                   ") cannot move its cursor, which the screen needs");
    return false;
  }
  const Geometry size = terminal_session::size();
  std::optional<Geometry> fitting = geometryForTerminal(size.width, size.height);
  if (!fitting) return false;
  geometry = *fitting;
  video_.setGeometry(geometry);
  measureTerminal(size);
  const std::string typedBefore = terminal_session::begin(inputIsTerminal_, restoreSequenceFor(capabilities));
  if (keyboard_) keyboard_->takeTypedBeforeRawMode(typedBefore);
  screenShown_ = true;
  // A line feed only moves down while the terminal does not post-process
  // output (raw mode turns that off; it stays on when only standard output
  // is the terminal).
  struct termios mode {};
  const bool postProcessed = tcgetattr(ttyFd_, &mode) != 0 || (mode.c_oflag & OPOST) != 0;
  renderer_ = Renderer(capabilities, !postProcessed, &charset_);
  return true;
}

void TerminalPlatform::measureTerminal(Geometry size) {
  // A terminal that does not tell its size gets the screen's.
  terminalSize_ = size.width > 0 && size.height > 0 ? size : video_.geometry();
}

void TerminalPlatform::presentFrame(bool last) {
  if (!screenShown_) return;
  if (terminal_session::takeRepaintRequest()) {
    measureTerminal(terminal_session::size());  // a resize, or whatever happened while stopped
    renderer_.invalidate();
  }
  frame_.clear();
  if (bellPending_) {
    frame_ += '\a';
    bellPending_ = false;
  }
  renderer_.render(video_, cursor_, terminalSize_, frame_, last);
  video_.takeScrolls();
  if (frame_.empty()) return;
  terminal_session::noteDrawn();
  if (!writeAllTo(ttyFd_, frame_.data(), frame_.size())) terminalGone();
}

bool TerminalPlatform::waitForInput(std::optional<int> timeoutMilliseconds) {
  if (!waitUntilReadable(ttyFd_, timeoutMilliseconds)) return false;
  if (!keyboard_->readAvailable()) terminalGone();
  return true;
}

bool TerminalPlatform::waitUntilReadable(int fd, std::optional<int> timeoutMilliseconds) {
  for (;;) {
    std::array<pollfd, 2> descriptors{{{fd, POLLIN, 0}, {terminal_session::repaintRequestFd(), POLLIN, 0}}};
    const int ready = ::poll(descriptors.data(), descriptors.size(), timeoutMilliseconds.value_or(-1));
    if (ready < 0 && errno != EINTR) terminalGone();
    if (ready < 0 || descriptors[1].revents != 0) {
      presentFrame();  // a resize or a resume asks for a full repaint
      continue;
    }
    return ready > 0;
  }
}

bool TerminalPlatform::keyWaiting() {
  if (!keyboard_) return false;
  if (peeked_) return true;
  if (!keyboard_->readAvailable()) terminalGone();
  peeked_ = keyboard_->nextKey(false);
  return peeked_.has_value();
}

PcKey TerminalPlatform::readKey() {
  if (!keyboard_) terminalGone();
  for (;;) {
    if (peeked_) {
      PcKey key = *peeked_;
      peeked_.reset();
      return key;
    }
    if (!keyboard_->readAvailable()) terminalGone();
    if (std::optional<PcKey> key = keyboard_->nextKey(false)) return *key;
    // Keys typed ahead are taken without a frame; before a wait the person
    // sees everything.
    presentFrame();
    if (!waitForInput(keyboard_->pendingWaitMilliseconds())) {
      if (std::optional<PcKey> key = keyboard_->nextKey(true)) return *key;
    }
  }
}

void TerminalPlatform::discardTypeAhead() {
  if (!keyboard_) return;
  peeked_.reset();
  keyboard_->discard();
}

void TerminalPlatform::waitForAnyKey() {
  if (!keyboard_) return;
  presentFrame();
  for (;;) {
    if (!keyboard_->readAvailable()) terminalGone();
    if (keyboard_->nextAnyKey(false)) return;
    if (!waitForInput(keyboard_->pendingWaitMilliseconds()) && keyboard_->nextAnyKey(true)) return;
  }
}

int TerminalPlatform::readInputByte() {
  presentFrame();  // the reader may wait for a person who should see the screen
  // Meanwhile the screen is kept up to date on the terminal.
  if (screenShown_) waitUntilReadable(STDIN_FILENO, std::nullopt);
  return readStandardInputByte();
}

void TerminalPlatform::writeErrorLine(std::string_view line) {
  if (!screenShown_) {
    // Nothing paints over it: said now, as a script's tools say theirs.
    const std::string whole = std::string(line) + '\n';
    writeAllTo(STDERR_FILENO, whole.data(), whole.size());
    return;
  }
  // Kept until the end: written now, it would be painted over by the last
  // frame and never seen.
  errorLines_ += line;
  errorLines_ += '\n';
}

void TerminalPlatform::pause(std::chrono::milliseconds duration) {
  presentFrame();
  std::this_thread::sleep_for(duration);
}

void TerminalPlatform::exitProcess(int code) {
  presentFrame(true);
  endRun();
  _exit(code);
}

void TerminalPlatform::terminalGone() {
  endRun();
  // The terminal went away (a closed window, a lost connection): the end
  // its hang-up signal would have made, whichever of the two came first.
  _exit(128 + SIGHUP);
}

void TerminalPlatform::endRun() {
  // Flushed while a signal can still end the process: a reader that never
  // reads must not make it unkillable.
  output_.flush();
  giveBackUnreadInput();
  terminal_session::end();
  if (errorLines_.empty()) return;
  // On the terminal the lines start on a row of their own, below what the
  // program left there; the terminal's own mode makes the line ends.
  if (screenShown_ && isatty(STDERR_FILENO) == 1 && cursor_.column > 1) writeAllTo(STDERR_FILENO, "\n", 1);
  writeAllTo(STDERR_FILENO, errorLines_.data(), errorLines_.size());
}

}  // namespace zb::platform
