// The line editor: one line typed, corrected and finished at the cursor,
// from the keyboard or from redirected standard input.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zb::console {

inline constexpr int longestLine = 255;
inline constexpr int typeAheadSize = 16;

struct LineBuffer {
  std::array<std::uint8_t, longestLine + 1> text{};  // zero after the last character
  int length = 0;
  int cursor = 0;  // index of the character under the editing cursor; length: after the last
  bool insertMode = false;
  bool finished = false;
};

// The line editor's record, part of the run's Context.
struct LineEditorState {
  LineBuffer line;
  std::array<std::uint8_t, typeAheadSize> typeAhead{};
  int typeAheadLength = 0;
  bool echo = true;  // the typed line is shown on the screen
  // Redirected input: a line feed right after a carriage return belongs to
  // the same line end (text files with CR LF lines).
  bool lastByteWasCarriageReturn = false;
};

struct Context;

// Reads one line after the prompt and hands back its text (valid until the
// next call). Does not return after a break (the program ends) or at the
// end of redirected input (error 62 is raised).
std::span<const std::uint8_t> readLine(Context& context);

// The bell, through the console output.
void beep(Context& context);

}  // namespace zb::console
