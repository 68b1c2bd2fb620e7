// The console's converter against the exact reference over seeded random
// texts (a longer run of the same kind is in tests/exhaustive).
#include <gtest/gtest.h>

#include <string>

#include "support/number_entry_differential.h"
#include "support/random_number_text.h"
#include "support/reference_converter.h"

namespace zb::testing {
namespace {

TEST(NumberEntryDifferential, RandomLinesGiveTheSameOutcomeAsTheExactReference) {
  RandomNumberText lines(0x5EED2024);
  int mismatches = 0;
  for (int i = 0; i < 120000 && mismatches < 20; ++i) {
    const RandomLine line = lines.nextLine();
    const ReferenceLineResult expected = referenceConvertLine(line.text, line.itemCount);
    const ReferenceLineResult actual = consoleLineResult(line.text, line.itemCount);
    if (actual != expected) {
      ++mismatches;
      ADD_FAILURE() << "line " << i << " \"" << line.text << "\" (" << line.itemCount
                    << " items): console " << describe(actual) << ", reference "
                    << describe(expected);
    }
  }
}

// The Single hides most of what happens in Extended; the Double shows it.
TEST(NumberEntryDifferential, RandomNumbersGiveTheSameDoubleAsTheExactReference) {
  RandomNumberText items(0xD0B1E);
  int mismatches = 0;
  for (int i = 0; i < 80000 && mismatches < 20; ++i) {
    std::string text = items.nextItem();
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    const ReferenceNumber expected = referenceScanNumber(text);
    const ReferenceNumber actual = consoleNumber(text);
    if (actual != expected) {
      ++mismatches;
      ADD_FAILURE() << "item " << i << " \"" << text << "\": console " << describe(actual)
                    << ", reference " << describe(expected);
    }
  }
}

}  // namespace
}  // namespace zb::testing
