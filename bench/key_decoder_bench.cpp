// The keyboard's decoding of a paste: bytes per second through the whole
// decoder, from the terminal's bytes to PC keys.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/posix/key_decoder.h"

namespace {

// A pasted text with the keys and reports a terminal mixes in.
std::string paste() {
  std::string text;
  while (text.size() < 64 * 1024) {
    text += "zeitbogen 12.5 \xC3\x84\xC3\x9F abc\x1b[D\x1b[1;5C\x1b[3~\x1bOP\x1b[97;5u";
    text += "\x1b[<0;10;5M\x1b]11;rgb:0000/0000/0000\x07";
  }
  return text;
}

void BM_DecodePaste(benchmark::State& state) {
  const std::string bytes = paste();
  zb::platform::KeyDecoder decoder("xterm-256color");
  for (auto _ : state) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
      rest.remove_prefix(decoder.push(rest));
      while (std::optional<zb::platform::PcKey> key = decoder.nextKey(false)) {
        benchmark::DoNotOptimize(key);
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodePaste);

}  // namespace

BENCHMARK_MAIN();
