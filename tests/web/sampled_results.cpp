// The same sampled checks of number output, the carries and number entry,
// printed as digests: built natively and as WebAssembly, the two outputs
// must be equal (bit_exactness). One digest per block of samples, so that
// a difference says where to look.
//
//   zb_sampled_results [floats [lines]]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "app/arithmetic.h"
#include "console/bit_cast.h"
#include "console/number_output.h"
#include "support/count_argument.h"
#include "support/number_entry_differential.h"
#include "support/random_number_text.h"

namespace {

constexpr long blockSize = 50000;

class Digest {
 public:
  void add(std::string_view bytes) {
    for (char c : bytes) {
      hash_ ^= static_cast<unsigned char>(c);
      hash_ *= 0x100000001B3u;
    }
  }
  void add(std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                           static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    add(std::string_view(bytes, 4));
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325u;
};

// SplitMix64: the same bits on every machine.
class Bits {
 public:
  explicit Bits(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // A finite float of any sign and binade.
  float finiteFloat() {
    for (;;) {
      const float value = zb::bitCast<float>(static_cast<std::uint32_t>(next()));
      if (std::isfinite(value)) return value;
    }
  }

 private:
  std::uint64_t state_;
};

template <typename Body>
void inBlocks(const char* what, long count, Body body) {
  for (long start = 0; start < count; start += blockSize) {
    Digest digest;
    for (long i = start; i < count && i < start + blockSize; ++i) body(digest);
    std::printf("%s %ld: %016llx\n", what, start / blockSize,
                static_cast<unsigned long long>(digest.value()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  using zb::testing::countArgument;
  constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<long>::max());
  const auto floats = static_cast<long>(countArgument(argc, argv, 1, 1000000, most));
  const auto lines = static_cast<long>(countArgument(argc, argv, 2, 300000, most));

  Bits outputBits(0x5EED0001u);
  inBlocks("number output", floats, [&](Digest& digest) {
    const zb::console::NumberText text = zb::console::formatSingle(outputBits.finiteFloat());
    digest.add(text.text());
  });

  // The carries and the printed arc seconds, from values where the loops
  // run (below 2^31, mostly small) and from anywhere.
  Bits carryBits(0x5EED0002u);
  inBlocks("carries", floats, [&](Digest& digest) {
    float value = carryBits.finiteFloat();
    if (carryBits.next() % 4 != 0)
      value = std::ldexp(std::fabs(value) - std::trunc(std::fabs(value)) + 1.0f,
                         static_cast<int>(carryBits.next() % 31));
    float units = static_cast<float>(carryBits.next() % 100000) / 7.0f;
    zb::app::carry(value, units);
    digest.add(zb::bitCast<std::uint32_t>(value));
    digest.add(zb::bitCast<std::uint32_t>(units));
    if (std::fabs(value) < 1e30f)
      digest.add(zb::bitCast<std::uint32_t>(zb::app::printedArcSeconds(value)));
  });

  zb::testing::RandomNumberText generator(0x5EED0003u);
  inBlocks("number entry", lines, [&](Digest& digest) {
    const zb::testing::RandomLine line = generator.nextLine();
    digest.add(zb::testing::describe(zb::testing::consoleLineResult(line.text, line.itemCount)));
    digest.add(zb::testing::describe(zb::testing::consoleNumber(generator.nextItem())));
  });
  std::printf("%ld floats, %ld lines\n", floats, lines);
  return 0;
}
