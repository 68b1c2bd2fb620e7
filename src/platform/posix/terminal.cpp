#include "platform/posix/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <thread>
#include <utility>

#include "platform/posix/terminal_session.h"
#include "platform/shown_text.h"

namespace zb::platform {

namespace {

// The locale's character set for the terminal; the locale is asked for its
// character classes only (LC_CTYPE), so that nothing else (the number
// format of printf, the messages) changes.
TerminalCharset charsetOfLocale() {
  std::setlocale(LC_CTYPE, "");
  return TerminalCharset::ofLocale();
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
  if (ttyFd_ >= 0) {
    charset_ = charsetOfLocale();
    terminfo_ = TerminfoEntry(std::getenv("TERM"));
  }
  if (ttyFd_ >= 0 && inputIsTerminal_) {
    keyboard_ = std::make_unique<Keyboard>(ttyFd_, terminfo_, charset_);
  }
}

bool TerminalPlatform::openScreen(Geometry& geometry) {
  // Neither handle a terminal: the screen exists in memory only.
  if (ttyFd_ < 0) return openFrame(std::nullopt, geometry);
  const TerminalCapabilities capabilities = capabilitiesOfTerminal(terminfo_);
  if (!capabilities.cursorAddressing) {
    writeErrorLine("zeitbogen: the terminal (TERM=" + shownText(terminfo_.type()) +
                   ") cannot move its cursor, which the screen needs");
    return false;
  }
  const Geometry size = terminal_session::size();
  if (!openFrame(size, geometry)) return false;
  measureTerminal(size);
  const std::string typedBefore = terminal_session::begin(inputIsTerminal_, restoreSequenceFor(capabilities));
  if (keyboard_) keyboard_->takeTypedBeforeRawMode(typedBefore);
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
  terminalSize_ = size.width > 0 && size.height > 0 ? size : frame_.video().geometry();
}

void TerminalPlatform::showFrame(bool last) {
  if (!frame_.shown()) return;
  if (terminal_session::takeRepaintRequest()) {
    measureTerminal(terminal_session::size());  // a resize, or whatever happened while stopped
    renderer_.invalidate();
  }
  frameBytes_.clear();
  if (frame_.takeBell()) frameBytes_ += '\a';
  // The last frame leaves the cursor's shape and visibility to the restore
  // that follows.
  renderer_.render(frame_.video(), frame_.cursor(), terminalSize_, frameBytes_, last);
  frame_.video().takeScrolls();
  if (frameBytes_.empty()) return;
  terminal_session::noteDrawn();
  if (!writeAllTo(ttyFd_, frameBytes_.data(), frameBytes_.size())) terminalGone();
}

bool TerminalPlatform::waitForInput(std::optional<int> timeoutMilliseconds) {
  if (!waitUntilReadable(ttyFd_, timeoutMilliseconds)) return false;
  if (!keyboard_->readAvailable()) terminalGone();
  return true;
}

bool TerminalPlatform::waitUntilReadable(int fd, std::optional<int> timeoutMilliseconds) {
  // The time-out is a deadline: however many repaints come between, a lone
  // Esc is taken when its moment has passed.
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  if (timeoutMilliseconds) deadline = Clock::now() + std::chrono::milliseconds(*timeoutMilliseconds);
  for (;;) {
    int wait = -1;
    if (deadline) {
      wait = static_cast<int>(std::max<std::int64_t>(
          0, std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count()));
    }
    std::array<pollfd, 2> descriptors{{{fd, POLLIN, 0}, {terminal_session::repaintRequestFd(), POLLIN, 0}}};
    const int ready = ::poll(descriptors.data(), descriptors.size(), wait);
    if (ready < 0 && errno != EINTR) terminalGone();
    if (ready < 0 || descriptors[1].revents != 0) {
      showFrame(false);  // a resize or a resume asks for a full repaint
      if (!deadline || Clock::now() < *deadline) continue;
      return descriptors[0].revents != 0;
    }
    return ready > 0;
  }
}

bool TerminalPlatform::keyWaiting() {
  if (!keyboard_) return false;
  if (!peeked_) peeked_ = typedKey(false);
  return peeked_.has_value();
}

std::optional<PcKey> TerminalPlatform::typedKey(bool waitRanOut) {
  if (!keyboard_) terminalGone();
  if (peeked_) return std::exchange(peeked_, std::nullopt);
  if (waitRanOut) {
    if (std::optional<PcKey> key = keyboard_->nextKey(true)) return key;
  }
  if (!keyboard_->readAvailable()) terminalGone();
  return keyboard_->nextKey(false);
}

bool TerminalPlatform::anyKeyTyped(bool waitRanOut) {
  if (!keyboard_) return true;
  if (waitRanOut && keyboard_->nextAnyKey(true)) return true;
  if (!keyboard_->readAvailable()) terminalGone();
  return keyboard_->nextAnyKey(false);
}

bool TerminalPlatform::waitForTyping() { return waitForInput(keyboard_->pendingWaitMilliseconds()); }

void TerminalPlatform::discardTypeAhead() {
  if (!keyboard_) return;
  peeked_.reset();
  keyboard_->discard();
}

int TerminalPlatform::nextInputByte() {
  // Meanwhile the screen is kept up to date on the terminal.
  if (frame_.shown()) waitUntilReadable(STDIN_FILENO, std::nullopt);
  return readStandardInputByte();
}

void TerminalPlatform::sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void TerminalPlatform::terminalGone() {
  // The terminal went away (a closed window, a lost connection): the end
  // its hang-up signal would have made, whichever of the two came first.
  end(128 + SIGHUP);
}

void TerminalPlatform::end(int code) {
  // Flushed while a signal can still end the process: a reader that never
  // reads must not make it unkillable.
  output_.flush();
  giveBackUnreadInput();
  terminal_session::end();
  // The terminal's own mode makes the line ends now.
  const std::string errorText = frame_.errorText("\n", isatty(STDERR_FILENO) == 1);
  if (!errorText.empty()) writeAllTo(STDERR_FILENO, errorText.data(), errorText.size());
  _exit(code);
}

}  // namespace zb::platform
