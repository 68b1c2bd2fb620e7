// The console's number entry seen in the reference converter's terms, so
// that the differential tests, the long run and the fuzz target compare like
// with like.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "support/random_number_text.h"
#include "support/reference_converter.h"

namespace zb::testing {

// convertLine for a statement of itemCount (1 to 3) Single items.
ReferenceLineResult consoleLineResult(std::string_view line, std::size_t itemCount);

// scanNumber, its Overflow trapped.
ReferenceNumber consoleNumber(std::string_view text);

std::string describe(const ReferenceLineResult& result);
std::string describe(const ReferenceNumber& number);

// One comparison of the console with the exact reference, as the
// differential drivers make it: what differs, or none.
std::optional<std::string> lineMismatch(const RandomLine& line);
// The item as a number (its leading blanks dropped, as the line's scan
// does before it).
std::optional<std::string> numberMismatch(std::string item);

}  // namespace zb::testing
