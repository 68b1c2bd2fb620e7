/*
 * Checks the code page table both ways, byte to glyph and glyph back to byte. Byte 0 is left out
 * of the round trip because it shows as a blank.
 */
#include <gtest/gtest.h>

#include "platform/codepage437.h"

namespace zb::platform {
namespace {

TEST(CodePage437, GlyphsOfControlBytesUmlautAndTop) {
  EXPECT_EQ(utf8GlyphOf(0x01), "\u263A");
  EXPECT_EQ(utf8GlyphOf(0x1F), "\u25BC");
  EXPECT_EQ(utf8GlyphOf(0x41), "A");
  EXPECT_EQ(utf8GlyphOf(0x7F), "\u2302");
  EXPECT_EQ(utf8GlyphOf(0x8E), "\u00C4");
  EXPECT_EQ(utf8GlyphOf(0xDB), "\u2588");
  EXPECT_EQ(utf8GlyphOf(0x00), " ");
}

TEST(CodePage437, EveryByteButZeroRoundTripsThroughItsGlyph) {
  for (int c = 1; c < 256; ++c) {
    EXPECT_EQ(codePage437ByteOf(glyphOf(static_cast<std::uint8_t>(c))), c) << c;
  }
  // The blank belongs to 0x20, never to byte 0.
  EXPECT_EQ(codePage437ByteOf(U' '), 0x20);
  EXPECT_EQ(codePage437ByteOf(U'\u20AC'), std::nullopt);  // the euro sign
}

}  // namespace
}  // namespace zb::platform
