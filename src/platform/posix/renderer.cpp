#include "platform/posix/renderer.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/codepage437.h"

namespace zb::platform {

namespace {

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown,
// light grey) as ANSI colour numbers.
constexpr std::array<int, 8> ansiColourOfPcColour{0, 4, 2, 6, 1, 5, 3, 7};

// Unchanged cells up to this many are rewritten rather than jumped over:
// cheaper than a cursor position.
constexpr int longestGapRewritten = 4;

void appendNumber(int value, std::string& out) {
  std::array<char, 12> digits;
  auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  (void)error;
  out.append(digits.data(), end);
}

std::string_view decscusrOf(CursorShape shape) {
  switch (shape) {
    case CursorShape::Underline:
      return "\x1b[3 q";  // blinking underline, as the PC's
    case CursorShape::Block:
      return "\x1b[1 q";  // blinking block
    case CursorShape::TerminalDefault:
      break;
  }
  return "\x1b[0 q";
}

}  // namespace

std::string sgrOf(std::uint8_t attribute) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  std::string sgr = "0;";
  appendNumber((foreground >= 8 ? 90 : 30) + ansiColourOfPcColour[foreground & 7], sgr);
  sgr += ';';
  appendNumber(40 + ansiColourOfPcColour[background], sgr);
  if (attribute & 0x80) sgr += ";5";
  return sgr;
}

void Renderer::moveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  // Within the row a step back or to the start is one byte.
  if (row == row_ && column_ >= 1 && (column == column_ - 1 || column == 1)) {
    out += column == 1 ? '\r' : '\b';
    column_ = column;
    return;
  }
  out += "\x1b[";
  appendNumber(row, out);
  if (column != 1) {
    out += ';';
    appendNumber(column, out);
  }
  out += 'H';
  row_ = row;
  column_ = column;
}

void Renderer::setAttribute(std::uint8_t attribute, std::string& out) {
  if (attribute == attribute_) return;
  out += "\x1b[";
  out += sgrOf(attribute);
  out += 'm';
  attribute_ = attribute;
}

void Renderer::render(const VideoMemory& video, const CursorState& cursor, Geometry clip,
                      std::string& out) {
  const Geometry geometry = video.geometry();
  const int rows = std::min(geometry.height, clip.height);
  const int columns = std::min(geometry.width, clip.width);
  const bool full = !valid_ || shown_.geometry().width != geometry.width ||
                    shown_.geometry().height != geometry.height;

  auto hideWhileDrawing = [&] {
    if (cursorVisible_) {
      out += "\x1b[?25l";
      cursorVisible_ = false;
    }
  };

  if (full) {
    hideWhileDrawing();
    out += "\x1b[0m\x1b[H\x1b[2J";
    row_ = 1;
    column_ = 1;
    attribute_ = -1;
    shown_.setGeometry(geometry);
    valid_ = true;
  }

  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = video.at(row, column);
      if (!full && shown_.at(row, column) == cell) continue;
      hideWhileDrawing();
      // A short run of unchanged cells in the current colour costs less
      // to write again than a cursor position.
      if (row == row_ && column_ >= 1 && column > column_ && column - column_ <= longestGapRewritten &&
          std::all_of(&shown_.at(row, column_), &shown_.at(row, column),
                      [&](const Cell& c) { return c.attribute == attribute_; })) {
        for (int gap = column_; gap < column; ++gap) out += utf8GlyphOf(shown_.at(row, gap).character);
        column_ = column;
      }
      moveTo(row, column, out);
      setAttribute(cell.attribute, out);
      out += utf8GlyphOf(cell.character);
      shown_.at(row, column) = cell;
      // After the terminal's last column its cursor waits to wrap: where it
      // stands then is not to be relied on.
      column_ = column == clip.width ? 0 : column + 1;
    }
  }

  if (cursor.visible) {
    moveTo(std::min(cursor.row, rows), std::min(cursor.column, columns), out);
    if (shape_ != cursor.shape) {
      out += decscusrOf(cursor.shape);
      shape_ = cursor.shape;
    }
    if (!cursorVisible_) {
      out += "\x1b[?25h";
      cursorVisible_ = true;
    }
  } else {
    hideWhileDrawing();
  }
}

}  // namespace zb::platform
