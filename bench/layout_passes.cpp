// The layout passes of an export on sets of 100 and 1,000 lookups: the
// preparation before the split, the split into a GSUB and a GPOS half, and
// the preparation of each half for writing. Each round copies a fresh set
// (untimed), then times the passes in export order; rounds of the two sizes
// alternate. Medians, minima and the growth for 10x the lookups per pass.
//
// A set of n lookups: alternately GPOS and GSUB, each subtable naming one of
// n / 2 glyph classes; n / 4 features of four lookups each, one in ten
// repeating an earlier feature's lookups; one lookup in ten listed by no
// feature; three scripts of two language systems each listing every feature.
//
//   build-bench/bench/layout_passes [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/bench_statistics.h"
#include "container/font_container.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_splitter.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/script.h"
#include "layout/model/tests/pass_test_lookups.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

constexpr const char* kPasses[] = {"PrepareBeforeSplit", "Split", "PrepareForSave GSUB", "PrepareForSave GPOS"};

std::unique_ptr<TFontContainer> MakeFont(int32_t aLookups) {
  auto font = std::make_unique<TFontContainer>();
  font->SetGlyphCount(aLookups + 2);
  font->FontMasters().AddDefault();
  TOpenTypeFeatureSet& set = font->FeatureSet();
  std::vector<TGlyphClass*> classes;
  for (int32_t i = 0; i < aLookups / 2; ++i) {
    std::unique_ptr<TGlyphClass> glyphClass = set.GlyphClasses().AddGlyphClass(gcsUser, u"class" + IntToText(i));
    glyphClass->AddGlyphByID(1 + i);
    glyphClass->AddGlyphByID(2 + i);
    classes.push_back(glyphClass.get());
    set.GlyphClasses().Add(std::move(glyphClass));
  }
  std::vector<TAbstractFeatureSetLookup*> lookups;
  for (int32_t i = 0; i < aLookups; ++i) {
    const bool gpos = i % 2 == 0;
    TAbstractFeatureSetLookup* lookup = set.AddLookup(gpos ? 2 : 11);
    lookup->SetName(u"lookup" + IntToText(i));
    TAbstractFeatureSetLookupSub* sub = lookup->AddSubTable();
    TGlyphClass* glyphClass = classes[static_cast<size_t>(i) * 37 % classes.size()];  // not in list order
    if (gpos) {
      static_cast<testing::TPassGPOSSub*>(sub)->fClass = glyphClass;
      static_cast<testing::TPassGPOSSub*>(sub)->fValues.SetEmpty();
    } else {
      static_cast<testing::TPassGSUBSub*>(sub)->fClass = glyphClass;
    }
    lookups.push_back(lookup);
  }
  static const char tags[][5] = {"kern", "mark", "liga", "ccmp", "calt", "smcp", "mkmk", "dist"};
  std::vector<TOpenTypeFeature*> features;
  for (int32_t f = 0; f < aLookups / 4; ++f) {
    TOpenTypeFeature* feature = set.AddFeature(TOpenTypeFeatureTagRec(OTSignature(tags[f % 8])), false);
    feature->SetName(u"feature" + IntToText(f));
    // One in ten repeats the lookups of the feature eight places before (same tag).
    const int32_t base = (f % 10 == 9 && f >= 8) ? 4 * (f - 8) : 4 * f;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t index = base + k;
      if (index % 10 != 7) feature->Lookups().AddRef(lookups[static_cast<size_t>(index)]);
    }
    features.push_back(feature);
  }
  static const char scripts[][5] = {"DFLT", "latn", "cyrl"};
  for (const auto& scriptTag : scripts) {
    TOpenTypeFeatureScript* script = set.Scripts().ForceByTag(TOpenTypeScriptTag(OTSignature(scriptTag)));
    for (TOpenTypeFeatureLanguage* language :
         {script->ForceLanguage(cDefaultLanguageTag), script->ForceLanguage(TOpenTypeLanguageTag(OTSignature("TRK ")))})
      for (TOpenTypeFeature* feature : features) language->Features().AddRef(feature);
  }
  return font;
}

// The classes of a half as the splitter's per-lookup recount gives them:
// after the k-th placed lookup, every count cleared, the half's first k
// lookups counted, and the counted classes the list lacks appended in the
// source's order. Every lookup is placed before any script is walked, so
// the half's lookup list is the placing order.
std::vector<TGlyphClass*> RecountedClasses(TOpenTypeFeatureSet& aSource, TOpenTypeFeatureSet& aHalf) {
  std::vector<TGlyphClass*> result;
  for (int32_t k = 1; k <= aHalf.Lookups().Count(); ++k) {
    aSource.ClearReferences();
    for (int32_t i = 0; i < k; ++i) aHalf.Lookups().Items(i)->ReferenceClasses(true);
    std::unordered_set<const TGlyphClass*> present(result.begin(), result.end());
    for (TGlyphClass* glyphClass : aSource.GlyphClasses())
      if (glyphClass->RefCount() > 0 && present.insert(glyphClass).second) result.push_back(glyphClass);
  }
  return result;
}

// One export's passes on a fresh copy; aTimes gets the seconds of each pass.
void RunPasses(TFontContainer& aSource, std::vector<std::vector<double>>& aTimes) {
  TFontContainer copy;
  copy.AssignTL14(aSource);
  TOpenTypeFeatureSet& set = copy.FeatureSet();
  aTimes[0].push_back(bench::SecondsOf([&] { set.PrepareBeforeSplit(); }));
  TOpenTypeFeatureSplitter splitter(set);
  aTimes[1].push_back(bench::SecondsOf([&] { splitter.Split(); }));
  aTimes[2].push_back(bench::SecondsOf([&] { splitter.GSUBSet().PrepareForSave(); }));
  aTimes[3].push_back(bench::SecondsOf([&] { splitter.GPOSSet().PrepareForSave(); }));
}

int Run(int aRounds) {
  testing::RegisterPassLookups();
  const int32_t sizes[] = {100, 1000};
  std::vector<std::unique_ptr<TFontContainer>> fonts;
  for (int32_t size : sizes) fonts.push_back(MakeFont(size));
  std::vector<std::vector<std::vector<double>>> times(2, std::vector<std::vector<double>>(4));
  bench::RunInterleaved(aRounds, {[&] {
                                    RunPasses(*fonts[0], times[0]);
                                    return 0.0;
                                  },
                                  [&] {
                                    RunPasses(*fonts[1], times[1]);
                                    return 0.0;
                                  }});
  {
    // What the passes leave, as a check that they did their work.
    TFontContainer copy;
    copy.AssignTL14(*fonts[1]);
    copy.FeatureSet().PrepareBeforeSplit();
    TOpenTypeFeatureSplitter splitter(copy.FeatureSet());
    splitter.Split();
    std::printf("1000 lookups: %d left after PrepareBeforeSplit, %d features; halves GSUB %d / GPOS %d lookups\n",
                copy.FeatureSet().Lookups().Count(), copy.FeatureSet().Features().Count(),
                splitter.GSUBSet().Lookups().Count(), splitter.GPOSSet().Lookups().Count());
    // The splitter counts only the lookup placed last; the recount of every
    // placed lookup must give the same class lists.
    for (TOpenTypeFeatureSet* half : {&splitter.GSUBSet(), &splitter.GPOSSet()}) {
      std::vector<TGlyphClass*> recounted;
      const double seconds = bench::SecondsOf([&] { recounted = RecountedClasses(copy.FeatureSet(), *half); });
      const bool same = recounted == half->GlyphClasses().Values();
      std::printf("%s half: %d classes, %s the per-lookup recount (which takes %.1f ms)\n",
                  half == &splitter.GSUBSet() ? "GSUB" : "GPOS", half->GlyphClasses().Count(),
                  same ? "equal to" : "DIFFERENT FROM", seconds * 1e3);
      if (!same) return 1;
    }
  }
  std::printf("%-22s %14s %14s %14s %14s %8s\n", "pass (ms)", "100 med", "100 min", "1000 med", "1000 min",
              "growth");
  for (int pass = 0; pass < 4; ++pass) {
    const double m0 = bench::Median(times[0][pass]) * 1e3, n0 = bench::Minimum(times[0][pass]) * 1e3;
    const double m1 = bench::Median(times[1][pass]) * 1e3, n1 = bench::Minimum(times[1][pass]) * 1e3;
    std::printf("%-22s %14.3f %14.3f %14.3f %14.3f %7.1fx\n", kPasses[pass], m0, n0, m1, n1, m1 / m0);
  }
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) { return glyphtide::Run(argc > 1 ? std::max(1, std::atoi(argv[1])) : 7); }
