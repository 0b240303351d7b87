/*
 * Fixes the rules for tags of up to four characters: how they pad to four with spaces, pack into
 * big-endian or memory-order integers and turn into text. Equality is exact, so code that may meet
 * unpadded tags needs the padded comparison.
 */
#include "fontdata/tag.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TEST(Tag, PackingAndPadding) {
  EXPECT_EQ(TagToUInt32("OS/2"), 0x4F532F32u);
  EXPECT_EQ(TagToUInt32("cvt"), TagToUInt32("cvt "));
  EXPECT_EQ(TagToUInt32("cvt"), 0x63767420u);
  EXPECT_EQ(TagToUInt32(""), 0x20202020u);
  EXPECT_EQ(PadTag("cvt"), TTag("cvt "));
  EXPECT_EQ(PadTag("glyf"), TTag("glyf"));
  EXPECT_EQ(TTag("abcdef"), TTag("abcd"));  // at most four characters
  EXPECT_EQ(Show(TagToString("SVG")), "SVG ");
  EXPECT_EQ(Show(TagToString("OS/2")), "OS/2");
  // Bytes above 127 must widen without their sign, to U+00A9 and not U+FFA9.
  EXPECT_EQ(TagToString(TTag(std::string_view("\xA9\x01", 2))), (TText{0xA9, 0x01, u' ', u' '}));
}

TEST(Tag, ExactAndPaddedComparison) {
  EXPECT_TRUE(SameTag("cvt", "cvt "));
  EXPECT_FALSE(TTag("cvt") == TTag("cvt "));  // exact comparison includes the length
  EXPECT_FALSE(SameTag("cmap", "Cmap"));
  EXPECT_TRUE(SameTag("", "    "));
}

TEST(Tag, FromRawAndBigEndianValues) {
  EXPECT_EQ(RawUInt32ToTag(0x70616D63u), TTag("cmap"));  // bytes in memory order, least significant first
  EXPECT_EQ(UInt32ToTag(0x636D6170u), TTag("cmap"));
  EXPECT_EQ(UInt32ToTag(TagToUInt32("hhea")), TTag("hhea"));
  // U+0100 does not fit one byte and becomes a question mark; the fifth character is cut off.
  EXPECT_EQ(TTag::FromText(u"wgh\u0100t"), TTag("wgh?"));
  EXPECT_EQ(TTag("kern").AsString(), "kern");
  EXPECT_EQ(TTag("ab").Length(), 2u);
}

}  // namespace
}  // namespace glyphtide
