// The conversion dialogue: the fixed screen script from the title to the
// closing prompt.
#pragma once

namespace zb::console {
struct Context;
}

namespace zb::app {

// Runs the dialogue once on the run's console; its last step ends the
// program.
void runDialogue(console::Context& context);

}  // namespace zb::app
