// The console's number entry seen in the reference converter's terms, so
// that the differential tests, the long run and the fuzz target compare like
// with like.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/reference_converter.h"

namespace zb::testing {

// convertLine for a statement of itemCount (1 to 3) Single items.
ReferenceLineResult consoleLineResult(std::string_view line, std::size_t itemCount);

// scanNumber, its Overflow trapped.
ReferenceNumber consoleNumber(std::string_view text);

std::string describe(const ReferenceLineResult& result);
std::string describe(const ReferenceNumber& number);

}  // namespace zb::testing
