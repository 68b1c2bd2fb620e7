#include "app/command_line.h"
#include "app/dialogue.h"
#include "console/runtime.h"
#include "platform/posix/terminal.h"

extern char** environ;

int main(int argc, char** argv) {
  // Before the platform exists: it takes over the terminal.
  if (std::optional<int> exitCode = zb::app::answerInformationRequest(argc, argv)) return *exitCode;
  static zb::platform::TerminalPlatform platform(environ);
  zb::console::startUp(platform, zb::app::runDialogue);
}
