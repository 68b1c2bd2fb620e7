// formatSingle and generateDigits over every finite float, against the exact
// decimal reference. The reference is worked out once per magnitude; the
// negative pattern must give the same digits and text with '-' in the sign
// position (zero: the same text).
//
//   format_single_all_patterns [threads [stride]]
//
// threads: all hardware threads by default; stride: only every stride-th
// magnitude pattern (and its negative), for a sample (default 1: all).
//
// Prints a summary; the exit code is 1 when any pattern disagrees.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/bit_cast.h"
#include "console/number_output.h"
#include "support/count_argument.h"
#include "support/exact_decimal.h"

namespace {

// Bits of the largest finite float with the sign clear; the next pattern up is infinity, so
// counting from 0 to here meets each non-negative finite value once.
constexpr std::uint32_t largestFiniteMagnitude = 0x7F7FFFFF;
constexpr std::uint32_t chunkSize = 1u << 16;
constexpr int reportedMismatches = 20;

// Written by main before the threads start and only read afterwards, so it needs no atomic. It
// must not be zero, because work() takes remainders by it.
std::uint32_t stride = 1;
std::atomic<std::uint32_t> nextChunk{0};
std::atomic<std::uint64_t> patternsChecked{0};
std::atomic<std::uint64_t> mismatches{0};
std::mutex reportMutex;

// Counts each mismatch but prints only the first 20, so a widespread failure does not flood the
// output while the total stays exact. The lock keeps lines from different threads apart.
void report(std::uint32_t bits, const std::string& what, std::string_view actual,
            const std::string& expected) {
  const std::uint64_t count = ++mismatches;
  if (count > reportedMismatches) return;
  const std::lock_guard lock(reportMutex);
  std::printf("mismatch at %08X (%a): %s \"%.*s\", reference \"%s\"\n", bits,
              static_cast<double>(zb::bitCast<float>(bits)), what.c_str(),
              static_cast<int>(actual.size()), actual.data(), expected.c_str());
}

std::string digitsText(const zb::console::DecimalDigits& d) {
  return std::string(d.digitText()) + "E" + std::to_string(d.exponent);
}

// Checks one magnitude and its negative against a single reference result. One magnitude can add
// up to three mismatches: digits, positive text and negative text.
void checkMagnitude(std::uint32_t magnitude) {
  const float value = zb::bitCast<float>(magnitude);
  const zb::testing::ReferenceOutput expected = zb::testing::referenceOutput(value);

  const zb::console::DecimalDigits digits = zb::console::generateDigits(value);
  if (digits.sign != ' ' || digits.digitText() != expected.sixteenDigits.digits ||
      digits.exponent != expected.sixteenDigits.exponent) {
    report(magnitude, "digits", digitsText(digits),
           expected.sixteenDigits.digits + "E" + std::to_string(expected.sixteenDigits.exponent));
  }
  const zb::console::NumberText positive = zb::console::formatSingle(value);
  if (positive.text() != expected.numberText) {
    report(magnitude, "text", positive.text(), expected.numberText);
  }
  std::string negativeText = expected.numberText;
  // The first character is the sign position. Negative zero (80000000h) is expected to print
  // exactly like zero, so its text stays unchanged.
  if (magnitude != 0) negativeText[0] = '-';
  const std::uint32_t negativeBits = magnitude | 0x80000000u;
  const zb::console::NumberText negative = zb::console::formatSingle(zb::bitCast<float>(negativeBits));
  if (negative.text() != negativeText) report(negativeBits, "text", negative.text(), negativeText);
}

// Thread body: claims chunks from the shared counter until none are left, so faster threads simply
// take more of them.
void work() {
  // 7F7FFFFFh / 65536 + 1 = 32640 chunks, the last one ending exactly at the largest finite
  // magnitude.
  constexpr std::uint32_t chunks = largestFiniteMagnitude / chunkSize + 1;
  for (;;) {
    const std::uint32_t chunk = nextChunk++;
    if (chunk >= chunks) return;
    // A line at each 3264th chunk, so 10% to 90%; it marks a chunk being claimed, while earlier
    // ones may still be running.
    if (chunk % (chunks / 10) == 0 && chunk != 0) {
      std::fprintf(stderr, "%u%% ...\n", chunk * 100 / chunks);
    }
    const std::uint32_t first = chunk * chunkSize;
    const std::uint32_t last = std::min(first + (chunkSize - 1), largestFiniteMagnitude);
    std::uint64_t checked = 0;
    // Starts at the first multiple of the stride in the chunk, so the sample is the same however
    // chunks fall to threads. With stride 3, chunk 1 starts at 65536, whose remainder is 1, so 2
    // is added: 65538.
    for (std::uint64_t magnitude = first + (stride - first % stride) % stride; magnitude <= last;
         magnitude += stride) {
      checkMagnitude(static_cast<std::uint32_t>(magnitude));
      ++checked;
    }
    // Added once per chunk to keep threads off the shared counter; doubled because each magnitude
    // also stands for its negative.
    patternsChecked += 2 * checked;
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zb::testing;
  const unsigned threads = threadsArgument(argc, argv, 1);
  stride = static_cast<std::uint32_t>(
      countArgument(argc, argv, 2, 1, std::numeric_limits<std::uint32_t>::max()));

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("formatSingle: %llu finite patterns checked with %u threads in %.1f s, %llu mismatches\n",
              static_cast<unsigned long long>(patternsChecked.load()), threads, seconds,
              static_cast<unsigned long long>(mismatches.load()));
  return mismatches.load() == 0 ? 0 : 1;
}
