#include "app/conversion_command.h"

#include <cstdint>
#include <span>

#include "app/arithmetic.h"
#include "console/input_conversion.h"
#include "console/number_output.h"
#include "console/runtime.h"
#include "platform/utf8.h"

namespace zb::app {

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Whether an accepted argument holds a digit of its number: for &H, &O and
// & one of the base right after the prefix and its sign (those forms take no
// blanks inside), for a decimal number one before the exponent letter.
bool holdsDigit(std::string_view text) {
  std::size_t position = text.find_first_not_of(' ');
  if (position == std::string_view::npos) return false;
  if (text[position] == '&') {
    ++position;
    int base = 8;
    if (position < text.size() && upper(text[position]) == 'H') {
      base = 16;
      ++position;
    } else if (position < text.size() && upper(text[position]) == 'O') {
      ++position;
    }
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) ++position;
    if (position >= text.size()) return false;
    const char c = upper(text[position]);
    if (base == 8) return c >= '0' && c <= '7';
    return isDecimalDigit(c) || (c >= 'A' && c <= 'F');
  }
  for (; position < text.size(); ++position) {
    const char c = upper(text[position]);
    if (c == 'E' || c == 'D') return false;
    if (isDecimalDigit(c)) return true;
  }
  return false;
}

struct ReadValue {
  ArgumentReading reading = ArgumentReading::NoNumber;
  float value = 0.0f;
  console::ErrorCode error = 0;
};

// The line that typing the argument at a prompt leaves: Tab enters blanks
// to the next stop of eight, counted from the start of the line.
std::string typedLine(std::string_view argument) {
  std::string line;
  for (char c : argument) {
    if (c == '\t') {
      line.append(8 - line.size() % 8, ' ');
    } else {
      line += c;
    }
  }
  return line;
}

ReadValue readValue(std::string_view argument) {
  // A zero byte would end a typed line early; only a file's field can hold
  // one, and then it is no number.
  if (argument.find('\0') != std::string_view::npos) return {};
  // Read as a typed line is: the whole argument is the line.
  const std::string line = typedLine(argument);
  std::array<float, 1> kept{};
  const console::LineVerdict verdict =
      console::convertLine(bytesOf(line), console::dialogueInputSpec, kept);
  switch (verdict.outcome) {
    case console::LineVerdict::Outcome::Accepted:
      if (!holdsDigit(line)) return {};
      return {ArgumentReading::Number, kept[0], 0};
    case console::LineVerdict::Outcome::RejectedWithError:
      return {ArgumentReading::OutOfRange, 0.0f, verdict.error};
    case console::LineVerdict::Outcome::Rejected:
      break;
  }
  return {};
}

// The number as the screen shows it, without the blank in its sign position.
void appendNumber(float value, std::string& out) {
  const console::NumberText text = console::formatSingle(value);
  std::string_view digits = text.text();
  if (digits.starts_with(' ')) digits.remove_prefix(1);
  out += digits;
}

struct Results {
  float grad = 0.0f;
  float minutenA = 0.0f;
  float sekundenA = 0.0f;
};

// The dialogue's steps in the dialogue's order, so that every rounding and
// every carry comes out as on the screen.
Results convert(float stunden, float minutenT, float sekundenT) {
  Results r;
  formProduct(stunden, r.grad);
  formProduct(minutenT, r.minutenA);
  formProduct(sekundenT, r.sekundenA);
  carrySeconds(r.sekundenA, r.minutenA);
  carryMinutes(r.minutenA, r.grad);
  r.sekundenA = printedArcSeconds(r.sekundenA);
  return r;
}

}  // namespace

ArgumentReading readArgument(std::string_view argument) { return readValue(argument).reading; }

namespace {

void appendEscaped(unsigned char byte, std::string& out) {
  static constexpr std::string_view hex = "0123456789abcdef";
  out += "\\x";
  out += hex[byte >> 4];
  out += hex[byte & 0xF];
}

}  // namespace

std::string quotedArgument(std::string_view argument) {
  std::string out = "'";
  for (std::size_t i = 0; i < argument.size();) {
    const auto byte = static_cast<unsigned char>(argument[i]);
    if (byte < 0x20 || byte == 0x7F) {
      appendEscaped(byte, out);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out += argument[i++];
      continue;
    }
    // The C1 controls start sequences too: as single bytes in the 8-bit
    // sets, as U+0080 to U+009F in UTF-8. A character of several bytes is
    // kept whole; other bytes from A0h on are printable in an 8-bit set.
    const std::optional<utf8::Leading> character = utf8::decodeFirst(argument.substr(i));
    const std::size_t length = character ? character->length : 0;
    if (character && character->character >= 0xA0) {
      out += argument.substr(i, length);
      i += length;
    } else if (length > 0 || byte < 0xA0) {
      const std::size_t count = length > 0 ? length : 1;
      for (std::size_t k = 0; k < count; ++k) {
        appendEscaped(static_cast<unsigned char>(argument[i + k]), out);
      }
      i += count;
    } else {
      out += argument[i++];
    }
  }
  return out + "'";
}

ConversionOutcome convertArguments(const std::array<std::string_view, 3>& arguments) {
  std::array<float, 3> values{};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const ReadValue read = readValue(arguments[i]);
    if (read.reading == ArgumentReading::Number) {
      values[i] = read.value;
      continue;
    }
    std::string error = "zeitbogen: not a number: " + quotedArgument(arguments[i]);
    if (read.reading == ArgumentReading::OutOfRange) {
      error += " (";
      error += console::errorText(read.error);
      error += ')';
    }
    return {commandLineMistakeExit, {}, error + "\n"};
  }

  Results results;
  try {
    // The arithmetic raises its run-time errors as the dialogue's would;
    // here they end the command with the error's text instead of a report.
    results = convert(values[0], values[1], values[2]);
  } catch (const console::RunTimeError& trapped) {
    return {console::exit_code::errorReported, {},
            "zeitbogen: " + std::string(console::errorText(trapped.code)) + "\n"};
  }
  ConversionOutcome outcome;
  appendNumber(results.grad, outcome.output);
  outcome.output += ' ';
  appendNumber(results.minutenA, outcome.output);
  outcome.output += ' ';
  appendNumber(results.sekundenA, outcome.output);
  outcome.output += '\n';
  return outcome;
}

}  // namespace zb::app
