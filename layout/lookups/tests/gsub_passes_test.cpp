// The feature set's passes over real substitution subtables: the glyph
// flags reached through the features, the glyph-name hints and the moving
// of code points.
#include <gtest/gtest.h>

#include "container/glyph_container.h"
#include "container/glyph_name_data.h"
#include "layout/lookups/gsub_alternate_lookup.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_multiple_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/tests/gsub_test_font.h"

namespace glyphtide {
namespace {

using testing::TSubstTestFont;

// These are glyph ids, used directly as indexes into the fixture's font, so each must stay below
// its 64 glyphs. They are not code points: a glyph gets one only where a test calls AddCharacter.
constexpr int32_t a = 1, b = 2, f_ = 5, i_ = 9, x = 11, y = 12, z = 13, fi = 21, seq = 30, unused = 40;

class SubstPasses : public ::testing::Test {
 protected:
  TSubstTestFont f{64};
  // Files a lookup under the latn script and a feature tag. The parameter is a reference to an
  // array of five chars, so a tag that isn't four characters plus the terminator fails to compile.
  void Feature(TAbstractFeatureSetLookup& aLookup, const char (&aTag)[5]) {
    f.Set().AddLookupToFeature(TOpenTypeScriptTag(OTSignature("latn")), TOpenTypeFeatureTagRec(OTSignature(aTag)),
                               &aLookup, false);
  }
  bool Flagged(int32_t aGlyph) { return f.Glyph(aGlyph)->Flags().Contains(gfOTLFGSUB); }
};

// Only a, f_ and i_ start with a character. The other expected flags have to come from following
// outputs into later lookups: a gives x, x gives y and z; f_ i_ gives fi, and fi gives seq and z.
TEST_F(SubstPasses, GlyphFlagsFollowSubstitutionsAcrossLookups) {
  f.font.AddCharacter('a', a);
  f.font.AddCharacter('f', f_);
  f.font.AddCharacter('i', i_);
  // a > x (single), x > alternates y z, f i > fi, fi > seq; b is unmapped.
  auto& single = f.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
  f.AddItem(*single.SubTable(0), {f.Single(a)}, {f.Single(x)});
  // The input b has no character and no item outputs it, so this item is never entered. That is
  // why unused must stay without the flag although a lookup in a feature names it.
  f.AddItem(*single.SubTable(0), {f.Single(b)}, {f.Single(unused)});
  auto& alternate = f.AddLookup<TGSUBAlternateLookup>(u"TGSUBAlternateLookup");
  f.AddItem(*alternate.SubTable(0), {f.Single(x)}, {f.Single(y), f.Single(z)});
  auto& ligature = f.AddLookup<TGSUBLigatureLookup>(u"TGSUBLigatureLookup");
  f.AddItem(*ligature.SubTable(0), {f.Single(f_), f.Single(i_)}, {f.Single(fi)});
  auto& multiple = f.AddLookup<TGSUBMultipleLookup>(u"TGSUBMultipleLookup");
  f.AddItem(*multiple.SubTable(0), {f.Single(fi)}, {f.Single(seq), f.Single(z)});
  for (TAbstractFeatureSetLookup* lookup :
       std::initializer_list<TAbstractFeatureSetLookup*>{&single, &alternate, &ligature, &multiple})
    Feature(*lookup, "liga");
  f.Set().MarkGlyphFlags(true);
  for (const int32_t glyph : {x, y, z, fi, seq}) EXPECT_TRUE(Flagged(glyph)) << glyph;
  EXPECT_FALSE(Flagged(unused));
  EXPECT_FALSE(Flagged(b));
}

// The type given to a ligature glyph follows from the types of its input glyphs, so the bases and
// the mark are set by hand before the pass runs. No feature is needed, since the subtable's own
// MarkGlyphFlags is called.
TEST_F(SubstPasses, LigaturesOfBasesAreLigaturesOfThatManyComponents) {
  constexpr int32_t mark = 7, ffi = 22, markLigature = 24;
  for (const int32_t base : {f_, i_}) f.Glyph(base)->SetOTType(gotBase);
  f.Glyph(mark)->SetOTType(gotMark);
  auto& ligature = f.AddLookup<TGSUBLigatureLookup>(u"TGSUBLigatureLookup");
  TGSUBLigatureLookupSub& sub = *ligature.SubTable(0);
  f.AddItem(sub, {f.Single(f_), f.Single(f_), f.Single(i_)}, {f.Single(ffi)});
  f.AddItem(sub, {f.Single(f_), f.Single(mark)}, {f.Single(fi)});
  f.AddItem(sub, {f.Single(mark), f.Single(mark)}, {f.Single(markLigature)});
  sub.MarkGlyphFlags();
  EXPECT_EQ(f.Glyph(ffi)->OTTypeCalc(), gotLigature);
  // The input f_ f_ i_ holds three bases, which gives three components.
  EXPECT_EQ(f.Glyph(ffi)->LigaCompCountCalc(), 3);
  // One base and a mark: a base.
  EXPECT_EQ(f.Glyph(fi)->OTTypeCalc(), gotBase);
  // No base stands among the two marks, so the result stays a mark and is not counted as a
  // ligature.
  EXPECT_EQ(f.Glyph(markLigature)->OTTypeCalc(), gotMark);
}

TEST_F(SubstPasses, NameHintsComeFromSingleAndLigatureSubstitutions) {
  auto& single = f.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
  // The classes pair by position: a gives x and b gives y. The hint for y must therefore name b
  // alone and not the whole input class.
  f.AddItem(*single.SubTable(0), {f.Class({a, b})}, {f.Class({x, y})});
  Feature(single, "smcp");
  auto& ligature = f.AddLookup<TGSUBLigatureLookup>(u"TGSUBLigatureLookup");
  f.AddItem(*ligature.SubTable(0), {f.Single(f_), f.Single(i_)}, {f.Single(fi)});
  Feature(ligature, "liga");

  // Without a second argument there is no index, so the suggestions come from scanning the
  // subtables.
  TGlyphNameData small(nullptr);
  small.Glyph = f.Glyph(y);
  EXPECT_TRUE(f.Set().GetSuggestedGlyphNameInfo(small));
  ASSERT_EQ(small.Count(), 1);
  EXPECT_TRUE(small.Items(0).Single);
  EXPECT_EQ(small.Items(0).Glyphs, (std::vector<TGlyphContainer*>{f.Glyph(b)}));
  EXPECT_EQ(small.Items(0).Suffix, u"smcp");

  TGlyphNameData ligatureData(nullptr);
  ligatureData.Glyph = f.Glyph(fi);
  EXPECT_TRUE(f.Set().GetSuggestedGlyphNameInfo(ligatureData));
  ASSERT_EQ(ligatureData.Count(), 1);
  // For a ligature the entry lists the components in input order, because a name built from them
  // depends on that order.
  EXPECT_EQ(ligatureData.Items(0).Glyphs, (std::vector<TGlyphContainer*>{f.Glyph(f_), f.Glyph(i_)}));

  // No item outputs z, so the call reports false.
  TGlyphNameData none(nullptr);
  none.Glyph = f.Glyph(z);
  EXPECT_FALSE(f.Set().GetSuggestedGlyphNameInfo(none));
}

// The naming pass's index lists, for every glyph, the entries the
// subtables' own scan gives, in the same order and with the same suffixes.
TEST_F(SubstPasses, NameHintsThroughThePassIndexEqualTheFullScan) {
  constexpr int32_t ffi = 22;
  auto& single = f.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
  f.AddItem(*single.SubTable(0), {f.Class({a, b})}, {f.Class({x, y})});
  // This gives y a second source besides b in the item above, so the order of entries for one
  // glyph is compared too.
  f.AddItem(*single.SubTable(0), {f.Single(a)}, {f.Single(y)});
  f.AddItem(*single.SubTable(0), {f.Single(b)}, {f.Class({z, x, unused})});  // only z: one input glyph
  single.AddSubTable(u"second");
  f.AddItem(*single.SubTable(1), {f.Single(i_)}, {f.Single(unused)});
  f.AddItem(*single.SubTable(1), {f.Single(f_)}, {f.Single(x)});  // x comes from the first subtable
  Feature(single, "smcp");
  auto& ligature = f.AddLookup<TGSUBLigatureLookup>(u"TGSUBLigatureLookup");
  f.AddItem(*ligature.SubTable(0), {f.Single(f_), f.Single(i_)}, {f.Single(fi)});
  f.AddItem(*ligature.SubTable(0), {f.Single(f_), f.Single(f_), f.Single(i_)}, {f.Single(ffi)});
  f.AddItem(*ligature.SubTable(0), {f.Single(x), f.Single(y)}, {f.Single(fi)});
  Feature(ligature, "liga");
  // The same lookup stands under two tags, which puts the suffixes and their order to the test for
  // fi and ffi.
  Feature(ligature, "dlig");

  // One index serves the whole loop, so what it holds after one glyph must still be right for the
  // next.
  TGlyphNameSuggestionIndex index;
  int32_t named = 0;
  for (int32_t glyph = 0; glyph < f.font.Count(); ++glyph) {
    TGlyphNameData scanned(nullptr), indexed(nullptr, &index);
    scanned.Glyph = indexed.Glyph = f.Glyph(glyph);
    EXPECT_EQ(f.Set().GetSuggestedGlyphNameInfo(indexed), f.Set().GetSuggestedGlyphNameInfo(scanned)) << glyph;
    // This must be an ASSERT: with unequal counts the loop below could read past the end of the
    // indexed entries.
    ASSERT_EQ(indexed.Count(), scanned.Count()) << glyph;
    for (int32_t i = 0; i < scanned.Count(); ++i) {
      EXPECT_EQ(indexed.Items(i).Single, scanned.Items(i).Single) << glyph << " entry " << i;
      EXPECT_EQ(indexed.Items(i).Glyphs, scanned.Items(i).Glyphs) << glyph << " entry " << i;
      EXPECT_EQ(indexed.Items(i).Suffix, scanned.Items(i).Suffix) << glyph << " entry " << i;
    }
    named += scanned.Count() > 0;
  }
  // Guards against an empty success: if both ways found nothing, every comparison above would
  // still pass.
  EXPECT_EQ(named, 6);  // x, y, z, unused, fi and ffi
}

TEST_F(SubstPasses, CodePointsMoveToTheSubstituteShapingGives) {
  f.font.AddCharacter('a', a);
  f.font.AddCharacter('b', b);
  f.font.AddCharacter('c', 3);
  auto& single = f.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
  // c stands beyond the output class and takes its first glyph.
  f.AddItem(*single.SubTable(0), {f.Class({a, b, 3})}, {f.Class({x, y})});
  // Characters follow the positional rule: a moves to x and b to y, while the third input has no
  // partner and falls back to x. So x ends up with two characters, and the input glyphs lose
  // theirs.
  single.MoveCodepoints();
  EXPECT_EQ(f.font.GlyphIndexByCodepoint('a'), x);
  EXPECT_EQ(f.font.GlyphIndexByCodepoint('b'), y);
  EXPECT_EQ(f.font.GlyphIndexByCodepoint('c'), x);
  EXPECT_TRUE(f.Glyph(a)->CodePoints().Empty());
}

}  // namespace
}  // namespace glyphtide
