// The console for the run: the modes and the cursor found at start (saved
// and given back in exactly one place, reached from every way out, console
// events and crashes included) and the console events that concern it.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/platform.h"
#include "platform/windows/console_api.h"

namespace zb::platform::console_session {

// The exit code after the console window was closed or the session ends
// (logoff, shutdown): what a hung-up terminal gives on a POSIX system.
inline constexpr int consoleEventExitCode = 129;
// The exit code after Ctrl-C or Ctrl-Break while standard input is not the
// console: what an interrupt gives on a POSIX system.
inline constexpr int interruptExitCode = 130;

// Takes over the console: input (when the keys come from it: no line
// input, no echo, Ctrl-C as a key, window size events on, no quick-edit
// selection where the console tells its state) and output (the bell
// sounds, virtual-terminal sequences where the console has them). Either
// handle may be null, both too. Installs the handler of console events in
// every case.
void open(HANDLE input, HANDLE output, ConsoleApi& console = systemConsole());

// Gives back every mode, the cursor's size and visibility, and the
// terminal's own cursor shape where it was sent one. Callable from
// any thread; does nothing the second time.
void restore();

// Signalled when Ctrl-C or Ctrl-Break arrived as a console event (Ctrl-Break
// always does; Ctrl-C when sent from outside) while the keys come from the
// console. When they do not, such an event ends the program at once.
HANDLE breakEvent();

// The key of a Ctrl-C or Ctrl-Break that arrived as a console event.
std::optional<PcKey> takeBreakKey();

}  // namespace zb::platform::console_session
