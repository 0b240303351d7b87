#include "foundation/text_hash.h"

#include <algorithm>
#include <set>
#include <vector>

#include "foundation/exceptions.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(TextHash, EqualTextsHashAlikeWhereverTheyAreStored) {
  const TText whole = u"xx_uni0041.sc_yy";
  for (const TTextView name : {TTextView(u"uni0041.sc"), TTextView(u""), TTextView(u"a"), TTextView(u"abcdefghi")}) {
    const TText copy(name);
    EXPECT_EQ(HashText(name), HashText(copy)) << ToUtf8(copy);
  }
  EXPECT_EQ(HashText(TTextView(whole).substr(3, 10)), HashText(u"uni0041.sc"));
}

// Every text of length 0..13 with one code unit changed, at every position
// (the four-unit words and the tail), in the low or the high byte.
TEST(TextHash, OneChangedCodeUnitChangesTheHash) {
  for (size_t length = 0; length <= 13; ++length) {
    const TText base(length, u'a');
    std::set<size_t> hashes = {HashText(base)};
    size_t texts = 1;
    for (size_t at = 0; at < length; ++at) {
      for (const char16_t unit : {u'b', u'\u0161', u'\0'}) {
        TText changed = base;
        changed[at] = unit;
        hashes.insert(HashText(changed));
        ++texts;
      }
    }
    EXPECT_EQ(hashes.size(), texts) << "length " << length;
  }
  // A longer text of the same units is another text.
  EXPECT_NE(HashText(u"a"), HashText(TText(u"a\0", 2)));
  EXPECT_NE(HashText(u""), HashText(TText(1, u'\0')));
}

// The tables take the low bits as the position: glyph-like names must spread
// over them (an unmixed hash puts most of these names in few slots).
TEST(TextHash, LowBitsSpreadGlyphLikeNames) {
  std::vector<TText> names;
  for (int i = 0; i < 1024; ++i) {
    names.push_back(u"uni" + SafeFormat(u"%.4X", {i}));
    names.push_back(u"glyph" + IntToText(i));
  }
  constexpr size_t kSlots = 4096;
  std::vector<int> counts(kSlots, 0);
  for (const TText& name : names) ++counts[HashText(name) & (kSlots - 1)];
  const int fullest = *std::max_element(counts.begin(), counts.end());
  const auto used = static_cast<size_t>(std::count_if(counts.begin(), counts.end(), [](int c) { return c > 0; }));
  EXPECT_LE(fullest, 8);
  EXPECT_GE(used, names.size() * 3 / 4);
}

}  // namespace
}  // namespace glyphtide
