// Turns the cells and the cursor into the fewest terminal bytes it can: a
// diff of the video memory against what the terminal shows, with the
// cheapest cursor moves, only the colour changes needed, and where the
// terminal has them erase in the current colour, insert and delete of
// characters and the terminal's own scrolling for the scrolls the screen
// recorded. Glyphs go out as UTF-8. Knows nothing of where text lands;
// that is the screen's business.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/posix/terminal_capabilities.h"

namespace zb::platform {

// The SGR parameters of a PC attribute from a reset (colour order mapped to
// ANSI), as "0;fg;bg" and ";5" for blink.
std::string sgrOf(std::uint8_t attribute);

class Renderer {
 public:
  Renderer() = default;
  // lineFeedKeepsColumn: the terminal's output is not post-processed, so a
  // line feed moves down one row and nothing else.
  Renderer(const TerminalCapabilities& capabilities, bool lineFeedKeepsColumn)
      : capabilities_(capabilities), lineFeedKeepsColumn_(lineFeedKeepsColumn) {}

  // Appends to out what brings the terminal from what it shows to video
  // and cursor. Only cells inside clip (the terminal's size) are drawn.
  // With restoreFollows the cursor's shape and visibility are left to the
  // restore sequence that comes next.
  void render(const VideoMemory& video, const CursorState& cursor, Geometry clip, std::string& out,
              bool restoreFollows = false);

  // The terminal's content, cursor shape and visibility are unknown (start,
  // resize, resume: the terminal was someone else's meanwhile): the next
  // render erases it and paints every cell that is not blank, and sends the
  // cursor's shape and visibility again.
  void invalidate() {
    valid_ = false;
    cursorVisible_.reset();
    shape_.reset();
  }

  // The terminal's cursor and colours as the program found them.
  static constexpr std::string_view restoreSequence = "\x1b[0m\x1b[0 q\x1b[?25h";

  // What the renderer believes a cell of the terminal shows.
  struct ShownCell {
    std::uint8_t character = 0x20;
    std::uint8_t attribute = 0x07;
    bool known = false;  // false: unknown, or in the terminal's default colours
  };
  // Where the terminal's cursor is; 0 for a coordinate not known.
  struct Position {
    int row = 0;
    int column = 0;
    bool pendingWrap = false;  // after the last column: the next glyph goes to row + 1
  };

 private:
  friend class FramePainter;

  TerminalCapabilities capabilities_;
  bool lineFeedKeepsColumn_ = false;
  bool valid_ = false;
  Geometry shownGeometry_;
  std::array<ShownCell, VideoMemory::maxWidth * VideoMemory::maxHeight> shown_{};
  Position position_;
  int pen_ = -1;  // the SGR state: an attribute, or one of the pen constants
  std::optional<bool> cursorVisible_;
  std::optional<CursorShape> shape_;
};

}  // namespace zb::platform
