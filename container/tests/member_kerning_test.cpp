// A new container kerns auto-attached members as the font's 'kern' feature
// shapes the two glyphs: a pair lookup in the layout model moves the
// second base, other features and failing lookups leave it unkerned.
#include <gtest/gtest.h>

#include <vector>

#include "container/tests/layers_test_support.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_set_lookup_sub.h"
#include "layout/model/gpos_value.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"
#include "outline/outline_base.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::SetMembers;
using testing::TLayersFont;

// Kerns the first glyph of a pair named a, b by -50 (placement +7); or
// raises.
class TPairSub : public TAbstractFeatureSetLookupSub {
 public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
  // Makes ApplyToRun throw after it has counted the try, so a failing lookup still shows in fTried
  // that shaping reached it.
  bool fRaises = false;
  int32_t fTried = 0;
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t) override {
    // Counted ahead of the raise and the pair check: the count tells whether the lookup was tried,
    // not whether a pair matched.
    ++fTried;
    if (fRaises) RaiseError(u"broken subtable");
    // The last glyph of the segment has no partner, and Record(aIndex + 1) would lie past the end.
    if (aIndex + 1 >= aSegment.Count()) return false;
    const TGlyphContainer* first = aSegment.Record(aIndex).Glyph();
    const TGlyphContainer* second = aSegment.Record(aIndex + 1).Glyph();
    if (first->Name() != u"a" || second->Name() != u"b") return false;
    // The first value carries the whole adjustment; the second is empty. So b has no adjustment of
    // its own and moves because the pen after a stands 50 units further left.
    aSegment.StorePair(aIndex, aIndex + 1, nullptr, first, second, TOTGPOSValue(7, 0, -50, 0), TOTGPOSValue(), false);
    return true;
  }
};

class TPairLookup : public TAbstractFeatureSetLookup {
 public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  TLookupTypeKind GetLookupType() const override { return 2; }
  // AddPairLookup casts the result of AddSubTable to TPairSub, which holds only as long as this
  // creates that class.
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override {
    return std::make_unique<TPairSub>(FeatureSet(), this);
  }
};

TCompositeMember& Member(TGlyphLayerMaster& aLayer, int32_t aIndex) {
  return *aLayer.Outline().Elements().OutlineComponents().Items(aIndex);
}

struct TKernedFont : TLayersFont {
  // The codepoint matters as well as the name: the name is what TPairSub matches, the mapped
  // character places the glyph in a script.
  TGlyphContainer& Base(TTextView aName, int32_t aCodepoint, int32_t aAdvance) {
    TGlyphContainer& glyph = Glyph(aName);
    font.AddCharacter(aCodepoint, glyph.GlyphIndex());
    AddSquare(Main(glyph).Outline(), 0, 0, 100);
    Main(glyph).Metrics().InitAW(aAdvance);
    return glyph;
  }
  TPairSub& AddPairLookup(uint32_t aFeature) {
    TOpenTypeFeatureSet& set = font.FeatureSet();
    auto lookup = std::make_unique<TPairLookup>(&set);
    auto* sub = static_cast<TPairSub*>(lookup->AddSubTable());
    // Taken before the move, which leaves the unique_ptr empty; the feature set owns the lookup
    // from then on, and the returned subtable lives with it.
    TAbstractFeatureSetLookup* added = lookup.get();
    set.Lookups().Add(std::move(lookup));
    // Registered under 'latn', the script of the letters a and b that these tests kern.
    set.AddLookupToFeature(TOpenTypeScriptTag(OTSignature("latn")), TOpenTypeFeatureTagRec(aFeature),
                           added, false);
    return *sub;
  }
};

struct TKerningCase {
  const char* name;
  uint32_t feature;
  bool raises;
  // The expected x offset of b and advance of the composite. Kerned, b stands at 500 - 50 = 450
  // and the advance is 450 + 600 = 1050; unkerned they are 500 and 1100.
  double second;
  int32_t advance;
};

TEST(MemberKerning, TheKernFeatureMovesTheSecondBaseThroughShaping) {
  const TKerningCase cases[] = {
      {"kern", OTSignature("kern"), false, 450, 1050},
      {"another feature", OTSignature("dist"), false, 500, 1100},
      {"a failing lookup", OTSignature("kern"), true, 500, 1100},
  };
  for (const TKerningCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKernedFont f;
    TGlyphContainer& a = f.Base(u"a", 'a', 500);
    TGlyphContainer& b = f.Base(u"b", 'b', 600);
    TGlyphContainer& ab = f.Glyph(u"a_b");
    SetMembers(TLayersFont::Main(ab), {&a, &b});
    ab.SetAutoAttach(true);
    TPairSub& sub = f.AddPairLookup(c.feature);
    // The raise has to be contained by the font: the case expects the plain 500 and 1100, not an
    // exception out of DoPositionGlyphMembers.
    sub.fRaises = c.raises;
    f.font.BeginUpdate();
    ab.DoPositionGlyphMembers();
    f.font.EndUpdate(false);
    TGlyphLayerMaster& layer = TLayersFont::Main(ab);
    // The placement of +7 that the pair gives to a does not show in the member's offset; of the
    // pair's values the advance alone moves anything here.
    EXPECT_EQ(Member(layer, 0).offsetX, 0);
    EXPECT_EQ(Member(layer, 1).offsetX, c.second);
    EXPECT_EQ(layer.Metrics().IntValueAW(), c.advance);
    // Only 'kern' reaches the lookup.
    EXPECT_EQ(sub.fTried > 0, c.feature == OTSignature("kern"));
  }
}

TEST(MemberKerning, TheAnswerIsTheFirstGlyphsAdjustments) {
  TKernedFont f;
  TGlyphContainer& a = f.Base(u"a", 'a', 500);
  TGlyphContainer& b = f.Base(u"b", 'b', 600);
  f.AddPairLookup(OTSignature("kern"));
  // Asks the font directly, without a composite, so both values of the pair can be read, including
  // the placement that positioning leaves out.
  const auto kerned = f.font.ShapedMemberKerning(a, b, *f.regular);
  ASSERT_TRUE(kerned.has_value());
  EXPECT_EQ(kerned->XAdvance, -50);
  EXPECT_EQ(kerned->XPlacement, 7);
  // The other order is no pair of the lookup.
  const auto reversed = f.font.ShapedMemberKerning(b, a, *f.regular);
  // A pair that was shaped but not kerned answers with zeros; an empty optional is kept for glyphs
  // that could not be shaped together, as in the next test.
  ASSERT_TRUE(reversed.has_value());
  EXPECT_EQ(reversed->XAdvance, 0);
  EXPECT_EQ(reversed->XPlacement, 0);
}

TEST(MemberKerning, GlyphsOfTwoScriptsAreNotShapedTogether) {
  TKernedFont f;
  TGlyphContainer& a = f.Base(u"a", 'a', 500);
  // U+05D0 is a Hebrew letter, so no single script run can hold it together with the Latin a.
  TGlyphContainer& alef = f.Base(u"alef", 0x05D0, 600);
  f.AddPairLookup(OTSignature("kern"));
  EXPECT_FALSE(f.font.ShapedMemberKerning(a, alef, *f.regular).has_value());
}

}  // namespace
}  // namespace glyphtide
