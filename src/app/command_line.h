// The command line: --help and --version, the conversion of three numbers
// for scripts, and the mistakes a user can make in it, all answered before
// anything touches the terminal. No arguments start the dialogue.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plain_streams.h"

namespace zb::app {

// What a command line asks for.
struct CommandLineRequest {
  enum class Kind {
    Dialogue,    // no arguments (or only "--")
    Help,        // -h or --help
    Version,     // -V or --version
    Conversion,  // three numbers
    File,        // -f FILE: a conversion a line
    Mistake,     // an unknown option, or not three numbers
  };
  Kind kind = Kind::Dialogue;
  std::vector<std::string_view> operands;  // Conversion: the three numbers
  std::string error;                       // Mistake: the lines for standard error
  std::string_view file;                   // File: its name ("-": standard input)
};

// Options are read up to a "--", in order: the first of --help, --version or
// an unknown option decides. An argument that starts with '-' and reads as
// a number ("-5", "-1E3") is an operand, and so is "-" alone.
CommandLineRequest requestOf(std::span<const char* const> arguments);

// Answers the command line on the given streams: prints what it asks for
// and returns the exit code (0; 1 after an arithmetic error or a failed
// write to standard output, which is reported on standard error; 2 for a
// mistake in the command line, or in a line of the file that -f names);
// none when the dialogue is to run.
std::optional<int> answerCommandLine(int argc, const char* const* argv,
                                     platform::PlainStreams& streams);

std::string_view usageText();
std::string versionLine();

}  // namespace zb::app
