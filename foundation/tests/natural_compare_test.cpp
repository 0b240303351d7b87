#include "foundation/natural_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace glyphtide {
namespace {

struct TOrderCase {
  const char16_t* Less;
  const char16_t* Greater;
};

TEST(NaturalCompare, OrdersPairs) {
  const TOrderCase cases[] = {
      {u"liga2", u"liga10"},                // digit runs by value
      {u"Liga2", u"liga2"},                 // equal without case: code units decide
      {u"Kern", u"kern"},
      {u"liga2", u"Liga10"},                // value before case
      {u"a1", u"a01"},                      // equal values: fewer digits first
      {u"a01", u"a2"},                      // leading zeros do not add to the value
      {u"x99999999999999999999999", u"x100000000000000000000000"},  // beyond 64 bits
      {u"x18446744073709551616", u"x18446744073709551617"},
      {u"a", u"ab"},                        // a prefix first
      {u"", u"a"},
      {u"a9b", u"a10a"},
      {u"ss1a", u"ss01"},                   // equal values: the shorter run decides at once
      {u"a 1", u"a1"},                      // blank before digit by code point
      {u"\u00C9a", u"\u00E9b"},             // case folding beyond ASCII
      {u"\U0001D400", u"\U0001D401"},       // code points outside the BMP
      {u"0", u"00"},
  };
  for (const TOrderCase& c : cases) {
    EXPECT_LT(NaturalCompare(c.Less, c.Greater), 0) << ToUtf8(c.Less) << " < " << ToUtf8(c.Greater);
    EXPECT_GT(NaturalCompare(c.Greater, c.Less), 0) << ToUtf8(c.Greater) << " > " << ToUtf8(c.Less);
  }
}

TEST(NaturalCompare, ZeroOnlyForEqualTexts) {
  const TText texts[] = {u"", u"a", u"A", u"a1", u"a01", u"a001", u"1", u"01"};
  for (const TText& a : texts)
    for (const TText& b : texts) EXPECT_EQ(NaturalCompare(a, b) == 0, a == b) << ToUtf8(a) << " " << ToUtf8(b);
}

TEST(NaturalCompare, SortsFeatureNames) {
  std::vector<TText> names = {u"liga10", u"liga2", u"Liga2", u"kern", u"Kern", u"liga"};
  std::sort(names.begin(), names.end(), [](const TText& a, const TText& b) { return NaturalCompare(a, b) < 0; });
  const std::vector<TText> expected = {u"Kern", u"kern", u"liga", u"Liga2", u"liga2", u"liga10"};
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace glyphtide
