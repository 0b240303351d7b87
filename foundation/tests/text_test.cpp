/*
 * Checks the UTF-16 text helpers: UTF-8 conversion with its handling of broken input, comparison
 * that ignores ASCII case, trimming, and code point conversion.
 */
#include "foundation/text.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(Text, Utf8RoundTripsAllPlanes) {
  const TText text = u"A\u00E9\u20AC\U0001F600";
  EXPECT_EQ(ToUtf8(text), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

TEST(Text, InvalidSequencesBecomeReplacementCharacters) {
  // The literal is split because a hex escape takes every hex digit that follows, so the b would
  // join it.
  EXPECT_EQ(FromUtf8("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(FromUtf8("\xC0\x80"), u"\uFFFD");        // overlong
  EXPECT_EQ(FromUtf8("\xE2\x82"), u"\uFFFD");        // truncated
  EXPECT_EQ(FromUtf8("\xED\xA0\x80"), u"\uFFFD");    // encoded surrogate
  // An unpaired surrogate has no UTF-8 form, so U+FFFD is written instead.
  EXPECT_EQ(ToUtf8(TText(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Text, CaseInsensitiveComparison) {
  EXPECT_TRUE(SameTextAscii(u"ACCENTS.TTF", u"accents.ttf"));
  EXPECT_FALSE(SameTextAscii(u"abc", u"abcd"));
  EXPECT_LT(CompareTextAscii(u"abc", u"ABD"), 0);
  EXPECT_EQ(Trim(u"  x y \t"), u"x y");
  EXPECT_EQ(ToCodepoints(u"a\U0001F600"), (std::u32string{U'a', U'\U0001F600'}));
  EXPECT_EQ(FromCodepoint(0x110000), u"\uFFFD");
}

}  // namespace
}  // namespace glyphtide
