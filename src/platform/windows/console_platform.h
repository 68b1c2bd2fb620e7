// The platform on Windows: the screen in the console's window when standard
// input or output is the console, keys from the console's key events, the
// standard handles read and written raw, the process.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/standard_handles.h"

namespace zb::platform {

class ConsolePlatform final : public Platform {
 public:
  ConsolePlatform();

  bool inputIsTerminal() const override { return inputIsConsole_; }
  bool outputIsTerminal() const override { return outputIsConsole_; }
  const char* const* environment() const override { return environment_.data(); }

  bool openScreen(Geometry& geometry) override;
  bool keyWaiting() override;
  void discardTypeAhead() override;

  bool writeOutput(std::span<const std::uint8_t> bytes) override { return output_.write(bytes); }
  bool flushOutput() override { return output_.flush(); }
  std::string outputFailure() const override { return output_.failure(); }

 private:
  // Shows what changed since the last time.
  void showFrame(bool last) override;
  std::optional<PcKey> typedKey(bool waitRanOut) override;
  bool anyKeyTyped(bool waitRanOut) override;
  // Waits until the console has an event or a break came as a console
  // event; a window changed by the events taken before is painted first.
  bool waitForTyping() override;
  int nextInputByte() override;
  void sleep(std::chrono::milliseconds duration) override;
  // Gives back the console, then says the error lines (where the person can
  // read them, after the last frame) and ends the process.
  [[noreturn]] void end(int code) override;

  // Notes a window size event waiting in the console's input before a
  // frame that no key read comes before (a pause, the end, a read of
  // standard input), without taking the keys.
  void noteWindowEvents();
  // Takes every event the console has waiting: keys into keys_, key
  // presses counted, a changed window noted for a repaint.
  void takeEvents();
  [[noreturn]] void consoleGone();

  std::vector<std::string> environmentEntries_;
  std::vector<const char*> environment_;
  HANDLE input_;
  HANDLE standardOutput_;
  HANDLE standardError_;
  bool inputIsConsole_;
  bool outputIsConsole_;
  std::optional<ConsoleScreen> screen_;
  bool windowChanged_ = false;  // since the last frame
  std::deque<PcKey> keys_;
  unsigned keyPresses_ = 0;
  OutputBuffer<HandleSink> output_;
};

}  // namespace zb::platform
