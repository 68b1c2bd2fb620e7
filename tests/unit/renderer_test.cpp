// The bytes the renderer chooses. That the terminal ends up right is the
// differential test's business (renderer_differential_test.cpp); here are
// the choices that make the bytes few.
#include "platform/posix/renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include "platform/posix/terminal_capabilities.h"
#include "platform/posix/terminal_session.h"

namespace zb::platform {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  explicit RendererTest(const char* term = "xterm-256color", bool lineFeedKeepsColumn = true)
      : renderer(capabilitiesOfTerminal(term), lineFeedKeepsColumn) {
    video.setGeometry({80, 25});
  }

  std::string render(CursorState cursor = {}, bool restoreFollows = false) {
    std::string out;
    renderer.render(video, cursor, {80, 25}, out, restoreFollows);
    video.takeScrolls();
    return out;
  }
  void write(int row, int column, std::string_view text, std::uint8_t attribute = 0x07) {
    for (char c : text) video.at(row, column++) = {static_cast<std::uint8_t>(c), attribute};
  }

  VideoMemory video;
  Renderer renderer;
};

TEST_F(RendererTest, FirstFrameErasesInTheCommonestBlankAndPaintsTheRest) {
  write(4, 11, "\x8EN", 0x0E);
  EXPECT_EQ(render(), "\x1b[?25l\x1b(B\x0f\x1b[0;37;40m\x1b[2J\x1b[4;11H\x1b[93m\xC3\x84N");
  EXPECT_EQ(render(), "") << "nothing changed, nothing written";
  renderer.invalidate();
  EXPECT_EQ(render(), "\x1b[?25l\x1b(B\x0f\x1b[0;37;40m\x1b[2J\x1b[4;11H\x1b[93m\xC3\x84N")
      << "a resize or a resume";
}

TEST_F(RendererTest, ColourChangesSendOnlyWhatChanged) {
  render();
  write(6, 1, "A");
  write(6, 2, "B", 0x0E);
  write(6, 3, "C", 0x1E);
  write(6, 4, "D", 0x9E);
  write(6, 5, "E", 0x1E);
  EXPECT_EQ(render(), "\x1b[6HA\x1b[93mB\x1b[44mC\x1b[5mD\x1b[0;93;44mE");
}

TEST_F(RendererTest, BlanksAreComparedByTheirBackgroundExceptUnderTheCursor) {
  render();
  write(3, 1, "   ", 0x0E);  // only the foreground differs: nothing to send
  EXPECT_EQ(render(), "");
  write(3, 2, " ", 0x1E);  // the background differs
  EXPECT_EQ(render(), "\x1b[3;2H\x1b[44m ");
  // The cursor comes to a blank in the wrong foreground, for a terminal
  // that draws the cursor in it.
  EXPECT_EQ(render({3, 1, true, CursorShape::Underline}), "\r\x1b[93;40m \r\x1b[3 q\x1b[?25h");
}

TEST_F(RendererTest, TheCheapestMoveToTheNextCell) {
  render();
  write(9, 11, std::string(40, 'x'));
  render({9, 51, true, CursorShape::Underline});
  // Line feeds, relative moves, column addresses, rewriting the blanks in
  // between, or a position: whichever is shortest.
  struct Case {
    int row, column;
    std::string bytes;
  };
  for (const Case& c :
       {Case{9, 50, "\b"}, Case{9, 51, "x"}, Case{9, 48, "\b\b\b"}, Case{9, 11, "\x1b[11G"}, Case{9, 51, "\x1b[51G"},
        Case{9, 1, "\r"}, Case{10, 1, "\n"}, Case{12, 1, "\n\n"}, Case{13, 4, "\n   "},
        Case{21, 4, "\x1b[8B"}, Case{20, 5, "\x1b[A "}, Case{9, 3, "\x1b[9;3H"}}) {
    EXPECT_EQ(render({c.row, c.column, true, CursorShape::Underline}), c.bytes)
        << c.row << "," << c.column;
  }
}

// The baseline has no relative moves: up to four cells to the left are as
// many backspaces and, where a line feed keeps the column, up to four rows
// down as many line feeds; fewer bytes than a position.
TEST(RendererProfiles, OnTheBaselineShortMovesAreBackspacesAndLineFeeds) {
  Renderer renderer(TerminalCapabilities{}, true);
  VideoMemory video;
  video.setGeometry({80, 25});
  std::string out;
  renderer.render(video, {9, 30, true, CursorShape::Underline}, {80, 25}, out);
  auto move = [&](int row, int column) {
    renderer.render(video, {9, 30, true, CursorShape::Underline}, {80, 25}, out);
    out.clear();
    renderer.render(video, {row, column, true, CursorShape::Underline}, {80, 25}, out);
    return out;
  };
  for (int steps = 1; steps <= 4; ++steps) {
    const auto n = static_cast<std::size_t>(steps);
    EXPECT_EQ(move(9, 30 - steps), std::string(n, '\b')) << steps << " cells left";
    EXPECT_EQ(move(9 + steps, 30), std::string(n, '\n')) << steps << " rows down";
  }
}

TEST_F(RendererTest, TypedTextCostsItsGlyphs) {
  render();
  write(9, 11, "Stunden ....... ", 0x0E);
  render({9, 27, true, CursorShape::Underline});
  write(9, 27, "1", 0x0E);
  EXPECT_EQ(render({9, 28, true, CursorShape::Underline}), "1");
  write(9, 28, "2", 0x0E);
  EXPECT_EQ(render({9, 29, true, CursorShape::Underline}), "2");
  write(9, 28, " ", 0x0E);
  EXPECT_EQ(render({9, 28, true, CursorShape::Underline}), "\b \b") << "Backspace at the end";
}

TEST_F(RendererTest, InsertAndDeleteInMidLineShiftTheTail) {
  render();
  write(9, 27, "abcdefghij", 0x0E);
  render({9, 30, true, CursorShape::Block});
  write(9, 30, "Xdefghij", 0x0E);
  EXPECT_EQ(render({9, 31, true, CursorShape::Block}), "\x1b[@X");
  write(9, 30, "defghij ", 0x0E);
  EXPECT_EQ(render({9, 30, true, CursorShape::Block}), "\b\x1b[P");
}

TEST_F(RendererTest, ABlankRowTailIsErasedToTheEndOfTheLine) {
  write(9, 27, std::string(40, '1'), 0x0E);
  render({9, 67, true, CursorShape::Underline});
  write(9, 27, std::string(40, ' '), 0x0E);
  EXPECT_EQ(render({9, 27, true, CursorShape::Underline}), "\x1b[27G\x1b[K");
}

TEST_F(RendererTest, WindowScrollsAreReplayedWithTheTerminalsScrolling) {
  for (int row = 1; row <= 24; ++row)
    write(row, 1, "row " + std::to_string(row) + " of the window");
  write(25, 1, "1       2       3", 0x0E);
  render({24, 1, true, CursorShape::Underline});
  for (int row = 1; row < 24; ++row) {
    for (int column = 1; column <= 80; ++column) video.at(row, column) = video.at(row + 1, column);
  }
  write(24, 1, std::string(80, ' '));
  video.recordScroll(1, 24);
  // Delete a line at the window's top, insert one at its bottom: row 25
  // stays where it is.
  // The new row takes the pen: the cursor's cell in it must come out exact.
  EXPECT_EQ(render({24, 1, true, CursorShape::Underline}), "\x1b[37m\x1b[H\x1b[M\x1b[24H\x1b[L\r");
}

// The cursor outside the row that scrolls in, on a cell of another
// background: below the window, or on the last line that moved up with it.
// The new row takes the pen of its own blanks, not the cursor's cell's, and
// the frame is the scroll and the way back to the cursor.
TEST(RendererProfiles, AScrollWithTheCursorOutsideTheNewRowCostsTheScrollAlone) {
  const struct {
    int rowBefore, rowAfter;
    std::string bytes;
  } cases[] = {
      {25, 25, "\x1b[40m\x1b[H\x1b[M\x1b[24H\x1b[L\n\x1b[3G"},
      {24, 23, "\x1b[H\x1b[M\x1b[24H\x1b[L\x1b[23;3H"},
  };
  for (const auto& c : cases) {
    Renderer renderer(capabilitiesOfTerminal("xterm-256color"), true);
    VideoMemory video;
    video.setGeometry({80, 25});
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 8; ++column) {
        video.at(row, column) = {static_cast<std::uint8_t>('a' + row % 26), 0x07};
      }
    }
    for (int column = 1; column <= 8; ++column) video.at(c.rowBefore, column).attribute = 0x1F;
    std::string out;
    renderer.render(video, {c.rowBefore, 3, true, CursorShape::Underline}, {80, 25}, out);
    for (int row = 1; row < 24; ++row) {
      for (int column = 1; column <= 80; ++column) video.at(row, column) = video.at(row + 1, column);
    }
    for (int column = 1; column <= 80; ++column) video.at(24, column) = {' ', 0x07};
    video.recordScroll(1, 24);
    out.clear();
    renderer.render(video, {c.rowAfter, 3, true, CursorShape::Underline}, {80, 25}, out);
    EXPECT_EQ(out, c.bytes) << "cursor on row " << c.rowAfter;
  }
}

TEST(RendererProfiles, BesideASmallerScreenTheTerminalKeepsItsOwnColours) {
  // Erasing all or to the end of a line, shifting characters and lines
  // would reach the cells beside the screen: the screen's rows are erased
  // by characters instead, the rest in the terminal's default colours.
  Renderer renderer(capabilitiesOfTerminal("xterm-256color"), true);
  VideoMemory video;
  video.setGeometry({80, 25});
  for (int column = 1; column <= 80; ++column) video.at(2, column) = {' ', 0x17};
  video.at(3, 5) = {'x', 0x07};
  std::string out;
  renderer.render(video, {}, {120, 40}, out);
  EXPECT_EQ(out.substr(0, 18), "\x1b[?25l\x1b(B\x0f\x1b[0m\x1b[2J");
  EXPECT_NE(out.find("\x1b[44m\x1b[80X"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
  video.at(3, 5) = {'y', 0x07};
  video.at(3, 6) = {'x', 0x07};
  out.clear();
  renderer.render(video, {}, {120, 40}, out);
  EXPECT_EQ(out.find("\x1b[@"), std::string::npos) << out;
}

TEST(RendererProfiles, WithoutTheCapabilitiesTheRendererPaints) {
  // vt100: no erase in colour, no delete line (a scroll region it has), no
  // insert character; an unknown terminal: the baseline alone.
  for (const char* term : {"vt100", "no-such-terminal"}) {
    Renderer renderer(capabilitiesOfTerminal(term), true);
    VideoMemory video;
    video.setGeometry({80, 25});
    std::string first;
    renderer.render(video, {}, {80, 25}, first);
    // ASCII selected where the terminal has character sets to select.
    const std::string start =
        std::string(term == std::string_view("vt100") ? "\x1b[?25l\x1b(B\x0f" : "\x1b[?25l") + "\x1b[0m\x1b[2J";
    EXPECT_EQ(first.substr(0, start.size()), start) << term;
    EXPECT_EQ(std::count(first.begin(), first.end(), ' '), 80 * 25)
        << term << ": every blank painted";
    video.at(5, 1) = {'a', 0x07};
    video.at(5, 2) = {'b', 0x07};
    std::string frame;
    renderer.render(video, {}, {80, 25}, frame);
    video.at(5, 1) = {'X', 0x07};
    video.at(5, 2) = {'a', 0x07};
    video.at(5, 3) = {'b', 0x07};
    frame.clear();
    renderer.render(video, {}, {80, 25}, frame);
    EXPECT_EQ(frame.find("\x1b[@"), std::string::npos) << term;
  }
}

// Delete line without insert line scrolls only what reaches the bottom of
// the terminal: a window above a bottom row that stays is painted instead.
TEST(RendererProfiles, DeleteLineWithoutInsertLineScrollsOnlyToTheTerminalsBottom) {
  TerminalCapabilities capabilities;
  capabilities.deleteLine = true;
  for (const int bottom : {24, 25}) {
    Renderer renderer(capabilities, true);
    VideoMemory video;
    video.setGeometry({80, 25});
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        video.at(row, column) = {static_cast<std::uint8_t>('A' + (row + column) % 26), 0x07};
      }
    }
    std::string out;
    renderer.render(video, {}, {80, 25}, out);
    for (int row = 1; row < bottom; ++row) {
      for (int column = 1; column <= 80; ++column) video.at(row, column) = video.at(row + 1, column);
    }
    for (int column = 1; column <= 80; ++column) video.at(bottom, column) = {' ', 0x07};
    video.recordScroll(1, bottom);
    out.clear();
    renderer.render(video, {}, {80, 25}, out);
    EXPECT_EQ(out.find("\x1b[M") != std::string::npos, bottom == 25) << bottom << ": " << out.size();
    EXPECT_EQ(out.find("\x1b[L"), std::string::npos) << bottom;
  }
}

// After a scroll beside a wider terminal the pen is the terminal's default,
// not a PC attribute: cells passed over are not written again with it, or
// they would take the default colours, even a blank whose background looks
// the same.
TEST(RendererProfiles, CellsAreNotRewrittenWithAnUnknownPen) {
  Renderer renderer(capabilitiesOfTerminal("xterm-256color"), true);
  VideoMemory video;
  video.setGeometry({80, 25});
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      video.at(row, column) = {static_cast<std::uint8_t>('a' + (row * 7 + column) % 26), 0x1E};
    }
  }
  // A blank on light grey: the background that an unknown pen's bits, read
  // as an attribute, would name.
  video.at(24, 1) = {' ', 0x70};
  std::string out;
  renderer.render(video, {}, {120, 40}, out);
  for (int row = 1; row < 24; ++row) {
    for (int column = 1; column <= 80; ++column) video.at(row, column) = video.at(row + 1, column);
  }
  for (int column = 1; column <= 80; ++column) video.at(24, column) = {' ', 0x1E};
  video.recordScroll(1, 24);
  video.at(23, 2) = {'#', 0x1E};
  out.clear();
  renderer.render(video, {}, {120, 40}, out);
  EXPECT_NE(out.find("\x1b[M"), std::string::npos) << "the scroll is replayed";
  EXPECT_EQ(out.find("\x1b[A\r "), std::string::npos) << ::testing::PrintToString(out);
}

TEST(RendererProfiles, ALineFeedMovesDownOnlyWithoutOutputPostProcessing) {
  for (bool keepsColumn : {true, false}) {
    Renderer renderer(capabilitiesOfTerminal("xterm-256color"), keepsColumn);
    VideoMemory video;
    video.setGeometry({80, 25});
    std::string out;
    renderer.render(video, {5, 30, true, CursorShape::Underline}, {80, 25}, out);
    out.clear();
    renderer.render(video, {6, 30, true, CursorShape::Underline}, {80, 25}, out);
    EXPECT_EQ(out, keepsColumn ? "\n" : "\x1b[B") << keepsColumn;
  }
}

TEST(RendererProfiles, TheLastCellOfATerminalThatWrapsAtOnceIsPushedIntoPlace) {
  // ansi wraps as soon as the last column is written: writing the last cell
  // would scroll the terminal.
  Renderer renderer(capabilitiesOfTerminal("ansi"), true);
  VideoMemory video;
  video.setGeometry({80, 25});
  std::string out;
  renderer.render(video, {}, {80, 25}, out);
  out.clear();
  video.at(25, 80) = {'Z', 0x07};
  renderer.render(video, {}, {80, 25}, out);
  EXPECT_EQ(out, "\bZ\b\x1b[@ ") << "from the first frame's end in column 80";
}

TEST_F(RendererTest, CursorIsPlacedShapedAndShownOnlyWhenVisible) {
  render();
  EXPECT_EQ(render({9, 27, true, CursorShape::Underline}), "\x1b[9;27H\x1b[3 q\x1b[?25h");
  EXPECT_EQ(render({9, 27, true, CursorShape::Block}), "\x1b[1 q");
  video.at(9, 27) = {'1', 0x0E};
  EXPECT_EQ(render({9, 28, false, CursorShape::Block}), "\x1b[93m1\x1b[?25l");
  EXPECT_EQ(render({22, 1, true, CursorShape::TerminalDefault}), "\x1b[22H\x1b[0 q\x1b[?25h");
}

TEST_F(RendererTest, AfterInvalidateTheCursorsShapeAndVisibilityAreSentAgain) {
  render({9, 27, true, CursorShape::Underline});
  renderer.invalidate();
  std::string out = render({9, 27, true, CursorShape::Underline});
  EXPECT_TRUE(out.ends_with("\x1b[3 q\x1b[?25h")) << out;
}

TEST_F(RendererTest, TheLastFrameLeavesTheCursorStateToTheRestore) {
  render({9, 27, true, CursorShape::Underline});
  EXPECT_EQ(render({22, 1, true, CursorShape::TerminalDefault}, true), "\x1b[22H");
}

TEST_F(RendererTest, InvalidatedTerminalIsPaintedAgainWithinItsSize) {
  render();
  renderer.invalidate();
  Renderer painting(capabilitiesOfTerminal("tmux-256color"), true);
  std::string out;
  painting.render(video, {}, {40, 10}, out);
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 40 * 10);
}

TEST(RendererColours, ColoursFollowThePcOrder) {
  struct Case {
    std::uint8_t attribute;
    std::string sgr;
  };
  for (Case c : {Case{0x07, "0;37;40"}, Case{0x01, "0;34;40"}, Case{0x06, "0;33;40"},
                 Case{0x09, "0;94;40"}, Case{0x0C, "0;91;40"}, Case{0x0E, "0;93;40"},
                 Case{0x70, "0;30;47"}, Case{0x3F, "0;97;46"}, Case{0x84, "0;31;40;5"}}) {
    EXPECT_EQ(sgrOf(c.attribute), c.sgr) << int(c.attribute);
  }
}

// The frames fed into a terminal emulator: what a terminal shows, however
// the renderer chooses its bytes.
class RenderedTerminalTest : public ::testing::Test {
 protected:
  RenderedTerminalTest()
      : renderer(capabilitiesOfTerminal("xterm-256color"), true), terminal_(vterm_new(25, 80)) {
    video.setGeometry({80, 25});
    vterm_set_utf8(terminal_, 1);
    screen_ = vterm_obtain_screen(terminal_);
    vterm_screen_reset(screen_, 1);
  }
  ~RenderedTerminalTest() override { vterm_free(terminal_); }

  void show(CursorState cursor) {
    std::string out;
    renderer.render(video, cursor, {80, 25}, out);
    vterm_input_write(terminal_, out.data(), out.size());
  }
  std::pair<int, int> cursor() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    return {position.row + 1, position.col + 1};
  }
  char shownAt(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]);
  }

  VideoMemory video;
  Renderer renderer;

 private:
  VTerm* terminal_;
  VTermScreen* screen_;
};

// After a write into the last column the terminal's cursor waits to wrap:
// where it then stands differs between terminals, so the next position
// must be set, not stepped to.
TEST_F(RenderedTerminalTest, CellsAndCursorAfterWritingTheLastColumn) {
  show({});
  for (int row : {3, 25}) {
    video.at(row, 80) = {'X', 0x07};
    show({row, 80, true, CursorShape::Underline});
    EXPECT_EQ(cursor(), std::make_pair(row, 80)) << row;
    video.at(row, 80) = {'Y', 0x07};
    video.at(row, 79) = {'W', 0x07};
    show({row, 80, true, CursorShape::Underline});
    EXPECT_EQ(shownAt(row, 79), 'W') << row;
    EXPECT_EQ(shownAt(row, 80), 'Y') << row;
    EXPECT_EQ(cursor(), std::make_pair(row, 80)) << row;
    video.at(row, 80) = {'Z', 0x07};
    show({row, 1, true, CursorShape::Underline});
    EXPECT_EQ(shownAt(row, 80), 'Z') << row;
    EXPECT_EQ(cursor(), std::make_pair(row, 1)) << row;
  }
  EXPECT_EQ(shownAt(24, 1), ' ') << "nothing scrolled";
}

TEST(TerminalGeometry, ModesForTerminalSizes) {
  struct Case {
    int columns, rows;
    std::optional<std::pair<int, int>> mode;
  };
  const Case cases[] = {
      {80, 25, {{80, 25}}},   {200, 60, {{80, 25}}}, {79, 25, {{40, 25}}},   {40, 24, {{40, 24}}},
      {80, 43, {{80, 43}}},   {80, 50, {{80, 50}}},  {80, 44, {{80, 25}}},   {80, 4, {{80, 4}}},
      {39, 25, std::nullopt}, {80, 3, std::nullopt}, {30, 10, std::nullopt}, {0, 0, {{80, 25}}},
  };
  for (const Case& c : cases) {
    std::optional<Geometry> geometry = geometryForTerminal(c.columns, c.rows);
    ASSERT_EQ(geometry.has_value(), c.mode.has_value()) << c.columns << "x" << c.rows;
    if (geometry) {
      EXPECT_EQ(std::make_pair(geometry->width, geometry->height), *c.mode)
          << c.columns << "x" << c.rows;
    }
  }
}

}  // namespace
}  // namespace zb::platform
