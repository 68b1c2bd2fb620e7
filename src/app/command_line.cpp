#include "app/command_line.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/version.h"

namespace zb::app {

namespace {

constexpr std::string_view usage =
    "Usage: zeitbogen [--help | --version]\n"
    "Convert a time measure (hours, minutes and seconds of time) into arc\n"
    "measure (degrees, arc minutes, arc seconds) at 15 degrees per hour.\n"
    "\n"
    "An interactive full-screen dialogue asks for the three values and shows\n"
    "the result. When standard input is not a terminal, its lines are read as\n"
    "if typed; when standard output is not a terminal, it gets the dialogue's\n"
    "text in code page 437 with CR LF line ends:\n"
    "  printf '2\\n30\\n20\\n\\n' | zeitbogen > result.txt\n"
    "\n"
    "Keys: ENTER ends a line, Esc erases it, Ins switches insert mode,\n"
    "Ctrl-C ends the program; the others are in the manual (man zeitbogen).\n"
    "\n"
    "Options:\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "Any other argument is ignored.\n"
    "\n"
    "Exit status: 0 after the normal end; 1 after an error report or a failed\n"
    "write to standard output; 130 after Ctrl-C; 128+n when ended by signal n.\n";

}  // namespace

std::string_view usageText() { return usage; }

// The version, then who holds the copyright and under which licence, as GNU
// programs give them: scripts read the first line alone.
std::string versionLine() {
  return std::string("zeitbogen ") + programVersion + "\n" +
         "Copyright (C) 2026 The zeitbogen developers\n"
         "License MIT (Expat): free to use, copy, change and share; NO WARRANTY.\n";
}

std::optional<std::string> informationRequested(std::span<const char* const> arguments) {
  for (std::string_view argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help") return std::string(usage);
    if (argument == "--version") return versionLine();
  }
  return std::nullopt;
}

std::optional<int> answerInformationRequest(int argc, const char* const* argv) {
  if (argc < 1) return std::nullopt;
  std::optional<std::string> text =
      informationRequested(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  if (!text) return std::nullopt;
  // A closed pipe or a file at its size limit is a write error like any
  // other, not a silent death.
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  errno = 0;
  std::fwrite(text->data(), 1, text->size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    int error = errno;
    std::fprintf(stderr, "zeitbogen: write error: %s\n",
                 error != 0 ? std::strerror(error) : "unknown error");
    return 1;
  }
  return 0;
}

}  // namespace zb::app
