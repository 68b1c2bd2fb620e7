// What every platform keeps around a frame, in one object: the cells, the
// cursor, a bell still to sound, whether the screen is on the device at all,
// and the lines for standard error that wait until after the last frame.
// A platform shows the frame its own way (terminal bytes, console cells, the
// page's rows); the state and its rules are the same everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

class Frame {
 public:
  // The screen opens in this text mode; shown: on the device (a terminal,
  // the console's window, the page), not in memory only.
  void open(Geometry geometry, bool shown) {
    video_.setGeometry(geometry);
    shown_ = shown;
  }
  bool shown() const { return shown_; }

  VideoMemory& video() { return video_; }
  const VideoMemory& video() const { return video_; }
  const CursorState& cursor() const { return cursor_; }
  void setCursor(const CursorState& cursor) { cursor_ = cursor; }

  // The bell sounds with the next frame, once however often it was rung.
  void ringBell() { bellPending_ = true; }
  bool takeBell() { return std::exchange(bellPending_, false); }

  // A line for standard error: said at the end, after the last frame, where
  // a person can read it (written earlier, the frame would paint over it).
  void addErrorLine(std::string_view line) { errorLines_.emplace_back(line); }
  const std::vector<std::string>& errorLines() const { return errorLines_; }
  // Those lines as one text, each ended by lineEnd. Where standard error
  // shares the device that showed the screen, they start on a row of their
  // own, below what the program left there.
  std::string errorText(std::string_view lineEnd, bool besideTheScreen) const {
    std::string text;
    if (errorLines_.empty()) return text;
    if (shown_ && besideTheScreen && cursor_.column > 1) text += lineEnd;
    for (const std::string& line : errorLines_) {
      text += line;
      text += lineEnd;
    }
    return text;
  }

  // As before the screen opened: nothing shown, nothing pending (a new run
  // on the same device).
  void reset() { *this = Frame{}; }

 private:
  VideoMemory video_;
  CursorState cursor_;
  bool bellPending_ = false;
  bool shown_ = false;
  std::vector<std::string> errorLines_;
};

}  // namespace zb::platform
