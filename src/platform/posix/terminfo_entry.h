// The terminfo entry of the terminal type, opened once for all that is read
// from it (the capabilities, the key strings).
#pragma once

#include <memory>
#include <string>

// unibilium's entry (unibilium.h), kept out of this header.
struct unibi_term;

namespace zb::platform {

class TerminfoEntry {
 public:
  // No entry.
  TerminfoEntry() = default;
  // The entry of TERM; none for a null or empty type, or one without an
  // entry.
  explicit TerminfoEntry(const char* term);

  // The entry, or nullptr for none.
  const unibi_term* get() const { return entry_.get(); }
  // The type's name; empty when there is none.
  const std::string& type() const { return type_; }

 private:
  struct Destroy {
    void operator()(unibi_term* entry) const;
  };
  std::string type_;
  std::unique_ptr<unibi_term, Destroy> entry_;
};

}  // namespace zb::platform
