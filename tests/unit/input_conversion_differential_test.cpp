// The console's converter against the exact reference over seeded random
// texts (a longer run of the same kind is in tests/exhaustive).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/number_entry_differential.h"

namespace zb::testing {
namespace {

TEST(NumberEntryDifferential, RandomLinesGiveTheSameOutcomeAsTheExactReference) {
  RandomNumberText lines(0x5EED2024);
  int mismatches = 0;
  for (int i = 0; i < 120000 && mismatches < 20; ++i) {
    if (std::optional<std::string> mismatch = lineMismatch(lines.nextLine())) {
      ++mismatches;
      ADD_FAILURE() << "line " << i << " " << *mismatch;
    }
  }
}

// The Single hides most of what happens in Extended; the Double shows it.
TEST(NumberEntryDifferential, RandomNumbersGiveTheSameDoubleAsTheExactReference) {
  RandomNumberText items(0xD0B1E);
  int mismatches = 0;
  for (int i = 0; i < 80000 && mismatches < 20; ++i) {
    if (std::optional<std::string> mismatch = numberMismatch(items.nextItem())) {
      ++mismatches;
      ADD_FAILURE() << "item " << i << " " << *mismatch;
    }
  }
}

}  // namespace
}  // namespace zb::testing
