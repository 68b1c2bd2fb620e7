// Number entry's conversion core: the text of a typed line into the Single
// values of an input statement, or the line's rejection. No screen, no
// keyboard: the input service shows the prompt and the messages around it.
//
// How the input service uses it (the dialogue's form):
//
//   std::array<float, 1> kept;
//   for (;;) {
//     ...prompt, "? " unless statement.has(InputFlag::NoQuestionMark), readLine,
//     ...a carriage return unless statement.has(InputFlag::KeepLineOpen)
//     const LineVerdict verdict = convertLine(line, statement, kept);
//     if (verdict.outcome == LineVerdict::Outcome::Accepted) break;
//     if (verdict.outcome == LineVerdict::Outcome::RejectedWithError)
//       ...carriage return, messageText(0x1000 + verdict.error)
//     ...carriage return, "Redo from start", carriage return
//   }
//   ...kept[0 .. statement.itemCount() - 1] are the values the stores take.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/runtime.h"

namespace zb::console {

// -- The input statement ------------------------------------------------------

enum class InputFlag : std::uint8_t {
  NoQuestionMark = 0x01,  // the prompt is shown as it is, without "? "
  KeepLineOpen = 0x02,    // no new line after ENTER
};

enum class ItemType : std::uint8_t {
  Single = 4,
};

// One input statement's description as its call site lays it down: count
// (16-bit little-endian, the number of items plus one), flags, then one type
// byte per item. A view: the bytes stay with the caller.
class InputSpec {
 public:
  constexpr explicit InputSpec(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // False for bytes that don't form a statement this run time serves: too
  // short for their count, a count of 0, unknown flag bits, or an item type
  // other than Single.
  constexpr bool wellFormed() const {
    if (bytes_.size() < 3 || count() == 0 || bytes_.size() < 3 + itemCount()) return false;
    if ((flags() & ~(flagBit(InputFlag::NoQuestionMark) | flagBit(InputFlag::KeepLineOpen))) != 0) {
      return false;
    }
    for (std::size_t i = 0; i < itemCount(); ++i) {
      if (itemType(i) != static_cast<std::uint8_t>(ItemType::Single)) return false;
    }
    return true;
  }

  // Preconditions for the rest: at least the three header bytes; itemType
  // only below itemCount() on well-formed bytes.
  constexpr std::uint16_t count() const {
    return static_cast<std::uint16_t>(bytes_[0] | (bytes_[1] << 8));
  }
  constexpr std::size_t itemCount() const { return count() == 0 ? 0 : count() - 1u; }
  constexpr std::uint8_t flags() const { return bytes_[2]; }
  constexpr bool has(InputFlag flag) const { return (flags() & flagBit(flag)) != 0; }
  constexpr std::uint8_t itemType(std::size_t index) const { return bytes_[3 + index]; }

 private:
  static constexpr std::uint8_t flagBit(InputFlag flag) { return static_cast<std::uint8_t>(flag); }
  std::span<const std::uint8_t> bytes_;
};

// The statement of every input of the dialogue: one Single, no "? ".
inline constexpr std::array<std::uint8_t, 4> dialogueInputSpecBytes{0x02, 0x00, 0x01, 0x04};
inline constexpr InputSpec dialogueInputSpec{dialogueInputSpecBytes};

// -- A whole line -------------------------------------------------------------

struct LineVerdict {
  enum class Outcome : std::uint8_t {
    Accepted,           // every item valid; the kept values are set
    Rejected,           // wrong delimiter or no number: "Redo from start" only
    RejectedWithError,  // a conversion raised error (6 Overflow, 13 Type mismatch)
  };
  Outcome outcome = Outcome::Accepted;
  ErrorCode error = 0;  // RejectedWithError only

  friend bool operator==(const LineVerdict&, const LineVerdict&) = default;
};

// Checks and converts the items of a typed line (without the line end; a
// zero byte, if any, ends it too) for the statement: blanks, then an item,
// blanks, a comma between items and the end of the line after the last.
// Each item's conversion is trapped (its RunTimeError caught), so Overflow and Type
// mismatch come back as RejectedWithError instead of ending the program.
// keptValues gets the items' values front to back; after a rejection its
// content means nothing. A statement that is not wellFormed, or keptValues
// with room for fewer values than items, raises error 5 (not trapped).
// heldDigits, as far as it has room, gets for each item whether its number
// held a digit (ScannedNumber::holdsDigit), from the same single scan.
LineVerdict convertLine(std::span<const std::uint8_t> text, const InputSpec& statement,
                        std::span<float> keptValues, std::span<bool> heldDigits = {});

// -- One item -----------------------------------------------------------------

struct ScannedNumber {
  double value = 0.0;
  std::size_t length = 0;        // bytes read, a decimal number's trailing blanks included
  bool integerConstant = false;  // digits without point or exponent letter, or &H/&O/&
  bool topBitUnsigned = false;   // &H/&O/&: bit 31 of the result set, and no minus sign
  bool holdsDigit = false;       // a digit of the base, or of the mantissa, was read
};

// Reads the number at the start of text into a Double, up to the first byte
// that cannot continue it (letters in either case). Every text reads as a
// number, one without digits as 0. Decimal: blanks anywhere are read over; at
// most 18 significant digits count; the value is assembled in Extended and
// rounded to Double. &H, &O and &: unsigned 32-bit accumulation, read as
// signed 16 bits when below 65536 and not followed by "&", else as signed 32
// bits. Raises error 6 (Overflow) when the decimal value is too large for a
// Double.
ScannedNumber scanNumber(std::span<const std::uint8_t> text);

// The Double rounded to the nearest Single (ties to even, subnormals kept,
// sign kept). Raises error 6 (Overflow) from (2 - 2^-24) x 2^127 on.
float roundToSingle(double value);

struct ConvertedItem {
  float value = 0.0f;
  std::size_t length = 0;  // the number and its type suffix
  bool holdsDigit = false;  // as ScannedNumber::holdsDigit
};

// One Single item: scanNumber, then an optional type suffix directly after
// the number ("!" and "#" always; "%" and "&" only for an integer constant
// within 16 or 32 signed bits, else error 13, Type mismatch), then
// roundToSingle. Raises errors 6 and 13; convertLine traps them.
ConvertedItem convertSingle(std::span<const std::uint8_t> text);

}  // namespace zb::console
