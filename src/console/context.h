// The console run time's state for one run: every record its services keep
// between calls, in one object that main makes and hands down. Nothing of it
// lives anywhere else, so two runs never meet and a test makes a fresh one.
// Each record is changed only by its own module.
#pragma once

#include "console/line_editor.h"
#include "console/number_entry.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "platform/platform.h"

namespace zb::console {

struct Context {
  // Standard input and output are classified here, before anything runs:
  // a handle that is not the terminal is redirected.
  explicit Context(platform::Platform& platformToUse) : platform(platformToUse) {
    process.inputRedirected = !platform.inputIsTerminal();
    process.outputRedirected = !platform.outputIsTerminal();
  }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  platform::Platform& platform;
  ProcessState process;
  ScreenState screen;
  LineEditorState lineEditor;
  KeptValues keptValues;
};

}  // namespace zb::console
