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

// Reads one line after the prompt and hands back its text (valid until the
// next call). Does not return after a break or at the end of redirected
// input: the program ends.
std::span<const std::uint8_t> readLine();

// The bell, through the console output.
void beep();

// For tests: the line being edited, and a fresh editor (forgetting that the
// last byte of redirected input was a carriage return).
const LineBuffer& lineBufferForTest();
void resetLineEditorForTest();

}  // namespace zb::console
