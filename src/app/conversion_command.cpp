#include "app/conversion_command.h"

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
// to the next stop of eight, counted from the start of the line. Without a
// Tab the argument itself, with no copy.
std::string_view typedLine(std::string_view argument, std::string& expanded) {
  if (argument.find('\t') == std::string_view::npos) return argument;
  expanded.clear();
  for (char c : argument) {
    if (c == '\t') {
      expanded.append(8 - expanded.size() % 8, ' ');
    } else {
      expanded += c;
    }
  }
  return expanded;
}

// Read as a typed line is: the whole argument (as typedLine gave it) is
// the line.
ReadValue readLine(std::string_view line) {
  // A zero byte would end a typed line early; only a file's field can hold
  // one, and then it is no number.
  if (line.find('\0') != std::string_view::npos) return {};
  std::array<float, 1> kept{};
  // For &H, &O and & a digit of the base, for a decimal number one before
  // the exponent letter.
  std::array<bool, 1> heldDigit{};
  const console::LineVerdict verdict =
      console::convertLine(bytesOf(line), console::dialogueInputSpec, kept, heldDigit);
  switch (verdict.outcome) {
    case console::LineVerdict::Outcome::Accepted:
      if (!heldDigit[0]) return {};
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

ArgumentReading readArgument(std::string_view argument) {
  std::string expanded;
  return readLine(typedLine(argument, expanded)).reading;
}

std::string wrongNumberCount(std::size_t count) {
  static constexpr std::array<const char*, 3> words{"none", "one", "two"};
  return std::string("expected three numbers (hours, minutes, seconds), got ") +
         (count < words.size() ? words[count] : "more");
}

std::string quotedArgument(std::string_view argument) {
  // Appended, not "'" + text: g++ 12 with the release build's inlining
  // warns of an overlapping copy there (-Wrestrict) that cannot happen.
  std::string quoted(1, '\'');
  quoted += platform::shownText(argument);
  quoted += '\'';
  return quoted;
}

ConversionOutcome convertArguments(const std::array<std::string_view, 3>& arguments) {
  ConversionOutcome outcome;
  outcome.exitCode = appendConversion(arguments, outcome.output, outcome.error);
  if (outcome.exitCode != 0) outcome.error = "zeitbogen: " + outcome.error + "\n";
  return outcome;
}

int appendConversion(const std::array<std::string_view, 3>& arguments, std::string& output,
                     std::string& error) {
  static constexpr std::array<const char*, 3> names{"hours", "minutes", "seconds"};
  std::array<float, 3> values{};
  std::string expanded;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view line = typedLine(arguments[i], expanded);
    // A prompt keeps the first 255 characters of a longer line; a script
    // that passes more has made a mistake, which is said, never cut off.
    if (line.size() > static_cast<std::size_t>(console::longestLine)) {
      error = std::string("the ") + names[i] + " are longer than a line holds (" +
              std::to_string(line.size()) + " characters, at most " +
              std::to_string(console::longestLine) + ")";
      return commandLineMistakeExit;
    }
    const ReadValue read = readLine(line);
    if (read.reading == ArgumentReading::Number) {
      values[i] = read.value;
      continue;
    }
    error = "not a number: " + quotedArgument(arguments[i]);
    if (read.reading == ArgumentReading::OutOfRange) {
      error += " (";
      error += console::errorText(read.error);
      error += ')';
    }
    return commandLineMistakeExit;
  }

  ArcMeasure arc;
  try {
    // The arithmetic raises its run-time errors as the dialogue's would;
    // here they end the command with the error's text instead of a report.
    arc = arcMeasureOf(values[0], values[1], values[2]);
  } catch (const console::RunTimeError& trapped) {
    error = console::errorText(trapped.code);
    return console::exit_code::errorReported;
  }
  appendNumber(arc.grad, output);
  output += ' ';
  appendNumber(arc.minutenA, output);
  output += ' ';
  appendNumber(arc.sekundenA, output);
  output += '\n';
  return 0;
}

}  // namespace zb::app
