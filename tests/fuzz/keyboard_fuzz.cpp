// Fuzz target: the whole keyboard path, bytes as they come from the
// terminal to the meanings that the line editor sees. The first four bytes
// choose the terminal type and, as a seed, where the bytes are split into
// reads and where the waits run out (the forced flushes of a time-out); the
// rest is what the terminal sent. Whatever the bytes: no crash, no undefined
// behaviour, the decoder never stays full, every wait ends, and once the
// waits are over the keys 2 and Enter are read as themselves.
//
// Run (the committed corpus holds real terminal input; new finds go to the
// first folder):
//   build/fuzz/tests/keyboard_fuzz -dict=tests/fuzz/keyboard_fuzz.dict -max_len=2048 \
//       /tmp/keyboard-corpus tests/fuzz/keyboard_corpus
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "console/key_meaning.h"
#include "platform/posix/key_decoder.h"

namespace {

using zb::console::KeyMeaning;

struct Random {
  std::uint32_t state;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "keyboard_fuzz: %s\n", what);
  std::abort();
}

// Takes every key that is ready; with force, as after a wait that ran out.
void takeKeys(zb::platform::KeyDecoder& decoder, bool force, bool anyKey) {
  for (int count = 0;; ++count) {
    if (count > 100000) fail("endless keys");
    if (anyKey) {
      if (!decoder.nextAnyKey(force)) return;
    } else {
      std::optional<zb::platform::PcKey> key = decoder.nextKey(force);
      if (!key) return;
      std::optional<KeyMeaning> meaning = zb::console::meaningOfKey(*key);
      if (meaning && meaning->kind == KeyMeaning::Kind::FunctionKey &&
          (meaning->value < 1 || meaning->value > 12)) {
        fail("a function key outside F1-F12");
      }
    }
    force = false;  // one wait ran out, not every one after it
  }
}

// The common ones, and entries with key strings of their own (F1 as ESC [ M,
// Shift-Tab as ESC O, keys that begin as Alt-p or Ctrl-A would).
constexpr const char* terms[] = {"xterm-256color", "xterm",  "rxvt", "linux",  nullptr,
                                 "scoansi",        "att4426", "hp2392", "p8gl"};
constexpr std::size_t termCount = sizeof terms / sizeof terms[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  Random random{(std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                 std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24) |
                1u};
  // Setting a decoder up reads the terminfo entry, which takes longer than
  // most inputs: one for each terminal type, emptied before each input.
  static zb::platform::KeyDecoder decoders[] = {
      zb::platform::KeyDecoder(terms[0]), zb::platform::KeyDecoder(terms[1]),
      zb::platform::KeyDecoder(terms[2]), zb::platform::KeyDecoder(terms[3]),
      zb::platform::KeyDecoder(terms[4]), zb::platform::KeyDecoder(terms[5]),
      zb::platform::KeyDecoder(terms[6]), zb::platform::KeyDecoder(terms[7]),
      zb::platform::KeyDecoder(terms[8])};
  static_assert(sizeof decoders / sizeof decoders[0] == termCount);
  zb::platform::KeyDecoder& decoder = decoders[data[0] % termCount];
  decoder.discard();
  const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);

  std::size_t position = 0;
  std::size_t rounds = 0;
  while (position < bytes.size()) {
    if (++rounds > 4 * bytes.size() + 100) fail("no progress on the bytes");
    // Mostly short reads, now and then a long one (a paste).
    const std::uint32_t choice = random.next();
    const std::size_t wanted = 1 + random.next() % ((choice & 3) == 0 ? 4096 : 16);
    const std::size_t taken = decoder.push(bytes.substr(position, wanted));
    position += taken;
    const bool anyKey = (choice & 0x30) == 0;
    takeKeys(decoder, false, anyKey);
    if ((choice & 0x1C0) == 0 && decoder.pendingWaitMilliseconds()) takeKeys(decoder, true, anyKey);
    if ((choice & 0x7E00) == 0) decoder.discard();
    if (taken == 0 && decoder.room() == 0) {
      takeKeys(decoder, false, false);
      if (decoder.room() == 0) fail("the decoder stays full");
    }
  }
  // The person waits: every wait runs out in turn, and then nothing is held.
  for (int wait = 0; decoder.pendingWaitMilliseconds(); ++wait) {
    if (wait > 4) fail("a wait that never ends");
    takeKeys(decoder, true, false);
  }
  // The keys after whatever came before are the keys typed.
  if (decoder.push("2\r") != 2) fail("no room after the waits");
  std::optional<zb::platform::PcKey> two = decoder.nextKey(false);
  std::optional<zb::platform::PcKey> enter = decoder.nextKey(false);
  if (!two || zb::console::meaningOfKey(*two) != zb::console::character('2')) fail("2 lost");
  if (!enter || zb::console::meaningOfKey(*enter) != zb::console::editCode(0x0D)) {
    fail("Enter lost");
  }
  if (decoder.nextKey(true) || decoder.pendingWaitMilliseconds()) fail("a key from nowhere");
  return 0;
}
