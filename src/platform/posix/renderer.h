// Turns the cells and the cursor into the fewest terminal bytes it can: a
// diff of the video memory against what the terminal shows, with the
// cheapest cursor moves, only the colour changes needed, and where the
// terminal has them erase in the current colour, insert and delete of
// characters and the terminal's own scrolling for the scrolls the screen
// recorded. Glyphs go out in the terminal's character set (UTF-8 unless
// told otherwise); the cursor's shape only in a form the terminal takes.
// Knows nothing of where text lands; that is the screen's business.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/posix/terminal_capabilities.h"
#include "platform/posix/terminal_charset.h"

namespace zb::platform {

// The SGR parameters of a PC attribute from a reset (colour order mapped to
// ANSI), as "0;fg;bg" and ";5" for blink.
std::string sgrOf(std::uint8_t attribute);

// What gives a terminal of these capabilities its cursor and colours back
// as the program found them: the default colours, its own cursor shape
// (where it takes shapes), the cursor shown.
std::string restoreSequenceFor(const TerminalCapabilities& capabilities);

class Renderer {
 public:
  Renderer() = default;
  // lineFeedKeepsColumn: the terminal's output is not post-processed, so a
  // line feed moves down one row and nothing else.
  // charset: the terminal's character set, which must outlive the
  // renderer; none for UTF-8.
  Renderer(const TerminalCapabilities& capabilities, bool lineFeedKeepsColumn,
           const TerminalCharset* charset = nullptr)
      : capabilities_(capabilities), lineFeedKeepsColumn_(lineFeedKeepsColumn), charset_(charset) {}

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

  // The bytes of a code page 437 glyph on this terminal.
  std::string_view glyphBytes(std::uint8_t c) const;

  TerminalCapabilities capabilities_;
  bool lineFeedKeepsColumn_ = false;
  const TerminalCharset* charset_ = nullptr;
  bool valid_ = false;
  Geometry shownGeometry_;
  std::array<ShownCell, VideoMemory::maxWidth * VideoMemory::maxHeight> shown_{};
  Position position_;
  int pen_ = -1;  // the SGR state: an attribute, or one of the pen constants
  std::optional<bool> cursorVisible_;
  std::optional<CursorShape> shape_;
};

}  // namespace zb::platform
