// The renderer's savings held to the byte budgets of e2e/byte_costs.h, on a
// terminal with erase in the current colour and on one without: erasing to
// the end of a row, replaying scrolls with the terminal's own scrolling,
// writing a short gap again instead of moving over it, inserting and
// deleting characters. Each action's bytes are counted once the screen
// shows its result, so the figures do not depend on the machine's speed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/byte_costs.h"

namespace zb::e2e {
namespace {

struct Scenario {
  const char* term;
  const char* name;
  std::vector<ActionCost> (*run)(const std::string& term);
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.term << ", " << scenario.name;
}

class ByteBudget : public ::testing::TestWithParam<Scenario> {};

TEST_P(ByteBudget, EveryActionStaysWithinItsBudget) {
  const std::string term = GetParam().term;
  const std::vector<ActionCost> costs = GetParam().run(term);
  ASSERT_FALSE(costs.empty());
  for (const ActionCost& cost : costs) {
    const std::optional<std::vector<std::size_t>> budget = budgetOf(term, cost.action);
    ASSERT_TRUE(budget) << term << ": no budget for " << cost.action;
    ASSERT_EQ(budget->size(), cost.bytes.size()) << cost.action;
    for (std::size_t i = 0; i < budget->size(); ++i) {
      EXPECT_LE(cost.bytes[i], (*budget)[i]) << term << ": " << cost.action;
    }
  }
}

// With erase in the current colour, and without.
INSTANTIATE_TEST_SUITE_P(
    Terminals, ByteBudget,
    ::testing::Values(Scenario{"xterm-256color", "FirstScreenAndTypicalRun",
                               firstScreenAndTypicalRun},
                      Scenario{"xterm-256color", "LineEditing", lineEditing},
                      Scenario{"xterm-256color", "Scrolling", scrolling},
                      Scenario{"xterm-256color", "RedoAndKeyLine", redoAndKeyLine},
                      Scenario{"screen", "FirstScreenAndTypicalRun", firstScreenAndTypicalRun},
                      Scenario{"screen", "LineEditing", lineEditing},
                      Scenario{"screen", "Scrolling", scrolling},
                      Scenario{"screen", "RedoAndKeyLine", redoAndKeyLine}),
    [](const ::testing::TestParamInfo<Scenario>& info) {
      std::string name = info.param.term;
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return name + "_" + info.param.name;
    });

}  // namespace
}  // namespace zb::e2e
