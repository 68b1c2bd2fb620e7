#include "app/dialogue.h"
#include "console/runtime.h"
#include "platform/posix/terminal.h"

extern char** environ;

int main() {
  static zb::platform::TerminalPlatform platform(environ);
  zb::console::startUp(platform, zb::app::runDialogue);
}
