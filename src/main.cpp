#include <csignal>

#include "app/dialogue.h"
#include "console/context.h"
#if !defined(__EMSCRIPTEN__)
#include "app/command_line.h"
#include "platform/plain_streams.h"
#endif
#if defined(_WIN32)
#include <string>
#include <vector>

#include "platform/windows/console_platform.h"
#include "platform/windows/standard_handles.h"
#elif defined(__EMSCRIPTEN__)
#include "platform/web/web_platform.h"
#else
#include "platform/posix/terminal.h"

extern char** environ;
#endif

namespace {

int run(int argc, const char* const* argv) {
#ifndef _WIN32
  // A closed pipe and a file grown to its size limit come back as the write
  // errors they are (EPIPE, EFBIG) instead of ending the process unseen.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#if defined(__EMSCRIPTEN__)
  // A page has no command line: nothing of its answers is in the page.
  (void)argc;
  (void)argv;
#else
  // Before the platform exists: it takes over the terminal.
  if (std::optional<int> exitCode = zb::app::answerCommandLine(argc, argv, zb::platform::plainStreams())) return *exitCode;
#endif
#if defined(_WIN32)
  static zb::platform::ConsolePlatform platform;
#elif defined(__EMSCRIPTEN__)
  static zb::platform::web::WebPlatform platform;
#else
  static zb::platform::TerminalPlatform platform(environ);
#endif
  // The run time's state, handed down from here to every service.
  zb::console::Context context(platform);
  zb::console::startUp(context, zb::app::runDialogue);
  return 0;
}

}  // namespace

#if defined(_WIN32)
// The command line as Unicode (linked with -municode): in the ANSI code page
// an argument the page lacks would be lost, and a message quoting it would
// show other characters.
int wmain(int argc, wchar_t** argv) {
  const std::vector<std::string> arguments = zb::platform::utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  return run(argc, pointers.data());
}
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
