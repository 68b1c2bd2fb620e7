/*
 * Builds random typed lines aimed at the places where a number conversion changes its answer.
 * nextLine joins one to three items from nextItem, which picks by weight among plain decimals,
 * radix forms, values near a boundary, Double midpoints and stray bytes. All choices draw from one
 * generator through below, so adding, removing or reordering a draw changes what follows for a
 * given seed. The texts carry no expected result, and some are malformed, so a converter has to
 * judge them.
 */
#include "support/random_number_text.h"
#include "console/bit_cast.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace zb::testing {

namespace {

// Decimal exponents of values where something changes: the Single's and the
// Double's largest and smallest values, and the ends of the power's range.
constexpr std::array<int, 22> interestingValueExponents{
    38,   39,   -38,  -39,  -45,  -46, -44, 308, 309, 307, -307,
    -308, -323, -324, -325, -326, 0,   1,   -1,  4,   9,   18};
// Powers on both sides of the reference's clamp to -346 through 314.
constexpr std::array<int, 8> limitPowers{-347, -346, -345, -340, 313, 314, 315, 320};
// Exponents around 32767, where the reference caps them, and some of more than five digits, which
// it caps without parsing.
constexpr std::array<std::int64_t, 9> heldExponents{32766,  32767,  32768,  99999,     123456789,
                                                    -32767, -32768, -99999, 4294967296};

// Texts right at the rounding and overflow edges; their last digits get
// changed at random.
constexpr std::array<std::string_view, 12> boundaryTexts{
    "3.4028235E38",
    "3.40282356779733661637539395458142568448E38",
    "3.4028235677973366E38",
    "3.40282346638528859811704183484516925440E38",
    "1.7976931348623157E308",
    "1.797693134862315807937289714053E308",
    "1.7976931348623158079E308",
    "4.9406564584124654E-324",
    "2.4703282292062327208828439643411E-324",
    "1.401298464324817E-45",
    "7.0064923216240853546186479164496E-46",
    "1.1754943508222875079687365372222E-38",
};

constexpr std::array<std::uint64_t, 9> radixEdges{
    0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000000, 0x1FFFFFFFF};

}  // namespace

RandomLine RandomNumberText::nextLine() {
  RandomLine line;
  const std::uint64_t shape = below(100);
  line.itemCount = shape < 80 ? 1 : shape < 95 ? 2 : 3;
  for (std::size_t i = 0; i < line.itemCount; ++i) {
    if (i > 0 && !chance(3)) line.text += ',';
    line.text += nextItem();
  }
  if (chance(3)) line.text += ',';
  if (chance(3)) line.text += strayBytes();
  return line;
}

std::string RandomNumberText::nextItem() {
  std::string text;
  if (chance(15)) text.append(1 + below(3), ' ');
  const std::uint64_t kind = below(100);
  if (kind < 50) {
    text += decimal();
  } else if (kind < 68) {
    text += radix();
  } else if (kind < 82) {
    text += nearBoundary();
  } else if (kind < 95) {
    text += nearDoubleMidpoint();
  } else {
    text += strayBytes();
  }
  if (chance(15)) text.append(1 + below(3), ' ');
  return text;
}

std::string RandomNumberText::decimal() {
  std::string text;
  if (chance(40)) text += chance(50) ? '-' : '+';

  // Counted as the conversion counts them, so that the exponent can aim at
  // a given power.
  std::int64_t digitsBeforePoint = 0;
  std::int64_t leadingZeros = 0;
  bool significant = false;
  const auto addDigits = [&](std::uint64_t count, bool beforePoint) {
    for (std::uint64_t i = 0; i < count; ++i) {
      const char digit = static_cast<char>('0' + below(10));
      text += digit;
      if (beforePoint) ++digitsBeforePoint;
      if (!significant && digit == '0') ++leadingZeros;
      if (digit != '0') significant = true;
    }
  };
  // Gives no digits in 20% of cases, 1 to 6 in 50%, 7 to 25 in 25% and 26 to 60 in 5%, so lengths
  // fall on both sides of the 18 digits the reference keeps.
  const auto someCount = [&] {
    const std::uint64_t size = below(100);
    return size < 20 ? 0 : size < 70 ? 1 + below(6) : size < 95 ? 7 + below(19) : 26 + below(35);
  };

  if (chance(30)) {
    const std::uint64_t zeros = chance(70) ? 1 + below(3) : below(41);
    text.append(zeros, '0');
    digitsBeforePoint += static_cast<std::int64_t>(zeros);
    leadingZeros += static_cast<std::int64_t>(zeros);
  }
  addDigits(someCount(), true);
  if (chance(50)) {
    text += '.';
    if (!significant && chance(40)) {
      const std::uint64_t zeros = chance(90) ? below(50) : below(400);
      text.append(zeros, '0');
      leadingZeros += static_cast<std::int64_t>(zeros);
    }
    addDigits(someCount(), false);
    if (chance(3)) {
      text += '.';
      addDigits(below(3), false);
    }
  }
  // The adjustment is the reference's power of ten for an exponent of zero. For 123.4 it is -18 +
  // 3 - 0 = -15, and the reference gets 0 + 2 - 17 = -15.
  if (chance(55)) text += exponentPart(-18 + digitsBeforePoint - leadingZeros);
  sprinkleBlanks(text);
  return text + suffix(30);
}

std::string RandomNumberText::exponentPart(std::int64_t adjustment) {
  std::string text(1, pick("EeDd"));
  if (chance(5)) {
    if (chance(50)) text += pick("+-");
    return text;  // a letter without digits
  }
  std::int64_t exponent = 0;
  const std::uint64_t aim = below(100);
  if (aim < 35) {
    // Adding the adjustment back gives the power, and 17 more gives the decimal exponent of the
    // leading digit, so the value lands within one decade of the chosen limit. For 123.4 and limit
    // 38 the middle draw gives 38 - 17 + 15 = 36, and 123.4E36 is 1.234E38.
    exponent = interestingValueExponents[below(interestingValueExponents.size())] - 17 -
               adjustment + static_cast<std::int64_t>(below(3)) - 1;
  } else if (aim < 55) {
    exponent = limitPowers[below(limitPowers.size())] - adjustment;
  } else if (aim < 65) {
    exponent = heldExponents[below(heldExponents.size())];
  } else {
    exponent = static_cast<std::int64_t>(below(801)) - 400;
  }
  // The sign is written apart from the digits so that padding zeros can come between them, as in
  // E-0045.
  if (exponent < 0) {
    text += '-';
  } else if (chance(20)) {
    text += '+';
  }
  if (chance(10)) text.append(below(4), '0');
  return text + std::to_string(exponent < 0 ? -exponent : exponent);
}

std::string RandomNumberText::radix() {
  static constexpr std::array<std::string_view, 5> prefixes{"&H", "&h", "&O", "&o", "&"};
  const std::string_view prefix = prefixes[below(prefixes.size())];
  const bool hexadecimal = prefix.size() == 2 && (prefix[1] == 'H' || prefix[1] == 'h');
  std::string text(prefix);
  if (chance(30)) text += pick("+-");
  if (chance(50)) {
    // Reaches from two below the edge to two above it: 0x8000 gives 7FFE to 8002. The smallest
    // edge is 0x7FFF, so the subtraction cannot wrap.
    std::uint64_t value = radixEdges[below(radixEdges.size())] + below(5) - 2;
    std::string digits;
    do {
      const unsigned digit = static_cast<unsigned>(value % (hexadecimal ? 16 : 8));
      digits.insert(digits.begin(),
                    chance(50) ? "0123456789ABCDEF"[digit] : "0123456789abcdef"[digit]);
      value /= hexadecimal ? 16 : 8;
    } while (value != 0);
    text += digits;
  } else {
    const std::string_view alphabet = hexadecimal ? "0123456789ABCDEFabcdef" : "01234567";
    for (std::uint64_t count = below(12); count > 0; --count) {
      text += chance(4) ? pick("89GgZz. ") : pick(alphabet);
    }
  }
  return text + suffix(45);
}

std::string RandomNumberText::nearBoundary() {
  std::string text;
  char buffer[128];
  const std::uint64_t kind = below(100);
  if (kind < 35) {
    // A Single, or the midpoint to its neighbour, with 6 to 25 digits.
    const float single = zb::bitCast<float>(static_cast<std::uint32_t>(below(0x7F800000u)));
    double value = single;
    // The largest Single has infinity as its neighbour and so keeps its own value. A midpoint
    // needs at most 25 significant bits, so the sum and the halving are exact in a Double.
    if (chance(50) && std::isfinite(std::nextafter(single, INFINITY))) {
      value = (value + std::nextafter(single, INFINITY)) / 2;
    }
    std::snprintf(buffer, sizeof buffer, "%.*e", static_cast<int>(6 + below(20)), value);
    text = buffer;
  } else if (kind < 60) {
    const double value = zb::bitCast<double>(below(0x7FF0000000000000u));
    std::snprintf(buffer, sizeof buffer, "%.*e", static_cast<int>(14 + below(12)), value);
    text = buffer;
  } else {
    text = boundaryTexts[below(boundaryTexts.size())];
    const std::size_t exponentAt = text.find('E');
    for (std::uint64_t changes = below(3); changes > 0; --changes) {
      // Picks one of at most six digits before the E. Subtracting 2 keeps the first digit and the
      // point out of reach: in 3.4028235E38 the E is at index 9, and indexes 3 to 8 can change.
      const std::size_t at = exponentAt - 1 - below(std::min<std::size_t>(exponentAt - 2, 6));
      text[at] = static_cast<char>('0' + below(10));
    }
  }
  if (chance(30)) text.insert(text.begin(), '-');
  return text + suffix(20);
}

std::string RandomNumberText::nearDoubleMidpoint() {
  // An odd number in [2^53, 2^54) times 2^j lies exactly midway between two
  // Doubles and has at most 20 digits. Written with its point moved and the
  // exponent making up for it, the inexact factors decide which way the
  // Extended value leans, and with it the Double.
  const std::uint64_t odd =
      (std::uint64_t{1} << 53) | (random_() & ((std::uint64_t{1} << 53) - 1)) | 1u;
  // A shift of up to 10 takes the 54 bits to 64, which just fills the type.
  std::string digits = std::to_string(odd << below(11));
  // Steps one unit off the midpoint; a 9 goes down so that no carry is needed.
  if (chance(30)) {
    char& last = digits.back();
    last = static_cast<char>(last == '9' ? '8' : last + 1);
  }
  const std::size_t point = below(digits.size() + 1);
  const std::int64_t leadingZeros = chance(20) ? static_cast<std::int64_t>(below(30)) : 0;
  std::string text = chance(25) ? "-" : "";
  if (point == 0) text += "0.";
  if (point == 0) text.append(static_cast<std::size_t>(leadingZeros), '0');
  text += digits.substr(0, point);
  if (point != 0) text += '.';
  text += digits.substr(point);
  // Makes up for the moved point: 9007199254740993 cut after 3 digits becomes
  // 900.7199254740993E13. Zeros put in after a leading point add one each.
  const std::int64_t exponent =
      static_cast<std::int64_t>(digits.size() - point) + (point == 0 ? leadingZeros : 0);
  text += 'E' + std::to_string(exponent);
  return text;
}

std::string RandomNumberText::strayBytes() {
  static constexpr char strays[] = " 0123456789.+-EeDdHhOo&%!#,aZ\x01\x7F\xFF";
  std::string text;
  for (std::uint64_t count = below(11); count > 0; --count) {
    // The length leaves out the literal's closing NUL, at which the reference would end the line.
    text += pick(std::string_view(strays, sizeof strays - 1));
  }
  return text;
}

std::string RandomNumberText::suffix(unsigned percent) {
  if (!chance(percent)) return {};
  std::string text;
  if (chance(15)) text += ' ';
  // % and & stand twice to be drawn twice as often; $ and x are no suffix to the reference. After
  // a blank, a radix form no longer reaches its suffix, while a decimal still does.
  text += pick("!#%&%&$x");
  return text;
}

void RandomNumberText::sprinkleBlanks(std::string& text) {
  if (!chance(12) || text.empty()) return;
  for (std::uint64_t count = 1 + below(3); count > 0; --count) {
    // The position is drawn against the text as grown so far, its end included, so blanks can pile
    // up or trail.
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(below(text.size() + 1)), ' ');
  }
}

}  // namespace zb::testing
