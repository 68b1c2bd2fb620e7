// zb_console_check: runs zeitbogen.exe (beside it) in this console and then
// says whether the console's modes and cursor are as they were before:
//   "given back: exit N"      everything as before
//   "changed: <what> ..."     what differs
// The console starts in the modes a command prompt leaves it in, with a
// cursor of its own size, so that a mode the program fails to give back
// shows.
#include <windows.h>

#include <cstdio>
#include <string>

#include "program_beside.h"

namespace {

struct ConsoleState {
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  CONSOLE_CURSOR_INFO cursor{};
};

ConsoleState stateOf(HANDLE input, HANDLE output) {
  ConsoleState state;
  GetConsoleMode(input, &state.inputMode);
  GetConsoleMode(output, &state.outputMode);
  GetConsoleCursorInfo(output, &state.cursor);
  return state;
}

void say(HANDLE output, const std::string& text) {
  DWORD written;
  WriteConsoleA(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Ctrl-C and Ctrl-Break are the program's: this process waits on.
BOOL WINAPI stayOnConsoleEvent(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

}  // namespace

int main() {
  SetConsoleCtrlHandler(stayOnConsoleEvent, TRUE);
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  SetConsoleMode(input, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                            ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS);
  SetConsoleMode(output, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
  const CONSOLE_CURSOR_INFO ownCursor{37, TRUE};
  SetConsoleCursorInfo(output, &ownCursor);
  const ConsoleState before = stateOf(input, output);

  const std::wstring program = programBesideThisOne();
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &process)) {
    say(output, "cannot start zeitbogen.exe\r\n");
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);

  const ConsoleState after = stateOf(input, output);
  std::string changes;
  char text[96];
  if (after.inputMode != before.inputMode) {
    std::snprintf(text, sizeof text, " input mode %lx to %lx", before.inputMode, after.inputMode);
    changes += text;
  }
  if (after.outputMode != before.outputMode) {
    std::snprintf(text, sizeof text, " output mode %lx to %lx", before.outputMode,
                  after.outputMode);
    changes += text;
  }
  if (after.cursor.dwSize != before.cursor.dwSize ||
      after.cursor.bVisible != before.cursor.bVisible) {
    std::snprintf(text, sizeof text, " cursor %lu/%d to %lu/%d", before.cursor.dwSize,
                  before.cursor.bVisible, after.cursor.dwSize, after.cursor.bVisible);
    changes += text;
  }
  std::snprintf(text, sizeof text, "%s: exit %lu", changes.empty() ? "given back" : "changed",
                exitCode);
  say(output, "\r\n" + std::string(text) + changes + "\r\n");
  return 0;
}
