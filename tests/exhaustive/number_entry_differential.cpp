// The long run of the number-entry differential test: millions of seeded
// random lines and numbers, console against the exact reference. Usage:
//   number_entry_differential [lines [seed]]
// Single-threaded: the error trap is process state.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/number_entry_differential.h"
#include "support/random_number_text.h"
#include "support/reference_converter.h"

int main(int argc, char** argv) {
  using namespace zb::testing;
  const long count = argc > 1 ? std::atol(argv[1]) : 10000000;
  const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 0xE7A5u;

  RandomNumberText generator(seed);
  long mismatches = 0;
  long compared = 0;
  for (long i = 0; i < count && mismatches < 50; ++i, ++compared) {
    const RandomLine line = generator.nextLine();
    const ReferenceLineResult expected = referenceConvertLine(line.text, line.itemCount);
    const ReferenceLineResult actual = consoleLineResult(line.text, line.itemCount);
    if (actual != expected) {
      ++mismatches;
      std::printf("line %ld \"%s\" (%zu items): console %s, reference %s\n", i, line.text.c_str(),
                  line.itemCount, describe(actual).c_str(), describe(expected).c_str());
    }
    std::string item = generator.nextItem();
    item.erase(0, std::min(item.find_first_not_of(' '), item.size()));
    const ReferenceNumber expectedNumber = referenceScanNumber(item);
    const ReferenceNumber actualNumber = consoleNumber(item);
    if (actualNumber != expectedNumber) {
      ++mismatches;
      std::printf("item %ld \"%s\": console %s, reference %s\n", i, item.c_str(),
                  describe(actualNumber).c_str(), describe(expectedNumber).c_str());
    }
    if ((i + 1) % 1000000 == 0) std::printf("%ld lines and numbers\n", i + 1);
  }
  std::printf("%ld lines and %ld numbers compared, %ld mismatches\n", compared, compared,
              mismatches);
  return mismatches == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
