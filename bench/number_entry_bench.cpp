// Conversion of a typed line for the dialogue's input statement.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/input_conversion.h"

namespace {

void convertTypedLine(benchmark::State& state, std::string_view text) {
  const std::span<const std::uint8_t> line(reinterpret_cast<const std::uint8_t*>(text.data()),
                                           text.size());
  std::array<float, 1> kept{};
  for (auto _ : state) {
    const zb::console::LineVerdict verdict =
        zb::console::convertLine(line, zb::console::dialogueInputSpec, kept);
    benchmark::DoNotOptimize(verdict);
    benchmark::DoNotOptimize(kept);
  }
}

// A typical entry.
BENCHMARK_CAPTURE(convertTypedLine, typical, std::string_view("59.99"));
// 30 digits, 12 of them dropped, and an exponent whose power (-308, octal
// 464) takes all three factors.
BENCHMARK_CAPTURE(convertTypedLine, thirtyDigitsWithExponent,
                  std::string_view("1234567890.12345678901234567890E-300"));
// A rejection through the error trap.
BENCHMARK_CAPTURE(convertTypedLine, overflowRejected, std::string_view("1E400"));

}  // namespace

BENCHMARK_MAIN();
