// The carry loops for the worst input the program accepts: sekundenT =
// 71,582,792, whose product is 2^30 arc seconds (16,847,121 passes of the
// seconds carry, then 279,620 of the minutes carry), fast and pass by pass.
#include <benchmark/benchmark.h>

#include "app/arithmetic.h"

namespace {

void worstCase(benchmark::State& state, void (*carry)(float&, float&)) {
  for (auto _ : state) {
    float grad = 0, minutenA = 0, sekundenA = 0;
    zb::app::formProduct(71582792, sekundenA);
    benchmark::DoNotOptimize(sekundenA);
    carry(sekundenA, minutenA);
    carry(minutenA, grad);
    benchmark::DoNotOptimize(grad);
    benchmark::DoNotOptimize(minutenA);
    benchmark::DoNotOptimize(sekundenA);
  }
}

void BM_CarryFastWorstCase(benchmark::State& state) { worstCase(state, zb::app::carry); }
void BM_CarryPassByPassWorstCase(benchmark::State& state) {
  worstCase(state, zb::app::carryPassByPass);
}

// A typical input: 5 h 59 m 59 s (14 passes in each loop).
void BM_CarryFastTypical(benchmark::State& state) {
  for (auto _ : state) {
    float grad = 75, minutenA = 885, sekundenA = 885;
    benchmark::DoNotOptimize(sekundenA);
    zb::app::carry(sekundenA, minutenA);
    zb::app::carry(minutenA, grad);
    benchmark::DoNotOptimize(grad);
    benchmark::DoNotOptimize(minutenA);
  }
}

}  // namespace

BENCHMARK(BM_CarryFastWorstCase);
BENCHMARK(BM_CarryPassByPassWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarryFastTypical);

BENCHMARK_MAIN();
