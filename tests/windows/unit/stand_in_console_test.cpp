// The screen and the console session against a console in memory, for
// what the console under Wine does not do: a window that shrinks under
// the program, a console whose quick-edit and insert mode are hidden at
// the start, virtual-terminal output for the cursor's shape.
#include <gtest/gtest.h>

#include "platform/windows/console_screen.h"
#include "platform/windows/console_session.h"
#include "stand_in_console.h"

namespace zb::platform {
namespace {

TEST(StandInConsole, QuickEditAndInsertModeAreGivenBackWhateverTheStartMode) {
  struct Case {
    const char* what;
    bool extendedFlagsTold;
    bool quickEdit, insertMode;
    bool quickEditOffWhileRunning;
  };
  const Case cases[] = {
      {"the flags told", true, true, true, true},
      {"the flags told, both off", true, false, false, true},
      // The program before set its mode without ENABLE_EXTENDED_FLAGS: the
      // two cannot be read, so they are not changed either.
      {"the flags hidden", false, true, true, false},
      {"the flags hidden, both off", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInConsole console;
    console.extendedFlagsTold = c.extendedFlagsTold;
    console.quickEdit = c.quickEdit;
    console.insertMode = c.insertMode;
    DWORD modeBefore = 0;
    console.getMode(StandInConsole::input, modeBefore);

    console_session::open(StandInConsole::input, StandInConsole::output, console);
    EXPECT_EQ(console.plainInputMode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT), 0u);
    EXPECT_NE(console.plainInputMode & ENABLE_WINDOW_INPUT, 0u);
    if (c.quickEditOffWhileRunning) {
      EXPECT_FALSE(console.quickEdit);
    }
    EXPECT_EQ(console.insertMode, c.insertMode) << "kept while running";

    console_session::restore();
    EXPECT_EQ(console.quickEdit, c.quickEdit);
    EXPECT_EQ(console.insertMode, c.insertMode);
    DWORD modeAfter = 0;
    console.getMode(StandInConsole::input, modeAfter);
    EXPECT_EQ(modeAfter, modeBefore);
  }
}

VideoMemory screenWith(wchar_t first) {
  VideoMemory video;
  video.setGeometry({80, 25});
  video.at(1, 1) = {static_cast<std::uint8_t>(first), 0x0E};
  video.at(25, 80) = {'z', 0x07};
  return video;
}

TEST(StandInConsole, AWindowThatShrankBetweenFramesIsPaintedAsItIsNow) {
  // A window low in a tall buffer (a classic console window after some
  // output), then Windows Terminal shrinks the window and the buffer with
  // it, before any event of it is read.
  StandInConsole console;
  console.resize({80, 60}, {0, 30, 79, 54});
  ConsoleScreen screen(StandInConsole::output, console);
  const VideoMemory video = screenWith('K');
  ASSERT_TRUE(screen.present(video, CursorState{21, 5, true, CursorShape::Underline}));
  EXPECT_EQ(console.windowCharacter(1, 1), L'K');

  console.resize({80, 20}, {0, 0, 79, 19});
  EXPECT_TRUE(screen.present(video, CursorState{22, 5, true, CursorShape::Underline}))
      << "a stale window is no lost console";
  EXPECT_EQ(console.windowCharacter(1, 1), L'K') << "painted in the window as it is now";
  EXPECT_EQ(console.cursor().Y, 19) << "at the window's last row";
  EXPECT_EQ(console.cursor().X, 4);
}

// A classic console window: 80 x 100, the screen below 70 rows of earlier
// output. The person scrolls the window up into them while the program
// runs: the screen keeps its place, the rows above it keep what they had.
TEST(StandInConsole, AWindowScrolledBackLeavesTheHistoryAsItWas) {
  StandInConsole console;
  console.resize({80, 100}, {0, 70, 79, 94});
  for (SHORT y = 0; y < 70; ++y) console.writeRow(y, L"history " + std::to_wstring(y));
  auto historyIntact = [&] {
    for (SHORT y = 0; y < 70; ++y) {
      const std::wstring line = L"history " + std::to_wstring(y);
      for (SHORT x = 0; x < 80; ++x) {
        const wchar_t expected = x < static_cast<SHORT>(line.size()) ? line[x] : L' ';
        if (console.bufferCharacter(y, x) != expected) {
          ADD_FAILURE() << "row " << y << " column " << x << " overwritten";
          return false;
        }
      }
    }
    return true;
  };
  ConsoleScreen screen(StandInConsole::output, console);
  VideoMemory video = screenWith('K');
  ASSERT_TRUE(screen.present(video, CursorState{9, 27, true, CursorShape::Underline}));
  ASSERT_EQ(console.bufferCharacter(70, 0), L'K');

  const SMALL_RECT back{0, 20, 79, 44};
  console.resize(console.size(), back);
  EXPECT_TRUE(screen.present(video, CursorState{9, 27, true, CursorShape::Underline}));
  EXPECT_TRUE(historyIntact()) << "a frame with nothing new";
  EXPECT_EQ(console.window().Top, 20) << "the window stays where the person put it";

  video.at(9, 27) = {'1', 0x07};  // a key typed
  EXPECT_TRUE(screen.present(video, CursorState{9, 28, true, CursorShape::Underline}));
  EXPECT_TRUE(historyIntact()) << "a frame with a typed key";
  EXPECT_EQ(console.bufferCharacter(78, 26), L'1') << "in the screen's place";
  EXPECT_EQ(console.window().Top, 70) << "the window back at the screen";
  EXPECT_EQ(console.cursor().Y, 78);

  console.resize(console.size(), back);
  screen.invalidate();  // a window size event that changed nothing
  EXPECT_TRUE(screen.present(video, CursorState{9, 28, true, CursorShape::Underline}));
  EXPECT_TRUE(historyIntact()) << "a repaint";
  EXPECT_EQ(console.bufferCharacter(70, 0), L'K');
  EXPECT_EQ(console.window().Top, 70);
}

TEST(StandInConsole, AFailedCursorWriteRepaintsAndOnlyAClosedConsoleIsLost) {
  StandInConsole console;
  ConsoleScreen screen(StandInConsole::output, console);
  const VideoMemory video = screenWith('K');
  ASSERT_TRUE(screen.present(video, CursorState{3, 3, true, CursorShape::Underline}));

  // Something else writes into the window, and the next cursor write
  // fails: the frame is done again from the window, every cell of it.
  console.writeText(StandInConsole::output, L"Q");
  SMALL_RECT corner{0, 0, 0, 0};
  CHAR_INFO q{};
  q.Char.UnicodeChar = L'Q';
  console.writeCells(StandInConsole::output, &q, COORD{1, 1}, corner);
  console.cursorPlacementsToFail = 1;
  EXPECT_TRUE(screen.present(video, CursorState{4, 3, true, CursorShape::Underline}));
  EXPECT_EQ(console.windowCharacter(1, 1), L'K');
  EXPECT_EQ(console.cursor().Y, 3);

  console.gone = true;
  EXPECT_FALSE(screen.present(video, CursorState{5, 3, true, CursorShape::Underline}));
}

TEST(StandInConsole, CursorShapeAsAVirtualTerminalSequenceWhereTheConsoleTakesIt) {
  using VirtualTerminal = StandInConsole::VirtualTerminal;
  struct Case {
    const char* what;
    VirtualTerminal virtualTerminal;
    std::wstring expected;  // every sequence written
  };
  const Case cases[] = {
      {"taken", VirtualTerminal::Taken, L"\x1b[3 q\x1b[1 q\x1b[0 q"},
      // A console that accepts the mode and shows a sequence as text.
      {"shown as text", VirtualTerminal::ShownAsText, L""},
      {"missing", VirtualTerminal::Missing, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInConsole console;
    console.virtualTerminal = c.virtualTerminal;
    const DWORD outputModeBefore = console.outputMode;
    console_session::open(StandInConsole::input, StandInConsole::output, console);

    ConsoleScreen screen(StandInConsole::output, console);
    const VideoMemory video = screenWith(' ');
    ASSERT_TRUE(screen.present(video, CursorState{9, 27, true, CursorShape::Underline}));
    ASSERT_TRUE(screen.present(video, CursorState{9, 28, true, CursorShape::Block}));
    EXPECT_EQ(console.cursorInfo.dwSize, 50u) << "the height all the same";
    console_session::restore();

    EXPECT_EQ(console.textWritten, c.expected);
    EXPECT_FALSE(console.shows(L'\x1b'));
    EXPECT_EQ(console.outputMode, outputModeBefore);
    EXPECT_EQ(console.cursorInfo.dwSize, 25u);
  }
}

}  // namespace
}  // namespace zb::platform
