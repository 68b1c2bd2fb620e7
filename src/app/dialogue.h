// The conversion dialogue: the fixed screen script from the title to the
// closing prompt.
#pragma once

namespace zb::app {

// Runs the dialogue once; its last step ends the program.
void runDialogue();

}  // namespace zb::app
