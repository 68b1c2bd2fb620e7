/*
 * Runs lines and single numbers through the converter and checks the verdict, the error code and
 * the exact bits of the result. Most tests are tables of typed texts with their outcomes, which
 * expectSingleItemLines feeds to convertLine under the dialogue's one-item statement. Bits are
 * compared rather than values, because 0 and -0 are equal as floats but count as different results
 * here. Later tests build statements with several items and malformed ones, and the scanNumber
 * tests look at the Double before it is narrowed to Single and at how many bytes were read.
 */
#include "console/input_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zb::console {
namespace {

using Outcome = LineVerdict::Outcome;

// Views the text as the unsigned bytes the converter takes, without copying, so the text must
// outlive the span. The length comes from the view, so zero bytes inside it are kept.
std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What a line must give: the stored Single's bit pattern, or a rejection.
struct Expected {
  Outcome outcome;
  // Compared only when the line is accepted.
  std::uint32_t bits = 0;
  ErrorCode error = 0;
};
// The argument's type picks the overload: an unsigned literal is a bit pattern, while an int or
// float is a number. So stores(1) expects 1.0, but stores(0x00000001u) expects the smallest
// subnormal.
constexpr Expected stores(std::uint32_t bits) { return {Outcome::Accepted, bits, 0}; }
constexpr Expected stores(float value) { return stores(std::bit_cast<std::uint32_t>(value)); }
constexpr Expected stores(int value) { return stores(static_cast<float>(value)); }
// A plain rejection carries error 0, which sets it apart from a line that failed with overflow or
// a type mismatch.
constexpr Expected rejected{Outcome::Rejected};
constexpr Expected fails(ErrorCode error) { return {Outcome::RejectedWithError, 0, error}; }
constexpr Expected overflow = fails(error::overflow);
constexpr Expected typeMismatch = fails(error::typeMismatch);

struct LineCase {
  std::string_view text;
  Expected expected;
};

void expectSingleItemLines(std::span<const LineCase> cases) {
  for (const LineCase& c : cases) {
    std::array<float, 1> kept{};
    const LineVerdict verdict = convertLine(bytes(c.text), dialogueInputSpec, kept);
    EXPECT_EQ(verdict.outcome, c.expected.outcome) << '"' << c.text << '"';
    EXPECT_EQ(verdict.error, c.expected.error) << '"' << c.text << '"';
    // The stored value is looked at only when both sides accept. After a wrong outcome the checks
    // above have already reported the line, and kept would say nothing more.
    if (verdict.outcome == Outcome::Accepted && c.expected.outcome == Outcome::Accepted) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(kept[0]), c.expected.bits)
          << '"' << c.text << "\" gave " << kept[0];
    }
  }
}

TEST(ConvertLine, TheDialoguesEdgeCases) {
  // A sign survives on zero only when nonzero digits underflow: "-1E-46" stores -0, but "-0" and
  // "-" store plain 0. Too small a number is never an error, while too large a one is. "&HFFFF"
  // fills 16 bits and reads as -1, whereas "&H10000" needs 32 bits and stays 65536.
  const LineCase cases[] = {
      {"12.5", stores(12.5f)},
      {"", stores(0)},
      {"    ", stores(0)},
      {"1 2", stores(12)},
      {"- 5", stores(-5)},
      {"1 E 3", stores(1000)},
      {"1,5", rejected},
      {"abc", rejected},
      {"12abc", rejected},
      {"1.2.3", rejected},
      {"5,", rejected},
      {"1E5.5", rejected},
      {"x", rejected},
      {"1e40", overflow},
      {"1E400", overflow},
      {"3.4028235E38", stores(0x7F7FFFFFu)},
      {"3.4028236E38", overflow},
      {"1E-40", stores(0x000116C2u)},
      {"1E-46", stores(0x00000000u)},
      {"-1E-46", stores(0x80000000u)},
      {"-0", stores(0x00000000u)},
      {"+", stores(0x00000000u)},
      {"-", stores(0x00000000u)},
      {".", stores(0x00000000u)},
      {"E5", stores(0x00000000u)},
      {"1E", stores(1)},
      {"1D2", stores(100)},
      {"&H1F", stores(31)},
      {"&HFFFF", stores(-1)},
      {"&H10000", stores(65536)},
      {"&17", stores(15)},
      {"&O17", stores(15)},
      {"&H", stores(0)},
      {"15%", stores(15)},
      {"1.5%", typeMismatch},
      {"40000%", typeMismatch},
      {"1.5!", stores(1.5f)},
      {"1.5#", stores(1.5f)},
      {"1E-32767", stores(0x00000000u)},
      {"1E32767", overflow},
  };
  expectSingleItemLines(cases);
}

TEST(ConvertLine, HexadecimalAndOctalForms) {
  // Without a suffix, a result up to 0xFFFF is read as a signed 16-bit number and a larger one as
  // a signed 32-bit number. A minus is applied first: "&H-FFFF" becomes 0xFFFF0001, which is wider
  // than 16 bits and so gives -65535. The lowest 32-bit value is written as -2147483647 - 1
  // because 2147483648 does not fit an int.
  const LineCase cases[] = {
      {"&H7FFF", stores(32767)},
      {"&H8000", stores(-32768)},
      {"&O177777", stores(-1)},
      {"&HFFFFFFFF", stores(-1)},
      {"&O37777777777", stores(-1)},
      {"&H80000000", stores(-2147483647 - 1)},
      {"&h1f", stores(31)},
      {"&o17", stores(15)},
      {"&H+1F", stores(31)},
      {"&H-1", stores(-1)},
      {"&H-FFFF", stores(-65535)},
      {"&+7", stores(7)},
      {"&", stores(0)},
      {"&-", stores(0)},
      // With the "&" suffix the result is read in 32 bits, even below 65536.
      {"&H1F&", stores(31)},
      {"&HFFFF&", stores(65535)},
      {"&H8000&", stores(32768)},
      {"&HFFFF%", stores(-1)},
      {"&H8000%", stores(-32768)},
      {"&H18000%", typeMismatch},
      {"&H-FFFF%", typeMismatch},
      // Bit 31 set by the digits fails both suffixes; set by a minus, not.
      {"&HFFFFFFFF&", typeMismatch},
      {"&HFFFFFFFF%", typeMismatch},
      {"&H-80000000&", stores(-2147483647 - 1)},
      {"&H-1%", stores(-1)},
      {"&H1F!", stores(31)},
      {"&H1F#", stores(31)},
      // A digit that does not fit in 32 bits is left over and rejects the line.
      {"&H100000000", rejected},
      {"&O40000000000", rejected},
      {"&18", rejected},
      {"&O8", rejected},
      {"&HG", rejected},
      // No blank is read over inside this form.
      {"&H 1F", rejected},
      {"&H1F &", rejected},
      {"&H1F ", stores(31)},
      // A sign before "&" starts a decimal number without digits, and the
      // "&" is then its suffix.
      {"-&H1F", typeMismatch},
  };
  expectSingleItemLines(cases);
}

TEST(ConvertLine, DecimalMantissaAndExponent) {
  // The 1 stands at 10^-401, so with E400 the value is 0.1. These strings are named variables
  // because the table holds only views of them.
  const std::string manyZerosThenOne = "." + std::string(400, '0') + "1E400";
  // Digits past the 18th are dropped but must still count towards the exponent. Without that, the
  // 401 digits with E-400 would come out near 0 instead of 1.
  const std::string manyDroppedDigits = "1" + std::string(400, '0') + "E-400";
  // The exponent is held at 32767 before the power is formed: with the
  // full 33010 this would be 10^9.
  const std::string heldExponent = "." + std::string(33000, '0') + "1E33010";
  // For heldExponent the 1 stands at 10^-33001, and with the exponent held at 32767 the value is
  // 10^-234, which is 0 as a Single.
  const LineCase cases[] = {
      {"007", stores(7)},
      {"0.05", stores(0.05f)},
      {".5", stores(0.5f)},
      {"-.5", stores(-0.5f)},
      {"1.", stores(1)},
      {"00.00", stores(0x00000000u)},
      {"-0.0E5", stores(0x00000000u)},
      {"1 . 5", stores(1.5f)},
      {"1 2 3 4", stores(1234)},
      {" - 5 ", stores(-5)},
      // Rounded to Double first: this lands on the Single midpoint there,
      // which then goes to even (16777218 if rounded once).
      {"16777217.0000000009", stores(16777216)},
      {"1E+", stores(1)},
      {"1E-", stores(1)},
      {"1e2", stores(100)},
      {"1d-2", stores(0.01f)},
      {"1 E - 2", stores(0.01f)},
      {"1E0003", stores(1000)},
      {"1E99999", overflow},
      {"1E-99999", stores(0x00000000u)},
      {"0E99999", stores(0x00000000u)},
      {"1E5E3", rejected},
      {manyZerosThenOne, stores(0.1f)},
      {manyDroppedDigits, stores(1)},
      {heldExponent, stores(0x00000000u)},
      // A second point after a digit is left over; with no digit before it
      // it belongs to a mantissa without digits, which ends there.
      {"1.2 .3", rejected},
      {"0..5", rejected},
      {"..", stores(0x00000000u)},
      {". .", stores(0x00000000u)},
      {"..E5", stores(0x00000000u)},
      {"..5", rejected},
  };
  expectSingleItemLines(cases);
}

TEST(ConvertLine, TypeSuffixes) {
  // "%" wants a whole constant from -32768 to 32767 and "&" one in the signed 32-bit range. A
  // point or an exponent rules both out even when the value is whole, as in "1E2%". "2147483647&"
  // passes the range check and only then rounds to 2^31, since a Single has 24 significant bits.
  const LineCase cases[] = {
      {"32767%", stores(32767)},
      {"-32768%", stores(-32768)},
      {"32768%", typeMismatch},
      {"-32769%", typeMismatch},
      {"0%", stores(0)},
      {"1E2%", typeMismatch},
      {"1.%", typeMismatch},
      {"%", typeMismatch},
      {"-%", typeMismatch},
      {"40000&", stores(40000)},
      {"2147483647&", stores(0x4F000000u)},
      {"-2147483648&", stores(-2147483647 - 1)},
      {"2147483648&", typeMismatch},
      {"!", stores(0)},
      {"15 %", stores(15)},
      {"15 % ", stores(15)},
      {"1.5 !", stores(1.5f)},
      {"1.5!!", rejected},
      {"15$", rejected},
      // The Double is formed before the suffix is looked at, the suffix
      // before the Single.
      {"1E400%", overflow},
      {"1E39%", typeMismatch},
      {"1e40!", overflow},
  };
  expectSingleItemLines(cases);
}

TEST(ConvertLine, SingleRoundingAtBothEnds) {
  // Half the smallest subnormal is about 7.006E-46, so 7E-46 falls to 0 and 7.1E-46 rises to the
  // first bit pattern. 1.1754942E-38 and 1.1754943E-38 land on either side of the step from the
  // largest subnormal to the smallest normal.
  const LineCase cases[] = {
      {"-3.4028235E38", stores(0xFF7FFFFFu)},
      {"-3.4028236E38", overflow},
      // Either side of the Double midpoint below (2 - 2^-24) x 2^127: the
      // upper one reaches the threshold as a Double.
      {"3.4028235677973364E38", stores(0x7F7FFFFFu)},
      {"3.4028235677973365E38", overflow},
      {"1.1754942E-38", stores(0x007FFFFFu)},
      {"1.1754943E-38", stores(0x00800000u)},
      {"1.4E-45", stores(0x00000001u)},
      {"-1.4E-45", stores(0x80000001u)},
      {"7E-46", stores(0x00000000u)},
      {"7.1E-46", stores(0x00000001u)},
  };
  expectSingleItemLines(cases);
}

TEST(ConvertLine, ALineEndsAtAZeroByte) {
  std::array<float, 1> kept{};
  // The length 7 is given explicitly, since a view made from the literal alone would stop at the
  // zero byte and never show the converter what follows it.
  EXPECT_EQ(convertLine(bytes(std::string_view("12\0junk", 7)), dialogueInputSpec, kept).outcome,
            Outcome::Accepted);
  EXPECT_EQ(kept[0], 12.0f);
}

TEST(ConvertLine, SeveralItemsNeedCommasBetweenAndNothingAfter) {
  // The first two bytes are a little-endian count of the bytes after them: 4, for one flag byte
  // and three item types.
  constexpr std::array<std::uint8_t, 6> threeSingles{0x04, 0x00, 0x00, 0x04, 0x04, 0x04};
  const InputSpec statement{threeSingles};
  struct Case {
    std::string_view text;
    LineVerdict verdict;
    std::array<float, 3> values;
  };
  // An empty item between commas counts as 0, but a missing one rejects the line. In "1 2,3" the
  // blank does not separate, so the line holds just 12 and 3.
  const Case cases[] = {
      {"1,2,3", {Outcome::Accepted, 0}, {1, 2, 3}},
      {" 1 , -2 , &H3 ", {Outcome::Accepted, 0}, {1, -2, 3}},
      {"1,,3", {Outcome::Accepted, 0}, {1, 0, 3}},
      {"1,2", {Outcome::Rejected, 0}, {}},
      {"1 2,3", {Outcome::Rejected, 0}, {}},
      {"1,2,3,", {Outcome::Rejected, 0}, {}},
      {"1,2;3", {Outcome::Rejected, 0}, {}},
      {"1,1e40,3", {Outcome::RejectedWithError, error::overflow}, {}},
      {"1,2,3%x", {Outcome::Rejected, 0}, {}},
  };
  for (const Case& c : cases) {
    std::array<float, 3> kept{};
    // The whole verdict is compared, so a rejection with an unexpected error code fails as well.
    EXPECT_EQ(convertLine(bytes(c.text), statement, kept), c.verdict) << c.text;
    if (c.verdict.outcome == Outcome::Accepted) {
      EXPECT_EQ(kept, c.values) << c.text;
    }
  }
}

TEST(ConvertLine, AStatementItCannotServeIsAnIllegalFunctionCall) {
  // A count of 0 leaves no room even for the flag byte.
  constexpr std::array<std::uint8_t, 3> noCount{0x00, 0x00, 0x01};
  constexpr std::array<std::uint8_t, 4> integerItem{0x02, 0x00, 0x01, 0x03};
  constexpr std::array<std::uint8_t, 4> unknownFlag{0x02, 0x00, 0x04, 0x04};
  // The count of 3 promises a flag byte and two item types, but just one type follows.
  constexpr std::array<std::uint8_t, 4> typesMissing{0x03, 0x00, 0x01, 0x04};
  // Returns the code of the error raised, or 0 when the line converts. The room is how many floats
  // the caller offers for the items.
  const auto raisedBy = [](std::span<const std::uint8_t> statementBytes, std::size_t room) -> ErrorCode {
    std::array<float, 2> kept{};
    try {
      convertLine(bytes("1"), InputSpec(statementBytes), std::span(kept).first(room));
    } catch (const RunTimeError& trapped) {
      return trapped.code;
    }
    return 0;
  };
  EXPECT_EQ(raisedBy(noCount, 2), error::illegalFunctionCall);
  EXPECT_EQ(raisedBy(integerItem, 2), error::illegalFunctionCall);
  EXPECT_EQ(raisedBy(unknownFlag, 2), error::illegalFunctionCall);
  EXPECT_EQ(raisedBy(typesMissing, 2), error::illegalFunctionCall);
  EXPECT_EQ(raisedBy(dialogueInputSpecBytes, 0), error::illegalFunctionCall);
  // The same statement and text with room for its one item must pass, which shows that the call
  // before it failed for lack of room alone.
  EXPECT_EQ(raisedBy(dialogueInputSpecBytes, 1), 0);
}

TEST(InputSpec, ReadsTheDialoguesBytesAndBothFlags) {
  // These checks run at compile time, so they also require the statement to be readable in
  // constant expressions.
  static_assert(dialogueInputSpec.wellFormed());
  // The count includes the flag byte, so 2 means a single item.
  static_assert(dialogueInputSpec.count() == 2 && dialogueInputSpec.itemCount() == 1);
  static_assert(dialogueInputSpec.has(InputFlag::NoQuestionMark));
  static_assert(!dialogueInputSpec.has(InputFlag::KeepLineOpen));
  static_assert(dialogueInputSpec.itemType(0) == static_cast<std::uint8_t>(ItemType::Single));
  // Flag byte 0x03 sets both flags at once.
  constexpr std::array<std::uint8_t, 4> bothFlags{0x02, 0x00, 0x03, 0x04};
  constexpr std::array<std::uint8_t, 5> wideCount{0x01, 0x01, 0x00, 0x04, 0x04};
  EXPECT_TRUE(InputSpec(bothFlags).has(InputFlag::KeepLineOpen));
  EXPECT_EQ(InputSpec(wideCount).count(), 0x0101);  // little-endian
}

// -- One number as a Double ---------------------------------------------------

struct DoubleCase {
  std::string_view text;
  // Bits of the Double, so that -0 and the subnormals can be told apart.
  std::uint64_t bits;  // or overflow when overflows
  bool overflows = false;
};

TEST(ScanNumber, DoubleRoundingAndRangeEnds) {
  // The overflow limit lies between 1.7976931348623158E308, which still rounds down to the largest
  // Double, and the same number ending in 9. At the low end, 2.4703282292062327E-324 is just under
  // half the smallest subnormal and the next one just over. "-1E-400" underflows but keeps its
  // sign.
  const DoubleCase cases[] = {
      // 2^53 + 1 lies midway between two Doubles. 18 significant digits
      // count; a 19th is dropped, not rounded, and leaves the tie.
      {"9007199254740993", 0x4340000000000000u},
      {"9007199254740993.01", 0x4340000000000001u},
      {"9007199254740993.001", 0x4340000000000000u},
      {"9007199254740993.009", 0x4340000000000000u},
      {"1.7976931348623157E308", 0x7FEFFFFFFFFFFFFFu},
      {"1.7976931348623158E308", 0x7FEFFFFFFFFFFFFFu},
      {"1.7976931348623159E308", 0, true},
      {"-1.7976931348623159E308", 0, true},
      {"4.9406564584124654E-324", 0x0000000000000001u},
      {"2.4703282292062327E-324", 0x0000000000000000u},
      {"2.4703282292062328E-324", 0x0000000000000001u},
      {"-1E-400", 0x8000000000000000u},
      {"2.2250738585072014E-308", 0x0010000000000000u},
  };
  for (const DoubleCase& c : cases) {
    try {
      const ScannedNumber number = scanNumber(bytes(c.text));
      // Reached only when scanNumber returns; an overflow throws and is checked in the handler.
      EXPECT_FALSE(c.overflows) << c.text;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(number.value), c.bits) << c.text;
    } catch (const RunTimeError& trapped) {
      EXPECT_TRUE(c.overflows) << c.text;
      EXPECT_EQ(trapped.code, error::overflow) << c.text;
    }
  }
}

TEST(ScanNumber, EndsAtTheFirstByteThatCannotContinue) {
  struct Case {
    std::string_view text;
    std::size_t length;
    bool integerConstant;
  };
  // The length includes blanks read over after a digit, so "1 2 x" gives 4, but "&H1F x" stops at
  // 4 before its blank. "&H123456789" takes eight digits, which fill 32 bits, and leaves the
  // ninth. A decimal number is an integer constant only if it has digits and neither point nor
  // exponent, while the "&" forms count as one even without digits.
  const Case cases[] = {
      {"12abc", 2, true}, {"1 2 x", 4, true},  {"12 ", 3, true},          {"12.", 3, false},
      {"1E2", 3, false},  {"1.2.3", 3, false}, {"1E5.5", 3, false},       {"..5", 2, false},
      {"-", 1, false},    {"", 0, false},      {"&H1F x", 4, true},       {"&H", 2, true},
      {"&x", 1, true},    {"&O8", 2, true},    {"&H123456789", 10, true},
  };
  for (const Case& c : cases) {
    const ScannedNumber number = scanNumber(bytes(c.text));
    EXPECT_EQ(number.length, c.length) << c.text;
    EXPECT_EQ(number.integerConstant, c.integerConstant) << c.text;
  }
}

}  // namespace
}  // namespace zb::console
