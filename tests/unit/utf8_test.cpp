// UTF-8 as the program reads and writes it: strictly, at every edge of the
// lengths and of the code points that are no characters.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zb::utf8 {
namespace {

TEST(Utf8, EncodesEachLengthAtItsEdgesAndNothingThatIsNoCharacter) {
  const struct {
    char32_t codePoint;
    std::string bytes;
  } cases[] = {
      {0x0000, std::string(1, '\0')}, {0x007F, "\x7F"},
      {0x0080, "\xC2\x80"},           {0x07FF, "\xDF\xBF"},
      {0x0800, "\xE0\xA0\x80"},       {0xD7FF, "\xED\x9F\xBF"},
      {0xE000, "\xEE\x80\x80"},       {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},  {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, ""},                   {0xDFFF, ""},
      {0x110000, ""},                 {0xFFFFFFFF, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode(c.codePoint).view(), c.bytes) << std::hex << static_cast<unsigned long>(c.codePoint);
  }
}

TEST(Utf8, EveryCharacterComesBackAsItWent) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    const Encoded bytes = encode(c);
    ASSERT_EQ(decodeSingle(bytes.view()), std::optional(c)) << std::hex << static_cast<unsigned long>(c);
  }
}

TEST(Utf8, TakesOnlyTheShortestFormOfACharacter) {
  const struct {
    const char* what;
    std::string bytes;
    std::optional<char32_t> character;
  } cases[] = {
      {"Ä", "\xC3\x84", 0xC4},
      {"the euro sign", "\xE2\x82\xAC", 0x20AC},
      {"past the first plane", "\xF0\x9F\x98\x80", 0x1F600},
      {"overlong NUL", "\xC0\x80", std::nullopt},
      {"overlong 7Fh", "\xC1\xBF", std::nullopt},
      {"overlong in three bytes", "\xE0\x80\x80", std::nullopt},
      {"U+07FF in three bytes", "\xE0\x9F\xBF", std::nullopt},
      {"U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", std::nullopt},
      {"the first surrogate", "\xED\xA0\x80", std::nullopt},
      {"the last surrogate", "\xED\xBF\xBF", std::nullopt},
      {"U+110000", "\xF4\x90\x80\x80", std::nullopt},
      {"a lead byte past F4h", "\xF5\x80\x80\x80", std::nullopt},
      {"a five-byte form", "\xF8\x88\x80\x80\x80", std::nullopt},
      {"FFh", "\xFF", std::nullopt},
      {"a continuation byte alone", "\x80", std::nullopt},
      {"a character cut short", "\xE2\x82", std::nullopt},
      {"a character broken off by ASCII", "\xE2" "A\xAC", std::nullopt},
      {"two characters", "\xC3\x84" "A", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeSingle(c.bytes), c.character) << c.what;
  }
  const std::optional<Leading> first = decodeFirst("\xC3\x84rest");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->character, 0xC4u);
  EXPECT_EQ(first->length, 2u);
}

// Byte by byte, as a terminal's input comes: one step per byte, and a
// malformed character is one invalid one however many bytes it had.
TEST(Utf8, DecoderTakesBytesOneAtATime) {
  using Step = Decoder::Step;
  const struct {
    const char* what;
    std::string bytes;
    std::vector<Step> steps;
  } cases[] = {
      {"ASCII", "A", {Step::Character}},
      {"the euro sign", "\xE2\x82\xAC", {Step::Pending, Step::Pending, Step::Character}},
      {"an overlong form", "\xE0\x80\x80", {Step::Pending, Step::Pending, Step::Invalid}},
      {"a surrogate", "\xED\xA0\x80", {Step::Pending, Step::Pending, Step::Invalid}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {Step::Pending, Step::Pending, Step::Pending, Step::Invalid}},
      {"a stray continuation byte", "\x9B", {Step::Invalid}},
      {"C0h", "\xC0", {Step::Invalid}},
      // The byte that breaks the character off is not taken: it begins the next.
      {"broken off by ASCII", "\xC3" "A", {Step::Pending, Step::Broken, Step::Character}},
      {"broken off by a lead byte", "\xE2\x82\xC3\x84",
       {Step::Pending, Step::Pending, Step::Broken, Step::Pending, Step::Character}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Decoder decoder;
    std::vector<Step> steps;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
      const Step step = decoder.take(static_cast<std::uint8_t>(c.bytes[i]));
      steps.push_back(step);
      if (step == Step::Broken) --i;
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_FALSE(decoder.pending());
  }
  Decoder decoder;
  decoder.take(0xC3);
  EXPECT_TRUE(decoder.pending());
  decoder.reset();
  EXPECT_EQ(decoder.take('x'), Decoder::Step::Character);
  EXPECT_EQ(decoder.character(), U'x');
}

}  // namespace
}  // namespace zb::utf8
