// The key strings of a terminfo entry, each with its key: the strings that
// terminals of that type send for their keys, where they may differ from
// the forms that the key decoder knows by itself.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/key_sequences.h"
#include "platform/posix/terminfo_entry.h"

namespace zb::platform {

struct TerminfoKey {
  std::string bytes;
  TerminalKey key;
  // A named key or F1-F12. F13 and up are counted differently from one
  // terminal to the next (rxvt's F21 is Shift-F11, xterm's Ctrl-Shift-F9):
  // where the common forms read the string as a key, that key counts.
  bool certain = true;
  // The entry's key counts for these bytes (set by the decoder): the
  // common forms do not read them as one key, or as another key.
  bool own = false;
};

// The entry's key strings of two bytes or more that begin with a control
// byte (ESC, a C1 byte or another), sorted by their bytes; where two keys
// have the same string, the first in the entry's order of keys counts.
// Empty for no entry.
std::vector<TerminfoKey> terminfoKeys(const TerminfoEntry& entry);
inline std::vector<TerminfoKey> terminfoKeys(const char* term) { return terminfoKeys(TerminfoEntry(term)); }

}  // namespace zb::platform
