// A second converter of typed number lines, written apart from the console's
// and kept simple instead of fast: the text is first stripped of its blanks
// and cut into pieces, and every rounding step is done on exact rationals
// with big integers. Differential tests hold the two against each other.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "support/big_unsigned.h"

namespace zb::testing {

// What a line gives: accepted with the bit patterns of its Singles, rejected,
// or rejected with the run-time error a conversion raised (6 or 13).
struct ReferenceLineResult {
  enum class Outcome { Accepted, Rejected, RejectedWithError };
  Outcome outcome = Outcome::Accepted;
  std::uint16_t error = 0;
  std::vector<std::uint32_t> singleBits;

  friend bool operator==(const ReferenceLineResult&, const ReferenceLineResult&) = default;
};

// The line (without its end) for a statement of itemCount Single items.
ReferenceLineResult referenceConvertLine(std::string_view line, std::size_t itemCount);

// One number at the start of text, up to its Double: the Double's bits, the
// bytes read (a decimal number's trailing blanks included), whether it is an
// integer constant; or the Double overflow.
struct ReferenceNumber {
  bool overflow = false;
  std::uint64_t doubleBits = 0;
  std::size_t length = 0;
  bool integerConstant = false;

  friend bool operator==(const ReferenceNumber&, const ReferenceNumber&) = default;
};
ReferenceNumber referenceScanNumber(std::string_view text);

// -- Exact rounding, also used to check the Extended type itself ------------

// numerator / denominator x 2^twoExponent, not negative.
struct ExactValue {
  BigUnsigned numerator;
  BigUnsigned denominator = 1;
  int twoExponent = 0;
};

// A rounded value: units x 2^unitExponent.
struct BinaryValue {
  BigUnsigned units;
  int unitExponent = 0;
};

// mantissa x 10^power as the 80-bit arithmetic forms it: one product per
// non-zero octal digit of |power|, lowest first, each rounded to 64 bits,
// with factors that are themselves 10^(+-j*8^k) rounded to 64 bits.
BinaryValue referenceExtendedMagnitude(std::uint64_t mantissa, int power);

// The value rounded to nearest, ties to even, to `bits` significant bits, with
// the unit never below 2^lowestUnitExponent when one is given (gradual
// underflow).
BinaryValue roundExact(const ExactValue& value, int bits,
                       std::optional<int> lowestUnitExponent = std::nullopt);

}  // namespace zb::testing
