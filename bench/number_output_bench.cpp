// formatSingle per call: the dialogue's kind of values, and floats of every
// binade (random bit patterns, the slow end: long expansions and exponent
// notation).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "console/bit_cast.h"
#include "console/number_output.h"

namespace {

void formatEach(benchmark::State& state, const std::vector<float>& values) {
  std::size_t i = 0;
  for (auto _ : state) {
    const zb::console::NumberText text = zb::console::formatSingle(values[i]);
    benchmark::DoNotOptimize(text);
    if (++i == values.size()) i = 0;
  }
}

void BM_FormatSingleDialogueValues(benchmark::State& state) {
  const std::vector<float> values = {37, 35, 0, 359, 59, 59.85f, 4166, 40, 0.29f, -22.5f, 187.5f};
  formatEach(state, values);
}

void BM_FormatSingleRandomPatterns(benchmark::State& state) {
  std::mt19937 random(7);
  std::vector<float> values;
  while (values.size() < 4096) {
    const float value = zb::bitCast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  formatEach(state, values);
}

}  // namespace

BENCHMARK(BM_FormatSingleDialogueValues);
BENCHMARK(BM_FormatSingleRandomPatterns);

BENCHMARK_MAIN();
