// The one interface through which the console run time reaches the outside
// world: the text screen's cells and cursor, the keyboard, standard input
// and output, the bell, pauses and the end of the process.
//
// Implementations: a terminal on a POSIX system (posix/terminal.h), the
// Windows console (windows/console_platform.h), a web page
// (web/web_platform.h), and an in-memory fake for the tests
// (tests/support/fake_platform.h). What they all do around a frame is
// written here once; each says only how it shows a frame, reads keys and
// waits (the protected part).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/frame.h"

namespace zb::platform {

// A key as the PC keyboard reports it: its character byte, or 0 and the
// scan code of an extended key (0 and 0 for Ctrl-Break). Every platform
// delivers these; what a key means is the console's business.
struct PcKey {
  std::uint8_t characterByte = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

constexpr PcKey byteKey(std::uint8_t c) { return {c, 0}; }
constexpr PcKey scanKey(std::uint8_t scanCode) { return {0, scanCode}; }

// A typed character that code page 437 does not hold has no character byte
// to give: it arrives as this scan code, which no PC key sends.
inline constexpr std::uint8_t characterOutsideCodePageScanCode = 0xFF;
inline constexpr PcKey characterOutsideCodePage = scanKey(characterOutsideCodePageScanCode);

// PC scan codes of the extended keys (character byte 0), by name.
namespace scan {
inline constexpr std::uint8_t ctrl2 = 0x03, shiftTab = 0x0F;
inline constexpr std::uint8_t altQ = 0x10, altP = 0x19, altA = 0x1E, altL = 0x26, altZ = 0x2C,
                              altM = 0x32;
inline constexpr std::uint8_t f1 = 0x3B, f10 = 0x44, f11 = 0x85, f12 = 0x86;
inline constexpr std::uint8_t home = 0x47, up = 0x48, pageUp = 0x49, left = 0x4B, right = 0x4D,
                              end = 0x4F, down = 0x50, pageDown = 0x51, insert = 0x52,
                              del = 0x53;
inline constexpr std::uint8_t shiftF1 = 0x54, ctrlF1 = 0x5E, altF1 = 0x68, altF10 = 0x71;
inline constexpr std::uint8_t ctrlPrintScreen = 0x72, ctrlLeft = 0x73, ctrlRight = 0x74,
                              ctrlEnd = 0x75, ctrlPageDown = 0x76, ctrlHome = 0x77;
inline constexpr std::uint8_t alt1 = 0x78, altEquals = 0x83, ctrlPageUp = 0x84;
inline constexpr std::uint8_t shiftF11 = 0x87, ctrlF11 = 0x89, altF11 = 0x8B, altF12 = 0x8C;
inline constexpr std::uint8_t characterOutsideCodePage = characterOutsideCodePageScanCode;
}  // namespace scan

class Platform {
 public:
  virtual ~Platform() = default;

  // -- Standard handles ------------------------------------------------------
  virtual bool inputIsTerminal() const = 0;
  virtual bool outputIsTerminal() const = 0;
  // The environment block, "NAME=value" entries ending in nullptr.
  virtual const char* const* environment() const = 0;

  // -- Screen: changes show at the next point a person could see them (a key
  // wait, a pause, the end) ---------------------------------------------------
  // The text mode for the screen; false when the terminal cannot hold one.
  virtual bool openScreen(Geometry& geometry) = 0;
  VideoMemory& video() { return frame_.video(); }
  // Both go into the frame; virtual for a platform that watches every call
  // (the tests' fake records them).
  virtual void setCursor(const CursorState& cursor) { frame_.setCursor(cursor); }
  virtual void bell() { frame_.ringBell(); }

  // -- Keyboard (keys typed ahead are taken without a frame) -----------------
  // True when a key has already been typed.
  virtual bool keyWaiting() = 0;
  // The next key a PC keyboard has (a terminal's reports and keys no PC
  // keyboard has are skipped).
  PcKey readKey();
  // Drops every key typed so far.
  virtual void discardTypeAhead() = 0;
  // Any one key, without echo, once the frame is shown.
  void waitForAnyKey();

  // -- Standard input and output ---------------------------------------------
  // The next byte of standard input, or -1 at its end.
  int readInputByte();
  // Buffered write to standard output; false once a write has failed.
  virtual bool writeOutput(std::span<const std::uint8_t> bytes) = 0;
  // Sends what is buffered; false once a write has failed.
  virtual bool flushOutput() = 0;
  // Why the failed write failed (strerror text).
  virtual std::string outputFailure() const = 0;
  // One line to standard error, said after the screen's last frame.
  void writeErrorLine(std::string_view line) { frame_.addErrorLine(line); }

  // -- Process ---------------------------------------------------------------
  void pause(std::chrono::milliseconds duration);
  // Shows the screen a last time, gives back the terminal and ends.
  [[noreturn]] void exitProcess(int code);

 protected:
  // Shows frame_ on the device, if it is there; last: the device is given
  // back next, which sets the cursor's shape and visibility itself.
  virtual void showFrame(bool last) = 0;
  // A key typed already, taken without a wait; waitRanOut: the wait before
  // ran out, so a key begun (a lone Esc) is complete as it is.
  virtual std::optional<PcKey> typedKey(bool waitRanOut) = 0;
  // Takes whatever was typed, any key at all; true when there was one.
  virtual bool anyKeyTyped(bool waitRanOut) = 0;
  // Waits until something is typed, keeping the screen up to date meanwhile
  // (a resized window); false when the wait for the rest of a key ran out.
  virtual bool waitForTyping() = 0;
  // The next byte of standard input, keeping the screen up to date while
  // it waits.
  virtual int nextInputByte() = 0;
  virtual void sleep(std::chrono::milliseconds duration) = 0;
  // Gives back the device, says frame_'s error lines and ends the process.
  [[noreturn]] virtual void end(int code) = 0;

  // Opens frame_ in the text mode a window of this size holds (false when
  // it holds none), or with no window in memory only, in the default mode.
  bool openFrame(std::optional<Geometry> window, Geometry& geometry);

  Frame frame_;
};

}  // namespace zb::platform
