// The key strings of a terminfo entry, each with its key: the strings that
// terminals of that type send for their keys, where they may differ from
// the forms that the key decoder knows by itself.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/key_sequences.h"

namespace zb::platform {

struct TerminfoKey {
  std::string bytes;
  TerminalKey key;
  // The common forms do not read these bytes as this one key (set by the
  // decoder): only then does the entry's key count.
  bool own = false;
};

// The entry's key strings of two bytes or more that begin with a control
// byte (ESC, a C1 byte or another), sorted by their bytes; where two keys
// have the same string, the first in the entry's order of keys counts.
// Empty for no entry (term nullptr, or not found).
std::vector<TerminfoKey> terminfoKeys(const char* term);

}  // namespace zb::platform
