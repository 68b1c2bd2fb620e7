// The one interface through which the console run time reaches the outside
// world: the text screen's cells and cursor, the keyboard, standard input
// and output, the bell, pauses and the end of the process.
//
// Implementations: a terminal on a POSIX system (platform/posix/terminal.h),
// the Windows console (platform/windows/), and an in-memory fake for the
// tests (tests/support/fake_platform.h).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>


namespace zb::platform {

// One character cell of the text screen: a code page 437 byte and its
// attribute (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
  std::uint8_t character = 0x20;
  std::uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The text mode's size as found at start-up.
struct Geometry {
  int width = 80;
  int height = 25;
};

// Rows top + 1 to bottom moved up by `lines` (the rows leaving at the top
// are gone, blank rows entered at the bottom).
struct RowScroll {
  int top = 1;
  int bottom = 1;
  int lines = 1;
  friend bool operator==(const RowScroll&, const RowScroll&) = default;
};

// Cell storage for the largest text mode; rows and columns are 1-based.
//
// Beside the cells it keeps a record of the scrolls since the platform last
// took it, so that a terminal can move rows instead of repainting them. The
// cells stay the truth: a platform may ignore the record, and one that takes
// only part of it is still right by comparing cells.
class VideoMemory {
 public:
  static constexpr int maxWidth = 80;
  static constexpr int maxHeight = 50;
  static constexpr int maxScrollsRecorded = 8;

  Geometry geometry() const { return geometry_; }
  void setGeometry(Geometry geometry) {
    geometry_ = geometry;
    scrollCount_ = 0;
  }

  // The screen scrolled rows top + 1 to bottom up by one (called after the
  // cells have moved). Beyond the record's size scrolls are not recorded.
  void recordScroll(int top, int bottom) {
    if (scrollCount_ > 0) {
      RowScroll& last = scrolls_[static_cast<std::size_t>(scrollCount_ - 1)];
      if (last.top == top && last.bottom == bottom && last.lines < bottom - top + 1) {
        ++last.lines;
        return;
      }
    }
    if (scrollCount_ < maxScrollsRecorded) scrolls_[static_cast<std::size_t>(scrollCount_++)] = {top, bottom, 1};
  }
  // The scrolls in the order they happened.
  std::span<const RowScroll> scrolls() const {
    return {scrolls_.data(), static_cast<std::size_t>(scrollCount_)};
  }
  void takeScrolls() { scrollCount_ = 0; }

  Cell& at(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * geometry_.width + (column - 1))];
  }
  const Cell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * geometry_.width + (column - 1))];
  }

 private:
  Geometry geometry_;
  std::array<Cell, maxWidth * maxHeight> cells_{};
  std::array<RowScroll, maxScrollsRecorded> scrolls_{};
  int scrollCount_ = 0;
};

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

// What the hardware cursor looks like. `TerminalDefault` is the shape the
// terminal had before the program (given back at the end).
enum class CursorShape : std::uint8_t { Underline, Block, TerminalDefault };

struct CursorState {
  int row = 1;
  int column = 1;
  bool visible = false;
  CursorShape shape = CursorShape::TerminalDefault;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // -- Standard handles ------------------------------------------------------
  virtual bool inputIsTerminal() const = 0;
  virtual bool outputIsTerminal() const = 0;
  // The environment block, "NAME=value" entries ending in nullptr.
  virtual const char* const* environment() const = 0;

  // -- Screen ----------------------------------------------------------------
  // The text mode for the screen; false when the terminal cannot hold one.
  virtual bool openScreen(Geometry& geometry) = 0;
  // The cells shown; changes appear at the next point a person could see
  // them (a key wait, a pause, the end).
  virtual VideoMemory& video() = 0;
  virtual void setCursor(const CursorState& cursor) = 0;
  // Queue the bell for the terminal.
  virtual void bell() = 0;

  // -- Keyboard --------------------------------------------------------------
  // True when a key has already been typed.
  virtual bool keyWaiting() = 0;
  // Waits for the next key a PC keyboard has (a terminal's reports and keys
  // no PC keyboard has are skipped).
  virtual PcKey readKey() = 0;
  // Drops every key typed so far.
  virtual void discardTypeAhead() = 0;
  // Waits for any one key, without echo.
  virtual void waitForAnyKey() = 0;

  // -- Standard input and output ---------------------------------------------
  // The next byte of standard input, or -1 at its end.
  virtual int readInputByte() = 0;
  // Buffered write to standard output; false once a write has failed.
  virtual bool writeOutput(std::span<const std::uint8_t> bytes) = 0;
  // Sends what is buffered; false once a write has failed.
  virtual bool flushOutput() = 0;
  // Why the failed write failed (strerror text).
  virtual std::string outputFailure() const = 0;
  // One line to standard error, said as the process ends (after the
  // screen's last frame, so that a person can read it there).
  virtual void writeErrorLine(std::string_view line) = 0;

  // -- A named file, read in blocks (a script's list of values) --------------
  // Opens it for readFileBlock ("-": standard input); false with the reason.
  virtual bool openFile(std::string_view /*name*/, std::string& failure) {
    failure = "cannot read files here";
    return false;
  }
  // The next bytes of that file into the buffer: how many, 0 at its end, -1
  // after a failed read (with the reason).
  virtual long readFileBlock(std::span<std::uint8_t> /*buffer*/, std::string& /*failure*/) { return -1; }

  // -- Process ---------------------------------------------------------------
  virtual void pause(std::chrono::milliseconds duration) = 0;
  // Shows the screen a last time, gives back the terminal and ends.
  [[noreturn]] virtual void exitProcess(int code) = 0;
};

}  // namespace zb::platform
