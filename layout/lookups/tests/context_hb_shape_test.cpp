// Chained 'calt'-style rules in the three formats (and with class 0) that
// call single and ligature substitutions, and a reverse chaining lookup,
// written by us into a font that HarfBuzz shapes: on every input sequence
// over the glyphs the rules name, our shaping gives HarfBuzz's glyphs, and
// ots-sanitize accepts the font.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "container/glyph_container.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_rev_chaining_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/tests/gsub_test_font.h"
#include "layout/model/glyph_class_list.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_trace_context.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

constexpr int32_t kGlyphs = 40;

class ContextHarfBuzz : public ::testing::Test {
 protected:
  TOpenTypeFeatureSet& Set() { return fFont.Set(); }
  TGlyphClass* S(int32_t aGlyph) { return fFont.Single(aGlyph); }
  TGlyphClass* C(std::initializer_list<int32_t> aGlyphs) { return fFont.Class(aGlyphs); }
  TGlyphClass* Class0() { return Set().GlyphClasses().Class0(); }
  template <class TLookup>
  TLookup& Lookup(const char16_t* aClass) {
    return fFont.AddLookup<TLookup>(aClass);
  }
  TAbstractChainedContextLookupSub& Context() {
    auto& lookup = Lookup<TGSUBChainedContextLookup>(u"TGSUBChainedContextLookup");
    fFeature.push_back(&lookup);
    return dynamic_cast<TAbstractChainedContextLookupSub&>(*lookup.SubTables()[0]);
  }
  static TContextRule* Rule(TAbstractContextBaseLookupSub& aSub, std::initializer_list<TGlyphClass*> aBack,
                            std::initializer_list<TGlyphClass*> aInput, std::initializer_list<TGlyphClass*> aAhead,
                            TAbstractFeatureSetLookup* aLookup, int32_t aSequence = 0) {
    TContextRule* rule = aSub.AddRule();
    for (TGlyphClass* c : aBack) rule->BackTrack().AddRef(c);
    for (TGlyphClass* c : aInput) rule->Input().AddRef(c);
    for (TGlyphClass* c : aAhead) rule->LookAhead().AddRef(c);
    rule->SubstTables().Add(aLookup, aSequence);
    return rule;
  }
  std::vector<int32_t> Ours(const std::vector<int32_t>& aInput) {
    const TBaseLayer& layer = *fFont.font.FontMasters().DefaultMaster();
    TGlyphRun run(fFont.font);
    testing::TTraceContext context(&Set(), "test");
    run.ClearAndInit(false);
    TGlyphRunSegment& segment = run.AddSegment(TOpenTypeScriptTag(OTSignature("latn")), bcLeftToRight, layer);
    for (const int32_t id : aInput)
      segment.AddGlyphPositioning(std::make_unique<TGlyphPositioning>(&segment, fFont.Glyph(id), layer, nullptr, -1));
    context.Open(segment);
    for (TAbstractFeatureSetLookup* lookup : fFeature) lookup->ApplyToRunFull(segment, 0);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < segment.Count(); ++i) ids.push_back(segment.Record(i).Glyph()->GlyphIndex());
    return ids;
  }

  testing::TSubstTestFont fFont{kGlyphs};
  std::vector<TAbstractFeatureSetLookup*> fFeature;
};

TEST_F(ContextHarfBuzz, OurShapingOfTheWrittenRulesIsHarfBuzzsOnEveryInput) {
  fFont.font.ForceDefaultInstance();
  auto& single = Lookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");  // 1 2 3 -> 11 12 13
  for (int32_t g : {1, 2, 3}) fFont.AddItem(*single.SubTable(0), {S(g)}, {S(g + 10)});
  auto& ligature = Lookup<TGSUBLigatureLookup>(u"TGSUBLigatureLookup");  // 4 5 -> 20
  fFont.AddItem(*ligature.SubTable(0), {S(4), S(5)}, {S(20)});
  auto& alternate = Lookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");  // 1 -> 30, for reverse chaining
  fFont.AddItem(*alternate.SubTable(0), {S(1)}, {S(30)});

  // Format 1: single glyphs only.
  TAbstractChainedContextLookupSub& glyphs = Context();
  Rule(glyphs, {S(6)}, {S(1)}, {}, &single);
  Rule(glyphs, {}, {S(4), S(5)}, {S(7)}, &ligature);
  Rule(glyphs, {}, {S(2), S(8)}, {}, &single, 0)->SubstTables().Add(&single, 1);
  // Format 2 with class 0 in the backtrack; its exclusions keep 6 out of class 0.
  TAbstractChainedContextLookupSub& classes = Context();
  Rule(classes, {}, {C({1, 2, 3})}, {C({8, 9})}, &single);
  Rule(classes, {Class0()}, {S(4), S(5)}, {}, &ligature);
  classes.BackTrackExcl().AddRef(C({6, 10}));
  // Format 3: one rule of classes.
  TAbstractChainedContextLookupSub& coverages = Context();
  Rule(coverages, {C({6, 7})}, {C({1, 2})}, {S(8)}, &single);
  // Reverse chaining: 1 -> 30 before 2 or 12.
  auto& reverse = Lookup<TGSUBRevChainingContextLookup>(u"TGSUBRevChainingContextLookup");
  reverse.SubTable(0)->Rule().LookAhead().AddRef(C({2, 12}));
  reverse.SubTable(0)->Rule().SubstTables().Add(&alternate, -1);
  fFeature.push_back(&reverse);

  EXPECT_EQ(glyphs.ChooseFormat(), 1);
  EXPECT_EQ(classes.ChooseFormat(), 2);
  EXPECT_EQ(coverages.ChooseFormat(), 3);

  testing::TempDir folder;
  Set().Lookups().RebuildIds();
  Set().GlyphClasses().RebuildIds();
  for (int32_t i = 0; i < Set().Lookups().Count(); ++i) {
    TAbstractFeatureSetLookup& lookup = *Set().Lookups().Items(i);
    lookup.PrepareForFontSave();
    lookup.PrepareForSave();
    const int32_t type = GSUBLookupTypeNumber(lookup.GetLookupType());
    for (int32_t part = 0; part < lookup.SubTables().Count(); ++part) {
      char name[40];
      std::snprintf(name, sizeof name, "%05d_%03d.%d.bin", i, part, type);
      WriteFileBytes(folder.path() / name, testing::WriteSubTable(*lookup.SubTables()[part]));
    }
  }
  std::ofstream(folder.path() / "feature.txt") << "3 4 5 6\n";
  const std::vector<int32_t> alphabet = {1, 2, 4, 5, 6, 7, 8, 12};
  std::vector<std::vector<int32_t>> inputs;
  for (int32_t a : alphabet) {
    for (int32_t b : alphabet) {
      for (int32_t c : alphabet) inputs.push_back({a, b, c});
      inputs.push_back({a, b});
    }
  }
  {
    std::ofstream out(folder.path() / "inputs.txt");
    for (const auto& ids : inputs) {
      for (int32_t id : ids) out << id << ' ';
      out << '\n';
    }
  }
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/context_shaping_oracle.py");
  std::stringstream source;
  source << in.rdbuf();
  const std::string script = "import sys\nsys.argv = ['oracle', '" + folder.path().string() + "', '" +
                             std::to_string(kGlyphs) + "']\n" + source.str();
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << "fontTools or hb-shape failed:\n" << output;
  std::istringstream lines(output);
  std::string line;
  int32_t cases = 0, changed = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "OTS") {
      ADD_FAILURE() << "ots-sanitize refuses the font: " << line;
      continue;
    }
    ASSERT_EQ(word, "R") << line;
    std::vector<int32_t> input, expected;
    while (fields >> word && word != "=") input.push_back(std::stoi(word));
    while (fields >> word) expected.push_back(std::stoi(word));
    EXPECT_EQ(Ours(input), expected) << line;
    ++cases;
    if (expected != input) ++changed;
  }
  EXPECT_EQ(cases, int32_t(inputs.size()));
  EXPECT_GT(changed, cases / 4);
}

}  // namespace
}  // namespace glyphtide
