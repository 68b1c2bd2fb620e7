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

// The SGR state when the terminal's is not known, and after a bare reset
// (the terminal's own default colours, which no PC attribute names).
constexpr int penUnknown = -1;
constexpr int penDefault = -2;

// Inserts and deletes of characters are looked for up to this many cells.
constexpr int longestShift = 16;
// Unchanged cells up to this many are considered for rewriting instead of
// jumping over them.
constexpr int longestGapRewritten = 8;

void appendNumber(int value, std::string& out) {
  std::array<char, 12> digits;
  auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  (void)error;
  out.append(digits.data(), end);
}

// CSI n <final>, n left out when it is 1 (the default).
void appendCountSequence(int count, char final, std::string& out) {
  out += "\x1b[";
  if (count != 1) appendNumber(count, out);
  out += final;
}

// The sequence that gives the cursor a shape, in the form the terminal
// takes; empty when it takes none.
std::string_view cursorShapeSequence(CursorShapeForm form, CursorShape shape) {
  switch (form) {
    case CursorShapeForm::Decscusr:
      switch (shape) {
        case CursorShape::Underline:
          return "\x1b[3 q";  // blinking underline, as the PC's
        case CursorShape::Block:
          return "\x1b[1 q";  // blinking block
        case CursorShape::TerminalDefault:
          break;
      }
      return "\x1b[0 q";
    case CursorShapeForm::LinuxConsole:
      // The console's sizes are the PC's own: an underline, the lower half
      // of the cell for insert mode, and its default.
      switch (shape) {
        case CursorShape::Underline:
          return "\x1b[?2c";
        case CursorShape::Block:
          return "\x1b[?4c";
        case CursorShape::TerminalDefault:
          break;
      }
      return "\x1b[?0c";
    case CursorShapeForm::None:
      break;
  }
  return "";
}

int foregroundCode(int attribute) {
  int foreground = attribute & 0x0F;
  return (foreground >= 8 ? 90 : 30) + ansiColourOfPcColour[foreground & 7];
}
int backgroundCode(int attribute) { return 40 + ansiColourOfPcColour[(attribute >> 4) & 7]; }
int backgroundOf(int attribute) { return (attribute >> 4) & 7; }
bool blinks(int attribute) { return (attribute & 0x80) != 0; }

// A cell that shows nothing but its background: its foreground and blink
// are invisible (except under a cursor drawn in the foreground).
bool isBlank(std::uint8_t character) { return character == 0x20 || character == 0x00; }

// The bytes that change the SGR state from `from` to `to`.
void appendPen(int from, int to, std::string& out) {
  if (from == to) return;
  if (to == penDefault) {
    out += "\x1b[0m";
    return;
  }
  out += "\x1b[";
  // Blink is ended by a reset, not by SGR 25, which not every terminal of
  // the baseline knows.
  if (from == penUnknown || (from != penDefault && blinks(from) && !blinks(to))) {
    out += sgrOf(static_cast<std::uint8_t>(to));
    out += 'm';
    return;
  }
  bool first = true;
  auto parameter = [&](int value) {
    if (!first) out += ';';
    appendNumber(value, out);
    first = false;
  };
  if (from == penDefault || foregroundCode(from) != foregroundCode(to))
    parameter(foregroundCode(to));
  if (from == penDefault || backgroundOf(from) != backgroundOf(to)) parameter(backgroundCode(to));
  if (blinks(to) && (from == penDefault || !blinks(from))) parameter(5);
  out += 'm';
}

std::size_t penCost(int from, int to) {
  std::string bytes;
  appendPen(from, to, bytes);
  return bytes.size();
}

}  // namespace

std::string sgrOf(std::uint8_t attribute) {
  std::string sgr = "0;";
  appendNumber(foregroundCode(attribute), sgr);
  sgr += ';';
  appendNumber(backgroundCode(attribute), sgr);
  if (blinks(attribute)) sgr += ";5";
  return sgr;
}

using ShownCell = Renderer::ShownCell;
using Position = Renderer::Position;

// One frame's work: the model, the terminal's size and what the renderer
// knows. Rows are painted one at a time, each in the cheapest of the ways
// the terminal allows, tried on copies of the row.
class FramePainter {
 public:
  FramePainter(Renderer& renderer, const VideoMemory& video, const CursorState& cursor,
               Geometry clip)
      : r_(renderer),
        capabilities_(renderer.capabilities_),
        video_(video),
        terminalWidth_(clip.width),
        terminalHeight_(clip.height),
        rows_(std::min(video.geometry().height, clip.height)),
        columns_(std::min(video.geometry().width, clip.width)),
        fullWidth_(columns_ == terminalWidth_),
        wholeTerminal_(fullWidth_ && rows_ == terminalHeight_) {
    if (cursor.visible) {
      cursorRow_ = std::min(cursor.row, rows_);
      cursorColumn_ = std::min(cursor.column, columns_);
    }
  }

  // The trial state of one row: the cursor, the colours and the row's cells.
  struct Trial {
    Position position;
    int pen = penUnknown;
    std::array<ShownCell, VideoMemory::maxWidth + 1> line{};  // 1-based
    std::string out;
  };

  ShownCell& shown(int row, int column) {
    return r_.shown_[static_cast<std::size_t>((row - 1) * VideoMemory::maxWidth + (column - 1))];
  }

  bool needsPaint(const ShownCell& is, const Cell& wanted, bool exact) const {
    if (!is.known) return true;
    if (isBlank(wanted.character) && isBlank(is.character) && !exact) {
      return backgroundOf(is.attribute) != backgroundOf(wanted.attribute);
    }
    return is.character != wanted.character || is.attribute != wanted.attribute;
  }
  bool underCursor(int row, int column) const {
    return modelRowOffset_ == 0 && row == cursorRow_ && column == cursorColumn_;
  }
  // The cell a row of the terminal is to show: the model's, or before a
  // scroll the one of the row it will move to.
  const Cell& wanted(int row, int column) const { return video_.at(row - modelRowOffset_, column); }
  bool needsPaint(const Trial& trial, int row, int column) const {
    return needsPaint(trial.line[static_cast<std::size_t>(column)], wanted(row, column),
                      underCursor(row, column));
  }

  // -- Cursor moves ----------------------------------------------------------

  void appendCup(int row, int column, std::string& out) const {
    out += "\x1b[";
    if (row != 1 || column != 1) appendNumber(row, out);
    if (column != 1) {
      out += ';';
      appendNumber(column, out);
    }
    out += 'H';
  }

  // Cells from..to-1 of the row can be written again with the pen as they
  // are, to get from `from` to `to`: appends their glyphs.
  bool rewritable(const Trial& trial, int row, int from, int to, std::string& out) const {
    if (to - from > longestGapRewritten || trial.pen < 0) return false;
    for (int column = from; column < to; ++column) {
      const ShownCell& cell = trial.line[static_cast<std::size_t>(column)];
      if (!cell.known) return false;
      bool same =
          cell.attribute == trial.pen || (isBlank(cell.character) && !underCursor(row, column) &&
                                          backgroundOf(cell.attribute) == backgroundOf(trial.pen));
      if (!same) return false;
      out += r_.glyphBytes(cell.character);
    }
    return true;
  }

  // Appends the cheapest way to the cell; writes again the cells it passes
  // over when that is the cheapest (they take the pen). forGlyph: a glyph
  // is written there next, which a pending wrap carries to the next row.
  void moveTo(Trial& trial, int row, int column, bool forGlyph = false) const {
    Position& at = trial.position;
    if (at.pendingWrap) {
      if (forGlyph && row == at.row + 1 && column == 1 && at.row < terminalHeight_) {
        return;
      }
    } else if (at.row == row && at.column == column) {
      return;
    }
    std::string best;
    appendCup(row, column, best);
    int bestRewriteFrom = 0;

    auto horizontal = [&](const std::string& vertical, int fromColumn) {
      // From a known column of the target row (0: not known) to the column.
      auto consider = [&](const std::string& bytes, int rewriteFrom = 0) {
        if (bytes.size() < best.size()) {
          best = bytes;
          bestRewriteFrom = rewriteFrom;
        }
      };
      std::string bytes = vertical;
      if (fromColumn == column) consider(bytes);
      if (capabilities_.columnAddress) {
        std::string b = vertical + "\x1b[";
        appendNumber(column, b);
        consider(b + 'G');
      }
      auto fromStart = [&](std::string b, int start) {
        // b already stands at column `start` of the row.
        if (start == column) {
          consider(b);
          return;
        }
        if (capabilities_.cursorForward && column > start) {
          std::string m = b;
          appendCountSequence(column - start, 'C', m);
          consider(m);
        }
        if (column > start) {
          std::string m = b;
          if (rewritable(trial, row, start, column, m)) consider(m, start);
        }
      };
      fromStart(vertical + '\r', 1);
      if (fromColumn == 0) return;
      if (fromColumn > column) {
        if (fromColumn - column <= 4)
          consider(vertical + std::string(static_cast<std::size_t>(fromColumn - column), '\b'));
        if (capabilities_.cursorBack) {
          std::string m = vertical;
          appendCountSequence(fromColumn - column, 'D', m);
          consider(m);
        }
      } else {
        fromStart(vertical, fromColumn);
      }
    };

    if (!at.pendingWrap && at.row != 0) {
      const int down = row - at.row;
      if (down == 0) {
        horizontal("", at.column);
      } else {
        if (down > 0) {
          if (lineFeedKeepsColumn() && down <= 4)
            horizontal(std::string(static_cast<std::size_t>(down), '\n'), at.column);
          if (down <= 4) {
            // A carriage return first: whatever a line feed does with the
            // column, the cursor is in column 1.
            std::string crlf(static_cast<std::size_t>(down) + 1, '\n');
            crlf.front() = '\r';
            horizontal(crlf, 1);
          }
          if (capabilities_.cursorDown) {
            std::string m;
            appendCountSequence(down, 'B', m);
            horizontal(m, at.column);
          }
        } else if (capabilities_.cursorUp) {
          std::string m;
          appendCountSequence(-down, 'A', m);
          horizontal(m, at.column);
        }
        if (capabilities_.rowAddress) {
          std::string m = "\x1b[";
          appendNumber(row, m);
          horizontal(m + 'd', at.column);
        }
      }
    }
    trial.out += best;
    if (bestRewriteFrom != 0) {
      for (int c = bestRewriteFrom; c < column; ++c) {
        trial.line[static_cast<std::size_t>(c)].attribute = static_cast<std::uint8_t>(trial.pen);
      }
    }
    at = {row, column, false};
  }

  bool lineFeedKeepsColumn() const { return r_.lineFeedKeepsColumn_; }

  // -- Writing ---------------------------------------------------------------

  // The cursor after a glyph in `column`.
  void advance(Position& at, int row, int column) const {
    if (column < terminalWidth_) {
      at = {row, column + 1, false};
    } else if (capabilities_.autoMargins) {
      at = {row, 0, true};
    } else {
      at = {row, 0, false};  // a terminal without autowrap keeps it somewhere in the row
    }
  }

  // The pen for a cell: a blank takes any pen of its background.
  int penFor(const Trial& trial, const Cell& cell, bool exact) const {
    if (!exact && isBlank(cell.character) && trial.pen >= 0) {
      if (backgroundOf(trial.pen) == backgroundOf(cell.attribute)) return trial.pen;
      int sameForeground = (trial.pen & 0x8F) | (cell.attribute & 0x70);
      if (penCost(trial.pen, sameForeground) < penCost(trial.pen, cell.attribute))
        return sameForeground;
    }
    return cell.attribute;
  }

  void setPen(Trial& trial, int pen) const {
    appendPen(trial.pen, pen, trial.out);
    trial.pen = pen;
  }

  void writeGlyph(Trial& trial, int row, int column, const Cell& cell, int pen) const {
    setPen(trial, pen);
    trial.out += r_.glyphBytes(cell.character);
    trial.line[static_cast<std::size_t>(column)] = {cell.character, static_cast<std::uint8_t>(pen),
                                                    true};
    advance(trial.position, row, column);
  }

  void paintCell(Trial& trial, int row, int column) const {
    const Cell& cell = wanted(row, column);
    const int pen = penFor(trial, cell, underCursor(row, column));
    const bool wouldScroll = row == terminalHeight_ && column == terminalWidth_ &&
                             capabilities_.autoMargins && !capabilities_.newlineGlitch;
    if (!wouldScroll) {
      moveTo(trial, row, column, true);
      writeGlyph(trial, row, column, cell, pen);
      return;
    }
    // The terminal scrolls as soon as its last cell is written: write the
    // glyph one cell to the left and push it into place.
    if (!capabilities_.insertCharacter || column < 2) return;
    moveTo(trial, row, column - 1, true);
    writeGlyph(trial, row, column - 1, cell, pen);
    trial.out += '\b';
    trial.position = {row, column - 1, false};
    trial.out += "\x1b[@";
    trial.line[static_cast<std::size_t>(column)] = trial.line[static_cast<std::size_t>(column - 1)];
    trial.line[static_cast<std::size_t>(column - 1)] = erasedCell(trial.pen);
    const Cell& left = wanted(row, column - 1);
    if (needsPaint(trial, row, column - 1))
      writeGlyph(trial, row, column - 1, left, penFor(trial, left, underCursor(row, column - 1)));
  }

  void paintDifferences(Trial& trial, int row, int from) const {
    for (int column = from; column <= columns_; ++column) {
      if (needsPaint(trial, row, column)) paintCell(trial, row, column);
    }
  }

  // What an erase leaves in a cell.
  ShownCell erasedCell(int pen) const {
    if (!capabilities_.backColourErase || pen < 0) return {0x20, 0x07, false};
    return {0x20, static_cast<std::uint8_t>(pen), true};
  }

  // -- Rows ------------------------------------------------------------------

  Trial startTrial(int row) {
    Trial trial;
    trial.position = r_.position_;
    trial.pen = r_.pen_;
    for (int column = 1; column <= columns_; ++column)
      trial.line[static_cast<std::size_t>(column)] = shown(row, column);
    return trial;
  }

  void paintRow(int row, std::string& out) {
    int first = 0;
    int last = 0;
    {
      Trial probe = startTrial(row);
      for (int column = 1; column <= columns_; ++column) {
        if (needsPaint(probe, row, column)) {
          if (first == 0) first = column;
          last = column;
        }
      }
    }
    if (first == 0) return;

    Trial best = startTrial(row);
    paintDifferences(best, row, 1);
    // A way that leaves the terminal's cursor far from where it goes next
    // costs that move too (the cursor's place stands in for what comes next).
    auto cost = [&](const Trial& trial) {
      if (cursorRow_ == 0) return trial.out.size();
      Trial next = trial;
      moveTo(next, cursorRow_, cursorColumn_);
      return next.out.size();
    };
    std::size_t bestCost = cost(best);
    auto consider = [&](Trial& trial) {
      const std::size_t trialCost = cost(trial);
      if (trialCost < bestCost) {
        best = std::move(trial);
        bestCost = trialCost;
      }
    };
    if (canEraseToRowEnd()) {
      Trial tail = startTrial(row);
      if (eraseTail(tail, row)) consider(tail);
      Trial whole = startTrial(row);
      if (eraseRow(whole, row)) consider(whole);
    }
    // Shifting cells would push some beyond the screen, or pull some in.
    for (int shift = 1; fullWidth_ && shift <= longestShift && shift <= last - first; ++shift) {
      if (capabilities_.insertCharacter) {
        Trial trial = startTrial(row);
        if (insertCharacters(trial, row, first, last, shift)) consider(trial);
      }
      if (capabilities_.deleteCharacter) {
        Trial trial = startTrial(row);
        if (deleteCharacters(trial, row, first, last, shift)) consider(trial);
      }
    }
    out += best.out;
    r_.position_ = best.position;
    r_.pen_ = best.pen;
    for (int column = 1; column <= columns_; ++column)
      shown(row, column) = best.line[static_cast<std::size_t>(column)];
  }

  // Cells from..columns_ erased in the pen: to the end of the line when the
  // screen reaches the terminal's edge, else as many characters.
  bool canEraseToRowEnd() const {
    return capabilities_.backColourErase && (fullWidth_ || capabilities_.eraseCharacters);
  }
  void eraseToRowEnd(Trial& trial, int row, int from, int pen) const {
    moveTo(trial, row, from);
    setPen(trial, pen);
    if (fullWidth_) {
      trial.out += "\x1b[K";
    } else {
      appendCountSequence(columns_ - from + 1, 'X', trial.out);
    }
    for (int column = from; column <= columns_; ++column)
      trial.line[static_cast<std::size_t>(column)] = erasedCell(pen);
  }

  // The row's blank tail in one background goes with one erase.
  bool eraseTail(Trial& trial, int row) const {
    const int background = backgroundOf(wanted(row, columns_).attribute);
    int tail = columns_ + 1;
    while (tail > 1) {
      const Cell& cell = wanted(row, tail - 1);
      if (!isBlank(cell.character) || backgroundOf(cell.attribute) != background) break;
      --tail;
    }
    // Blanks at the tail's start that are right already stay as they are.
    while (tail <= columns_ && !needsPaint(trial, row, tail)) ++tail;
    if (tail > columns_) return false;
    for (int column = 1; column < tail; ++column) {
      if (needsPaint(trial, row, column)) paintCell(trial, row, column);
    }
    int pen = wanted(row, tail).attribute;
    if (cursorRow_ == row && cursorColumn_ >= tail) {
      pen = wanted(row, cursorColumn_).attribute;
    } else if (trial.pen >= 0) {
      int sameForeground = (trial.pen & 0x8F) | (background << 4);
      if (penCost(trial.pen, sameForeground) < penCost(trial.pen, pen)) pen = sameForeground;
    }
    eraseToRowEnd(trial, row, tail, pen);
    paintDifferences(trial, row, tail);
    return true;
  }

  // The whole row erased in its commonest blank, then what is not blank.
  bool eraseRow(Trial& trial, int row) const {
    std::array<int, 256> blanks{};
    for (int column = 1; column <= columns_; ++column) {
      const Cell& cell = wanted(row, column);
      if (isBlank(cell.character)) ++blanks[cell.attribute];
    }
    if (underCursor(row, cursorColumn_) && isBlank(wanted(row, cursorColumn_).character)) {
      blanks[wanted(row, cursorColumn_).attribute] += columns_;
    }
    const auto commonest = std::max_element(blanks.begin(), blanks.end());
    if (*commonest == 0) return false;
    eraseToRowEnd(trial, row, 1, static_cast<int>(commonest - blanks.begin()));
    paintDifferences(trial, row, 1);
    return true;
  }

  bool looksSame(const ShownCell& is, const Cell& wanted) const {
    return !needsPaint(is, wanted, false);
  }

  // The row's cells first..last-shift moved right by shift: insert blanks.
  bool insertCharacters(Trial& trial, int row, int first, int last, int shift) const {
    for (int column = first + shift; column <= last; ++column) {
      if (!looksSame(trial.line[static_cast<std::size_t>(column - shift)], wanted(row, column)))
        return false;
    }
    moveTo(trial, row, first);
    appendCountSequence(shift, '@', trial.out);
    for (int column = columns_; column >= first + shift; --column) {
      trial.line[static_cast<std::size_t>(column)] =
          trial.line[static_cast<std::size_t>(column - shift)];
    }
    for (int column = first; column < first + shift; ++column)
      trial.line[static_cast<std::size_t>(column)] = erasedCell(trial.pen);
    paintDifferences(trial, row, first);
    return true;
  }

  // The row's cells first+shift..last moved left by shift: delete cells.
  bool deleteCharacters(Trial& trial, int row, int first, int last, int shift) const {
    for (int column = first; column <= last - shift; ++column) {
      if (!looksSame(trial.line[static_cast<std::size_t>(column + shift)], wanted(row, column)))
        return false;
    }
    moveTo(trial, row, first);
    appendCountSequence(shift, 'P', trial.out);
    for (int column = first; column <= columns_; ++column) {
      // Blanks enter at the right margin, which is the screen's.
      trial.line[static_cast<std::size_t>(column)] =
          column + shift <= columns_ ? trial.line[static_cast<std::size_t>(column + shift)]
                                     : erasedCell(trial.pen);
    }
    paintDifferences(trial, row, first);
    return true;
  }

  // -- Scrolls ---------------------------------------------------------------

  // Moves rows top + lines .. bottom up to top with the terminal's own
  // scrolling; false when the terminal cannot.
  bool replayScroll(const RowScroll& scroll, std::string& out) {
    const int top = scroll.top;
    const int bottom = scroll.bottom;
    const int lines = scroll.lines;
    if (top < 1 || bottom > rows_ || top >= bottom || lines < 1 || lines > bottom - top)
      return false;
    const bool byLines =
        capabilities_.deleteLine && (bottom == terminalHeight_ || capabilities_.insertLine);
    if (!byLines && !capabilities_.scrollRegion) return false;

    // New rows take the pen: give it the colour they are to have (the
    // terminal's default when they are wider than the screen).
    Trial pen = startTrial(bottom);
    if (!fullWidth_) {
      setPen(pen, penDefault);
    } else if (capabilities_.backColourErase) {
      const Cell& entering = video_.at(bottom, 1);
      const bool cursorThere = cursorRow_ > bottom - lines && cursorRow_ <= bottom;
      if (isBlank(entering.character))
        setPen(pen, penFor(pen, cursorThere ? video_.at(cursorRow_, cursorColumn_) : entering,
                           cursorThere));
    }
    std::string bytes = pen.out;
    std::string viaLines;
    if (byLines) {
      appendCup(top, 1, viaLines);
      appendCountSequence(lines, 'M', viaLines);
      if (bottom < terminalHeight_) {
        appendCup(bottom - lines + 1, 1, viaLines);
        appendCountSequence(lines, 'L', viaLines);
      }
    }
    std::string viaRegion;
    if (capabilities_.scrollRegion) {
      viaRegion = "\x1b[";
      appendNumber(top, viaRegion);
      viaRegion += ';';
      appendNumber(bottom, viaRegion);
      viaRegion += 'r';
      if (capabilities_.deleteLine) {
        appendCup(top, 1, viaRegion);
        appendCountSequence(lines, 'M', viaRegion);
      } else {
        appendCup(bottom, 1, viaRegion);
        viaRegion += std::string(static_cast<std::size_t>(lines), '\n');
      }
      viaRegion += "\x1b[r";
    }
    const bool useLines = byLines && (viaRegion.empty() || viaLines.size() <= viaRegion.size());
    bytes += useLines ? viaLines : viaRegion;
    out += bytes;
    r_.pen_ = pen.pen;
    // Delete and insert line leave the row, not always the column; setting
    // the region sends the cursor home on some terminals, not on others.
    r_.position_ = useLines
                       ? Position{bottom < terminalHeight_ ? bottom - lines + 1 : top, 0, false}
                       : Position{};

    for (int row = top; row <= bottom - lines; ++row) {
      for (int column = 1; column <= columns_; ++column)
        shown(row, column) = shown(row + lines, column);
    }
    for (int row = bottom - lines + 1; row <= bottom; ++row) {
      for (int column = 1; column <= columns_; ++column) shown(row, column) = erasedCell(r_.pen_);
    }
    return true;
  }

  // -- The frame -------------------------------------------------------------

  void eraseAll(std::string& out) {
    // Erase in the commonest blank colour, then only what differs is painted
    // (rows beside a smaller screen are erased row by row).
    std::array<int, 256> blanks{};
    for (int row = 1; row <= rows_; ++row) {
      for (int column = 1; column <= columns_; ++column) {
        const Cell& cell = video_.at(row, column);
        if (isBlank(cell.character)) ++blanks[cell.attribute];
      }
    }
    const int commonest =
        static_cast<int>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
    const int pen = capabilities_.backColourErase && wholeTerminal_ ? commonest : penDefault;
    appendPen(r_.pen_, pen, out);
    r_.pen_ = pen;
    out += "\x1b[2J";
    for (int row = 1; row <= rows_; ++row) {
      for (int column = 1; column <= columns_; ++column) shown(row, column) = erasedCell(pen);
    }
  }

  void paintRows(std::string& out) {
    for (int row = 1; row <= rows_; ++row) paintRow(row, out);
  }

  // Before a scroll: the rows that move get what they are to show where
  // they are now (text just written at the window's bottom costs less
  // before it moves up).
  void paintBeforeScroll(const RowScroll& scroll, std::string& out) {
    if (scroll.top < 1 || scroll.bottom > rows_ || scroll.lines > scroll.bottom - scroll.top)
      return;
    modelRowOffset_ = scroll.lines;
    for (int row = scroll.top + scroll.lines; row <= scroll.bottom; ++row) paintRow(row, out);
    modelRowOffset_ = 0;
  }

  void placeCursor(std::string& out) {
    if (cursorRow_ == 0) return;
    Trial trial = startTrial(cursorRow_);
    moveTo(trial, cursorRow_, cursorColumn_);
    out += trial.out;
    r_.position_ = trial.position;
    r_.pen_ = trial.pen;
    for (int column = 1; column <= columns_; ++column)
      shown(cursorRow_, column) = trial.line[static_cast<std::size_t>(column)];
  }

 private:
  Renderer& r_;
  const TerminalCapabilities& capabilities_;
  const VideoMemory& video_;
  const int terminalWidth_;
  const int terminalHeight_;
  const int rows_;
  const int columns_;
  // The screen reaches the terminal's right edge (erase to the end of the
  // line, insert and delete of characters and lines stay inside it), or
  // covers the whole terminal (so does erasing it all). Beside a smaller
  // screen the terminal keeps its default colours, as it had them.
  const bool fullWidth_;
  const bool wholeTerminal_;
  int modelRowOffset_ = 0;
  int cursorRow_ = 0;  // 0: the cursor is hidden
  int cursorColumn_ = 0;
};

std::string_view Renderer::glyphBytes(std::uint8_t c) const {
  return charset_ != nullptr ? charset_->glyph(c) : utf8GlyphOf(c);
}

std::string restoreSequenceFor(const TerminalCapabilities& capabilities) {
  std::string sequence = "\x1b[0m";
  sequence += cursorShapeSequence(capabilities.cursorShapes, CursorShape::TerminalDefault);
  sequence += "\x1b[?25h";
  return sequence;
}

void Renderer::render(const VideoMemory& video, const CursorState& cursor, Geometry clip,
                      std::string& out, bool restoreFollows) {
  const Geometry geometry = video.geometry();
  const bool full =
      !valid_ || shownGeometry_.width != geometry.width || shownGeometry_.height != geometry.height;

  if (full) {
    // The whole screen changes: no cursor should wander over it meanwhile.
    if (cursorVisible_ != false) {
      out += "\x1b[?25l";
      cursorVisible_ = false;
    }
    // Another program may have left a character set selected in place of
    // ASCII (cat of a binary file does): select ASCII as G0 and shift it in.
    if (capabilities_.characterSets) out += "\x1b(B\x0f";
    position_ = {};
    pen_ = penUnknown;
    FramePainter painter(*this, video, cursor, clip);
    painter.eraseAll(out);
    shownGeometry_ = geometry;
    valid_ = true;
    painter.paintRows(out);
    painter.placeCursor(out);
  } else if (video.scrolls().empty()) {
    FramePainter painter(*this, video, cursor, clip);
    painter.paintRows(out);
    painter.placeCursor(out);
  } else {
    // The terminal's own scrolling, when the frame comes out shorter so;
    // with a single scroll, the moving rows may be painted before it.
    auto trial = [&](Renderer& renderer, bool scroll, bool paintFirst) {
      std::string bytes;
      FramePainter painter(renderer, video, cursor, clip);
      if (paintFirst) painter.paintBeforeScroll(video.scrolls().front(), bytes);
      if (scroll) {
        for (const RowScroll& rows : video.scrolls()) painter.replayScroll(rows, bytes);
      }
      painter.paintRows(bytes);
      painter.placeCursor(bytes);
      return bytes;
    };
    Renderer best = *this;
    std::string bestBytes = trial(best, false, false);
    for (bool paintFirst : {false, true}) {
      if (paintFirst && video.scrolls().size() != 1) continue;
      Renderer candidate = *this;
      std::string bytes = trial(candidate, true, paintFirst);
      if (bytes.size() < bestBytes.size()) {
        best = candidate;
        bestBytes = std::move(bytes);
      }
    }
    *this = best;
    out += bestBytes;
  }

  if (restoreFollows) return;
  if (cursor.visible) {
    if (shape_ != cursor.shape) {
      out += cursorShapeSequence(capabilities_.cursorShapes, cursor.shape);
      shape_ = cursor.shape;
    }
    if (cursorVisible_ != true) {
      out += "\x1b[?25h";
      cursorVisible_ = true;
    }
  } else if (cursorVisible_ != false) {
    out += "\x1b[?25l";
    cursorVisible_ = false;
  }
}

}  // namespace zb::platform
