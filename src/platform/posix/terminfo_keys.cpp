#include "platform/posix/terminfo_keys.h"

extern "C" {
#include <unibilium.h>
}

#include <algorithm>
#include <array>
#include <string_view>

namespace zb::platform {

namespace {

constexpr Modifiers shift = modifier::shift;

// The key capabilities, in the order in which they count where two have the
// same string: the cursor block first. Not the keypad's corners and centre
// (ka1 and the like): they are its digit keys too, and which one a key is
// depends on Num Lock, which the terminal does not tell.
struct KeyCapability {
  unibi_string capability;
  NamedKey key;
  Modifiers modifiers;
};
constexpr std::array<KeyCapability, 24> keyCapabilities{{
    {unibi_key_up, NamedKey::Up, 0},
    {unibi_key_down, NamedKey::Down, 0},
    {unibi_key_left, NamedKey::Left, 0},
    {unibi_key_right, NamedKey::Right, 0},
    {unibi_key_home, NamedKey::Home, 0},
    {unibi_key_end, NamedKey::End, 0},
    {unibi_key_ic, NamedKey::Insert, 0},
    {unibi_key_dc, NamedKey::Delete, 0},
    {unibi_key_ppage, NamedKey::PageUp, 0},
    {unibi_key_npage, NamedKey::PageDown, 0},
    {unibi_key_backspace, NamedKey::Backspace, 0},
    {unibi_key_btab, NamedKey::Tab, shift},
    {unibi_key_enter, NamedKey::KeypadEnter, 0},
    {unibi_key_beg, NamedKey::KeypadClear, 0},
    {unibi_key_find, NamedKey::Home, 0},  // VT220 Find and Select
    {unibi_key_select, NamedKey::End, 0},
    {unibi_key_sleft, NamedKey::Left, shift},
    {unibi_key_sright, NamedKey::Right, shift},
    {unibi_key_shome, NamedKey::Home, shift},
    {unibi_key_send, NamedKey::End, shift},
    {unibi_key_sic, NamedKey::Insert, shift},
    {unibi_key_sdc, NamedKey::Delete, shift},
    {unibi_key_snext, NamedKey::PageDown, shift},
    {unibi_key_sprevious, NamedKey::PageUp, shift},
}};

// F1 to F10 are not in order among the capabilities, F11 to F63 are.
constexpr std::array<unibi_string, 10> firstFunctionKeys{
    unibi_key_f1, unibi_key_f2, unibi_key_f3, unibi_key_f4, unibi_key_f5,
    unibi_key_f6, unibi_key_f7, unibi_key_f8, unibi_key_f9, unibi_key_f10};
constexpr int lastFunctionKey = 63;
static_assert(unibi_key_f63 - unibi_key_f11 == lastFunctionKey - 11);

unibi_string functionKeyCapability(int number) {
  if (number <= 10) return firstFunctionKeys[static_cast<std::size_t>(number - 1)];
  return static_cast<unibi_string>(unibi_key_f11 + (number - 11));
}

// A string that a key can be told by: two bytes or more, from a control
// byte on (one byte is the key of that byte; text is text).
bool isKeyString(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  const auto first = static_cast<unsigned char>(bytes.front());
  return first < 0x20 || (first >= 0x80 && first <= 0x9F);
}

}  // namespace

std::vector<TerminfoKey> terminfoKeys(const TerminfoEntry& terminfo) {
  std::vector<TerminfoKey> keys;
  const unibi_term* entry = terminfo.get();
  if (entry == nullptr) return keys;
  auto add = [&](unibi_string capability, TerminalKey key, bool certain) {
    const char* text = unibi_get_str(entry, capability);
    if (text == nullptr || !isKeyString(text)) return;
    keys.push_back({text, key, certain});
  };
  for (const KeyCapability& capability : keyCapabilities) {
    add(capability.capability, terminalKeyOf(capability.key, capability.modifiers), true);
  }
  for (int number = 1; number <= lastFunctionKey; ++number) {
    add(functionKeyCapability(number), terminalKeyOfFunctionKey(number, modifier::none),
        number <= 12);
  }
  std::stable_sort(keys.begin(), keys.end(), [](const TerminfoKey& a, const TerminfoKey& b) {
    return a.bytes < b.bytes;
  });
  keys.erase(std::unique(keys.begin(), keys.end(),
                         [](const TerminfoKey& a, const TerminfoKey& b) { return a.bytes == b.bytes; }),
             keys.end());
  return keys;
}

}  // namespace zb::platform
