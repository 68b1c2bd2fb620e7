// The arithmetic benchmark's cases (arithmetic_bench.cpp) timed without
// Google Benchmark, so that the same program runs natively and as
// WebAssembly under Node: bench/web prints the speed ratio. Prints the
// best of several rounds, in nanoseconds per run of each case.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/arithmetic.h"

namespace {

volatile float worstInput = 71582792.0f;
volatile float sink;

void worstCase(void (*carry)(float&, float&)) {
  float grad = 0, minutenA = 0, sekundenA = 0;
  zb::app::formProduct(worstInput, sekundenA);
  carry(sekundenA, minutenA);
  carry(minutenA, grad);
  sink = grad + minutenA + sekundenA;
}

void typical() {
  float grad = 75, minutenA = 885, sekundenA = 885 + sink * 0.0f;
  zb::app::carry(sekundenA, minutenA);
  zb::app::carry(minutenA, grad);
  sink = grad + minutenA;
}

template <typename Body>
double bestNanoseconds(long iterations, Body body) {
  double best = 1e300;
  for (int round = 0; round < 7; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < iterations; ++i) body();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / static_cast<double>(iterations));
  }
  return best;
}

}  // namespace

int main() {
  std::printf("carry fast, worst case: %.1f ns\n",
              bestNanoseconds(200000, [] { worstCase(zb::app::carry); }));
  std::printf("carry pass by pass, worst case: %.1f ns\n",
              bestNanoseconds(2, [] { worstCase(zb::app::carryPassByPass); }));
  std::printf("carry fast, typical: %.1f ns\n", bestNanoseconds(2000000, typical));
  return 0;
}
