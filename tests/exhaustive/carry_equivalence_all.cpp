// The fast carry against the loop pass by pass, beyond what the unit tests
// can afford:
// 1. every float as start value (with a units start drawn from its bits):
//    a state where the loop ends stays, any other ends where the state after
//    one pass ends. By induction on the passes this makes carry equal to the
//    loop for every start value;
// 2. walks pass by pass from the top of every class modulo 64 from 2^26 to
//    2^30 and of every class modulo 60 below 2^24, with carry checked from
//    every state on the way against where the walk ends;
// 3. addOnes against one addition at a time, for a dense set of unit starts.
//
//   carry_equivalence_all [threads [stride]]
//
// threads: all hardware threads by default; stride: a slice for a sample
// (default 1: everything): every stride-th start value and walk, and
// stride times fewer unit starts.
//
// Prints a summary; the exit code is 1 on any disagreement.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "app/arithmetic.h"
#include "console/bit_cast.h"
#include "support/count_argument.h"

namespace {

using zb::app::addOnes;
using zb::app::carry;
using zb::app::carryPass;

std::atomic<std::uint64_t> failures{0};
std::mutex reportMutex;

std::uint32_t bitsOf(float value) { return zb::bitCast<std::uint32_t>(value); }

void report(const char* what, float value, float units, float fastValue, float fastUnits,
            float slowValue, float slowUnits) {
  if (++failures > 20) return;
  const std::lock_guard lock(reportMutex);
  std::printf("%s from (%a, %a): fast (%a, %a), pass by pass (%a, %a)\n", what,
              static_cast<double>(value), static_cast<double>(units),
              static_cast<double>(fastValue), static_cast<double>(fastUnits),
              static_cast<double>(slowValue), static_cast<double>(slowUnits));
}

// A finite units start from a value's bits (any sign, any binade).
float unitsFor(std::uint32_t bits) {
  std::uint32_t h = bits * 0x9E3779B1u;
  h ^= h >> 15;
  h *= 0x85EBCA77u;
  h ^= h >> 13;
  if (((h >> 23) & 0xFF) == 0xFF) h &= ~(1u << 23);  // not infinite or NaN
  return zb::bitCast<float>(h);
}

template <typename Body>
void runParallel(unsigned threads, std::uint64_t count, std::uint64_t chunk, Body body) {
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (;;) {
        const std::uint64_t first = next.fetch_add(chunk);
        if (first >= count) return;
        const std::uint64_t last = std::min(first + chunk, count);
        for (std::uint64_t i = first; i < last; ++i) body(i);
      }
    });
  }
  for (std::thread& t : pool) t.join();
}

void checkRecursion(std::uint32_t bits) {
  const float value = zb::bitCast<float>(bits);
  if (((bits >> 23) & 0xFF) == 0xFF) return;  // not finite
  const float units = unitsFor(bits);
  float fastValue = value, fastUnits = units;
  carry(fastValue, fastUnits);
  float passedValue = value, passedUnits = units;
  if (carryPass(passedValue, passedUnits)) carry(passedValue, passedUnits);
  if (bitsOf(fastValue) != bitsOf(passedValue) || bitsOf(fastUnits) != bitsOf(passedUnits)) {
    report("recursion", value, units, fastValue, fastUnits, passedValue, passedUnits);
  }
}

void walk(float value, float units) {
  float endValue = value, endUnits = units;
  zb::app::carryPassByPass(endValue, endUnits);
  do {
    float v = value, u = units;
    carry(v, u);
    if (bitsOf(v) != bitsOf(endValue) || bitsOf(u) != bitsOf(endUnits)) {
      report("walk", value, units, v, u, endValue, endUnits);
      return;
    }
  } while (carryPass(value, units));
}

std::vector<float> walkTops() {
  std::vector<float> tops;
  // Floats are 8, 16, 32, 64 apart in [2^26, 2^27), ..., [2^29, 2^30].
  const float binadeTops[] = {0x1p27f, 0x1p28f, 0x1p29f, 0x1p30f};
  float spacing = 8;
  for (const float top : binadeTops) {
    for (float offset = 0; offset < 64; offset += spacing) tops.push_back(top - spacing - offset);
    spacing *= 2;
  }
  tops.push_back(0x1p30f);
  for (int residue = 0; residue < 60; ++residue) tops.push_back(0x1p24f - static_cast<float>(residue));
  return tops;
}

void checkOnes(std::uint32_t bits) {
  constexpr int steps = 64;
  const float start = zb::bitCast<float>(bits);
  float oneByOne = start;
  for (int n = 0; n <= steps; ++n) {
    if (n <= 8 || n == steps) {
      const float fast = addOnes(start, static_cast<std::uint32_t>(n));
      if (bitsOf(fast) != bitsOf(oneByOne)) {
        report("ones", 0, start, 0, fast, 0, oneByOne);
        return;
      }
    }
    oneByOne = oneByOne + 1.0f;
  }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zb::testing;
  const unsigned threads = threadsArgument(argc, argv, 1);
  // 61 times the stride still fits the 32 bits of a pattern.
  const auto sample = static_cast<std::uint32_t>(
      countArgument(argc, argv, 2, 1, std::numeric_limits<std::uint32_t>::max() / 61));

  auto start = std::chrono::steady_clock::now();
  runParallel(threads, (1ull << 32) / sample, 1u << 20, [sample](std::uint64_t i) {
    checkRecursion(static_cast<std::uint32_t>(i * sample));
  });
  std::printf("recursion: every %u. bit pattern as start value, %.1f s\n", sample,
              secondsSince(start));

  start = std::chrono::steady_clock::now();
  const std::vector<float> tops = walkTops();
  const std::size_t walks = (tops.size() + sample - 1) / sample;
  runParallel(threads, walks, 1, [&tops, sample](std::uint64_t w) {
    const std::uint64_t i = w * sample;
    walk(tops[i], i % 2 == 0 ? 0.0f : -16777218.0f);
  });
  std::printf("walks: %zu of %zu walks, carry from every state, %.1f s\n", walks, tops.size(),
              secondsSince(start));

  // Every 61st pattern of magnitude below 2^25, both signs: about 41 million
  // unit starts.
  start = std::chrono::steady_clock::now();
  constexpr std::uint32_t magnitudes = 0x4C000000;  // 2^25
  const std::uint32_t stride = 61 * sample;
  runParallel(threads, 2ull * (magnitudes / stride), 1u << 16, [stride](std::uint64_t i) {
    const auto bits = static_cast<std::uint32_t>((i / 2) * stride);
    checkOnes(i % 2 == 0 ? bits : bits | 0x80000000u);
  });
  std::printf("ones: one unit start in %u patterns below 2^25, either sign, %.1f s\n", stride,
              secondsSince(start));

  std::printf("carry: %llu disagreements\n", static_cast<unsigned long long>(failures.load()));
  return failures.load() == 0 ? 0 : 1;
}
