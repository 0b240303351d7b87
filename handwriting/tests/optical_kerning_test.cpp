// The optical kerning job: classes of glyphs that kern alike, the pairs it
// keeps, naming, refreshing and a stopped build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "handwriting/kerning_calibration.h"
#include "handwriting/optical_kerning_thread.h"
#include "handwriting/tests/finishing_fixtures.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"

namespace glyphtide {
namespace {

using testing::TFinishingFont;
using testing::TRect;

struct TKerningRun {
  TFinishingFont& font;
  TOpticalMetrics engine;
  TGPOSPairLookup lookup;
  TOpticalKerningThread job;

  explicit TKerningRun(TFinishingFont& aFont)
      : font(aFont), engine(aFont.font, *aFont.font.FontMasters().DefaultMaster()), lookup(&aFont.font.FeatureSet()) {
    engine.SetUpemPerc(0.25);
    engine.SetFaultFactor1(25);
    lookup.AddSubTable();
    job.Lookup = &lookup;
    job.OpticalMetrics = &engine;
  }
  TGPOSPairLookupSub& Sub() { return *lookup.SubTable(0); }
  TGlyphContainer& Glyph(int32_t aCodePoint) { return *font.font.Glyph(font.Index(aCodePoint)); }
  // The kept pair whose classes hold the two characters, nil when none.
  const TGPOSPair* PairOf(int32_t aLeft, int32_t aRight) {
    for (const TGPOSPair* pair : Sub().Items())
      if (pair->ClassFirst()->Glyphs().IndexOf(&Glyph(aLeft)) >= 0 &&
          pair->ClassSecond()->Glyphs().IndexOf(&Glyph(aRight)) >= 0)
        return pair;
    return nullptr;
  }
  // The job's classes (first or second side) that hold the character.
  std::vector<const TGlyphClass*> ClassesOf(int32_t aCodePoint, TTextView aPrefix) {
    std::vector<const TGlyphClass*> out;
    for (const TGlyphClass* glyphClass : font.font.FeatureSet().GlyphClasses())
      if (glyphClass->Name().starts_with(aPrefix) && glyphClass->Glyphs().IndexOf(&Glyph(aCodePoint)) >= 0)
        out.push_back(glyphClass);
    return out;
  }
  int16_t XAdvance(const TGPOSPair& aPair) { return aPair.LayersFirst().DefaultMaster()->Value().XAdvance(); }
  // What the job stores for two characters measured now: the optical gap
  // less the facing bearings, read against the spacing's stem pairs.
  int32_t Adjustment(int32_t aLeft, int32_t aRight) {
    const TKernPair* p = engine.KernValueOfChars(aLeft, aRight);
    EXPECT_TRUE(p && p->Found);
    TCharList references;
    for (int32_t i = 0; i < font.font.Count(); ++i) {
      const int32_t c = font.font.Glyph(i)->FirstCodePoint();
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) references.push_back(c);
    }
    TKerningCalibration calibration(engine);
    calibration.Calibrate(references);
    return int32_t(calibration.Adjustment(
        Glyph(aLeft), Glyph(aRight),
        p->Value - Glyph(aLeft).DefaultMetrics()->IntValueRSB() - Glyph(aRight).DefaultMetrics()->IntValueLSB()));
  }
};

// Letters of stems and bowls that kern differently.
void AddLetters(TFinishingFont& f) {
  f.Glyph('H', {{0, 0, 80, 700}, {320, 0, 80, 700}, {0, 320, 400, 60}});
  f.Glyph('V', {{0, 600, 400, 100}, {150, 0, 100, 600}});
  f.Glyph('L', {{0, 0, 80, 700}, {0, 0, 400, 80}});
  f.Glyph('o', {{0, 0, 400, 500}});
  f.Glyph('v', {{0, 400, 400, 100}, {150, 0, 100, 400}});
}

TEST(OpticalKerning, SameShapesShareAClassOnlyInOneCategoryAndWithEqualBearings) {
  TFinishingFont f;
  AddLetters(f);
  f.Glyph('a', {{0, 0, 400, 500}});
  f.Glyph('A', {{0, 0, 400, 500}});
  f.Glyph(0xE1, {{0, 0, 396, 500}});  // á: a little narrower than a
  TGlyphContainer& eAcute = f.Glyph(0xE9, {{0, 0, 396, 500}});
  eAcute.DefaultMetrics()->InitSB(60, 81);  // é: the same, one unit more on the right
  TKerningRun run(f);
  ASSERT_TRUE(run.job.ExecuteByGlyphtide());
  const auto left = [&](int32_t c) { return run.ClassesOf(c, u"Kern_First"); };
  ASSERT_EQ(left('a').size(), 1u);
  EXPECT_EQ(left('a'), left(0xE1));
  EXPECT_EQ(left('a'), left('o'));
  EXPECT_NE(left('a'), left('A'));
  EXPECT_NE(left('a'), left(0xE9));
  // As second members the bearing that counts is the left one, equal for é.
  EXPECT_EQ(run.ClassesOf('a', u"Kern_Second"), run.ClassesOf(0xE9, u"Kern_Second"));
  EXPECT_NE(run.ClassesOf('a', u"Kern_Second"), run.ClassesOf('A', u"Kern_Second"));
}

TEST(OpticalKerning, SimilarityAgainstTheReferenceLetters) {
  TFinishingFont f;
  AddLetters(f);
  TGlyphContainer& a = f.Glyph('a', {{0, 0, 400, 500}});
  TGlyphContainer& near = f.Glyph(0xE1, {{0, 0, 396, 500}});  // 4 units narrower: every difference small
  TGlyphContainer& far = f.Glyph(0xE2, {{0, 0, 400, 120}});   // low: unlike a against V and v
  near.DefaultMetrics()->InitSB(60, 80);
  TKerningRun run(f);
  TCharList refs;
  for (const int32_t c : {'H', 'V', 'L', 'o', 'v', 'a'}) refs.push_back(c);
  EXPECT_TRUE(run.engine.IsSimilarGlyphLeft(a, near, refs, true));
  EXPECT_TRUE(run.engine.IsSimilarGlyphRight(a, near, refs, true));
  EXPECT_FALSE(run.engine.IsSimilarGlyphLeft(a, far, refs, true));
  EXPECT_FALSE(run.engine.IsSimilarGlyphRight(a, far, refs, true));
  // Without a reference pair found nothing is similar.
  EXPECT_FALSE(run.engine.IsSimilarGlyphLeft(a, near, TCharList{}, true));
  near.DefaultMetrics()->InitSB(60, 90);
  EXPECT_FALSE(run.engine.IsSimilarGlyphLeft(a, near, refs, true));
  EXPECT_TRUE(run.engine.IsSimilarGlyphLeft(a, near, refs, false));
  EXPECT_TRUE(run.engine.IsSimilarGlyphRight(a, near, refs, true));
}

TEST(OpticalKerning, TheTrimValueDropsSmallerAdjustments) {
  for (const int32_t adjustment : {-9, -10}) {
    TFinishingFont f;
    f.Glyph('H', {{0, 0, 80, 700}, {320, 0, 80, 700}, {0, 320, 400, 60}});
    f.Glyph('o', {{0, 0, 400, 500}});
    // Moves o's left side bearing until the pair needs exactly the adjustment.
    for (int32_t step = 0; step < 4; ++step) {
      TKerningRun probe(f);
      const int32_t measured = probe.Adjustment('H', 'o');
      if (measured == adjustment) break;
      TOutlineMetrics& metrics = *probe.Glyph('o').DefaultMetrics();
      metrics.InitSB(metrics.IntValueLSB() + measured - adjustment, metrics.IntValueRSB());
    }
    TKerningRun run(f);
    run.engine.TrimValue = 10;
    ASSERT_EQ(run.Adjustment('H', 'o'), adjustment);
    ASSERT_TRUE(run.job.ExecuteByGlyphtide());
    const TGPOSPair* pair = run.PairOf('H', 'o');
    if (adjustment == -9) {
      EXPECT_EQ(pair, nullptr);
    } else {
      ASSERT_NE(pair, nullptr);
      EXPECT_EQ(run.XAdvance(*pair), -10);
    }
  }
}

TEST(OpticalKerning, KeptPairsFiguresAndExclusions) {
  TFinishingFont f;
  AddLetters(f);
  f.Glyph('1', {{0, 0, 100, 700}});
  f.Glyph('7', {{0, 600, 400, 100}, {300, 0, 100, 600}});
  TKerningRun run(f);
  run.engine.ExcludeLowerUpper = true;
  ASSERT_TRUE(run.job.ExecuteByGlyphtide());
  ASSERT_GT(run.Sub().GetItemCount(), 0);
  EXPECT_EQ(run.job.Figures().PairsKept, run.Sub().GetItemCount());
  for (const TGPOSPair* pair : run.Sub().Items()) {
    const int32_t left = pair->ClassFirst()->PrimaryGlyph()->FirstCodePoint();
    const int32_t right = pair->ClassSecond()->PrimaryGlyph()->FirstCodePoint();
    EXPECT_FALSE(left >= 'a' && left <= 'z' && right >= 'A' && right <= 'Z') << left << " " << right;
    EXPECT_FALSE(left >= '0' && left <= '9') << left;
    EXPECT_FALSE(right >= '0' && right <= '9') << right;
    EXPECT_EQ(run.XAdvance(*pair), run.Adjustment(left, right)) << left << " " << right;
    EXPECT_EQ(pair->ClassFirst()->Source(), gcsAuto);
  }
  EXPECT_TRUE(run.ClassesOf('1', u"Kern_").empty());
  // V before o kerns tighter than H before o.
  ASSERT_NE(run.PairOf('V', 'o'), nullptr);
  EXPECT_LT(run.XAdvance(*run.PairOf('V', 'o')), -20);
  // Every class the job made is used by a pair.
  std::set<const TGlyphClass*> used;
  for (const TGPOSPair* pair : run.Sub().Items()) used.insert({pair->ClassFirst(), pair->ClassSecond()});
  for (const TGlyphClass* glyphClass : f.font.FeatureSet().GlyphClasses())
    if (glyphClass->Name().starts_with(u"Kern_")) EXPECT_TRUE(used.contains(glyphClass)) << ToUtf8(glyphClass->Name());
}

// A mark after the overhang of V (a bar over a stem here) tucks under it by
// at most half its ink width; one the spacing already sets deeper than that
// is not tightened further.
TEST(OpticalKerning, AMarkTucksUnderAnOverhangByAtMostHalfItsWidth) {
  struct TMarkCase {
    int32_t Mark;
    TRect Ink;
    int32_t LeftBearing;
    bool SetDeeper;
  };
  const TMarkCase cases[] = {{'.', {0, 0, 80, 80}, 60, false},
                             {',', {0, -100, 60, 180}, 60, false},
                             {'.', {0, 0, 80, 80}, -140, true}};
  for (const TMarkCase& c : cases) {
    TFinishingFont f;
    AddLetters(f);
    f.Glyph(c.Mark, {c.Ink}).DefaultMetrics()->InitSB(c.LeftBearing, 80);
    TKerningRun run(f);
    ASSERT_TRUE(run.job.ExecuteByGlyphtide());
    const TGPOSPair* pair = run.PairOf('V', c.Mark);
    const int32_t adjustment = pair != nullptr ? run.XAdvance(*pair) : 0;
    const int32_t tuck =
        -(run.Glyph('V').DefaultMetrics()->IntValueRSB() + adjustment + run.Glyph(c.Mark).DefaultMetrics()->IntValueLSB());
    std::printf("V%c: adjustment %d, the mark %d under the bar\n", char(c.Mark), adjustment, tuck);
    if (c.SetDeeper) {
      EXPECT_GE(adjustment, 0) << char(c.Mark);
    } else {
      EXPECT_LT(adjustment, 0) << char(c.Mark);
      EXPECT_LE(tuck, std::ceil(c.Ink.width / 2)) << char(c.Mark);
    }
  }
}

TEST(OpticalKerning, ASecondRunNamesItsClassesAnewAndARefreshRewritesEveryPair) {
  TFinishingFont f;
  AddLetters(f);
  TKerningRun first(f);
  ASSERT_TRUE(first.job.ExecuteByGlyphtide());
  std::set<TText> names;
  for (const TGlyphClass* glyphClass : f.font.FeatureSet().GlyphClasses()) names.insert(glyphClass->Name());
  TKerningRun second(f);
  ASSERT_TRUE(second.job.ExecuteByGlyphtide());
  ASSERT_GT(second.Sub().GetItemCount(), 0);
  for (const TGPOSPair* pair : second.Sub().Items()) {
    EXPECT_FALSE(names.contains(pair->ClassFirst()->Name())) << ToUtf8(pair->ClassFirst()->Name());
    EXPECT_FALSE(names.contains(pair->ClassSecond()->Name())) << ToUtf8(pair->ClassSecond()->Name());
  }

  // New side bearings, then a refresh of the first run's lookup.
  for (const int32_t c : {'H', 'V', 'o'}) f.font.Glyph(f.Index(c))->DefaultMetrics()->InitSB(30, 45);
  first.job.PerformOnExistingLookup = true;
  ASSERT_TRUE(first.job.ExecuteByGlyphtide());
  EXPECT_EQ(first.job.Figures().PairsKept, first.Sub().GetItemCount());
  for (const TGPOSPair* pair : first.Sub().Items()) {
    const int32_t left = pair->ClassFirst()->PrimaryGlyph()->FirstCodePoint();
    const int32_t right = pair->ClassSecond()->PrimaryGlyph()->FirstCodePoint();
    EXPECT_EQ(first.XAdvance(*pair), first.Adjustment(left, right)) << left << " " << right;
  }
}

TEST(OpticalKerning, AStoppedBuildLeavesTheFontAsItWas) {
  int32_t checks = 0;
  {
    TFinishingFont f;
    AddLetters(f);
    TKerningRun run(f);
    ASSERT_TRUE(run.job.ExecuteByGlyphtide({}, [&] { return ++checks < 0; }));
  }
  ASSERT_GT(checks, 10);
  // Before the classes exist, while they are entered and pairs kept, and at the last pair.
  for (const int32_t stopAt : {1, checks / 3, checks / 2, checks}) {
    TFinishingFont f;
    AddLetters(f);
    const int32_t classes = f.font.FeatureSet().GlyphClasses().Count();
    TKerningRun run(f);
    int32_t asked = 0;
    EXPECT_FALSE(run.job.ExecuteByGlyphtide({}, [&] { return ++asked >= stopAt; })) << stopAt;
    EXPECT_EQ(run.Sub().GetItemCount(), 0) << stopAt;
    EXPECT_EQ(f.font.FeatureSet().GlyphClasses().Count(), classes) << stopAt;
  }
}

TEST(OpticalKerning, AFontWithoutLatinGlyphsGivesAnEmptyLookup) {
  TFinishingFont f;
  f.Glyph(0x3B1, {{0, 0, 400, 500}});  // Greek alpha
  f.Glyph(0x5D0, {{0, 0, 400, 500}});  // Hebrew alef
  TKerningRun run(f);
  ASSERT_TRUE(run.job.ExecuteByGlyphtide());
  EXPECT_EQ(run.Sub().GetItemCount(), 0);
  EXPECT_EQ(run.job.Figures().LeftClasses, 0);
}

}  // namespace
}  // namespace glyphtide
