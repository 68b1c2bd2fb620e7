// The conversion as a command for scripts: three numbers in, one line out.
// The numbers are read as the prompts read a typed line and go through the
// dialogue's own arithmetic, so a script gets the bits the screen shows. No
// screen, no keyboard, no terminal: only the input conversion, the
// arithmetic and the number format of the console run time are used.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zb::app {

// How an argument reads by the prompts' rules.
enum class ArgumentReading {
  Number,      // exactly one number, within the Single range
  NoNumber,    // no number, more than one, or a number with something after it
  OutOfRange,  // a number the prompts refuse with an error (Overflow, Type mismatch)
};

// A number needs at least one digit: an empty argument, "-" or "&H", which a
// prompt takes as 0, is no number here, since a script that passes one has
// lost its value on the way.
ArgumentReading readArgument(std::string_view argument);

// The exit code of a mistake in the command line: an argument that is no
// number here, an unknown option or a wrong count there.
inline constexpr int commandLineMistakeExit = 2;

struct ConversionOutcome {
  int exitCode = 0;    // 0; 1 after an arithmetic error; 2 for an argument that is no
                       // number or longer than a line
  std::string output;  // exit code 0: "degrees arc-minutes arc-seconds\n"
  std::string error;   // otherwise: the line for standard error, with its line feed
};

// hours, minutes and seconds of time into the result line, or the error.
ConversionOutcome convertArguments(const std::array<std::string_view, 3>& arguments);

// The same for many lines: the result line appended to output, or the
// error set in error, without the program's name and line feed (output
// untouched); returns the exit code.
int appendConversion(const std::array<std::string_view, 3>& arguments, std::string& output,
                     std::string& error);

// The argument as an error message quotes it: in quotes, shown as every
// string from outside is (platform::shownText), so that it cannot send a
// terminal sequence.
std::string quotedArgument(std::string_view argument);

// The mistake of a count of numbers other than three, without the program's name.
std::string wrongNumberCount(std::size_t count);

}  // namespace zb::app
