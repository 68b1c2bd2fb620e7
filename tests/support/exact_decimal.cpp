#include "support/exact_decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace zb::testing {

namespace {

// A natural number in base 10^9, lowest limb first.
using BigNumber = std::vector<std::uint32_t>;
constexpr std::uint64_t limbBase = 1'000'000'000;

void multiplySmall(BigNumber& number, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : number) {
    const std::uint64_t t = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(t % limbBase);
    carry = t / limbBase;
  }
  while (carry != 0) {
    number.push_back(static_cast<std::uint32_t>(carry % limbBase));
    carry /= limbBase;
  }
}

// A float is M x 2^e with a whole M below 2^24 and e in [-149, 104]. For e < 0
// it equals M x 5^-e x 10^e, for e >= 0 it is M x 2^e: either way a whole
// number times a power of ten. The table holds 5^-e or 2^e for each e.
constexpr int lowestExponent = -149;
constexpr int highestExponent = 104;

const std::vector<BigNumber>& powerTable() {
  static const std::vector<BigNumber> table = [] {
    std::vector<BigNumber> powers(highestExponent - lowestExponent + 1);
    BigNumber five{1};
    for (int e = 0; e >= lowestExponent; --e) {
      if (e < 0) powers[static_cast<std::size_t>(e - lowestExponent)] = five;
      multiplySmall(five, 5);
    }
    BigNumber two{1};
    for (int e = 0; e <= highestExponent; ++e) {
      powers[static_cast<std::size_t>(e - lowestExponent)] = two;
      multiplySmall(two, 2);
    }
    return powers;
  }();
  return table;
}

// Significant digits into a fixed buffer (no allocation on the hot path).
struct DigitString {
  std::array<char, 128> chars{};
  int length = 0;
  int exponent = 0;  // of the last digit
  bool negative = false;
  bool nonZeroBeyond = false;  // a digit that was not written out is not 0
};

// With leadingGroups, only that many base-10^9 groups from the top are
// written out (the exponent still counts the rest): 3 groups hold at least 19
// significant digits, and the output rules never look past the 17th (and
// whether anything non-zero follows it).
DigitString expand(float value, std::size_t leadingGroups = 16) {
  DigitString out;
  const auto bits = std::bit_cast<std::uint32_t>(value);
  out.negative = (bits >> 31) != 0;
  const std::uint32_t field = (bits >> 23) & 0xFF;
  std::uint32_t significand = bits & 0x7FFFFF;
  int e = lowestExponent;
  if (field != 0) {
    significand |= 0x800000;
    e = static_cast<int>(field) - 150;
  }
  if (significand == 0) {
    out.chars[0] = '0';
    out.length = 1;
    return out;
  }
  // M x table[e], limb by limb, straight into decimal digits.
  const BigNumber& power = powerTable()[static_cast<std::size_t>(e - lowestExponent)];
  std::array<std::uint32_t, 16> limbs{};
  std::size_t used = 0;
  std::uint64_t carry = 0;
  for (const std::uint32_t limb : power) {
    const std::uint64_t t = static_cast<std::uint64_t>(limb) * significand + carry;
    limbs[used++] = static_cast<std::uint32_t>(t % limbBase);
    carry = t / limbBase;
  }
  while (carry != 0) {
    limbs[used++] = static_cast<std::uint32_t>(carry % limbBase);
    carry /= limbBase;
  }
  const std::size_t skipped = used > leadingGroups ? used - leadingGroups : 0;
  for (std::size_t i = 0; i < skipped; ++i) out.nonZeroBeyond = out.nonZeroBeyond || limbs[i] != 0;
  char* p = out.chars.data();
  for (std::size_t i = used; i-- > skipped;) {
    char group[9];
    std::uint32_t v = limbs[i];
    for (int d = 8; d >= 0; --d) {
      group[d] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    int from = 0;
    if (i + 1 == used) {
      while (from < 8 && group[from] == '0') ++from;  // no leading zeros
    }
    for (int d = from; d < 9; ++d) *p++ = group[d];
  }
  out.length = static_cast<int>(p - out.chars.data());
  out.exponent = (e < 0 ? e : 0) + 9 * static_cast<int>(skipped);
  while (out.chars[static_cast<std::size_t>(out.length - 1)] == '0') {
    --out.length;
    ++out.exponent;
  }
  return out;
}

// How a digit string exactly halfway between two shorter ones is rounded.
enum class Tie { Up, ToEven };

// Keeps the first `keep` digits, rounding to nearest, a tie as asked (half
// up: only the digit after them counts); nines carry, and a carry out of
// the first digit makes the string "1". Then drops trailing zeros.
void roundTo(DigitString& s, int keep, Tie tie) {
  if (s.length > keep) {
    const char next = s.chars[static_cast<std::size_t>(keep)];
    bool up = next >= '5';
    if (tie == Tie::ToEven && next == '5') {
      const bool beyondHalf =
          s.nonZeroBeyond || std::any_of(s.chars.begin() + keep + 1, s.chars.begin() + s.length,
                                         [](char c) { return c != '0'; });
      const bool odd = (s.chars[static_cast<std::size_t>(keep - 1)] - '0') % 2 != 0;
      up = beyondHalf || odd;
    }
    s.exponent += s.length - keep;
    s.length = keep;
    int at = keep - 1;
    while (up && at >= 0) {
      char& c = s.chars[static_cast<std::size_t>(at)];
      if (c != '9') {
        ++c;
        break;
      }
      c = '0';
      --at;
    }
    if (up && at < 0) {
      // 99...9 + 1 = 10...0: the same digits as "1" shifted by one place.
      s.chars[0] = '1';
      s.exponent += keep;
      s.length = 1;
    }
  }
  while (s.length > 1 && s.chars[static_cast<std::size_t>(s.length - 1)] == '0') {
    --s.length;
    ++s.exponent;
  }
}

// The number text for at most 7 digits.
std::string layOut(const DigitString& s, bool minus) {
  const std::string digits(s.chars.data(), static_cast<std::size_t>(s.length));
  std::string text(1, minus ? '-' : ' ');
  // Where the decimal point falls, counted in digits from the left of the
  // string: 0 puts it right in front of the first digit.
  const int point = s.exponent + s.length;
  const bool tooManyBeforePoint = point > 7;
  const bool lastDigitTooFarAfterPoint = s.exponent < -7;
  if (!tooManyBeforePoint && !lastDigitTooFarAfterPoint) {
    if (point >= s.length) {
      text += digits + std::string(static_cast<std::size_t>(point - s.length), '0');
    } else if (point > 0) {
      text += digits.substr(0, static_cast<std::size_t>(point)) + "." +
              digits.substr(static_cast<std::size_t>(point));
    } else {
      text += "." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    }
    return text;
  }
  const int powerOfFirst = point - 1;
  text += digits[0];
  if (s.length > 1) text += "." + digits.substr(1);
  const int magnitude = powerOfFirst < 0 ? -powerOfFirst : powerOfFirst;
  text += powerOfFirst < 0 ? "E-" : "E+";
  text += static_cast<char>('0' + magnitude / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

}  // namespace

ExactDecimal exactDecimal(float value) {
  const DigitString s = expand(value);
  return {s.negative, std::string(s.chars.data(), static_cast<std::size_t>(s.length)), s.exponent};
}

std::string referenceNumberText(float value) { return referenceOutput(value).numberText; }

ReferenceOutput referenceOutput(float value) {
  DigitString s = expand(value, 3);
  const bool isZero = s.length == 1 && s.chars[0] == '0';
  ReferenceOutput out;
  DigitString nearest = s;
  roundTo(nearest, 16, Tie::ToEven);
  out.sixteenDigits = {nearest.negative,
                       std::string(nearest.chars.data(), static_cast<std::size_t>(nearest.length)),
                       nearest.exponent};
  // The number text by the PC's rule: 16 digits half up, then 7 by the 8th.
  roundTo(s, 16, Tie::Up);
  roundTo(s, 7, Tie::Up);
  out.numberText = layOut(s, s.negative && !isZero);
  return out;
}

}  // namespace zb::testing
