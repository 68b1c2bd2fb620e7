#include "platform/posix/terminfo_entry.h"

extern "C" {
#include <unibilium.h>
}

namespace zb::platform {

TerminfoEntry::TerminfoEntry(const char* term) {
  if (term == nullptr || *term == '\0') return;
  type_ = term;
  entry_.reset(unibi_from_term(term));
}

void TerminfoEntry::Destroy::operator()(unibi_term* entry) const { unibi_destroy(entry); }

}  // namespace zb::platform
