#include "platform/windows/console_session.h"

#include <atomic>
#include <mutex>

#include "platform/windows/console_screen.h"

namespace zb::platform::console_session {

namespace {

// Set before the handlers are installed; read by them on other threads.
ConsoleApi* console = &systemConsole();
HANDLE inputHandle = nullptr;
HANDLE outputHandle = nullptr;
DWORD savedInputMode = 0;
DWORD savedOutputMode = 0;
CONSOLE_CURSOR_INFO savedCursor{};
bool inputTaken = false;
bool outputTaken = false;
bool virtualTerminalOutput = false;
// The restore runs once, whole: a second caller (the main thread ending
// while a console event ends the process from its own thread) waits until
// the first is done, so that neither ends the process half-way through it.
std::recursive_mutex restoreLock;
bool restored = false;
HANDLE breakSignal = nullptr;

constexpr PcKey ctrlC{0x03, 0x2E};
constexpr PcKey ctrlBreak{0x00, 0x00};
std::atomic<int> pendingBreak{0};  // 0 none, 1 Ctrl-C, 2 Ctrl-Break

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: {
      if (!inputTaken) {
        // The keys do not come from the console (standard input is
        // redirected): nothing would read the break, so it ends the
        // program at once, as an interrupt does on a POSIX system.
        restore();
        TerminateProcess(GetCurrentProcess(), interruptExitCode);
        return TRUE;
      }
      // A break key like any other: the line editor ends the program with
      // "*Break*" when it reads it.
      int expected = 0;
      pendingBreak.compare_exchange_strong(expected, event == CTRL_C_EVENT ? 1 : 2);
      SetEvent(breakSignal);
      return TRUE;
    }
    default:
      // The window closes, the user logs off, the system shuts down: the
      // console is given back and the process ends at once.
      restore();
      TerminateProcess(GetCurrentProcess(), consoleEventExitCode);
      return TRUE;
  }
}

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
  restore();
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void open(HANDLE input, HANDLE output, ConsoleApi& api) {
  {
    std::lock_guard<std::recursive_mutex> lock(restoreLock);
    restored = false;
  }
  console = &api;
  inputTaken = false;
  outputTaken = false;
  virtualTerminalOutput = false;
  if (breakSignal == nullptr) breakSignal = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (input != nullptr && console->getMode(input, savedInputMode)) {
    inputHandle = input;
    inputTaken = true;
    // Without ENABLE_PROCESSED_INPUT Ctrl-C is a key; without quick-edit a
    // mouse click does not freeze the program in a selection. The insert
    // mode of the console's own line editing is kept as it was.
    //
    // Both are told, and set, only together with ENABLE_EXTENDED_FLAGS. A
    // mode found without that flag (the program before set its mode
    // without it) hides them: a mode set with the flag would change them
    // and the mode given back at the end could not return them. So they
    // are left as they are, quick-edit included.
    DWORD mode = ENABLE_WINDOW_INPUT;
    if ((savedInputMode & ENABLE_EXTENDED_FLAGS) != 0) {
      mode |= ENABLE_EXTENDED_FLAGS | (savedInputMode & ENABLE_INSERT_MODE);
    }
    console->setMode(inputHandle, mode);
  }
  if (output != nullptr && console->getMode(output, savedOutputMode)) {
    outputHandle = output;
    outputTaken = true;
    console->getCursorInfo(outputHandle, savedCursor);
    // The bell is the control character 07h, which only processed output
    // sounds instead of showing its glyph. Virtual-terminal output, where
    // the console has it, carries the cursor's shape to a terminal that
    // draws the cursor itself.
    const DWORD mode = savedOutputMode | ENABLE_PROCESSED_OUTPUT;
    virtualTerminalOutput =
        console->takesVirtualTerminalSequences() &&
        console->setMode(outputHandle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    if (!virtualTerminalOutput) console->setMode(outputHandle, mode);
  }
  // A process started to ignore Ctrl-C would not hear it from a console
  // that sends it as an event rather than a key.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  SetUnhandledExceptionFilter(onCrash);
}

void restore() {
  std::lock_guard<std::recursive_mutex> lock(restoreLock);
  if (restored) return;
  if (outputTaken) {
    // The terminal's own cursor shape, before the console's height, which
    // is the classic window's.
    if (virtualTerminalOutput) {
      console->writeText(outputHandle, cursorShapeSequenceOf(CursorShape::TerminalDefault));
    }
    if (savedCursor.dwSize != 0) console->setCursorInfo(outputHandle, savedCursor);
    console->setMode(outputHandle, savedOutputMode);
  }
  if (inputTaken) console->setMode(inputHandle, savedInputMode);
  restored = true;
}

HANDLE breakEvent() { return breakSignal; }

std::optional<PcKey> takeBreakKey() {
  // Reset first: a break that comes in between sets the event again.
  ResetEvent(breakSignal);
  int pending = pendingBreak.exchange(0);
  if (pending == 0) return std::nullopt;
  return pending == 1 ? ctrlC : ctrlBreak;
}

}  // namespace zb::platform::console_session
