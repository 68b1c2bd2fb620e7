// A console run time on the fake platform, set up as start-up sets it up
// but without the dialogue: each test makes its own.
#pragma once

#include <memory>

#include "console/context.h"
#include "support/fake_platform.h"

namespace zb::testing {

// Standard input and output redirected as asked, the context made on the
// fake and its screen opened.
inline std::unique_ptr<console::Context> openRunTime(FakePlatform& fake, bool inputRedirected,
                                                     bool outputRedirected) {
  fake.stdinTerminal = !inputRedirected;
  fake.stdoutTerminal = !outputRedirected;
  auto context = std::make_unique<console::Context>(fake);
  console::openScreen(*context);
  return context;
}

}  // namespace zb::testing
