// Turns the cells and the cursor into the fewest terminal bytes: a diff of
// the video memory against what the terminal shows, with CUP, SGR, DECTCEM
// and DECSCUSR, glyphs as UTF-8. Knows nothing of where text lands; that is
// the screen's business.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zb::platform {

// The SGR parameters of a PC attribute (colour order mapped to ANSI).
std::string sgrOf(std::uint8_t attribute);

class Renderer {
 public:
  // Appends to out what brings the terminal from what it shows to video
  // and cursor. Only cells inside clip (the terminal's size) are drawn.
  void render(const VideoMemory& video, const CursorState& cursor, Geometry clip,
              std::string& out);

  // The terminal's content is unknown (start, resize, resume): the next
  // render erases it and paints every cell. The cursor is taken to be as
  // the restore leaves it (a resume follows one), so its shape and
  // visibility are sent again.
  void invalidate() {
    valid_ = false;
    cursorVisible_ = true;
    shape_ = CursorShape::TerminalDefault;
  }

  // The terminal's cursor and colours as the program found them.
  static constexpr std::string_view restoreSequence = "\x1b[0m\x1b[0 q\x1b[?25h";

 private:
  void moveTo(int row, int column, std::string& out);
  void setAttribute(std::uint8_t attribute, std::string& out);

  bool valid_ = false;
  VideoMemory shown_;
  // Where the terminal's cursor is; 0 when not known (after the last column).
  int row_ = 0;
  int column_ = 0;
  int attribute_ = -1;  // -1: not known
  bool cursorVisible_ = true;
  CursorShape shape_ = CursorShape::TerminalDefault;
};

}  // namespace zb::platform
