// Chained 'calt'-style rules in the three formats (and with class 0) that
// call single and ligature substitutions, and a reverse chaining lookup,
// written by us into a font that HarfBuzz shapes: on every input sequence
// over the glyphs the rules name, our shaping gives HarfBuzz's glyphs, and
// ots-sanitize accepts the font. Likewise chained and plain positioning
// rules calling single and pair adjustments and mark-to-base attachment:
// HarfBuzz's pen positions and offsets.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "container/glyph_container.h"
#include "container/glyph_layers.h"
#include "fontdata/double_rect.h"
#include "foundation/file_streams.h"
#include "foundation/rounding.h"
#include "glyphtide_source_dir.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/gpos_pair.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_rev_chaining_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/tests/anchor_lookup_test_font.h"
#include "layout/lookups/tests/gsub_test_font.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/lookup_type_kind.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_trace_context.h"
#include "testing/test_support.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

// Builds a small font in memory, writes its lookups as subtable files for a Python oracle, and
// compares the oracle's result for each glyph sequence with that of our own shaping. A test first
// creates the lookups that rules call, then the contextual ones, which are also collected in the
// fixture's feature list. The oracle gets that feature as lookup numbers, so creation order must
// agree with the string the test passes. The oracle runs before our shaping, so both work on
// lookups already prepared for saving. Glyph ids run from 0 to 39.
constexpr int32_t kGlyphs = 40;
// The substitution test uses the same id as an ordinary class member and passes no marks to the
// oracle.
constexpr int16_t kMark = 9;  // a mark glyph of the positioning test

// Holds the font and the feature under test. Helpers that create a contextual lookup also append
// it to fFeature, so the order of those calls is the order of application; lookups made through
// Lookup are left out and act only when a rule calls them.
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
    // A cast to a reference throws on a wrong type, so a misnamed lookup class ends the test here
    // and not at a later null pointer.
    return dynamic_cast<TAbstractChainedContextLookupSub&>(*lookup.SubTables()[0]);
  }
  template <class TSub>
  TSub& PositioningContext(const char16_t* aClass) {
    // The class name alone decides which lookup is made; TSub is just the view of its first
    // subtable, which lets one helper serve chained and plain rules.
    auto& lookup = Lookup<TAbstractFeatureSetLookup>(aClass);
    fFeature.push_back(&lookup);
    return dynamic_cast<TSub&>(*lookup.SubTables()[0]);
  }
  // The subtable tries its rules in the order they are added. aSequence is the zero-based input
  // position where aLookup acts; the returned rule lets a caller append a second record, as in "2
  // at 0, then 8 at 1".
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
    // Each lookup passes over the whole run before the next one starts, so a later lookup sees the
    // glyphs an earlier one produced.
    for (TAbstractFeatureSetLookup* lookup : fFeature) lookup->ApplyToRunFull(segment, 0);
    std::vector<int32_t> ids;
    // The count is read again after shaping, since a ligature shortens the run: 7 4 5 comes back
    // as two ids, 7 20.
    for (int32_t i = 0; i < segment.Count(); ++i) ids.push_back(segment.Record(i).Glyph()->GlyphIndex());
    return ids;
  }
  // The glyphs as "<id>,<x>,<y>", x and y from our line layout at scale 1.
  std::string OursPlaced(const std::vector<int32_t>& aInput) {
    TFontMaster& master = *fFont.font.FontMasters().DefaultMaster();
    TGlyphRun run(fFont.font);
    testing::TTraceContext context(&Set(), "test");
    run.ClearAndInit(false);
    TGlyphRunSegment& segment = run.AddSegment(TOpenTypeScriptTag(OTSignature("latn")), bcLeftToRight, master);
    for (const int32_t id : aInput)
      segment.AddGlyphPositioning(std::make_unique<TGlyphPositioning>(&segment, fFont.Glyph(id), master, nullptr, -1));
    context.Open(segment);
    for (TAbstractFeatureSetLookup* lookup : fFeature) lookup->ApplyToRunFull(segment, 0);
    // The rectangle is far larger than three glyphs of advance 500 need, and scale 1 keeps the
    // results in font units.
    run.CalcPositions(TDoubleRect{0, 0, 1e6, 1e6}, 1.0, TPointF{0, 0}, true, false, master.Metrics(), false, true,
                      gdmMonochrome);
    std::string placed;
    for (int32_t i = 0; i < segment.Count(); ++i) {
      const TGlyphPositioning& record = segment.Record(i);
      // Base grows downwards while HarfBuzz's y grows upwards, hence the minus sign. Rounding to
      // an integer also keeps a negated zero from printing as "-0", which matters because the
      // results are compared as text.
      placed += (i > 0 ? " " : "") + std::to_string(record.Glyph()->GlyphIndex()) + "," +
                std::to_string(RoundToInt(record.Left())) + "," + std::to_string(RoundToInt(-record.Base()));
    }
    return placed;
  }
  // Through the set's anchor store; a plain context subtable goes out as
  // the chained one of its rules.
  std::vector<uint8_t> Written(TAbstractFeatureSetLookup& aLookup, TAbstractFeatureSetLookupSub& aSub) {
    auto* plain = dynamic_cast<TAbstractContextLookupSub*>(&aSub);
    if (plain == nullptr) return testing::WriteAnchorSubTable(aSub);
    TGPOSChainedContextLookupSub chained(&Set(), &aLookup);
    chained.AssignTL14(*plain);
    chained.ResolveReferences(nullptr);
    return testing::WriteAnchorSubTable(chained);
  }
  // Every lookup's subtables, the feature of aFeature's lookups, the mark
  // glyphs (no advance, GDEF class 3) and the inputs written for the oracle;
  // its answer lines.
  std::vector<std::string> Oracle(const std::vector<std::vector<int32_t>>& aInputs, const std::string& aTable,
                                  const std::string& aFeature, const std::vector<int32_t>& aMarks = {}) {
    testing::TempDir folder;
    Set().Lookups().RebuildIds();
    Set().GlyphClasses().RebuildIds();
    for (int32_t i = 0; i < Set().Lookups().Count(); ++i) {
      TAbstractFeatureSetLookup& lookup = *Set().Lookups().Items(i);
      // Preparing can split a subtable whose rules overlap, so it must precede the loop that reads
      // the subtable count. It changes the lookups themselves, and our shaping later uses them in
      // that state.
      lookup.PrepareForFontSave();
      lookup.PrepareForSave();
      // The same kind of lookup has different numbers in the two tables: chained context is type 6
      // in GSUB and 8 in GPOS.
      const int32_t type = aTable == "GPOS" ? GPOSLookupTypeNumber(lookup.GetLookupType())
                                            : GSUBLookupTypeNumber(lookup.GetLookupType());
      for (int32_t part = 0; part < lookup.SubTables().Count(); ++part) {
        char name[40];
        // The name carries lookup index, subtable index and type. Lookup 3's first subtable starts
        // with 00003_000, and the zero padding makes sorting by name give lookup and subtable
        // order.
        std::snprintf(name, sizeof name, "%05d_%03d.%d.bin", i, part, type);
        WriteFileBytes(folder.path() / name, Written(lookup, *lookup.SubTables()[part]));
      }
    }
    std::ofstream(folder.path() / "feature.txt") << aFeature << "\n";
    {
      // The block closes the stream, and so flushes the file, before Python reads it; the inputs
      // below are written the same way.
      std::ofstream marks(folder.path() / "marks.txt");
      for (int32_t id : aMarks) marks << id << '\n';
    }
    {
      std::ofstream out(folder.path() / "inputs.txt");
      for (const auto& ids : aInputs) {
        for (int32_t id : ids) out << id << ' ';
        out << '\n';
      }
    }
    std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/context_shaping_oracle.py");
    std::stringstream source;
    source << in.rdbuf();
    const std::string script = "import sys\nsys.argv = ['oracle', '" + folder.path().string() + "', '" +
                               std::to_string(kGlyphs) + "', '" + aTable + "']\n" + source.str();
    std::string output;
    // Not fatal, since this function returns a value. Whatever lines came out are still compared,
    // and the caller's count of cases shows those that are absent.
    if (testing::RunPython(script, output) != 0) ADD_FAILURE() << "fontTools or hb-shape failed:\n" << output;
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }
  // Every sequence of two and three glyphs of aAlphabet.
  static std::vector<std::vector<int32_t>> Sequences(const std::vector<int32_t>& aAlphabet) {
    // An alphabet of n glyphs gives n * n * n + n * n inputs: 576 for 8 glyphs, 810 for 9. Three
    // glyphs are enough for one backtrack glyph and two input glyphs, or two input glyphs and one
    // lookahead glyph.
    std::vector<std::vector<int32_t>> inputs;
    for (int32_t a : aAlphabet) {
      for (int32_t b : aAlphabet) {
        for (int32_t c : aAlphabet) inputs.push_back({a, b, c});
        inputs.push_back({a, b});
      }
    }
    return inputs;
  }

  testing::TSubstTestFont fFont{kGlyphs};
  std::vector<TAbstractFeatureSetLookup*> fFeature;
};

TEST_F(ContextHarfBuzz, OurShapingOfTheWrittenRulesIsHarfBuzzsOnEveryInput) {
  // Comes first because the shaping helpers dereference the default master.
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
  // The second record calls the lookup on 8, which it doesn't cover, so 2 8 becomes 12 8: a record
  // without effect must not undo the one before it.
  Rule(glyphs, {}, {S(2), S(8)}, {}, &single, 0)->SubstTables().Add(&single, 1);
  // Format 2 with class 0 in the backtrack; its exclusions keep 6 out of class 0.
  TAbstractChainedContextLookupSub& classes = Context();
  Rule(classes, {}, {C({1, 2, 3})}, {C({8, 9})}, &single);
  // Class 0 still needs a glyph in front, so 4 5 at the start of the run stays as it is.
  Rule(classes, {Class0()}, {S(4), S(5)}, {}, &ligature);
  // Without this, 6 would belong to class 0. So 7 4 5 becomes 7 20, but 6 4 5 keeps its glyphs.
  classes.BackTrackExcl().AddRef(C({6, 10}));
  // Format 3: one rule of classes.
  TAbstractChainedContextLookupSub& coverages = Context();
  Rule(coverages, {C({6, 7})}, {C({1, 2})}, {S(8)}, &single);
  // Reverse chaining: 1 -> 30 before 2 or 12.
  auto& reverse = Lookup<TGSUBRevChainingContextLookup>(u"TGSUBRevChainingContextLookup");
  // 12 stands beside 2 because the earlier lookups may already have replaced it. In 1 2 8 the
  // first context lookup turns 2 into 12, and this one then finds 1 before 12 and gives 30 12 8.
  reverse.SubTable(0)->Rule().LookAhead().AddRef(C({2, 12}));
  reverse.SubTable(0)->Rule().SubstTables().Add(&alternate, -1);
  // Created through Lookup and not Context, so it has to be added to the feature by hand, and
  // last, to match number 6 in the oracle's feature string.
  fFeature.push_back(&reverse);

  EXPECT_EQ(glyphs.ChooseFormat(), 1);
  EXPECT_EQ(classes.ChooseFormat(), 2);
  EXPECT_EQ(coverages.ChooseFormat(), 3);

  const std::vector<std::vector<int32_t>> inputs = Sequences({1, 2, 4, 5, 6, 7, 8, 12});
  // Numbers 0 to 2 are the single, ligature and alternate lookups. They are written too but left
  // out of the feature, so HarfBuzz applies them only through the rules.
  const std::vector<std::string> output = Oracle(inputs, "GSUB", "3 4 5 6");
  int32_t cases = 0, changed = 0;
  for (const std::string& line : output) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "OTS") {
      ADD_FAILURE() << "ots-sanitize refuses the font: " << line;
      continue;
    }
    // A result line reads "R", the input ids, "=", the shaped ids. The input is taken from the
    // line itself, so the order of the answers doesn't matter.
    ASSERT_EQ(word, "R") << line;
    std::vector<int32_t> input, expected;
    while (fields >> word && word != "=") input.push_back(std::stoi(word));
    while (fields >> word) expected.push_back(std::stoi(word));
    EXPECT_EQ(Ours(input), expected) << line;
    ++cases;
    if (expected != input) ++changed;
  }
  EXPECT_EQ(cases, int32_t(inputs.size()));
  // Two shapers that both do nothing would agree on every line; at least 73 of the 576 inputs must
  // change.
  EXPECT_GT(changed, cases / 8);
}

TEST_F(ContextHarfBuzz, AdjustmentsCalledByPositioningRulesPlaceGlyphsAsHarfBuzzDoes) {
  fFont.font.ForceDefaultInstance();
  TFontMaster& master = *fFont.font.FontMasters().DefaultMaster();
  // One advance for all glyphs makes unadjusted pen positions easy to predict: 0, 500, 1000.
  for (int32_t i = 0; i < kGlyphs; ++i) fFont.Glyph(i)->Layers()->ForceMaster(master, false).Metrics().InitAW(500);
  auto& single = Lookup<TGPOSSingleLookup>(u"TGPOSSingleLookup");
  // glyph: x placement, y placement, x advance
  for (const auto& [glyph, x, y, advance] :
       std::vector<std::array<int16_t, 4>>{{1, 0, 0, 30}, {2, 15, 40, 0}, {3, -20, 0, -45}}) {
    auto item = std::make_unique<TGPOSSingleItem>(&Set(), S(glyph));
    TOTGPOSValue& value = item->Layers().AddMaster(master).Value();
    value.SetXPlacement(x);
    value.SetYPlacement(y);
    value.SetXAdvance(advance);
    single.SubTable(0)->Items().Add(std::move(item));
  }
  auto& pair = Lookup<TGPOSPairLookup>(u"TGPOSPairLookup");
  // first, second: the first's x advance, the second's x placement
  for (const auto& [first, second, advance, x] :
       std::vector<std::array<int16_t, 4>>{{4, 5, -60, 7}, {5, 1, -25, 0}, {2, 4, 35, -10}}) {
    auto item = std::make_unique<TGPOSPair>(&Set(), S(first), S(second));
    item->LayersFirst().AddMaster(master).Value().SetXAdvance(advance);
    item->LayersSecond().AddMaster(master).Value().SetXPlacement(x);
    pair.SubTable(0)->Items().Add(std::move(item));
  }

  // The mark 9 on 1 and 4 at their "top" anchors.
  fFont.Glyph(kMark)->DefaultMetrics()->InitAW(0);
  fFont.Glyph(kMark)->SetOTType(gotMark);
  auto& mark = Lookup<TGPOSMarkToXXXLookup>(u"TGPOSMarkToXXXLookup");
  auto& marks = dynamic_cast<TGPOSMarkToXXXLookupSub&>(*mark.SubTables()[0]);
  TAnchorClass* top = Set().AnchorClasses().CreateClass(u"top");
  marks.Bases().AddRef(C({1, 4}));
  marks.Marks().AddRef(S(kMark));
  marks.Pairs().ForceAnchor(S(kMark), top);
  // Attachment puts the mark's anchor on the base's: on 1 the mark is offset by 250 - 90 = 160 and
  // 500 - 450 = 50, on 4 by 220 and 70.
  for (const auto& [glyph, isMark, x, y] :
       std::vector<std::array<int16_t, 4>>{{1, 0, 250, 500}, {4, 0, 310, 520}, {kMark, 1, 90, 450}}) {
    TOTGPOSAnchor& anchor = Set().Anchors().ForceAnchor(*fFont.Glyph(glyph), top, isMark != 0, 0, nullptr);
    anchor.SetXCoord(x);
    anchor.SetYCoord(y);
  }

  // Format 1: a single adjustment after 6, a pair before 7, two singles in one rule, a mark on 4.
  auto& glyphs = PositioningContext<TAbstractChainedContextLookupSub>(u"TGPOSChainedContextLookup");
  Rule(glyphs, {S(6)}, {S(1)}, {}, &single);
  // For 4 5 7 the pair narrows 4 to 440 and shifts 5 by 7, so 5 stands at 447 and 7 at 940.
  Rule(glyphs, {}, {S(4), S(5)}, {S(7)}, &pair);
  Rule(glyphs, {}, {S(2), S(3)}, {}, &single, 0)->SubstTables().Add(&single, 1);
  // The record names position 1, the mark, because a mark lookup acts at the mark and finds its
  // base by looking back.
  Rule(glyphs, {}, {S(4), S(kMark)}, {S(5)}, &mark, 1);
  // Format 2 with class 0 in the backtrack, 6 excluded from it.
  auto& classes = PositioningContext<TAbstractChainedContextLookupSub>(u"TGPOSChainedContextLookup");
  Rule(classes, {}, {C({1, 2, 3})}, {C({7, 8})}, &single);
  // In 7 5 1 the pair takes 25 from 5, so 1 stands at 975 and not 1000; after the excluded 6
  // nothing moves.
  Rule(classes, {Class0()}, {S(5), S(1)}, {}, &pair);
  classes.BackTrackExcl().AddRef(C({6, 10}));
  // Format 3: a pair of classes after 6 or 7.
  auto& coverages = PositioningContext<TAbstractChainedContextLookupSub>(u"TGPOSChainedContextLookup");
  // The classes also match 2 5 and 4 4, for which no pair exists, so a rule that matches but
  // adjusts nothing is covered too.
  Rule(coverages, {C({6, 7})}, {C({2, 4}), C({4, 5})}, {}, &pair);
  // A plain context rule: a single on its first glyph, a pair from its
  // second; another rule the mark on 1.
  auto& plain = PositioningContext<TAbstractContextLookupSub>(u"TGPOSContextLookup");
  // Both records act on 3 4 5: the single puts 3 at -20 and cuts its advance to 455, where 4 then
  // stands; the pair cuts 4 to 440 and shifts 5 by 7, to 902.
  Rule(plain, {}, {S(3), S(4), S(5)}, {}, &single, 0)->SubstTables().Add(&pair, 1);
  Rule(plain, {}, {S(1), S(kMark)}, {}, &mark, 1);

  EXPECT_EQ(glyphs.ChooseFormat(), 1);
  EXPECT_EQ(classes.ChooseFormat(), 2);
  EXPECT_EQ(coverages.ChooseFormat(), 3);

  const std::vector<std::vector<int32_t>> inputs = Sequences({1, 2, 3, 4, 5, 6, 7, 8, kMark});
  const std::vector<std::string> output = Oracle(inputs, "GPOS", "3 4 5 6", {kMark});
  int32_t cases = 0, moved = 0;
  for (const std::string& line : output) {
    if (line.rfind("OTS", 0) == 0) {
      ADD_FAILURE() << "ots-sanitize refuses the font: " << line;
      continue;
    }
    ASSERT_EQ(line.rfind("P ", 0), 0u) << line;
    const size_t equals = line.find(" = ");
    ASSERT_NE(equals, std::string::npos) << line;
    std::vector<int32_t> input;
    std::istringstream ids(line.substr(2, equals - 2));
    std::string unmoved;
    for (int32_t id; ids >> id;) {
      // Builds the text of a line in which each glyph advances 500 and nothing is adjusted, such
      // as "4,0,0 5,500,0". The size is read before the id is added, so it equals the glyph's
      // index.
      unmoved +=
          (input.empty() ? "" : " ") + std::to_string(id) + "," + std::to_string(500 * int32_t(input.size())) + ",0";
      input.push_back(id);
    }
    const std::string expected = line.substr(equals + 3);
    // Compared as text, so spacing and field order in OursPlaced must stay exactly as the oracle
    // prints them.
    EXPECT_EQ(OursPlaced(input), expected) << line;
    ++cases;
    if (expected != unmoved) ++moved;
  }
  EXPECT_EQ(cases, int32_t(inputs.size()));
  EXPECT_GT(moved, cases / 8);
}

}  // namespace
}  // namespace glyphtide
