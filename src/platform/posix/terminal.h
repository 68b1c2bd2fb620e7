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

namespace zb::platform {

class TerminalPlatform final : public Platform {
 public:
  explicit TerminalPlatform(const char* const* environment);

  bool inputIsTerminal() const override { return inputIsTerminal_; }
  bool outputIsTerminal() const override { return outputIsTerminal_; }
  const char* const* environment() const override { return environment_; }

  bool openScreen(Geometry& geometry) override;
  VideoMemory& video() override { return video_; }
  void setCursor(const CursorState& cursor) override { cursor_ = cursor; }
  void bell() override { bellPending_ = true; }

  bool keyWaiting() override;
  PcKey readKey() override;
  void discardTypeAhead() override;
  void waitForAnyKey() override;

  int readInputByte() override;
  bool writeOutput(std::span<const std::uint8_t> bytes) override { return output_.write(bytes); }
  bool flushOutput() override { return output_.flush(); }
  std::string outputFailure() const override { return output_.failure(); }
  void writeErrorLine(std::string_view line) override;
  bool openFile(std::string_view name, std::string& failure) override { return file_.open(name, failure); }
  long readFileBlock(std::span<std::uint8_t> buffer, std::string& failure) override {
    return file_.read(buffer, failure);
  }

  void pause(std::chrono::milliseconds duration) override;
  [[noreturn]] void exitProcess(int code) override;

 private:
  // Shows what changed since the last time, in one write. The last frame
  // leaves the cursor's shape and visibility to the restore that follows.
  void presentFrame(bool last = false);
  // The terminal's size, which clips what is drawn; asked again only when
  // the terminal says it changed.
  void measureTerminal(Geometry size);
  // Waits until the terminal has sent something or a partial key sequence
  // times out; handles repaint requests meanwhile. False on a time-out.
  bool waitForInput(std::optional<int> timeoutMilliseconds);
  // Waits until fd is readable (true) or the time runs out (false),
  // repainting whenever the terminal asks for it meanwhile.
  bool waitUntilReadable(int fd, std::optional<int> timeoutMilliseconds);
  [[noreturn]] void terminalGone();
  // Gives back the terminal and says what is still to be said, just
  // before the process ends.
  void endRun();

  const char* const* environment_;
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  int ttyFd_ = -1;
  bool screenShown_ = false;
  TerminalCharset charset_;  // UTF-8 unless the locale names another
  std::unique_ptr<Keyboard> keyboard_;
  std::string errorLines_;  // for standard error at the end
  std::optional<PcKey> peeked_;  // a key keyWaiting() has already decoded
  VideoMemory video_;
  CursorState cursor_;
  bool bellPending_ = false;
  Geometry terminalSize_;
  Renderer renderer_;
  std::string frame_;
  OutputBuffer<DescriptorSink> output_;
  InputFile file_;
};

}  // namespace zb::platform
