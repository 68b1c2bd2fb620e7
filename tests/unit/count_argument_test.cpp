// The counts the long-running checks take on their command lines.
#include "support/count_argument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zb::testing {
namespace {

TEST(CountArgument, OnlyDecimalCountsWithinTheLimit) {
  constexpr std::uint64_t most32 = std::numeric_limits<std::uint32_t>::max();
  constexpr std::uint64_t most64 = std::numeric_limits<std::uint64_t>::max();
  const struct {
    const char* text;
    std::uint64_t most;
    std::optional<std::uint64_t> expected;
  } cases[] = {
      {"2", 1024, 2},
      {"2000000", most64, 2000000},
      {"1024", 1024, 1024},
      {"1025", 1024, std::nullopt},
      {"9", 5, std::nullopt},
      {"4294967295", most32, most32},
      {"4294967296", most32, std::nullopt},        // would wrap to 0 in 32 bits
      {"4294967297", most32, std::nullopt},        // would wrap to 1
      {"18446744073709551615", most64, most64},
      {"18446744073709551616", most64, std::nullopt},  // would wrap to 0 in 64 bits
      {"99999999999999999999999", most64, std::nullopt},
      {"0", 1024, std::nullopt},
      {"", 1024, std::nullopt},
      {"-1", 1024, std::nullopt},  // strtoul makes it the largest count
      {"+2", 1024, std::nullopt},
      {" 2", 1024, std::nullopt},
      {"2x", 1024, std::nullopt},
      {"0x10", 1024, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readCount(c.text, c.most), c.expected) << "'" << c.text << "' up to " << c.most;
  }
}

}  // namespace
}  // namespace zb::testing
