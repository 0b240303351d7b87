// Extension lookups unwrapped while a LookupList is read (and refused when
// they wrap themselves), unknown lookup types, and reverse chaining single
// substitution: reading into a rule and a single substitution, the export
// preparation, writing and shaping from the last glyph to the first.
#include <gtest/gtest.h>

#include "fontdata/warning_collector.h"
#include "layout/lookups/extension_lookup.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_rev_chaining_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/lookups/tests/gsub_test_font.h"
#include "layout/lookups/tests/lookup_list_reader.h"
#include "layout/model/feature_set_optimizer.h"
#include "layout/model/glyph_class_list.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/otlf_debug.h"
#include "layout/shaping/tests/shaping_test_font.h"
#include "layout/shaping/tests/shaping_trace_context.h"

namespace glyphtide {
namespace {

using testing::Describe;
using testing::TSubstTestFont;
using Bytes = std::vector<uint8_t>;

// Font data is big-endian, so the high byte goes first. Bits above the lower 16 are dropped, so
// 0x12345 is written as 23 45.
void Put16(Bytes& aBytes, uint32_t aValue) {
  aBytes.push_back(uint8_t(aValue >> 8));
  aBytes.push_back(uint8_t(aValue));
}
void Put32(Bytes& aBytes, uint32_t aValue) {
  Put16(aBytes, aValue >> 16);
  Put16(aBytes, aValue & 0xFFFF);
}

// LigatureSubst format 1: aFirst aSecond -> aLigature.
Bytes Ligature(uint16_t aFirst, uint16_t aSecond, uint16_t aLigature) {
  Bytes b;
  // The offsets 8 and 14 count from the start of the subtable, to the coverage table and the
  // ligature set. The 4 counts from the start of that set, so the ligature begins at byte 18. Its
  // component count of 2 includes the first glyph, which only the coverage names.
  for (uint32_t v : {1u, 8u, 1u, 14u, 1u, 1u, uint32_t(aFirst), 1u, 4u, uint32_t(aLigature), 2u, uint32_t(aSecond)})
    Put16(b, v);
  return b;
}

// ExtensionSubstFormat1 of aType with the wrapped bytes aPadding bytes behind the header.
Bytes Extension(uint16_t aType, const Bytes& aWrapped, uint32_t aPadding = 0) {
  Bytes b;
  Put16(b, 1);
  Put16(b, aType);
  // The offset counts from the start of the extension subtable, whose header takes 2 + 2 + 4 = 8
  // bytes. A padding of 6 therefore gives offset 14 and shows that the reader follows the offset
  // instead of assuming the data comes right after the header.
  Put32(b, 8 + aPadding);
  b.insert(b.end(), aPadding, 0);
  b.insert(b.end(), aWrapped.begin(), aWrapped.end());
  return b;
}

// A LookupList of lookups (type, flags, subtables).
struct TLookupSpec {
  uint16_t Type;
  uint16_t Flags;
  std::vector<Bytes> SubTables;
};
// Each lookup table is built completely first, because the offsets at the head of the list depend
// on the sizes of the tables before them. Offsets are 16 bits wide, so the whole list has to stay
// small.
Bytes LookupList(const std::vector<TLookupSpec>& aLookups) {
  Bytes list;
  Put16(list, uint32_t(aLookups.size()));
  std::vector<Bytes> tables;
  for (const TLookupSpec& spec : aLookups) {
    Bytes table;
    Put16(table, spec.Type);
    Put16(table, spec.Flags);
    Put16(table, uint32_t(spec.SubTables.size()));
    // Subtable offsets count from the start of their lookup table: 6 bytes of type, flags and
    // count, then 2 bytes for each subtable. With three subtables the first one starts at 12.
    uint32_t offset = 6 + 2 * uint32_t(spec.SubTables.size());
    for (const Bytes& sub : spec.SubTables) {
      Put16(table, offset);
      offset += uint32_t(sub.size());
    }
    for (const Bytes& sub : spec.SubTables) table.insert(table.end(), sub.begin(), sub.end());
    tables.push_back(table);
  }
  // These offsets count from the start of the list. With two lookups the first table starts at 6,
  // and if it takes 32 bytes the second starts at 38.
  uint32_t offset = 2 + 2 * uint32_t(aLookups.size());
  for (const Bytes& table : tables) {
    Put16(list, offset);
    offset += uint32_t(table.size());
  }
  for (const Bytes& table : tables) list.insert(list.end(), table.begin(), table.end());
  return list;
}

class ExtensionLookups : public ::testing::Test {
 protected:
  // The warnings are kept in one place for the whole program, so those of an earlier test would
  // otherwise still be found by Warned.
  void SetUp() override { TWarningCollector::Clear(); }
  std::vector<TAbstractFeatureSetLookup*> Read(const std::vector<TLookupSpec>& aLookups, bool aGPOS = false) {
    return testing::ReadLookupList(fFont.Set(), LookupList(aLookups), 0, aGPOS);
  }
  // A part of the message is enough, so the tests need not repeat the whole text of a warning.
  bool Warned(TTextView aText) const {
    for (const TText& warning : TWarningCollector::Warnings())
      if (warning.find(aText) != TText::npos) return true;
    return false;
  }
  TSubstTestFont fFont{30};
};

TEST_F(ExtensionLookups, ThreeWrappedLigatureSubtablesBecomeOneLigatureLookupInPlace) {
  // The second lookup has type 7, which is the extension type in GSUB, and each of its subtables
  // wraps a ligature subtable of type 4. The middle one has 6 bytes of padding between header and
  // data.
  const auto lookups = Read({{4, 0, {Ligature(1, 2, 3)}},
                             {7, kLookupIgnoreMarks, {Extension(4, Ligature(4, 5, 6)), Extension(4, Ligature(7, 8, 9), 6),
                                                      Extension(4, Ligature(10, 11, 12))}}});
  ASSERT_EQ(lookups.size(), 2u);
  auto* ligature = dynamic_cast<TGSUBLigatureLookup*>(lookups[1]);
  ASSERT_NE(ligature, nullptr);
  // The unwrapped lookup has to keep index 1, because features and context rules in a font refer
  // to lookups by index. It also takes over the flags of the extension lookup.
  EXPECT_EQ(fFont.Set().Lookups().Items(1), ligature);
  EXPECT_EQ(ligature->Flags(), kLookupIgnoreMarks);
  ASSERT_EQ(ligature->SubTables().Count(), 3);
  EXPECT_EQ(testing::DescribeItems(*ligature->SubTable(0)), (std::vector<std::string>{"[4] [5] > [6]"}));
  EXPECT_EQ(testing::DescribeItems(*ligature->SubTable(1)), (std::vector<std::string>{"[7] [8] > [9]"}));
  EXPECT_EQ(testing::DescribeItems(*ligature->SubTable(2)), (std::vector<std::string>{"[10] [11] > [12]"}));
}

TEST_F(ExtensionLookups, UnknownTypesStayOnlyWhenWrapped) {
  // Type 9 is the extension type in GPOS. The bare lookup of type 10 is left out, while the one
  // wrapped in an extension stays as an unknown lookup without subtables, so one of the two
  // remains.
  const auto gpos = Read({{10, 0, {Bytes{0, 1}}}, {9, 0, {Extension(10, Bytes{0, 1, 0, 0})}}}, true);
  ASSERT_EQ(gpos.size(), 1u);
  EXPECT_TRUE(gpos[0]->IsUnknown());
  EXPECT_TRUE(gpos[0]->IsGPOS());
  EXPECT_TRUE(gpos[0]->SubTables().Empty());
}

TEST_F(ExtensionLookups, BadExtensionSubtablesAreDroppedWithWarnings) {
  struct TCase {
    const char* Name;
    std::vector<Bytes> SubTables;
    const char16_t* Warning;
    int32_t Kept;
  };
  // Each case pairs one bad subtable with this good one, so a kept count of 1 means that only the
  // bad one was dropped and the lookup itself survived.
  const Bytes good = Extension(4, Ligature(1, 2, 3));
  // In the first case the bad subtable comes first, so the good one behind it must still be read.
  // The offset 0x1000 is 4096 and points far past a table of a few bytes, and the offset 2 points
  // inside the 8-byte header. The last case wraps a ligature subtable of format 9.
  const std::vector<TCase> cases = {
      {"an extension in an extension", {Extension(7, Extension(4, Ligature(1, 2, 3))), good},
       u"wraps another extension subtable", 1},
      {"another type than the first", {good, Extension(1, Bytes{0, 2, 0, 6, 0, 0, 0, 1, 0, 0})},
       u"a subtable of type 1 in a lookup of type 4 is skipped", 1},
      {"an offset past the table", {good, Bytes{0, 1, 0, 4, 0, 0, 0x10, 0}}, u"lies past", 1},
      {"an offset into the header", {good, Bytes{0, 1, 0, 4, 0, 0, 0, 2, 0, 0}}, u"into the extension header", 1},
      {"a failing wrapped subtable", {good, Extension(4, Bytes{0, 9, 0, 0})}, u"Failed to load subtable!", 1},
  };
  for (const TCase& test : cases) {
    // Warnings and lookups are both cleared, so a case cannot pass on the warning of the one
    // before it, nor add to its lookups.
    TWarningCollector::Clear();
    fFont.Set().Lookups().Clear();
    const auto lookups = Read({{7, 0, test.SubTables}});
    ASSERT_EQ(lookups.size(), 1u) << test.Name;
    EXPECT_EQ(lookups[0]->SubTables().Count(), test.Kept) << test.Name;
    EXPECT_TRUE(Warned(test.Warning)) << test.Name;
  }
}

class ReverseChaining : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLookupClasses();
    TWarningCollector::Clear();
  }
  // The bytes of a subtable: coverage, backtrack and lookahead coverages, substitutes.
  using Glyphs = std::vector<uint16_t>;
  // The fixed part and the coverage tables grow side by side in head and tables and are joined at
  // the end. Coverage glyphs are written in the order given, so the caller has to pass them in
  // ascending order, as the font format asks.
  static Bytes SubTableBytes(const Glyphs& aCoverage, const std::vector<Glyphs>& aBack,
                             const std::vector<Glyphs>& aAhead, const Glyphs& aSubstitutes) {
    Bytes head, tables;
    // The size of the head is needed before the first coverage offset can be written. For coverage
    // {3, 4}, one backtrack, one lookahead and two substitutes it is 9 values or 18 bytes, which
    // puts the coverages at 18, 26 and 32.
    const uint32_t headSize =
        2 * uint32_t(2 + 1 + aBack.size() + 1 + aAhead.size() + 1 + aSubstitutes.size());
    // Appends one coverage table of format 1 and returns where it starts, counted from the
    // beginning of the subtable.
    const auto coverage = [&](const Glyphs& aGlyphs) {
      const uint32_t at = headSize + uint32_t(tables.size());
      Put16(tables, 1);
      Put16(tables, uint32_t(aGlyphs.size()));
      for (uint16_t g : aGlyphs) Put16(tables, g);
      return at;
    };
    Put16(head, 1);
    Put16(head, coverage(aCoverage));
    // Backtrack and lookahead have the same layout, a count followed by coverage offsets, and the
    // format wants the backtrack first.
    for (const std::vector<Glyphs>* list : {&aBack, &aAhead}) {
      Put16(head, uint32_t(list->size()));
      for (const Glyphs& glyphs : *list) Put16(head, coverage(glyphs));
    }
    Put16(head, uint32_t(aSubstitutes.size()));
    for (uint16_t g : aSubstitutes) Put16(head, g);
    head.insert(head.end(), tables.begin(), tables.end());
    return head;
  }
  TSubstTestFont fFont{30};
};

TEST_F(ReverseChaining, AReadSubtableMakesOneSingleLookupAndWritesTheSameTables) {
  auto& lookup = fFont.AddLookup<TGSUBRevChainingContextLookup>(u"TGSUBRevChainingContextLookup");
  auto& sub = *lookup.SubTable(0);
  testing::ReadSubTable(sub, SubTableBytes({3, 4}, {{1}}, {{5, 6}}, {13, 14}));
  // Reading a subtable sets its substitutions aside as a single lookup, and this call moves that
  // lookup into the list. Without it the list would hold only the reverse chaining lookup and
  // Items(1) would not exist.
  fFont.Set().MoveRevToActualLookups();
  ASSERT_EQ(fFont.Set().Lookups().Count(), 2);
  auto* single = dynamic_cast<TGSUBSingleLookup*>(fFont.Set().Lookups().Items(1));
  ASSERT_NE(single, nullptr);
  // The substitutes run parallel to the coverage: the first covered glyph, 3, becomes 13, and the
  // second, 4, becomes 14.
  EXPECT_EQ(testing::DescribeItems(*single->SubTable(0)), (std::vector<std::string>{"[3] > [13]", "[4] > [14]"}));
  EXPECT_EQ(Describe(sub.Rule().BackTrack()), "[1]");
  // A coverage of one glyph uses the class the font already has for that glyph, so the pointers
  // are equal and not only the contents.
  EXPECT_EQ(sub.Rule().BackTrack().First(), fFont.Single(1));
  EXPECT_EQ(Describe(sub.Rule().LookAhead()), "[5 6]");
  EXPECT_EQ(sub.Rule().SubstTables().First()->Table(), single);
  // The record made by the reader has -1 in place of a position in the input.
  EXPECT_EQ(sub.Rule().SubstTables().First()->Sequence(), -1);

  // Written before and after the export preparation: the same subtable.
  const Bytes unprepared = testing::WriteSubTable(sub);
  // Saving to the internal stream prepares the subtable for export: the glyph pairs are taken out
  // of the single lookup and the records are emptied. GetEmpty must still return false then, or
  // the subtable would look as if it had nothing to write.
  lookup.SaveToInternalStream();
  EXPECT_TRUE(sub.PreparedForExport());
  EXPECT_TRUE(sub.Rule().SubstTables().Empty());
  EXPECT_FALSE(sub.GetEmpty());
  const Bytes prepared = testing::WriteSubTable(sub);
  EXPECT_EQ(prepared, unprepared);
  // The written bytes are read into a second subtable, which creates another single lookup. After
  // the move that lookup is the last in the list, which is why Last is used below.
  TGSUBRevChainingContextLookupSub again(&fFont.Set(), &lookup);
  testing::ReadSubTable(again, prepared);
  EXPECT_EQ(Describe(again.Rule().LookAhead()), "[5 6]");
  fFont.Set().MoveRevToActualLookups();
  auto* reread = dynamic_cast<TGSUBSingleLookup*>(fFont.Set().Lookups().Last());
  EXPECT_EQ(testing::DescribeItems(*reread->SubTable(0)), (std::vector<std::string>{"[3] > [13]", "[4] > [14]"}));
}

TEST_F(ReverseChaining, APreparedSubtableWithoutContextIsKept) {
  auto& lookup = fFont.AddLookup<TGSUBRevChainingContextLookup>(u"TGSUBRevChainingContextLookup");
  // With no backtrack, no lookahead and, after preparation, no records, the one pair 7 > 2 in the
  // flat list is all that shows the subtable is in use.
  const Bytes bytes = SubTableBytes({7}, {}, {}, {2});
  testing::ReadSubTable(*lookup.SubTable(0), bytes);
  lookup.SaveToInternalStream();
  EXPECT_FALSE(lookup.SubTable(0)->GetEmpty());
  EXPECT_EQ(lookup.SubTable(0)->FlatList().size(), 1u);
}

TEST_F(ReverseChaining, BadSubtablesFail) {
  auto& lookup = fFont.AddLookup<TGSUBRevChainingContextLookup>(u"TGSUBRevChainingContextLookup");
  struct TCase {
    const char* Name;
    Bytes Data;
    const char16_t* Message;
  };
  // In the second case two covered glyphs face one substitute. In the third, a backtrack count of
  // 0xFFFF would need 131070 bytes of offsets in a table of 14 bytes, so the count has to be
  // checked against the data before it is used.
  const std::vector<TCase> cases = {
      {"format 2", {0, 2, 0, 0}, u"Unsupported ReverseChainSingleSubstFormat"},
      {"counts differ", SubTableBytes({3, 4}, {{1}}, {{5}}, {13}),
       u"ReverseChainingContext: Coverage(2) and substition(1) counts do not match!"},
      {"backtrack count 0xFFFF", {0, 1, 0, 10, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 0, 0}, u"do not fit"},
  };
  for (const TCase& test : cases) {
    // Each case reads into a new subtable, so nothing left by a failed read can affect the next
    // one.
    TGSUBRevChainingContextLookupSub sub(&fFont.Set(), &lookup);
    try {
      testing::ReadSubTable(sub, test.Data);
      ADD_FAILURE() << test.Name;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(test.Message), TText::npos) << test.Name << ": " << ToUtf8(e.Message());
    }
  }
}

TEST_F(ReverseChaining, ARecordOfAnotherKindIsDroppedWithAWarningOnExport) {
  auto& lookup = fFont.AddLookup<TGSUBRevChainingContextLookup>(u"TGSUBRevChainingContextLookup");
  auto& ligature = fFont.AddLookup<TGSUBLigatureLookup>(u"TGSUBLigatureLookup");
  auto& single = fFont.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
  fFont.AddItem(*single.SubTable(0), {fFont.Single(3)}, {fFont.Single(4)});
  auto& sub = *lookup.SubTable(0);
  sub.Rule().LookAhead().AddRef(fFont.Single(5));
  // The ligature record comes first, so the test also shows that the export goes on to the next
  // record after dropping one.
  sub.Rule().SubstTables().Add(&ligature, 0);
  sub.Rule().SubstTables().Add(&single, 0);
  fFont.Set().PrepareBeforeSplit();
  // The one entry is the pair 3 > 4 of the single lookup; the ligature lookup adds nothing but the
  // warning.
  EXPECT_EQ(sub.FlatList().size(), 1u);
  EXPECT_FALSE(TWarningCollector::Warnings().empty());
}

class ReverseChainingApply : public ::testing::Test {
 protected:
  void SetUp() override { RegisterLookupClasses(); }
  // The font is shared by the tests, so the lookups under test are members of the fixture and are
  // not added to the lookup list of the font.
  TOpenTypeFeatureSet& Set() { return testing::StandardFont().Font().FeatureSet(); }
  TGlyphContainer* G(const char16_t* aName) { return testing::StandardFont().Glyph(aName); }
  TGlyphClass* S(const char16_t* aName) { return Set().GlyphClasses().ForceByGlyph(G(aName)); }
  // Each call clears the run and builds a new segment, so a reference from an earlier call must
  // not be used afterwards. The context is opened last, when the segment already has its glyphs.
  TGlyphRunSegment& Glyphs(std::initializer_list<const char16_t*> aNames) {
    fRun->ClearAndInit(false);
    TGlyphRunSegment& segment = fRun->AddSegment(TOpenTypeScriptTag(OTSignature("latn")), bcLeftToRight,
                                                 testing::StandardFont().Layer());
    for (const char16_t* name : aNames)
      segment.AddGlyphPositioning(std::make_unique<TGlyphPositioning>(
          &segment, G(name), testing::StandardFont().Layer(), nullptr, G(name)->FirstCodePoint()));
    fContext.Open(segment);
    return segment;
  }
  int32_t Traced(TTextView aText) const {
    int32_t count = 0;
    // The lambda calls itself to go down the tree, which needs a std::function with a known type
    // that it can capture by reference. Only action nodes have children; other nodes are counted
    // and left.
    std::function<void(const TOTLFDebugBase&)> visit = [&](const TOTLFDebugBase& aNode) {
      if (aNode.DisplayName().find(aText) != TText::npos) ++count;
      if (const auto* actions = dynamic_cast<const TOTLFDebugActions*>(&aNode))
        for (int32_t i = 0; i < actions->Count(); ++i) visit(actions->Child(i));
    };
    visit(fRun->DebugRoot());
    return count;
  }

  TGSUBRevChainingContextLookup fLookup{&Set()};
  TGSUBSingleLookup fSingle{&Set()};
  TGSUBLigatureLookup fLigature{&Set()};
  std::unique_ptr<TGlyphRun> fRun = testing::StandardFont().NewRun();
  // Declared after fRun, so it is destroyed first and does not outlive the segment it was opened
  // on.
  testing::TTraceContext fContext{&testing::StandardFont().Font().FeatureSet(), "rclt"};
};

TEST_F(ReverseChainingApply, TheRuleSubstitutesWhenItsContextMatchesAndSkipsOtherLookupKinds) {
  auto& single = *dynamic_cast<TGSUBSingleLookupSub*>(fSingle.AddSubTable());
  auto item = std::make_unique<TGSUBSimpleItem>(&Set());
  item->Input().AddRef(S(u"a"));
  item->Output().AddRef(S(u"A"));
  single.Items().Add(std::move(item));
  fLigature.SetName(u"liga");
  fLigature.AddSubTable();
  auto& sub = *dynamic_cast<TGSUBRevChainingContextLookupSub*>(fLookup.AddSubTable());
  sub.Rule().BackTrack().AddRef(S(u"b"));
  sub.Rule().LookAhead().AddRef(S(u"c"));
  // The ligature lookup comes before the single one, so a substitution at index 1 also proves that
  // an unsupported lookup is passed over and does not end the rule.
  sub.Rule().SubstTables().Add(&fLigature, -1);
  sub.Rule().SubstTables().Add(&fSingle, -1);
  // Both glyphs a are possible inputs, but only the one at index 1 has b before it and c after it.
  // The one at index 3 stands between c and d.
  TGlyphRunSegment& run = Glyphs({u"b", u"a", u"c", u"a", u"d"});
  EXPECT_EQ(fLookup.GetRunMode(), 1);
  EXPECT_FALSE(sub.ApplyToRun(run, 4, 0));  // lookahead past the last glyph
  EXPECT_FALSE(sub.ApplyToRun(run, 3, 0));  // lookahead d
  // The positions are tried from high to low, as reverse chaining goes through a run. The glyph is
  // replaced in place, so the run keeps its length and the other indices stay valid.
  EXPECT_TRUE(sub.ApplyToRun(run, 1, 0));
  EXPECT_EQ(run.Record(1).Glyph(), G(u"A"));
  EXPECT_EQ(run.Record(3).Glyph(), G(u"a"));
  EXPECT_GE(Traced(u"Invalid substitution table liga as only single substitution tables are supported here"), 1);
  // Of the four calls only the one at index 1 matches, so its trace line appears exactly once.
  EXPECT_EQ(Traced(u"Match index 1 : BackTrack: b Input: a LookAhead: c"), 1);
  EXPECT_FALSE(sub.ApplyToRun(run, 0, 0));  // backtrack before the first glyph
}

}  // namespace
}  // namespace glyphtide
