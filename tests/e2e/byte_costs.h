// What the program sends to an 80x25 terminal for each kind of action, and
// the most each may cost. The built program runs in a pseudo-terminal read
// through libvterm; every action waits until the screen shows its result,
// then for the terminal to go quiet. bench/terminal_bytes prints the
// figures; byte_budget_test holds them to their budgets.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zb::e2e {

// One action's bytes: one figure, or two for an action and its reverse
// ("Left / Right").
struct ActionCost {
  std::string action;
  std::vector<std::size_t> bytes;
};

// An action whose result never showed: the screen as it stood.
struct ResultNotShown : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Each scenario starts the program afresh on the terminal type and returns
// its actions in the order they ran. Throws ResultNotShown.
std::vector<ActionCost> firstScreenAndTypicalRun(const std::string& term);
std::vector<ActionCost> firstScreenOnALargerTerminal(const std::string& term);
std::vector<ActionCost> lineEditing(const std::string& term);
std::vector<ActionCost> scrolling(const std::string& term);
std::vector<ActionCost> redoAndKeyLine(const std::string& term);

// The most the action may cost on the terminal type, one figure per figure
// measured; none where it has no budget (an action or a type not listed).
// Budgets stand for xterm-256color and for screen, a terminal without
// erase in the current colour (bce), where every blank in colour is sent.
std::optional<std::vector<std::size_t>> budgetOf(std::string_view term, std::string_view action);

}  // namespace zb::e2e
