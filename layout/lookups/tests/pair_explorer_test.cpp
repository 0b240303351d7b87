// The explorer items of pair adjustment: which pairs a glyph or a class
// reaches, and the text each item shows.
#include <gtest/gtest.h>

#include "layout/lookups/gpos_pair_explorer.h"
#include "layout/lookups/tests/pair_test_font.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {
namespace {

using testing::TPairTestFont;

// Keeps the order of the group, so a comparison with the result checks the order of the items as
// well as their text.
std::vector<TText> PairTexts(const TOTLFExplorerGroup& aGroup) {
  std::vector<TText> out;
  for (int32_t i = 0; i < aGroup.Count(); ++i) out.push_back(aGroup.Items(i).DisplayName());
  return out;
}

TEST(PairExplorer, GlyphAndClassTestsEachAddAnItemPerPair) {
  TPairTestFont f(8);
  TGPOSPairLookupSub& sub = f.Sub();
  TGlyphClass* av = f.Class({1, 2});
  TGlyphClass* vw = f.Class({3, 4});
  // Class av is the first class of this pair and the second class of the next, so a search by av
  // or its glyphs must look at both sides. The third pair, of glyphs 6 and 7, is reached by no
  // case and must stay out.
  TGPOSPair* first = f.AddPair(sub, av, vw, -40);
  TGPOSPair* second = f.AddPair(sub, f.Single(5), av, 12, 7);
  f.AddPair(sub, f.Single(6), f.Single(7), 3);
  struct TCase {
    int32_t Glyph;  // -1: none
    TGlyphClass* GlyphClass;
    std::vector<TGPOSPair*> Pairs;
  };
  // In the case of glyph 5 with av, the first pair matches by its class alone, while the second
  // holds glyph 5 and also names av, hence one item and then two.
  const std::vector<TCase> cases = {
      {1, nullptr, {first, second}},         // first class of one, second class of the other
      {4, nullptr, {first}},                 // second class only
      {0, nullptr, {}},                      // in no class
      {-1, vw, {first}},                     // the class itself
      {-1, f.Class({3, 4}), {}},             // an equal class is not the class
      {1, av, {first, first, second, second}},  // both tests hold: two items a pair
      {5, av, {first, second, second}},
      {-1, nullptr, {}},
  };
  for (const TCase& c : cases) {
    TOTLFExplorerGroup group(u"g");
    TGlyphContainer* glyph = c.Glyph >= 0 ? f.font.Items(c.Glyph) : nullptr;
    sub.BuildExplorer(group, glyph, c.GlyphClass);
    std::vector<TGPOSPair*> pairs;
    for (int32_t i = 0; i < group.Count(); ++i) {
      // The cast gives null for an item of another type; the ASSERT ends the test before the
      // pointer is used.
      auto* item = dynamic_cast<TOTLFExplorerGPOSPair*>(&group.Items(i));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->Parent(), &group);
      EXPECT_EQ(item->GetIcon(), -1);
      EXPECT_FALSE(item->IsEmpty());
      pairs.push_back(item->GPOSPair());
    }
    EXPECT_EQ(pairs, c.Pairs) << c.Glyph;
  }
}

TEST(PairExplorer, TextNamesBothClassesThenBothDefaultMasterValues) {
  TPairTestFont f(8);
  TGPOSPairLookupSub& sub = f.Sub();
  TGlyphClass* a = f.Class({1});
  a->SetName(u"A");
  TGlyphClass* v = f.Class({2});
  v->SetName(u"V");
  f.AddPair(sub, a, v, -40);
  f.AddPair(sub, f.Single(3), f.Single(4), 0, 7);
  TOTLFExplorerGroup group(u"g");
  // Both calls add to the same group: glyph 1 brings the first pair and glyph 4 the second, found
  // through its second class.
  sub.BuildExplorer(group, f.font.Items(1), nullptr);
  sub.BuildExplorer(group, f.font.Items(4), nullptr);
  EXPECT_EQ(PairTexts(group), (std::vector<TText>{u"@A @V - wh (-40, 0) no change", u"g3 g4 - no change xy (7, 0)"}));
}

TEST(PairExplorer, APairWithAMissingClassShowsAnEmptyName) {
  TPairTestFont f(4);
  TGPOSPairLookupSub& sub = f.Sub();
  TGlyphClass* one = f.Single(1);
  TGPOSPair* pair = f.AddPair(sub, one, f.Single(2), 5);
  pair->SetClassSecond(nullptr);
  TOTLFExplorerGroup group(u"g");
  // Glyph 2 no longer belongs to the pair, so the single item comes from the class argument. The
  // null second class leaves two spaces in a row in the text.
  sub.BuildExplorer(group, f.font.Items(2), one);
  ASSERT_EQ(group.Count(), 1);
  EXPECT_EQ(group.Items(0).DisplayName(), u"g1  - wh (5, 0) no change");
}

}  // namespace
}  // namespace glyphtide
