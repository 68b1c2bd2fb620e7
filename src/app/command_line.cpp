#include "app/command_line.h"

#include <array>

#include "app/conversion_command.h"
#include "app/file_conversion.h"
#include "app/version.h"
#include "console/runtime.h"

namespace zb::app {

namespace {

constexpr std::string_view usage =
    "Usage: zeitbogen [HOURS MINUTES SECONDS]\n"
    "  or:  zeitbogen -f FILE | -h | --help | -V | --version\n"
    "Convert a time measure (hours, minutes and seconds of time) into arc\n"
    "measure (degrees, arc minutes, arc seconds) at 15 degrees per hour.\n"
    "\n"
    "With three numbers, print the degrees, arc minutes and arc seconds on one\n"
    "line and end; they are read as the dialogue reads them (1E3, &H1F, -5):\n"
    "  zeitbogen 2 30 20                 prints 37 35 0\n"
    "Without them, an interactive full-screen dialogue asks for the values.\n"
    "Redirected, standard input is read as typed lines, a fourth for the closing\n"
    "prompt, and standard output gets the dialogue's text (code page 437, CR LF):\n"
    "  printf '2\\n30\\n20\\n\\n' | zeitbogen > result.txt\n"
    "Keys: ENTER ends a line, Esc erases it, Ctrl-C ends; the rest: man zeitbogen.\n"
    "\n"
    "  -f, --file=FILE  convert each line of FILE (- for standard input): three\n"
    "                   numbers, blanks or tabs between them; one result a line\n"
    "  -h, --help       show this text and end\n"
    "  -V, --version    show the version and end\n"
    "  --               end of the options\n"
    "\n"
    "Exit status: 0 after the normal end; 1 after an error report or a failed\n"
    "write; 2 for a wrong command line or line of FILE; 130 after Ctrl-C; 128+n\n"
    "after signal n.\n"
    "Source: its git repository; a release is its commit tagged v<version>.\n";

constexpr std::string_view tryHelp = "Try 'zeitbogen --help' for more information.\n";

// The error must end with its own line feed, since the hint is appended directly behind it.
CommandLineRequest mistake(std::string error) {
  CommandLineRequest request;
  request.kind = CommandLineRequest::Kind::Mistake;
  request.error = std::move(error) + std::string(tryHelp);
  return request;
}

// Starts from a fresh request, so operands gathered before the option are dropped: "5 --help"
// yields Help with no operands.
CommandLineRequest simple(CommandLineRequest::Kind kind) {
  CommandLineRequest request;
  request.kind = kind;
  return request;
}

// An argument that starts with '-' is an option unless it reads as a
// number; "-" alone is an operand, as it is for every command.
bool isOption(std::string_view argument) {
  // Only NoNumber makes an option. "-1E400" reads as OutOfRange, so it stays an operand and is
  // later reported as an overflow, not as an unknown option.
  return argument.size() > 1 && argument.front() == '-' &&
         readArgument(argument) == ArgumentReading::NoNumber;
}

// The file of -f FILE, -fFILE, --file=FILE or --file FILE (taking the
// argument after it), if the argument is one of them.
std::optional<std::string_view> fileOption(std::string_view argument, std::span<const char* const> arguments,
                                           std::size_t& index) {
  if (argument.starts_with("--file=")) return argument.substr(7);
  if (argument.starts_with("-f") && argument.size() > 2) return argument.substr(2);
  if ((argument == "-f" || argument == "--file") && index + 1 < arguments.size()) {
    return std::string_view(arguments[++index]);
  }
  return std::nullopt;
}

// Writes the text to standard output; false after a failed write, reported
// on standard error.
bool writeStandardOutput(platform::PlainStreams& streams, std::string_view text) {
  std::string failure;
  if (streams.writeOutput(text, failure)) return true;
  streams.writeError(console::writeErrorText(failure) + "\n");
  return false;
}

}  // namespace

std::string_view usageText() { return usage; }

// The version, then who holds the copyright and under which licence, as GNU
// programs give them: scripts read the first line alone.
std::string versionLine() {
  return std::string("zeitbogen ") + programVersion + "\n" +
         "Copyright (C) 2026 The zeitbogen developers\n"
         "License MIT (Expat): free to use, copy, change and share; NO WARRANTY.\n";
}

CommandLineRequest requestOf(std::span<const char* const> arguments) {
  CommandLineRequest request;
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || !isOption(argument)) {
      request.operands.push_back(argument);
      continue;
    }
    if (argument == "-h" || argument == "--help") return simple(CommandLineRequest::Kind::Help);
    if (argument == "-V" || argument == "--version") return simple(CommandLineRequest::Kind::Version);
    if (std::optional<std::string_view> file = fileOption(argument, arguments, index)) {
      request.kind = CommandLineRequest::Kind::File;
      request.file = *file;
      continue;
    }
    if (argument == "-f" || argument == "--file") {
      return mistake("zeitbogen: option " + quotedArgument(argument) + " requires a file name\n");
    }
    return mistake("zeitbogen: unknown option " + quotedArgument(argument) + "\n");
  }
  if (request.kind == CommandLineRequest::Kind::File) {
    if (request.operands.empty()) return request;
    return mistake("zeitbogen: numbers besides a file: " + quotedArgument(request.operands.front()) + "\n");
  }
  if (request.operands.empty()) return request;
  if (request.operands.size() != 3) {
    return mistake("zeitbogen: " + wrongNumberCount(request.operands.size()) + "\n");
  }
  request.kind = CommandLineRequest::Kind::Conversion;
  return request;
}

std::optional<int> answerCommandLine(int argc, const char* const* argv,
                                     platform::PlainStreams& streams) {
  if (argc < 1) return std::nullopt;
  const CommandLineRequest request =
      requestOf(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  switch (request.kind) {
    case CommandLineRequest::Kind::Dialogue:
      return std::nullopt;
    case CommandLineRequest::Kind::File:
      return convertFile(streams, request.file);
    case CommandLineRequest::Kind::Help:
      return writeStandardOutput(streams, usage) ? 0 : 1;
    case CommandLineRequest::Kind::Version:
      return writeStandardOutput(streams, versionLine()) ? 0 : 1;
    case CommandLineRequest::Kind::Mistake:
      streams.writeError(request.error);
      return commandLineMistakeExit;
    case CommandLineRequest::Kind::Conversion:
      break;
  }
  const ConversionOutcome outcome =
      convertArguments({request.operands[0], request.operands[1], request.operands[2]});
  if (outcome.exitCode != 0) {
    streams.writeError(outcome.error);
    return outcome.exitCode;
  }
  return writeStandardOutput(streams, outcome.output) ? 0 : 1;
}

}  // namespace zb::app
