// Random typed lines for the differential tests of number entry: decimal
// numbers with long mantissas and exponents near every limit, &H/&O/& forms
// near the 16- and 32-bit edges, blanks anywhere, signs, type suffixes,
// values close to the Single and Double boundaries, stray bytes and wrong
// delimiters. The same seed gives the same lines on every machine.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace zb::testing {

struct RandomLine {
  std::string text;
  std::size_t itemCount = 1;
};

class RandomNumberText {
 public:
  explicit RandomNumberText(std::uint64_t seed) : random_(seed) {}

  RandomLine nextLine();
  // One item of such a line, blanks around it included.
  std::string nextItem();

 private:
  std::uint64_t below(std::uint64_t bound) { return random_() % bound; }
  bool chance(unsigned percent) { return below(100) < percent; }
  char pick(std::string_view from) { return from[below(from.size())]; }

  std::string decimal();
  std::string exponentPart(std::int64_t adjustment);
  std::string radix();
  std::string nearBoundary();
  std::string nearDoubleMidpoint();
  std::string strayBytes();
  std::string suffix(unsigned percent);
  void sprinkleBlanks(std::string& text);

  std::mt19937_64 random_;
};

}  // namespace zb::testing
