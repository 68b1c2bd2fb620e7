#include "app/dialogue.h"

namespace zb::app {

void runDialogue() {}

}  // namespace zb::app
