// What a long paste at the terminal costs per KB: the program in a
// pseudo-terminal (the end-to-end tests' harness), pasted into the hours
// prompt, against a program that only reads raw bytes (`stty raw -echo;
// head -c N`, a raw-mode cat that ends when it has them all). The runs take
// turns; the medians are printed, and their ratio.
//
//   paste_cost [KB ...]            (default 100 1024)
//   ZEITBOGEN_BEFORE=path          also the program at that path, for a
//                                  before/after figure in the same run
//   PASTE_RUNS=n                   runs of each (default 3)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/dialogue_texts.h"
#include "e2e/terminal_harness.h"

namespace {

using Clock = std::chrono::steady_clock;
using zb::e2e::EmulatedTerminal;
using zb::e2e::SessionOptions;

bool screenHolds(const EmulatedTerminal& session, std::string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (session.rowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// Digits typed and taken back, so that the line stays short and every key
// is an edit; then the three values, whose result ends the measurement.
std::string pasteOf(std::size_t bytes) {
  std::string paste;
  while (paste.size() + 20 <= bytes) paste += "1234567890\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f";
  while (paste.size() < bytes) paste += "\x7f";
  return paste;
}

// Microseconds from the paste's first byte to its last key's effect; -1
// when that never showed.
double programPaste(const char* binary, const std::string& paste) {
  SessionOptions options;
  if (binary != nullptr) options.command = {binary};
  EmulatedTerminal session(options);
  if (!session.waitForText(9, zb::e2e::hoursPrompt)) return -1;
  const Clock::time_point start = Clock::now();
  if (!session.sendWhileReading(paste + "2\r30\r20\r", std::chrono::seconds(120))) return -1;
  if (!session.waitUntil([&] { return screenHolds(session, "Grad .......... 37"); }, std::chrono::seconds(120))) {
    return -1;
  }
  const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  session.send("\r");
  session.waitForExit();
  return micros;
}

double rawReaderPaste(const std::string& paste) {
  SessionOptions options;
  options.command = {"/bin/sh", "-c",
                     "stty raw -echo && printf ready && head -c " + std::to_string(paste.size()) +
                         " >/dev/null && printf ' done'"};
  EmulatedTerminal session(options);
  if (!session.waitUntil([&] { return screenHolds(session, "ready"); })) return -1;
  const Clock::time_point start = Clock::now();
  if (!session.sendWhileReading(paste, std::chrono::seconds(120))) return -1;
  if (!session.waitUntil([&] { return screenHolds(session, "ready done"); }, std::chrono::seconds(120))) return -1;
  const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  session.waitForExit();
  return micros;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {100, 1024};
  const char* before = std::getenv("ZEITBOGEN_BEFORE");
  const int runs = std::getenv("PASTE_RUNS") ? std::atoi(std::getenv("PASTE_RUNS")) : 3;
  for (std::size_t kb : sizes) {
    const std::string paste = pasteOf(kb * 1024);
    std::vector<double> program, raw, old;
    for (int run = 0; run < runs; ++run) {
      raw.push_back(rawReaderPaste(paste));
      program.push_back(programPaste(nullptr, paste));
      if (before != nullptr) old.push_back(programPaste(before, paste));
    }
    const double perKb = median(program) / static_cast<double>(kb);
    const double rawPerKb = median(raw) / static_cast<double>(kb);
    std::printf("paste of %zu KB: %.1f us per KB (raw-mode reader: %.1f us per KB; medians of %d)\n", kb, perKb,
                rawPerKb, runs);
    std::printf("  ratio to the raw-mode reader: %.2f\n", perKb / rawPerKb);
    if (before != nullptr) {
      const double oldPerKb = median(old) / static_cast<double>(kb);
      std::printf("  before (%s): %.1f us per KB, ratio %.2f\n", before, oldPerKb, oldPerKb / rawPerKb);
    }
  }
}
