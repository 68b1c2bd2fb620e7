#include <gtest/gtest.h>
#include <vterm.h>

#include "platform/posix/renderer.h"
#include "platform/posix/terminal_session.h"

namespace zb::platform {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  RendererTest() { video.setGeometry({80, 25}); }

  std::string render(CursorState cursor = {}) {
    std::string out;
    renderer.render(video, cursor, {80, 25}, out);
    return out;
  }

  VideoMemory video;
  Renderer renderer;
};

TEST_F(RendererTest, FirstFrameErasesAndPaintsEveryCell) {
  std::string frame = render();
  EXPECT_EQ(frame.substr(0, 17), "\x1b[?25l\x1b[0m\x1b[H\x1b[2J");
  EXPECT_EQ(std::count(frame.begin(), frame.end(), ' '), 80 * 25);
  EXPECT_EQ(render(), "") << "nothing changed, nothing written";
}

TEST_F(RendererTest, LaterFramesWriteOnlyChangedCells) {
  render();
  video.at(4, 11) = {0x8E, 0x0E};
  video.at(4, 12) = {'N', 0x0E};
  EXPECT_EQ(render(), "\x1b[4;11H\x1b[0;93;40m\xC3\x84N");
  video.at(4, 15) = {'X', 0x0E};  // the gap is in another colour: jump over it
  EXPECT_EQ(render(), "\x1b[4;15HX");
  video.at(6, 1) = {'A', 0x07};
  video.at(6, 4) = {'B', 0x07};  // a short gap in the same colour is rewritten
  EXPECT_EQ(render(), "\x1b[6H\x1b[0;37;40mA  B");
  video.at(20, 1) = {0x01, 0x8C};
  EXPECT_EQ(render(), "\x1b[20H\x1b[0;91;40;5m\xE2\x98\xBA");
}

TEST_F(RendererTest, ColoursFollowThePcOrder) {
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

TEST_F(RendererTest, CursorIsPlacedShapedAndShownOnlyWhenVisible) {
  render();
  EXPECT_EQ(render({9, 27, true, CursorShape::Underline}), "\x1b[9;27H\x1b[3 q\x1b[?25h");
  EXPECT_EQ(render({9, 27, true, CursorShape::Block}), "\x1b[1 q");
  video.at(9, 27) = {'1', 0x0E};
  EXPECT_EQ(render({9, 28, false, CursorShape::Block}), "\x1b[?25l\x1b[0;93;40m1");
  EXPECT_EQ(render({22, 1, true, CursorShape::TerminalDefault}), "\x1b[22H\x1b[0 q\x1b[?25h");
}

TEST_F(RendererTest, InvalidatedTerminalIsPaintedAgainWithinItsSize) {
  render();
  renderer.invalidate();
  std::string out;
  renderer.render(video, {}, {40, 10}, out);
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 40 * 10);
}

// The frames fed into a terminal emulator: what a terminal shows, however
// the renderer chooses its bytes.
class RenderedTerminalTest : public ::testing::Test {
 protected:
  RenderedTerminalTest() : terminal_(vterm_new(25, 80)) {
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
      {80, 25, {{80, 25}}}, {200, 60, {{80, 25}}}, {79, 25, {{40, 25}}}, {40, 24, {{40, 24}}},
      {80, 43, {{80, 43}}}, {80, 50, {{80, 50}}}, {80, 44, {{80, 25}}}, {80, 4, {{80, 4}}},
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
