#include "platform/posix/terminfo_entry.h"

namespace zb::platform {

TerminfoEntry::TerminfoEntry(const char* term) {
  if (term == nullptr || *term == '\0') return;
  type_ = term;
  entry_.reset(unibi_from_term(term));
}

}  // namespace zb::platform
