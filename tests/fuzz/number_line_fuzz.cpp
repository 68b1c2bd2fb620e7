// Fuzz target: a whole typed line through the conversion. Whatever the
// bytes, the line must give stored values or a rejection (with no error
// text, or with Overflow or Type mismatch), never a crash or undefined
// behaviour, and the same outcome as the exact reference converter. The
// first byte chooses a statement of one to three items; the rest is the line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/number_entry_differential.h"
#include "support/reference_converter.h"

namespace {

void fail(const char* what, std::string_view line, const std::string& console,
          const std::string& reference) {
  std::fprintf(stderr, "%s for \"%.*s\": console %s, reference %s\n", what,
               static_cast<int>(line.size()), line.data(), console.c_str(), reference.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zb::testing;
  if (size == 0) return 0;
  const std::size_t itemCount = 1 + data[0] % 3;
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

  const ReferenceLineResult actual = consoleLineResult(line, itemCount);
  switch (actual.outcome) {
    case ReferenceLineResult::Outcome::Accepted:
      if (actual.singleBits.size() != itemCount)
        fail("wrong number of values", line, describe(actual), "");
      for (std::uint32_t bits : actual.singleBits) {
        if ((bits & 0x7F800000u) == 0x7F800000u)
          fail("stored a non-finite Single", line, describe(actual), "");
      }
      break;
    case ReferenceLineResult::Outcome::Rejected:
      if (actual.error != 0) fail("rejection with a stray error", line, describe(actual), "");
      break;
    case ReferenceLineResult::Outcome::RejectedWithError:
      if (actual.error != 6 && actual.error != 13)
        fail("unexpected error", line, describe(actual), "");
      break;
  }
  const ReferenceLineResult expected = referenceConvertLine(line, itemCount);
  if (actual != expected) fail("line differs", line, describe(actual), describe(expected));

  const ReferenceNumber number = consoleNumber(line);
  const ReferenceNumber expectedNumber = referenceScanNumber(line);
  if (number != expectedNumber)
    fail("number differs", line, describe(number), describe(expectedNumber));
  return 0;
}
