// The controlling terminal for the run: its descriptor, the mode found at
// start (saved and given back in exactly one place, reached from every way
// out, signals included) and the signals that concern it.
#pragma once

#include <optional>

#include "platform/platform.h"
#include "platform/text_mode.h"

namespace zb::platform {

namespace terminal_session {

// Opens the controlling terminal (on a descriptor above 2, so that a closed
// standard handle stays closed) and installs the signal handlers. With
// rawInput the terminal is switched to raw mode. Returns the descriptor, or
// -1 when there is no terminal.
int open(bool rawInput);

// The terminal's size in columns and rows (0 when not known).
Geometry size();

// Gives back the terminal: colours, cursor shape and visibility, mode.
// Async-signal-safe; does nothing the second time.
void restore();

// The program has drawn on the terminal: its colours and cursor are to be
// given back.
void noteDrawn();

// Set by SIGWINCH and SIGCONT: the terminal has to be painted again.
bool takeRepaintRequest();

}  // namespace terminal_session

}  // namespace zb::platform
