// A locale of the tests' own, made with localedef in a folder of its own:
// no locale of the machine needs to be installed for a terminal in an 8-bit
// set. Made by the first test that needs it, in its set-up (where a failure
// fails that test: in a suite's set-up it would only skip the suite's tests),
// removed in the suite's tear-down.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace zb::e2e {

class OwnLocale {
 public:
  // Language and character set: "de_DE.ISO-8859-1".
  explicit OwnLocale(std::string languageAndSet) : name(std::move(languageAndSet)) {}

  void make() {
    if (made_) return;
    remove();
    char made[] = "/tmp/zeitbogen-locale-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    folder = made;
    const std::size_t dot = name.find('.');
    const std::string command = "localedef -i " + name.substr(0, dot) + " -f " + name.substr(dot + 1) +
                                " " + folder + "/" + name + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "localedef (package locales) failed";
    made_ = true;
  }
  void remove() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    folder.clear();
    made_ = false;
  }
  // What the program's environment takes to run in it.
  std::vector<std::string> environment() const { return {"LOCPATH=" + folder, "LC_ALL=" + name}; }

  std::string name;
  std::string folder;  // empty until made

 private:
  bool made_ = false;
};

}  // namespace zb::e2e
