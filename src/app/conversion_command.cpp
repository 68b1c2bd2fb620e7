#include "app/conversion_command.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "app/arithmetic.h"
#include "console/input_conversion.h"
#include "console/line_editor.h"
#include "console/number_output.h"
#include "console/runtime.h"
#include "platform/shown_text.h"

namespace zb::app {

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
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

// Whether the number of an accepted line holds a digit: for &H, &O and &
// one of the base, for a decimal number one before the exponent letter.
bool holdsDigit(std::string_view line) {
  line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
  return console::scanNumber(bytesOf(line)).holdsDigit;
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

}  // namespace

ArgumentReading readArgument(std::string_view argument) { return readValue(argument).reading; }

std::string quotedArgument(std::string_view argument) {
  // Appended, not "'" + text: g++ 12 with the release build's inlining
  // warns of an overlapping copy there (-Wrestrict) that cannot happen.
  std::string quoted(1, '\'');
  quoted += platform::shownText(argument);
  quoted += '\'';
  return quoted;
}

ConversionOutcome convertArguments(const std::array<std::string_view, 3>& arguments) {
  static constexpr std::array<const char*, 3> names{"hours", "minutes", "seconds"};
  std::array<float, 3> values{};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // A prompt keeps the first 255 characters of a longer line; a script
    // that passes more has made a mistake, which is said, never cut off.
    const std::size_t length = typedLine(arguments[i]).size();
    if (length > static_cast<std::size_t>(console::longestLine)) {
      return {commandLineMistakeExit, {},
              std::string("zeitbogen: the ") + names[i] + " are longer than a line holds (" +
                  std::to_string(length) + " characters, at most " +
                  std::to_string(console::longestLine) + ")\n"};
    }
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

  ArcMeasure arc;
  try {
    // The arithmetic raises its run-time errors as the dialogue's would;
    // here they end the command with the error's text instead of a report.
    arc = arcMeasureOf(values[0], values[1], values[2]);
  } catch (const console::RunTimeError& trapped) {
    return {console::exit_code::errorReported, {},
            "zeitbogen: " + std::string(console::errorText(trapped.code)) + "\n"};
  }
  ConversionOutcome outcome;
  appendNumber(arc.grad, outcome.output);
  outcome.output += ' ';
  appendNumber(arc.minutenA, outcome.output);
  outcome.output += ' ';
  appendNumber(arc.sekundenA, outcome.output);
  outcome.output += '\n';
  return outcome;
}

}  // namespace zb::app
