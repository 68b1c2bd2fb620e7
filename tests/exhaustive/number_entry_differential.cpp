// The long run of the number-entry differential test: millions of seeded
// random lines and numbers, console against the exact reference. Usage:
//   number_entry_differential [lines [seed]]
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "support/count_argument.h"
#include "support/number_entry_differential.h"

int main(int argc, char** argv) {
  using namespace zb::testing;
  // The count must fit a long, since the loop index and the totals are of that type, so the
  // largest long is the limit.
  const auto count = static_cast<long>(
      countArgument(argc, argv, 1, 10000000, std::numeric_limits<long>::max()));
  // Base 0 takes the seed in decimal, in hexadecimal after 0x, or in octal after a leading 0.
  const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 0xE7A5u;

  RandomNumberText generator(seed);
  long mismatches = 0;
  long compared = 0;
  // Both checks run in every round, so a round that starts at 49 mismatches can end at 51. The
  // step still counts that round in compared before the condition stops the loop.
  for (long i = 0; i < count && mismatches < 50; ++i, ++compared) {
    if (std::optional<std::string> mismatch = lineMismatch(generator.nextLine())) {
      ++mismatches;
      std::printf("line %ld %s\n", i, mismatch->c_str());
    }
    if (std::optional<std::string> mismatch = numberMismatch(generator.nextItem())) {
      ++mismatches;
      std::printf("item %ld %s\n", i, mismatch->c_str());
    }
    if ((i + 1) % 1000000 == 0) std::printf("%ld lines and numbers\n", i + 1);
  }
  std::printf("%ld lines and %ld numbers compared, %ld mismatches\n", compared, compared,
              mismatches);
  return mismatches == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
