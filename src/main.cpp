#include <csignal>

#include "app/command_line.h"
#include "app/dialogue.h"
#include "console/context.h"
#include "platform/plain_streams.h"
#if defined(_WIN32)
#include "platform/windows/console_platform.h"
#elif defined(__EMSCRIPTEN__)
#include "platform/web/web_platform.h"
#else
#include "platform/posix/terminal.h"

extern char** environ;
#endif

int main(int argc, char** argv) {
#ifndef _WIN32
  // A closed pipe and a file grown to its size limit come back as the write
  // errors they are (EPIPE, EFBIG) instead of ending the process unseen.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // Before the platform exists: it takes over the terminal.
  if (std::optional<int> exitCode = zb::app::answerCommandLine(argc, argv, zb::platform::plainStreams())) return *exitCode;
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
}
