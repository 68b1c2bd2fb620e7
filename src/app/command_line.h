// The command line: --help and --version, answered before anything touches
// the terminal; every other command line starts the dialogue, as the program
// takes no arguments and scripts that pass some keep working.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zb::app {

// The text a command line asks for instead of the dialogue: the usage text
// for --help, "zeitbogen <version>" and the copyright and licence lines for
// --version, whichever comes first;
// none when neither appears before a "--".
std::optional<std::string> informationRequested(std::span<const char* const> arguments);

// Prints what informationRequested gives on standard output and returns the
// exit code (0, or 1 after a failed write, reported on standard error); none
// when the dialogue is to run.
std::optional<int> answerInformationRequest(int argc, const char* const* argv);

std::string_view usageText();
std::string versionLine();

}  // namespace zb::app
