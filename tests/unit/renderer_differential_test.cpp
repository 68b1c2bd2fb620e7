// The renderer against a terminal emulator: seeded random changes of the
// cells (text, colours, scrolls, inserts and deletes, the last column, the
// cursor, resizes and resumes over a scribbled screen) go through the
// renderer into libvterm set up as each terminal profile, and after every
// frame the emulator's screen must equal the cells: glyphs, colours (a blank
// by its background, except under the cursor) and the cursor.
//
// libvterm erases in the current colours, as a terminal with `bce` does.
// For a profile without it, every erase reaches the emulator in the default
// colours instead, which no cell has: a renderer that relies on erasing in
// colour there leaves cells in the wrong colour and fails.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "platform/codepage437.h"
#include "platform/posix/renderer.h"
#include "platform/posix/terminal_capabilities.h"

namespace zb::platform {
namespace {

constexpr int pcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Profile {
  std::string name;
  TerminalCapabilities capabilities;
  bool postProcessed = false;  // the terminal turns a line feed into CR LF
};

// An emulated terminal that behaves as the profile says.
class EmulatedProfile {
 public:
  EmulatedProfile(const Profile& profile, Geometry size) : profile_(profile) {
    vterm_ = vterm_new(size.height, size.width);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    callbacks_.settermprop = &EmulatedProfile::onTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    if (!profile.capabilities.autoMargins) feedRaw("\x1b[?7l");
  }
  ~EmulatedProfile() { vterm_free(vterm_); }
  EmulatedProfile(const EmulatedProfile&) = delete;
  EmulatedProfile& operator=(const EmulatedProfile&) = delete;

  void resize(Geometry size) { vterm_set_size(vterm_, size.height, size.width); }

  // Bytes from somewhere else (another program while this one was stopped).
  void feedRaw(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

  // The renderer's output, as the profile's terminal takes it.
  void feed(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const char c = bytes[at];
      if (c == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
        std::size_t end = at + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        std::string_view sequence = bytes.substr(at, end - at + 1);
        const char final = bytes[end];
        if (final == 'm') noteSgr(sequence.substr(2, sequence.size() - 3));
        if (!profile_.capabilities.backColourErase &&
            std::string_view("JK@PLMX").find(final) != std::string_view::npos) {
          erasingInDefaultColours(sequence);
        } else {
          feedRaw(sequence);
        }
        at = end + 1;
      } else if (c == '\n') {
        std::string_view lineFeed = profile_.postProcessed ? "\r\n" : "\n";
        if (!profile_.capabilities.backColourErase) {
          erasingInDefaultColours(lineFeed);  // it scrolls at the bottom margin
        } else {
          feedRaw(lineFeed);
        }
        ++at;
      } else {
        feedRaw(bytes.substr(at, 1));
        ++at;
      }
    }
  }

  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  VTermPos cursor() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position;
  }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }

 private:
  // Follows the pen's colours, to give them back after an erase.
  void noteSgr(std::string_view parameters) {
    if (parameters.empty()) parameters = "0";
    std::size_t start = 0;
    while (start <= parameters.size()) {
      std::size_t end = parameters.find(';', start);
      if (end == std::string_view::npos) end = parameters.size();
      int value = 0;
      for (char digit : parameters.substr(start, end - start)) value = value * 10 + (digit - '0');
      if (value == 0) foreground_ = background_ = -1;
      if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) foreground_ = value;
      if (value >= 40 && value <= 47) background_ = value;
      if (value == 39) foreground_ = -1;
      if (value == 49) background_ = -1;
      start = end + 1;
    }
  }
  void erasingInDefaultColours(std::string_view sequence) {
    feedRaw("\x1b[39;49m");
    feedRaw(sequence);
    std::string back = "\x1b[" + std::to_string(foreground_ < 0 ? 39 : foreground_) + ";" +
                       std::to_string(background_ < 0 ? 49 : background_) + "m";
    feedRaw(back);
  }

  static int onTermProp(VTermProp prop, VTermValue* value, void* self) {
    auto* terminal = static_cast<EmulatedProfile*>(self);
    if (prop == VTERM_PROP_CURSORVISIBLE) terminal->cursorVisible_ = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) terminal->cursorShape_ = value->number;
    return 1;
  }

  Profile profile_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  int foreground_ = -1;
  int background_ = -1;
};

// What differs between the cells and the emulator's screen; empty when
// they agree. The cursor's shape only counts where the renderer sends it in
// the form the emulator reads (DECSCUSR).
std::string differences(const VideoMemory& video, const CursorState& cursor, Geometry clip,
                        const EmulatedProfile& terminal, bool shapeSent) {
  const int rows = std::min(video.geometry().height, clip.height);
  const int columns = std::min(video.geometry().width, clip.width);
  const int cursorRow = std::min(cursor.row, rows);
  const int cursorColumn = std::min(cursor.column, columns);
  std::string found;
  auto report = [&](int row, int column, const std::string& what) {
    if (found.size() < 600)
      found += "(" + std::to_string(row) + "," + std::to_string(column) + ") " + what + "\n";
  };
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& wanted = video.at(row, column);
      const VTermScreenCell shown = terminal.cell(row, column);
      const char32_t glyph = glyphOf(wanted.character);
      const char32_t shownGlyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      if (shownGlyph != glyph) {
        report(row, column,
               "glyph " + std::to_string(shownGlyph) + " for " + std::to_string(glyph));
        continue;
      }
      const int background = (wanted.attribute >> 4) & 7;
      if (!VTERM_COLOR_IS_INDEXED(&shown.bg) ||
          pcColourOfAnsi[shown.bg.indexed.idx & 7] != background || shown.bg.indexed.idx > 7) {
        report(row, column, "background");
        continue;
      }
      const bool exact =
          glyph != U' ' || (cursor.visible && row == cursorRow && column == cursorColumn);
      if (!exact) continue;
      const int foreground = wanted.attribute & 0x0F;
      if (!VTERM_COLOR_IS_INDEXED(&shown.fg) ||
          pcColourOfAnsi[shown.fg.indexed.idx & 7] + (shown.fg.indexed.idx >= 8 ? 8 : 0) !=
              foreground) {
        report(row, column,
               "foreground " + std::to_string(shown.fg.indexed.idx) + " for " +
                   std::to_string(foreground) + " of glyph " + std::to_string(glyph));
      }
      if (static_cast<bool>(shown.attrs.blink) != ((wanted.attribute & 0x80) != 0))
        report(row, column, "blink");
    }
  }
  // Beside a smaller screen the terminal stays blank in its own colours.
  for (int row = 1; row <= clip.height; ++row) {
    for (int column = 1; column <= clip.width; ++column) {
      if (row <= rows && column <= columns) continue;
      const VTermScreenCell shown = terminal.cell(row, column);
      if ((shown.chars[0] != 0 && shown.chars[0] != U' ') ||
          !VTERM_COLOR_IS_DEFAULT_BG(&shown.bg)) {
        report(row, column, "outside the screen");
      }
    }
  }
  if (terminal.cursorVisible() != cursor.visible) found += "cursor visibility\n";
  if (cursor.visible) {
    const VTermPos at = terminal.cursor();
    if (at.row + 1 != cursorRow || at.col + 1 != cursorColumn) {
      found += "cursor at " + std::to_string(at.row + 1) + "," + std::to_string(at.col + 1) + "\n";
    }
    const int shape = cursor.shape == CursorShape::Underline ? VTERM_PROP_CURSORSHAPE_UNDERLINE
                                                             : VTERM_PROP_CURSORSHAPE_BLOCK;
    if (shapeSent && terminal.cursorShape() != shape) found += "cursor shape\n";
  }
  return found;
}

// Random changes of the kinds the screen makes, and a few it does not.
class RandomScreen {
 public:
  explicit RandomScreen(unsigned seed) : random_(seed) {}

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }

  std::uint8_t attribute() {
    static constexpr std::uint8_t common[] = {0x07, 0x07, 0x07, 0x0E, 0x0E, 0x0C,
                                              0x70, 0x1F, 0x8E, 0x0F, 0x47};
    if (chance(85)) return common[pick(0, static_cast<int>(std::size(common)) - 1)];
    return static_cast<std::uint8_t>(pick(0, 255));
  }
  std::uint8_t character() {
    if (chance(30)) return 0x20;
    if (chance(10))
      return static_cast<std::uint8_t>(pick(0, 255));  // control pictures, Ä and the like
    return static_cast<std::uint8_t>(pick('0', 'z'));
  }

  void change(VideoMemory& video, CursorState& cursor) {
    const Geometry g = video.geometry();
    const int row = pick(1, g.height);
    const int column = pick(1, g.width);
    switch (pick(0, 9)) {
      case 0:
      case 1: {  // text from a cell on, wrapping into the next rows
        const std::uint8_t a = attribute();
        int r = row, c = column;
        for (int n = pick(1, 90); n > 0 && r <= g.height; --n) {
          video.at(r, c) = {character(), a};
          if (++c > g.width) c = 1, ++r;
        }
        break;
      }
      case 2: {  // the rest of a row blanked
        const std::uint8_t a = attribute();
        for (int c = column; c <= g.width; ++c) video.at(row, c) = {0x20, a};
        break;
      }
      case 3: {  // characters inserted in a row
        const int count = pick(1, 4);
        for (int c = g.width; c >= column + count; --c) video.at(row, c) = video.at(row, c - count);
        for (int c = column; c < column + count && c <= g.width; ++c)
          video.at(row, c) = {character(), attribute()};
        break;
      }
      case 4: {  // characters deleted from a row
        const int count = pick(1, 4);
        const std::uint8_t a = video.at(row, g.width).attribute;
        for (int c = column; c <= g.width; ++c) {
          video.at(row, c) = c + count <= g.width ? video.at(row, c + count) : Cell{0x20, a};
        }
        break;
      }
      case 5: {  // the window, or the whole screen, scrolls
        const int top = chance(50) ? 1 : pick(1, g.height - 1);
        const int bottom = chance(50)   ? g.height - 1
                           : chance(50) ? g.height
                                        : pick(top + 1, g.height);
        const std::uint8_t a = chance(70) ? 0x07 : attribute();
        for (int n = pick(1, 3); n > 0; --n) {
          for (int r = top; r < bottom; ++r) {
            for (int c = 1; c <= g.width; ++c) video.at(r, c) = video.at(r + 1, c);
          }
          for (int c = 1; c <= g.width; ++c) video.at(bottom, c) = {0x20, a};
          video.recordScroll(top, bottom);
        }
        break;
      }
      case 6: {  // the last column and the last cell
        const int r = chance(50) ? g.height : row;
        video.at(r, g.width) = {character(), attribute()};
        if (chance(50)) video.at(r, g.width - 1) = {character(), attribute()};
        break;
      }
      case 7: {  // the screen cleared
        const std::uint8_t a = chance(70) ? 0x07 : attribute();
        for (int r = 1; r <= g.height; ++r) {
          for (int c = 1; c <= g.width; ++c) video.at(r, c) = {0x20, a};
        }
        break;
      }
      default:  // the cursor
        cursor.row = row;
        cursor.column = column;
        cursor.visible = chance(75);
        if (chance(30)) {
          cursor.shape = static_cast<CursorShape>(pick(0, 2));
        }
        break;
    }
  }

  // Junk where the program's screen was, in colours and with the cursor
  // changed: what a resume or a resize must paint over.
  std::string scribble() {
    std::string junk =
        "\x1b[" + std::to_string(pick(30, 37)) + ";" + std::to_string(pick(40, 47)) + "m";
    for (int n = pick(1, 8); n > 0; --n) {
      junk += "\x1b[" + std::to_string(pick(1, 30)) + ";" + std::to_string(pick(1, 90)) + "H";
      junk += std::string(static_cast<std::size_t>(pick(1, 60)), static_cast<char>(pick('A', 'Z')));
    }
    if (chance(50)) junk += "\x1b[2J";
    junk += chance(50) ? "\x1b[?25h" : "\x1b[?25l";
    junk += chance(50) ? "\x1b[4 q" : "\x1b[2 q";
    return junk;
  }

 private:
  std::mt19937 random_;
};

std::vector<Profile> profiles() {
  std::vector<Profile> list;
  for (const char* term : {"xterm-256color", "tmux-256color", "screen", "linux", "vt100", "ansi",
                           "unknown-terminal"}) {
    list.push_back({term, capabilitiesOfTerminal(term), false});
  }
  Profile noBce{"xterm-256color without bce", capabilitiesOfTerminal("xterm-256color"), false};
  noBce.capabilities.backColourErase = false;
  Profile noWrap{"xterm-256color without autowrap", capabilitiesOfTerminal("xterm-256color"),
                 false};
  noWrap.capabilities.autoMargins = false;
  Profile cooked{"xterm-256color with output post-processing",
                 capabilitiesOfTerminal("xterm-256color"), true};
  list.push_back(noBce);
  list.push_back(noWrap);
  list.push_back(cooked);
  return list;
}

void PrintTo(const Profile& profile, std::ostream* out) { *out << profile.name; }

class RendererDifferential : public ::testing::TestWithParam<Profile> {};

TEST_P(RendererDifferential, TerminalEqualsTheCellsAfterEveryFrame) {
  const Profile& profile = GetParam();
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomScreen random(seed);
    VideoMemory video;
    video.setGeometry(seed % 4 == 3 ? Geometry{40, 25} : Geometry{80, 25});
    Geometry clip = seed % 3 == 2 ? Geometry{100, 30} : video.geometry();
    EmulatedProfile terminal(profile, clip);
    Renderer renderer(profile.capabilities, !profile.postProcessed);
    CursorState cursor;
    for (int frame = 0; frame < 150; ++frame) {
      for (int n = random.pick(1, 4); n > 0; --n) random.change(video, cursor);
      if (random.chance(3)) {
        // A resize (or a resume): the terminal was someone else's meanwhile.
        terminal.feedRaw(random.scribble());
        if (random.chance(50)) {
          clip = random.chance(50) ? video.geometry()
                                   : Geometry{random.pick(40, 100), random.pick(10, 30)};
          terminal.resize(clip);
        }
        if (random.chance(20)) {
          // Another text mode: the cells keep what the new size holds.
          const Geometry other = video.geometry().width == 80 ? Geometry{40, 25} : Geometry{80, 25};
          video.setGeometry(other);
          cursor.column = std::min(cursor.column, other.width);
        }
        renderer.invalidate();
      }
      std::string out;
      renderer.render(video, cursor, clip, out);
      video.takeScrolls();
      terminal.feed(out);
      const std::string wrong =
          differences(video, cursor, clip, terminal,
                      profile.capabilities.cursorShapes == CursorShapeForm::Decscusr);
      ASSERT_EQ(wrong, "") << profile.name << ", frame " << frame << ", cursor " << cursor.row
                           << "," << cursor.column << (cursor.visible ? " visible" : " hidden")
                           << ", after " << ::testing::PrintToString(out);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, RendererDifferential, ::testing::ValuesIn(profiles()),
                         [](const ::testing::TestParamInfo<Profile>& info) {
                           std::string name;
                           for (char c : info.param.name)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(TerminalCapabilities, ComeFromTheTerminfoEntry) {
  struct Case {
    const char* term;
    bool bce, am, xenl, csr, dl, ich;
  };
  for (Case c : {Case{"xterm-256color", true, true, true, true, true, true},
                 Case{"tmux-256color", false, true, true, true, true, true},
                 Case{"screen", false, true, true, true, true, true},
                 Case{"linux", true, true, true, true, true, true},
                 Case{"vt100", false, true, true, true, false, false},
                 Case{"ansi", false, true, false, false, true, true},
                 Case{"no-such-terminal", false, false, false, false, false, false},
                 Case{"", false, false, false, false, false, false}}) {
    const TerminalCapabilities got = capabilitiesOfTerminal(c.term);
    EXPECT_EQ(got.backColourErase, c.bce) << c.term;
    EXPECT_EQ(got.autoMargins, c.am) << c.term;
    EXPECT_EQ(got.newlineGlitch, c.xenl) << c.term;
    EXPECT_EQ(got.scrollRegion, c.csr) << c.term;
    EXPECT_EQ(got.deleteLine, c.dl) << c.term;
    EXPECT_EQ(got.insertCharacter, c.ich) << c.term;
  }
  EXPECT_FALSE(capabilitiesOfTerminal(nullptr).autoMargins);
}

}  // namespace
}  // namespace zb::platform
