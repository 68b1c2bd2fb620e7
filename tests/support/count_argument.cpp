#include "support/count_argument.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace zb::testing {

std::optional<std::uint64_t> readCount(std::string_view text, std::uint64_t most) {
  if (text.empty()) return std::nullopt;
  std::uint64_t count = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // With most 1024, after 102 the digit 4 passes (1020 / 10 = 102) but 5 fails (1019 / 10 =
    // 101).
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Beyond most: found before the product can wrap round.
    if (digit > most || count > (most - digit) / 10) return std::nullopt;
    count = count * 10 + digit;
  }
  if (count == 0) return std::nullopt;
  return count;
}

std::uint64_t countArgument(int argc, char** argv, int index, std::uint64_t fallback,
                            std::uint64_t most) {
  if (index >= argc) return fallback;
  if (const std::optional<std::uint64_t> count = readCount(argv[index], most)) return *count;
  std::fprintf(stderr, "%s: argument %d must be a whole number from 1 to %llu, not '%s'\n",
               argv[0], index, static_cast<unsigned long long>(most), argv[index]);
  std::exit(2);
}

unsigned threadsArgument(int argc, char** argv, int index) {
  const unsigned hardwareThreads = std::max(std::thread::hardware_concurrency(), 1u);
  return static_cast<unsigned>(countArgument(argc, argv, index, hardwareThreads, maxThreads));
}

}  // namespace zb::testing
