// The controlling terminal for the run: its descriptor, the mode found at
// start (saved and given back in exactly one place, reached from every way
// out, signals included) and the signals that concern it.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/text_mode.h"

namespace zb::platform {

namespace terminal_session {

// Opens the controlling terminal on a descriptor above 2 (so that a closed
// standard handle stays closed). Changes nothing on the terminal. Returns
// the descriptor, or -1 when there is no terminal.
int open();

// Takes the terminal for the run, once everything that can fail has been
// built: installs the signal handlers and, with rawInput, switches the
// terminal to raw mode, once this job is the terminal's foreground job.
// giveBack (at most 63 bytes: the renderer's restoreSequenceFor) is what
// giving the terminal back sends once the program has drawn. Returns the
// keys typed before, as raw mode reads them.
std::string begin(bool rawInput, std::string_view giveBack);

// The terminal's size in columns and rows (0 when not known).
Geometry size();

// Gives back the terminal (colours, cursor shape and visibility, mode)
// just before the process ends: afterwards no signal can take the terminal
// again (a resume would set raw mode), while an ending signal still ends
// the process. Waits at most about a second for a terminal whose output is
// suspended.
void end();

// The program has drawn on the terminal: its colours and cursor are to be
// given back.
void noteDrawn();

// Set by SIGWINCH and after a stop: the terminal has to be painted again.
bool takeRepaintRequest();

// Readable while a repaint request waits: polled beside the input, so that
// a request made just before a wait is not left until the next key.
int repaintRequestFd();

}  // namespace terminal_session

}  // namespace zb::platform
