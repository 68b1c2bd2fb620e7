// The in-memory platform: cells, cursor, bytes written, scripted keys and
// input bytes. The end of the process becomes a ProcessExit exception.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zb::testing {

struct ProcessExit {
  int code;
};

class FakePlatform : public platform::Platform {
 public:
  FakePlatform();

  // -- What the test sets up -------------------------------------------------
  bool stdinTerminal = true;
  bool stdoutTerminal = true;
  platform::Geometry terminalSize{80, 25};
  bool screenFits = true;
  std::vector<std::string> environmentEntries;
  std::deque<platform::PcKey> keys;    // keys to be typed, in order
  std::deque<std::uint8_t> inputBytes;      // standard input
  bool failWrites = false;                  // standard output fails (EPIPE)
  // Keys read before this many readKey calls count as already typed:
  // keyWaiting() reports true only for keys at index < typedAhead.
  std::size_t typedAhead = static_cast<std::size_t>(-1);
  // Called at every key read, before the key is taken (for invariants).
  std::function<void()> onReadKey;

  void typeText(std::string_view text);

  // -- What the test reads back ----------------------------------------------
  std::string output;       // bytes written to standard output
  std::string errorOutput;  // lines written to standard error
  int bells = 0;
  int keyReads = 0;
  int anyKeyWaits = 0;
  int discards = 0;
  platform::CursorState cursor;
  std::vector<platform::CursorState> cursorHistory;
  std::optional<int> exitCode;

  // The row's characters (code page 437 bytes), trailing blanks included.
  std::string rowText(int row) const;
  std::uint8_t attributeAt(int row, int column) const;

  // -- Platform --------------------------------------------------------------
  bool inputIsTerminal() const override { return stdinTerminal; }
  bool outputIsTerminal() const override { return stdoutTerminal; }
  const char* const* environment() const override;
  bool openScreen(platform::Geometry& geometry) override;
  void setCursor(const platform::CursorState& state) override;
  void bell() override;
  bool keyWaiting() override;
  void discardTypeAhead() override;
  bool writeOutput(std::span<const std::uint8_t> bytes) override;
  bool flushOutput() override { return !failWrites; }
  std::string outputFailure() const override { return "Broken pipe"; }

 private:
  // Nothing to show: the cells are the screen.
  void showFrame(bool) override {}
  std::optional<platform::PcKey> typedKey(bool) override;
  bool anyKeyTyped(bool) override;
  // Every key is typed already: the fake never waits.
  bool waitForTyping() override { return true; }
  int nextInputByte() override;
  void sleep(std::chrono::milliseconds) override {}
  [[noreturn]] void end(int code) override;

  mutable std::vector<const char*> environmentPointers_;
};

}  // namespace zb::testing
