// Placeholder while the frame is being built; replaced by the full run time.
#include "console/runtime.h"

#include <cstdlib>

namespace zb::console {

namespace {
bool trapArmed = false;
}

ErrorTrap::ErrorTrap() { trapArmed = true; }
ErrorTrap::~ErrorTrap() { trapArmed = false; }

void raiseError(ErrorCode code) {
  if (trapArmed) {
    trapArmed = false;
    throw TrappedError{code};
  }
  std::abort();
}

}  // namespace zb::console
