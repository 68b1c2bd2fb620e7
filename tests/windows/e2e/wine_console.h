// zeitbogen.exe of the Windows build run by Wine. In a pseudo-terminal,
// Wine's console host draws the console there and turns the terminal's
// key sequences into console key events, so the terminal harness reads the
// Windows program's console as it reads the Linux program's terminal.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/terminal_harness.h"

namespace zb::e2e {

inline const char* windowsProgramPath() { return ZEITBOGEN_WINDOWS_BINARY; }

// The command that runs a program of the Windows build under Wine (in the
// build's own Wine prefix, made at the first run).
inline std::vector<std::string> underWine(const char* program = ZEITBOGEN_WINDOWS_BINARY) {
  return {ZEITBOGEN_WINE_RUN, ZEITBOGEN_WINE_PREFIX, program};
}

inline SessionOptions wineConsole(int columns = 80, int rows = 25,
                                  const char* program = ZEITBOGEN_WINDOWS_BINARY) {
  SessionOptions options = terminalOfSize(columns, rows);
  options.command = underWine(program);
  return options;
}

// Wine's console host takes the terminal out of line mode only when the
// program first waits for input: keys sent before that would be the line
// discipline's (echoed, held back until a line end). A real console has no
// such moment.
inline bool waitUntilConsoleReads(EmulatedTerminal& session) {
  return session.waitUntil([&] { return (session.terminalMode().c_lflag & (ECHO | ICANON)) == 0; });
}

// "Hit any key" drops the keys typed during its pause; when that pause is
// over cannot be seen from outside. Presses the key again and again until
// the condition holds (true) or the time runs out.
inline bool pressUntil(EmulatedTerminal& session, std::string_view key,
                       const std::function<bool()>& condition,
                       std::chrono::seconds timeout = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    session.send(key);
    if (session.waitUntil(condition, std::chrono::milliseconds(300))) return true;
  }
  return false;
}

// Fails the test when the Windows build is missing (make windows).
inline void requireWindowsBuild() {
  ASSERT_EQ(access(ZEITBOGEN_WINDOWS_BINARY, X_OK), 0)
      << ZEITBOGEN_WINDOWS_BINARY << " is missing: build it first (make windows)";
}

}  // namespace zb::e2e
