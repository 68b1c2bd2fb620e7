// zb_scroll_back_check: a classic console window after earlier output, and
// a person who scrolls it back while zeitbogen.exe (beside it) runs:
//   the buffer 100 rows tall, 70 rows of history, the window on the rows
//   below them; zeitbogen.exe starts there, the window is moved up to row
//   20, and then a key comes (`key`: a key event in the console's input) or
//   a line comes down the pipe that is its standard input (`pipe`, while
//   the program watches the window).
// Exit code 0 when every history row is as it was once the key shows,
// 1 when one was overwritten, 2 when the check could not be made; what it
// found on standard error.
#include <windows.h>

#include <cstdio>
#include <string>

#include "console_history.h"
#include "program_beside.h"

namespace {

using console_history::bufferRows;
using console_history::historyRows;

constexpr SHORT scrolledBackTop = 20;
constexpr DWORD patience = 30000;  // milliseconds

HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);

std::wstring rowText(SHORT y, SHORT width) {
  std::wstring row(static_cast<std::size_t>(width), L'?');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(width), COORD{0, y}, &read);
  return row;
}

// Waits until the condition holds; false when it did not within patience.
template <typename Condition>
bool waitUntil(Condition condition) {
  for (DWORD waited = 0; waited < patience; waited += 10) {
    if (condition()) return true;
    Sleep(10);
  }
  return condition();
}

int fail(const char* what) {
  std::fprintf(stderr, "cannot check: %s (error %lu)\n", what, GetLastError());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const bool piped = argc > 1 && std::string(argv[1]) == "pipe";
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return fail("no console");
  const SHORT width = info.dwSize.X;
  const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
  if (historyRows + height > bufferRows) return fail("the window is too tall");
  if (!SetConsoleScreenBufferSize(output, COORD{width, bufferRows})) return fail("buffer size");
  const SMALL_RECT screenPlace{0, historyRows, static_cast<SHORT>(width - 1),
                               static_cast<SHORT>(historyRows + height - 1)};
  if (!SetConsoleWindowInfo(output, TRUE, &screenPlace)) return fail("window");
  console_history::writeHistory(output, width);
  for (SHORT y = historyRows; y < bufferRows; ++y) {
    DWORD written;
    FillConsoleOutputCharacterW(output, L' ', static_cast<DWORD>(width), COORD{0, y}, &written);
  }
  SetConsoleCursorPosition(output, COORD{0, historyRows});

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE pipeRead = nullptr;
  HANDLE pipeWrite = nullptr;
  if (piped && !CreatePipe(&pipeRead, &pipeWrite, &inherited, 0)) return fail("pipe");
  if (piped) SetHandleInformation(pipeWrite, HANDLE_FLAG_INHERIT, 0);
  const std::wstring program = programBesideThisOne();
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (piped) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = pipeRead;
    startup.hStdOutput = output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return fail("cannot start zeitbogen.exe");
  }

  // The hours prompt on the screen's row 9.
  const SHORT promptRow = historyRows + 8;
  if (!waitUntil([&] { return rowText(promptRow, width).find(L"Stunden") != std::wstring::npos; })) {
    TerminateProcess(process.hProcess, 3);
    return fail("no prompt");
  }
  const SMALL_RECT scrolledBack{0, scrolledBackTop, static_cast<SHORT>(width - 1),
                                static_cast<SHORT>(scrolledBackTop + height - 1)};
  if (!SetConsoleWindowInfo(output, TRUE, &scrolledBack)) {
    TerminateProcess(process.hProcess, 3);
    return fail("scrolling back");
  }
  if (piped) {
    // A line: what comes down a pipe shows once its line is entered.
    DWORD written;
    WriteFile(pipeWrite, "7\r\n", 3, &written, nullptr);
  } else {
    INPUT_RECORD key[2]{};
    for (INPUT_RECORD& record : key) {
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.wRepeatCount = 1;
      record.Event.KeyEvent.wVirtualKeyCode = '7';
      record.Event.KeyEvent.wVirtualScanCode = 0x08;
      record.Event.KeyEvent.uChar.UnicodeChar = L'7';
    }
    key[0].Event.KeyEvent.bKeyDown = TRUE;
    DWORD written;
    WriteConsoleInputW(input, key, 2, &written);
  }
  // The 7 at the prompt (column 27), in the screen's place or, painted
  // where the window was, in the history.
  auto sevenAt = [&](SHORT row) { return rowText(row, width).substr(26, 1) == L"7"; };
  const bool shown = waitUntil([&] {
    return sevenAt(promptRow) || sevenAt(static_cast<SHORT>(scrolledBackTop + 8));
  });
  const int overwritten = console_history::firstRowOverwritten(output, width);
  GetConsoleScreenBufferInfo(output, &info);
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, patience);
  if (!shown) {
    std::fprintf(stderr, "the prompt's row: \"%ls\"; the window at row %d\n",
                 rowText(promptRow, width).c_str(), info.srWindow.Top);
    return fail("the key did not show");
  }
  if (overwritten >= 0) {
    std::fprintf(stderr, "history row %d overwritten: \"%ls\"\n", overwritten,
                 rowText(static_cast<SHORT>(overwritten), width).c_str());
    return 1;
  }
  std::fprintf(stderr, "history intact; the key in row %d, the window at row %d\n",
               sevenAt(promptRow) ? promptRow : scrolledBackTop + 8, info.srWindow.Top);
  return 0;
}
