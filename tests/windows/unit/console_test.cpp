// The Windows platform's screen and console session against a real
// console. They run where standard output is a console (a console window,
// or Wine in a terminal: the wine tests start them so) and are skipped
// elsewhere, unless ZEITBOGEN_REQUIRE_CONSOLE is set.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/windows/console_platform.h"
#include "platform/windows/console_screen.h"
#include "platform/windows/console_session.h"

#include "console_history.h"

namespace zb::platform {
namespace {

class InConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD mode;
    // GetConsoleMode fails for a file or a pipe, so its success is the test for a console; the
    // mode itself is not used. Both handles must pass.
    if (GetConsoleMode(output, &mode) && GetConsoleMode(input, &mode)) return;
    // Either outcome in SetUp keeps the test body from running. The variable turns the skip into a
    // failure, so a run that is meant to have a console cannot pass by skipping everything.
    if (std::getenv("ZEITBOGEN_REQUIRE_CONSOLE") != nullptr) FAIL() << "no console";
    GTEST_SKIP() << "standard input and output are not a console";
  }

  // Asks anew at each call, because the tests move and resize the window between calls. If the
  // query fails, all fields are zero.
  CONSOLE_SCREEN_BUFFER_INFO bufferInfo() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    return info;
  }
  // The cell of the console at the window's row and column (1-based).
  CHAR_INFO consoleCell(int row, int column) {
    // Console calls count from 0 in the buffer, not in the window. With the window's top at buffer
    // row 30, row 1 here is buffer row 30 + 1 - 1 = 30.
    const SMALL_RECT window = bufferInfo().srWindow;
    CHAR_INFO cell{};
    // The bounds of a SMALL_RECT are inclusive, so the same corner given twice is a region of one
    // cell.
    SMALL_RECT region{
        static_cast<SHORT>(window.Left + column - 1), static_cast<SHORT>(window.Top + row - 1),
        static_cast<SHORT>(window.Left + column - 1), static_cast<SHORT>(window.Top + row - 1)};
    ReadConsoleOutputW(output, &cell, COORD{1, 1}, COORD{0, 0}, &region);
    return cell;
  }

  // The window 30 rows down a buffer 40 rows taller than it, as a classic
  // console window stands after earlier output. Skips the test where this
  // console's buffer cannot grow (the caller returns when IsSkipped()).
  void moveTheWindowDownATallerBuffer(const CONSOLE_SCREEN_BUFFER_INFO& before) {
    const SHORT height = static_cast<SHORT>(before.srWindow.Bottom - before.srWindow.Top + 1);
    const COORD taller{before.dwSize.X, static_cast<SHORT>(height + 40)};
    if (!SetConsoleScreenBufferSize(output, taller)) {
      GTEST_SKIP() << "this console's buffer cannot grow";
    }
    const SMALL_RECT lower{before.srWindow.Left, 30, before.srWindow.Right,
                           static_cast<SHORT>(30 + height - 1)};
    ASSERT_TRUE(SetConsoleWindowInfo(output, TRUE, &lower));
  }

  // A pipe for standard input, closed when the test is over.
  struct EmptyPipe {
    EmptyPipe() = default;
    EmptyPipe(const EmptyPipe&) = delete;
    EmptyPipe& operator=(const EmptyPipe&) = delete;
    ~EmptyPipe() {
      if (write != nullptr) CloseHandle(write);
      if (read != nullptr) CloseHandle(read);
    }
    HANDLE read = nullptr;
    HANDLE write = nullptr;
  };
  // The platform made while standard input is the pipe, with nothing in it
  // yet (standard input is the console again afterwards); its screen open
  // in the console, a P painted in the top left corner.
  void openScreenReadingAnEmptyPipe(EmptyPipe& pipe, std::optional<ConsolePlatform>& platform) {
    ASSERT_TRUE(CreatePipe(&pipe.read, &pipe.write, nullptr, 0));
    SetStdHandle(STD_INPUT_HANDLE, pipe.read);
    platform.emplace();
    SetStdHandle(STD_INPUT_HANDLE, input);
    Geometry geometry;
    ASSERT_TRUE(platform->openScreen(geometry));
    platform->video().at(1, 1) = {'P', 0x0E};
    platform->pause(std::chrono::milliseconds(0));
  }

  // Taken when the fixture is built, once for each test. The pipe test relies on this: it replaces
  // the process's standard input for a while, and this member still holds the console's handle.
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
};

TEST_F(InConsole, CellsAreTheWindowsTopLeftInUnicodeWithoutBlink) {
  ConsoleScreen screen(output);
  VideoMemory video;
  video.setGeometry({80, 25});
  // The first byte is a code page 437 character, the second the colours: background in the high
  // digit, foreground in the low one, so 0x1E is 0xE on 1.
  video.at(1, 1) = {0x8E, 0x1E};  // Ä, yellow on blue
  video.at(1, 2) = {0x01, 0x9F};  // ☺, blinking white on blue
  video.at(25, 80) = {'z', 0x4F};
  // Whatever the window showed before is blanked, beside the screen too.
  const SMALL_RECT window = bufferInfo().srWindow;
  const int windowWidth = window.Right - window.Left + 1;
  const int windowHeight = window.Bottom - window.Top + 1;
  // Cell (25, 80) is read below; in a smaller window it would lie outside what the window shows.
  ASSERT_GE(windowWidth, 80);
  ASSERT_GE(windowHeight, 25);
  ASSERT_TRUE(screen.present(video, CursorState{}));

  EXPECT_EQ(consoleCell(1, 1).Char.UnicodeChar, L'\u00C4');
  EXPECT_EQ(consoleCell(1, 1).Attributes & 0xFF, 0x1E);
  EXPECT_EQ(consoleCell(1, 2).Char.UnicodeChar, L'\u263A');
  // 0x9F is 0x80, the blink bit, plus 0x1F. The colours must arrive without that bit, as it would
  // otherwise make the background bright.
  EXPECT_EQ(consoleCell(1, 2).Attributes & 0xFF, 0x1F) << "blink has no console equivalent";
  EXPECT_EQ(consoleCell(25, 80).Char.UnicodeChar, L'z');
  EXPECT_EQ(consoleCell(25, 80).Attributes & 0xFF, 0x4F);
  EXPECT_EQ(consoleCell(2, 1).Char.UnicodeChar, L' ');
  EXPECT_EQ(consoleCell(2, 1).Attributes & 0xFF, 0x07);
  // A window of exactly 80 columns has no cell beside the screen to look at; the same holds for 25
  // rows below.
  if (windowWidth > 80) {
    EXPECT_EQ(consoleCell(1, 81).Char.UnicodeChar, L' ');
  }
  if (windowHeight > 25) {
    EXPECT_EQ(consoleCell(26, 1).Char.UnicodeChar, L' ');
  }
}

TEST_F(InConsole, ScreenFollowsAWindowScrolledDownTheBuffer) {
  // A classic console window shows a part of a taller buffer, lower down
  // after earlier output.
  const CONSOLE_SCREEN_BUFFER_INFO before = bufferInfo();
  moveTheWindowDownATallerBuffer(before);
  if (IsSkipped() || HasFatalFailure()) return;
  ConsoleScreen screen(output);
  VideoMemory video;
  video.setGeometry({80, 25});
  video.at(1, 1) = {'W', 0x0E};
  ASSERT_TRUE(screen.present(video, CursorState{2, 3, true, CursorShape::Underline}));
  EXPECT_EQ(consoleCell(1, 1).Char.UnicodeChar, L'W');
  const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo();
  EXPECT_EQ(info.srWindow.Top, 30);
  EXPECT_EQ(info.dwCursorPosition.Y, 31);
  EXPECT_EQ(info.dwCursorPosition.X, before.srWindow.Left + 2);
  SetConsoleScreenBufferSize(output, before.dwSize);
}

TEST_F(InConsole, ScreenFollowsAWindowThatShrankBetweenFrames) {
  // The window low in a taller buffer, then the buffer shrinks back and
  // the window with it, between two frames and without an event read.
  const CONSOLE_SCREEN_BUFFER_INFO before = bufferInfo();
  moveTheWindowDownATallerBuffer(before);
  if (IsSkipped() || HasFatalFailure()) return;
  ConsoleScreen screen(output);
  VideoMemory video;
  video.setGeometry({80, 25});
  video.at(1, 1) = {'S', 0x0E};
  ASSERT_TRUE(screen.present(video, CursorState{20, 3, true, CursorShape::Underline}));
  ASSERT_EQ(consoleCell(1, 1).Char.UnicodeChar, L'S');

  ASSERT_TRUE(SetConsoleScreenBufferSize(output, before.dwSize));
  ASSERT_LT(bufferInfo().srWindow.Top, 30) << "the window moved up with the buffer";
  EXPECT_TRUE(screen.present(video, CursorState{21, 3, true, CursorShape::Underline}))
      << "a window that changed is no lost console";
  EXPECT_EQ(consoleCell(1, 1).Char.UnicodeChar, L'S');
  const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo();
  EXPECT_EQ(info.dwCursorPosition.Y - info.srWindow.Top + 1, 21);
}

TEST_F(InConsole, OnlyChangedCellsAreWritten) {
  ConsoleScreen screen(output);
  VideoMemory video;
  video.setGeometry({80, 25});
  ASSERT_TRUE(screen.present(video, CursorState{}));
  // Something else writes into the window: a frame without changes leaves
  // it, a changed cell is written.
  const SMALL_RECT window = bufferInfo().srWindow;
  DWORD written;
  // Offset 4 from the corner is row 5, column 5, so Q lands in cell (5, 5) and R in (5, 6).
  WriteConsoleOutputCharacterW(
      output, L"QR", 2,
      COORD{static_cast<SHORT>(window.Left + 4), static_cast<SHORT>(window.Top + 4)}, &written);
  ASSERT_TRUE(screen.present(video, CursorState{}));
  EXPECT_EQ(consoleCell(5, 5).Char.UnicodeChar, L'Q');
  video.at(5, 6) = {'A', 0x07};
  ASSERT_TRUE(screen.present(video, CursorState{}));
  // The neighbour in the same row was written and Q is still there, so the frame wrote the changed
  // cell and not the whole row.
  EXPECT_EQ(consoleCell(5, 5).Char.UnicodeChar, L'Q');
  EXPECT_EQ(consoleCell(5, 6).Char.UnicodeChar, L'A');
  // Video memory still has a blank at (5, 5), equal to the last frame; invalidate makes the next
  // present write it all the same.
  screen.invalidate();
  ASSERT_TRUE(screen.present(video, CursorState{}));
  EXPECT_EQ(consoleCell(5, 5).Char.UnicodeChar, L' ') << "a repaint paints every cell";
}

TEST_F(InConsole, CursorPositionShapeAndVisibility) {
  ConsoleScreen screen(output);
  VideoMemory video;
  video.setGeometry({80, 25});
  // The cursor asked for, then what the console must report. The height is the filled part of the
  // cell in percent, as CONSOLE_CURSOR_INFO counts it.
  struct Case {
    CursorState cursor;
    int row, column;
    DWORD height;
  };
  const Case cases[] = {
      {{3, 7, true, CursorShape::Underline}, 3, 7, 25},
      {{3, 8, true, CursorShape::Block}, 3, 8, 50},
      {{10, 81, false, CursorShape::Block}, 10, 80, 50},  // after the last column
      {{25, 1, true, CursorShape::Underline}, 25, 1, 25},
  };
  // One screen object goes through all the cases and video memory stays the same, so the cursor
  // must be brought up to date even when no cell has changed. Column 81, one past the edge, is
  // expected at 80.
  for (const Case& c : cases) {
    ASSERT_TRUE(screen.present(video, c.cursor));
    const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo();
    EXPECT_EQ(info.dwCursorPosition.X - info.srWindow.Left + 1, c.column) << c.cursor.column;
    EXPECT_EQ(info.dwCursorPosition.Y - info.srWindow.Top + 1, c.row) << c.cursor.row;
    CONSOLE_CURSOR_INFO cursor{};
    GetConsoleCursorInfo(output, &cursor);
    EXPECT_EQ(cursor.dwSize, c.height) << c.cursor.column;
    EXPECT_EQ(cursor.bVisible != FALSE, c.cursor.visible) << c.cursor.column;
  }
}

TEST_F(InConsole, SessionSetsTheModesAndGivesEveryOneBack) {
  // The quick edit and insert bits need ENABLE_EXTENDED_FLAGS beside them to be set. Starting with
  // these bits on gives the session something to switch off.
  SetConsoleMode(input, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                            ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS);
  SetConsoleMode(output, ENABLE_WRAP_AT_EOL_OUTPUT);
  // 37 is neither of the heights the cursor test expects, 25 and 50, so finding it after the
  // restore means the earlier cursor came back.
  const CONSOLE_CURSOR_INFO ownCursor{37, TRUE};
  SetConsoleCursorInfo(output, &ownCursor);
  // Read back instead of reusing the constants above: the restore is measured against what the
  // console reports.
  DWORD inputBefore = 0, outputBefore = 0;
  GetConsoleMode(input, &inputBefore);
  GetConsoleMode(output, &outputBefore);

  console_session::open(input, output);
  DWORD inputMode = 0, outputMode = 0;
  GetConsoleMode(input, &inputMode);
  GetConsoleMode(output, &outputMode);
  EXPECT_EQ(inputMode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u)
      << "Ctrl-C is a key, no line editing, no echo";
  EXPECT_EQ(inputMode & ENABLE_QUICK_EDIT_MODE, 0u);
  EXPECT_NE(inputMode & ENABLE_WINDOW_INPUT, 0u) << "window size events come";
  EXPECT_NE(outputMode & ENABLE_PROCESSED_OUTPUT, 0u) << "the bell sounds";
  // Stands for the cursor a running program leaves behind. It is changed after open, so restore
  // has to bring back the cursor from before the session.
  CONSOLE_CURSOR_INFO changed{50, FALSE};
  SetConsoleCursorInfo(output, &changed);

  console_session::restore();
  DWORD inputAfter = 0, outputAfter = 0;
  GetConsoleMode(input, &inputAfter);
  GetConsoleMode(output, &outputAfter);
  EXPECT_EQ(inputAfter, inputBefore);
  EXPECT_EQ(outputAfter, outputBefore);
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(output, &cursor);
  EXPECT_EQ(cursor.dwSize, 37u);
  EXPECT_TRUE(cursor.bVisible);
}

INPUT_RECORD keyEvent(bool down, WORD virtualKey, WORD scanCode, wchar_t character,
                      WORD repeat = 1) {
  // Zeroed first, so the control key state stays 0: these events carry no shift state and no
  // enhanced flag, even the one for the Shift key.
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = repeat;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.wVirtualScanCode = scanCode;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  return record;
}

TEST_F(InConsole, PlatformTakesKeysAndRepaintsAfterAWindowSizeEvent) {
  ConsolePlatform platform;
  Geometry geometry;
  ASSERT_TRUE(platform.openScreen(geometry));
  platform.video().at(1, 1) = {'K', 0x0E};
  // A pause of no length still shows a frame, which is how these tests present video memory
  // through the platform.
  platform.pause(std::chrono::milliseconds(0));
  ASSERT_EQ(consoleCell(1, 1).Char.UnicodeChar, L'K');
  // Something else writes into the window; only a changed window brings
  // the screen back.
  const SMALL_RECT window = bufferInfo().srWindow;
  DWORD written;
  WriteConsoleOutputCharacterW(output, L"Q", 1, COORD{window.Left, window.Top}, &written);
  platform.pause(std::chrono::milliseconds(0));
  EXPECT_EQ(consoleCell(1, 1).Char.UnicodeChar, L'Q');

  INPUT_RECORD sizeChanged{};
  sizeChanged.EventType = WINDOW_BUFFER_SIZE_EVENT;
  // The size is the one the buffer already has, so it is the event that must bring the repaint,
  // not a difference in size.
  sizeChanged.Event.WindowBufferSizeEvent.dwSize = bufferInfo().dwSize;
  // Five events, three keys: Shift alone gives none, A with repeat count 2 gives two, letting A go
  // gives none, the size event is no key, and Left gives one.
  const INPUT_RECORD events[] = {
      keyEvent(true, VK_SHIFT, 0x2A, 0), keyEvent(true, 'A', 0x1E, L'a', 2),
      keyEvent(false, 'A', 0x1E, L'a'),  sizeChanged,
      keyEvent(true, VK_LEFT, 0x4B, 0),
  };
  ASSERT_TRUE(WriteConsoleInputW(input, events, 5, &written));
  ASSERT_TRUE(platform.keyWaiting());
  EXPECT_EQ(platform.readKey(), (PcKey{'a', 0x1E})) << "a held key comes as often as repeated";
  EXPECT_EQ(platform.readKey(), (PcKey{'a', 0x1E}));
  EXPECT_EQ(platform.readKey(), (PcKey{0, 0x4B}));
  platform.pause(std::chrono::milliseconds(0));
  EXPECT_EQ(consoleCell(1, 1).Char.UnicodeChar, L'K') << "repainted after the size event";

  const INPUT_RECORD typedAhead[] = {keyEvent(true, 'B', 0x30, L'b')};
  ASSERT_TRUE(WriteConsoleInputW(input, typedAhead, 1, &written));
  platform.discardTypeAhead();
  EXPECT_FALSE(platform.keyWaiting());
  console_session::restore();
}

INPUT_RECORD windowSizeEvent(COORD size) {
  INPUT_RECORD record{};
  record.EventType = WINDOW_BUFFER_SIZE_EVENT;
  record.Event.WindowBufferSizeEvent.dwSize = size;
  return record;
}

// A window size event waiting in the console's input is seen by every
// frame, also those that read no keys: a pause, and the frame before a
// wait for any key, whose type-ahead is dropped but not the window's
// events. The keys themselves stay for the next reader.
TEST_F(InConsole, AWindowSizeEventIsSeenByPausesAndOutlivesTheDroppedTypeAhead) {
  ConsolePlatform platform;
  Geometry geometry;
  ASSERT_TRUE(platform.openScreen(geometry));
  platform.video().at(1, 1) = {'K', 0x0E};
  platform.pause(std::chrono::milliseconds(0));
  ASSERT_EQ(consoleCell(1, 1).Char.UnicodeChar, L'K');
  // Overwrites K with Q behind the platform's back. Video memory does not change, so K returns
  // only by a repaint.
  auto scribble = [&] {
    const SMALL_RECT window = bufferInfo().srWindow;
    DWORD written;
    WriteConsoleOutputCharacterW(output, L"Q", 1, COORD{window.Left, window.Top}, &written);
  };
  DWORD written;

  scribble();
  // The size event comes before the key: the pause has to take the first out of the queue and
  // leave the second.
  const INPUT_RECORD beforeAPause[] = {windowSizeEvent(bufferInfo().dwSize),
                                       keyEvent(true, 'A', 0x1E, L'a')};
  ASSERT_TRUE(WriteConsoleInputW(input, beforeAPause, 2, &written));
  platform.pause(std::chrono::milliseconds(0));
  EXPECT_EQ(consoleCell(1, 1).Char.UnicodeChar, L'K') << "a pause repaints";
  ASSERT_TRUE(platform.keyWaiting()) << "the key typed before the pause stays";
  EXPECT_EQ(platform.readKey(), (PcKey{'a', 0x1E}));
  platform.pause(std::chrono::milliseconds(0));  // every frame done before the next part

  scribble();
  // The other way round: the size event lies behind the key that is dropped, and must be
  // remembered until the next frame.
  const INPUT_RECORD typedAhead[] = {keyEvent(true, 'B', 0x30, L'b'),
                                     windowSizeEvent(bufferInfo().dwSize)};
  ASSERT_TRUE(WriteConsoleInputW(input, typedAhead, 2, &written));
  platform.discardTypeAhead();
  EXPECT_FALSE(platform.keyWaiting());
  // Queued before the call, so the wait can end with nobody at the keyboard.
  const INPUT_RECORD anyKey[] = {keyEvent(true, 'C', 0x2E, L'c')};
  ASSERT_TRUE(WriteConsoleInputW(input, anyKey, 1, &written));
  platform.waitForAnyKey();
  EXPECT_EQ(consoleCell(1, 1).Char.UnicodeChar, L'K') << "the wait for any key repaints";
  console_session::restore();
}

// Standard input a pipe with nothing in it yet, the screen in the console:
// a buffer and window changed meanwhile are painted as they are now, before
// the byte comes.
TEST_F(InConsole, WhileAPipeIsEmptyTheScreenFollowsAChangedBuffer) {
  const CONSOLE_SCREEN_BUFFER_INFO before = bufferInfo();
  const SHORT height = static_cast<SHORT>(before.srWindow.Bottom - before.srWindow.Top + 1);
  const COORD taller{before.dwSize.X, static_cast<SHORT>(height + 40)};
  if (!SetConsoleScreenBufferSize(output, taller) ||
      !SetConsoleScreenBufferSize(output, before.dwSize)) {
    GTEST_SKIP() << "this console's buffer cannot grow";
  }
  EmptyPipe pipe;
  {
    std::optional<ConsolePlatform> opened;
    ASSERT_NO_FATAL_FAILURE(openScreenReadingAnEmptyPipe(pipe, opened));
    ConsolePlatform& platform = *opened;
    ASSERT_EQ(consoleCell(1, 1).Char.UnicodeChar, L'P');

    bool followed = false;
    std::thread person([&] {
      SetConsoleScreenBufferSize(output, taller);
      const SMALL_RECT lower{before.srWindow.Left, 30, before.srWindow.Right,
                             static_cast<SHORT>(30 + height - 1)};
      SetConsoleWindowInfo(output, TRUE, &lower);
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!followed && std::chrono::steady_clock::now() < end) {
        followed = bufferInfo().srWindow.Top == 30 && consoleCell(1, 1).Char.UnicodeChar == L'P';
        if (!followed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      DWORD written;
      WriteFile(pipe.write, "7", 1, &written, nullptr);
    });
    EXPECT_EQ(platform.readInputByte(), '7');
    person.join();
    EXPECT_TRUE(followed) << "painted in the moved window before the byte came";
    console_session::restore();
  }
  SetConsoleScreenBufferSize(output, before.dwSize);
  SetConsoleWindowInfo(output, TRUE, &before.srWindow);
}

// A classic console window after earlier output: a buffer of 100 rows, the
// window on its last rows, 70 rows of history above it.
class ConsoleWithHistory : public InConsole {
 protected:
  static constexpr SHORT historyRows = console_history::historyRows;

  void SetUp() override {
    InConsole::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    before = bufferInfo();
    const SHORT height = static_cast<SHORT>(before.srWindow.Bottom - before.srWindow.Top + 1);
    if (historyRows + height > console_history::bufferRows ||
        !SetConsoleScreenBufferSize(output, COORD{before.dwSize.X, console_history::bufferRows})) {
      GTEST_SKIP() << "this console's buffer cannot grow";
    }
    resized = true;
    screenPlace = {before.srWindow.Left, historyRows, before.srWindow.Right,
                   static_cast<SHORT>(historyRows + height - 1)};
    scrolledBack = {before.srWindow.Left, 20, before.srWindow.Right,
                    static_cast<SHORT>(20 + height - 1)};
    ASSERT_TRUE(SetConsoleWindowInfo(output, TRUE, &screenPlace));
    console_history::writeHistory(output, before.dwSize.X);
  }
  void TearDown() override {
    if (!resized) return;
    SetConsoleScreenBufferSize(output, before.dwSize);
    SetConsoleWindowInfo(output, TRUE, &before.srWindow);
  }

  int firstRowOverwritten() {
    return console_history::firstRowOverwritten(output, before.dwSize.X);
  }
  wchar_t bufferCharacter(SHORT y, SHORT x) {
    wchar_t c = 0;
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, &c, 1, COORD{x, y}, &read);
    return c;
  }

  CONSOLE_SCREEN_BUFFER_INFO before{};
  bool resized = false;
  SMALL_RECT screenPlace{};
  SMALL_RECT scrolledBack{};
};

// The window scrolled up into the history, then a key: the history is as it
// was, the key shows in the screen's place, and the window comes back to it.
TEST_F(ConsoleWithHistory, AKeyAfterScrollingBackLeavesTheHistoryAsItWas) {
  ConsolePlatform platform;
  Geometry geometry;
  ASSERT_TRUE(platform.openScreen(geometry));
  platform.video().at(1, 1) = {'K', 0x0E};
  platform.setCursor(CursorState{9, 27, true, CursorShape::Underline});
  platform.pause(std::chrono::milliseconds(0));
  ASSERT_EQ(bufferCharacter(historyRows, screenPlace.Left), L'K');

  ASSERT_TRUE(SetConsoleWindowInfo(output, TRUE, &scrolledBack));
  platform.pause(std::chrono::milliseconds(0));
  EXPECT_EQ(firstRowOverwritten(), -1) << "a frame with nothing new";
  EXPECT_EQ(bufferInfo().srWindow.Top, 20) << "the window stays where the person put it";

  const INPUT_RECORD typed[] = {keyEvent(true, '1', 0x02, L'1')};
  DWORD written;
  ASSERT_TRUE(WriteConsoleInputW(input, typed, 1, &written));
  ASSERT_EQ(platform.readKey(), (PcKey{'1', 0x02}));
  platform.video().at(9, 27) = {'1', 0x07};
  platform.setCursor(CursorState{9, 28, true, CursorShape::Underline});
  platform.pause(std::chrono::milliseconds(0));
  EXPECT_EQ(firstRowOverwritten(), -1) << "a frame with the key";
  EXPECT_EQ(bufferCharacter(historyRows + 8, static_cast<SHORT>(screenPlace.Left + 26)), L'1');
  EXPECT_EQ(bufferInfo().srWindow.Top, historyRows) << "the window back at the screen";
  EXPECT_EQ(bufferInfo().dwCursorPosition.Y, historyRows + 8);
  console_session::restore();
}

// Standard input a pipe with nothing in it yet, the screen in the console,
// which is watched meanwhile: the window scrolled up into the history
// stays there and the history as it was; the frame after the byte brings
// the window back to the screen.
TEST_F(ConsoleWithHistory, WhileAPipeIsEmptyAWindowScrolledBackIsLeftAlone) {
  EmptyPipe pipe;
  {
    std::optional<ConsolePlatform> opened;
    ASSERT_NO_FATAL_FAILURE(openScreenReadingAnEmptyPipe(pipe, opened));
    ConsolePlatform& platform = *opened;
    ASSERT_EQ(bufferCharacter(historyRows, screenPlace.Left), L'P');

    std::thread person([&] {
      SetConsoleWindowInfo(output, TRUE, &scrolledBack);
      DWORD written;
      WriteFile(pipe.write, "7", 1, &written, nullptr);
    });
    EXPECT_EQ(platform.readInputByte(), '7');
    person.join();
    platform.pause(std::chrono::milliseconds(0));  // the watch's frame, if the byte came first
    EXPECT_EQ(firstRowOverwritten(), -1);
    EXPECT_EQ(bufferInfo().srWindow.Top, 20) << "the window stays where the person put it";
    platform.video().at(9, 27) = {'7', 0x07};
    platform.pause(std::chrono::milliseconds(0));
    EXPECT_EQ(firstRowOverwritten(), -1);
    EXPECT_EQ(bufferCharacter(historyRows + 8, static_cast<SHORT>(screenPlace.Left + 26)), L'7');
    EXPECT_EQ(bufferInfo().srWindow.Top, historyRows) << "the window back at the screen";
    console_session::restore();
  }
}

}  // namespace
}  // namespace zb::platform
