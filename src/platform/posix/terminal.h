// The real platform: the screen on the controlling terminal when standard
// input or output is one, keys through the keyboard decoder, the standard
// handles, the process.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/posix/keyboard.h"
#include "platform/platform.h"
#include "platform/posix/renderer.h"
#include "platform/posix/standard_streams.h"
#include "platform/posix/terminal_charset.h"
#include "platform/posix/terminfo_entry.h"

namespace zb::platform {

class TerminalPlatform final : public Platform {
 public:
  explicit TerminalPlatform(const char* const* environment);

  bool inputIsTerminal() const override { return inputIsTerminal_; }
  bool outputIsTerminal() const override { return outputIsTerminal_; }
  const char* const* environment() const override { return environment_; }

  bool openScreen(Geometry& geometry) override;
  bool keyWaiting() override;
  void discardTypeAhead() override;

  bool writeOutput(std::span<const std::uint8_t> bytes) override { return output_.write(bytes); }
  bool flushOutput() override { return output_.flush(); }
  std::string outputFailure() const override { return output_.failure(); }

 private:
  // Shows what changed since the last time, in one write.
  void showFrame(bool last) override;
  std::optional<PcKey> typedKey(bool waitRanOut) override;
  bool anyKeyTyped(bool waitRanOut) override;
  bool waitForTyping() override;
  int nextInputByte() override;
  void sleep(std::chrono::milliseconds duration) override;
  // Gives back the terminal and says what is still to be said.
  [[noreturn]] void end(int code) override;

  // The terminal's size, which clips what is drawn; asked again only when
  // the terminal says it changed.
  void measureTerminal(Geometry size);
  // Waits until the terminal has sent something or a partial key sequence
  // times out; handles repaint requests meanwhile. False on a time-out.
  bool waitForInput(std::optional<int> timeoutMilliseconds);
  // Waits until fd is readable (true) or the time, counted from the call,
  // runs out (false), repainting whenever the terminal asks for it
  // meanwhile.
  bool waitUntilReadable(int fd, std::optional<int> timeoutMilliseconds);
  [[noreturn]] void terminalGone();

  const char* const* environment_;
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  int ttyFd_ = -1;
  TerminalCharset charset_;  // UTF-8 unless the locale names another
  TerminfoEntry terminfo_;   // read once, for the screen and the keys
  std::unique_ptr<Keyboard> keyboard_;
  std::optional<PcKey> peeked_;  // a key keyWaiting() has already decoded
  Geometry terminalSize_;
  Renderer renderer_;
  std::string frameBytes_;
  OutputBuffer<DescriptorSink> output_;
};

}  // namespace zb::platform
