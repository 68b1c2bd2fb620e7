/*
 * Runs the same text through the console's converter and the exact reference and puts any
 * difference into words. The console's results are first recast into the reference's own types, so
 * one equality decides the match and one describe prints either side. Values travel as bit
 * patterns, which keeps a negative zero apart from a positive one.
 */
#include "support/number_entry_differential.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <span>

#include "console/input_conversion.h"
#include "console/runtime.h"

namespace zb::testing {

namespace {

std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

ReferenceLineResult consoleLineResult(std::string_view line, std::size_t itemCount) {
  // The last three bytes stand one per item and first() cuts off the spare ones: two items give 03
  // 00 01 04 04. This array and kept both have room for three items, so itemCount must not exceed
  // 3.
  const std::array<std::uint8_t, 6> statementBytes{
      static_cast<std::uint8_t>(itemCount + 1), 0x00, 0x01, 0x04, 0x04, 0x04};
  const console::InputSpec statement{std::span(statementBytes).first(3 + itemCount)};
  std::array<float, 3> kept{};
  const console::LineVerdict verdict = console::convertLine(bytes(line), statement, kept);
  ReferenceLineResult result;
  // Copied for every outcome, so equality also demands a zero error on accepted and plainly
  // rejected lines, as the reference returns.
  result.error = verdict.error;
  switch (verdict.outcome) {
    case console::LineVerdict::Outcome::Accepted:
      for (std::size_t i = 0; i < itemCount; ++i) {
        result.singleBits.push_back(std::bit_cast<std::uint32_t>(kept[i]));
      }
      break;
    case console::LineVerdict::Outcome::Rejected:
      result.outcome = ReferenceLineResult::Outcome::Rejected;
      break;
    case console::LineVerdict::Outcome::RejectedWithError:
      result.outcome = ReferenceLineResult::Outcome::RejectedWithError;
      break;
  }
  return result;
}

ReferenceNumber consoleNumber(std::string_view text) {
  try {
    const console::ScannedNumber number = console::scanNumber(bytes(text));
    return {false, std::bit_cast<std::uint64_t>(number.value), number.length,
            number.integerConstant};
  } catch (const console::RunTimeError&) {
    // Matches what referenceScanNumber returns on overflow, field by field, since equality
    // compares the unused fields too.
    return {true, 0, 0, false};
  }
}

std::string describe(const ReferenceLineResult& result) {
  std::string text = result.outcome == ReferenceLineResult::Outcome::Accepted ? "accepted"
                     : result.outcome == ReferenceLineResult::Outcome::Rejected
                         ? "rejected"
                         : "error " + std::to_string(result.error);
  char buffer[16];
  for (std::uint32_t bits : result.singleBits) {
    std::snprintf(buffer, sizeof buffer, " %08X", bits);
    text += buffer;
  }
  return text;
}

std::string describe(const ReferenceNumber& number) {
  if (number.overflow) return "overflow";
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%016llX length %zu%s",
                static_cast<unsigned long long>(number.doubleBits), number.length,
                number.integerConstant ? " integer" : "");
  return buffer;
}

std::optional<std::string> lineMismatch(const RandomLine& line) {
  const ReferenceLineResult expected = referenceConvertLine(line.text, line.itemCount);
  const ReferenceLineResult actual = consoleLineResult(line.text, line.itemCount);
  if (actual == expected) return std::nullopt;
  return "\"" + line.text + "\" (" + std::to_string(line.itemCount) + " items): console " +
         describe(actual) + ", reference " + describe(expected);
}

std::optional<std::string> numberMismatch(std::string item) {
  // For an empty or all-blank item find_first_not_of gives npos; min turns that into the full
  // size, so the whole text goes.
  item.erase(0, std::min(item.find_first_not_of(' '), item.size()));
  const ReferenceNumber expected = referenceScanNumber(item);
  const ReferenceNumber actual = consoleNumber(item);
  if (actual == expected) return std::nullopt;
  return "\"" + item + "\": console " + describe(actual) + ", reference " + describe(expected);
}

}  // namespace zb::testing
