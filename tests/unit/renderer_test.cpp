#include <gtest/gtest.h>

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
