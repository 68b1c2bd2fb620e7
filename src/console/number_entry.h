// Line input and number entry: the prompt, one edited line, its items
// checked and converted; a bad line is answered with "Redo from start" and
// the prompt again. No variable changes before a line has been accepted.
#pragma once

#include <string_view>

#include "console/input_conversion.h"

namespace zb::console {

// Shows the prompt, reads lines until one holds the statement's items, and
// keeps their values for the stores. Does not return after a break or at
// the end of redirected input.
void beginInput(std::string_view prompt, const InputSpec& statement);
// The next kept value into the variable.
void storeSingle(float& variable);
// Drops what is left of the kept values.
void endInput();

// The dialogue's form: the prompt as it is, one Single, the line ended.
void inputNumber(std::string_view prompt, float& variable);

}  // namespace zb::console
