// Bytes the program sends to an 80x25 terminal for each kind of action, with
// the most each may cost beside it (e2e/byte_costs.h; the end-to-end test
// byte_budget_test holds them to it). Prints a table.
//
//   terminal_bytes [TERM]     (default xterm-256color)
//   TERMINAL_BYTES_TRACE=1 shows each action's bytes on standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/byte_costs.h"

namespace {

using zb::e2e::ActionCost;

std::string figures(const std::vector<std::size_t>& values) {
  std::string text;
  for (std::size_t value : values) {
    if (!text.empty()) text += " / ";
    text += std::to_string(value);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string term = argc > 1 ? argv[1] : "xterm-256color";
  std::vector<ActionCost> table;
  try {
    for (auto scenario : {zb::e2e::firstScreenAndTypicalRun, zb::e2e::firstScreenOnALargerTerminal,
                          zb::e2e::lineEditing, zb::e2e::scrolling, zb::e2e::redoAndKeyLine}) {
      const std::vector<ActionCost> costs = scenario(term);
      table.insert(table.end(), costs.begin(), costs.end());
    }
  } catch (const zb::e2e::ResultNotShown& notShown) {
    std::fprintf(stderr, "an action did not show its result:\n%s", notShown.what());
    return 1;
  }
  std::printf("terminal bytes at 80x25, TERM=%s\n", term.c_str());
  std::printf("  %-58s %10s %10s\n", "action", "bytes", "goal");
  // In the order of a session: start, typing, editing, the dialogue's rows.
  const char* const order[] = {"first screen",
                               "typical",
                               "character typed at",
                               "character typed mid-line, i",
                               "character typed mid-line, o",
                               "Backspace",
                               "Left",
                               "Home",
                               "Esc",
                               "a 200",
                               "Ins",
                               "a Redo",
                               "the window",
                               "Redo on",
                               "Ctrl-T"};
  for (const char* prefix : order) {
    for (const ActionCost& row : table) {
      if (!row.action.starts_with(prefix)) continue;
      const auto budget = zb::e2e::budgetOf(term, row.action);
      std::printf("  %-58s %10s %10s\n", row.action.c_str(), figures(row.bytes).c_str(),
                  budget ? figures(*budget).c_str() : "-");
    }
  }
  return 0;
}
