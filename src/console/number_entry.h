// Line input and number entry: the prompt, one edited line, its items
// checked and converted; a bad line is answered with "Redo from start" and
// the prompt again. No variable changes before a line has been accepted.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/input_conversion.h"

namespace zb::console {

inline constexpr std::size_t mostItems = 16;

// The values of an accepted line until the stores take them; part of the
// run's Context.
struct KeptValues {
  std::array<float, mostItems> values{};
  std::size_t count = 0;
  std::size_t next = 0;
};

struct Context;

// Shows the prompt, reads lines until one holds the statement's items, and
// keeps their values for the stores. Does not return after a break or at
// the end of redirected input.
void beginInput(Context& context, std::string_view prompt, const InputSpec& statement);
// The next kept value into the variable.
void storeSingle(Context& context, float& variable);
// Drops what is left of the kept values.
void endInput(Context& context);

// The dialogue's form: the prompt as it is, one Single, the line ended.
void inputNumber(Context& context, std::string_view prompt, float& variable);

}  // namespace zb::console
