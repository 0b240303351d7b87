/*
 * Checks the table kinds that the optimizer can store: substitution sets, context rules, anchors,
 * mark, base and ligature arrays, and ligature carets. The doubles below supply the source data
 * from plain maps and vectors. A store call returns a placeholder that the test writes at the
 * position it passed in; ProcessAll then appends the stored tables and replaces the placeholders
 * with offsets. Node counts taken before that step show which tables were shared, and the final
 * bytes show where tables were placed, including those that overlap the end of another.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "container/glyph_container.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "layout/model/anchor_class.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/tables/table_optimizer.h"
#include "layout/tables/table_optimizer_kinds.h"
#include "layout/tables/table_optimizer_sources.h"
#include "layout/tables/tests/layout_writer_fixtures.h"

namespace glyphtide {
namespace {

using testing::TLayoutTestFont;
using TAnchors = std::vector<std::optional<std::pair<int16_t, int16_t>>>;

std::vector<uint32_t> KindWordsOf(const TMemoryStream& aStream) { return testing::WordsOf(aStream.Bytes()); }

// Negative coordinates are compared as their 16-bit two's complement, so -6 becomes 65530.
uint32_t W(int32_t aValue) { return static_cast<uint16_t>(aValue); }

// The two objects are static, so an index gives the same address on each call. The doubles compare
// anchor classes by address; aIndex has to be 0 or 1.
const TAnchorClass* AnchorClass(int aIndex) {
  static TAnchorClass classes[2];
  return &classes[aIndex];
}

// An anchor set held in a vector, where nullopt marks a component without an anchor. Variations
// are set separately in fVariations after construction, and fCalls logs the requests for them.
class TTestAnchorSet : public IAnchorSetSource {
 public:
  explicit TTestAnchorSet(TAnchors aAnchors, bool aLayer = true) : fAnchors(std::move(aAnchors)), fLayer(aLayer) {}
  bool HasDefaultLayer() const override { return fLayer; }
  int32_t DefaultAnchorCount() const override { return static_cast<int32_t>(fAnchors.size()); }
  bool DefaultAnchor(int32_t aIndex, int16_t& aX, int16_t& aY) const override {
    // For an index out of range or an empty entry the coordinates are left untouched.
    if (aIndex < 0 || aIndex >= DefaultAnchorCount() || !fAnchors[aIndex]) return false;
    std::tie(aX, aY) = *fAnchors[aIndex];
    return true;
  }
  // Compares contents, not addresses, so a copy counts as the same. A source of another type
  // differs, and fVariations plays no part in the comparison.
  bool SameEx(const IAnchorSetSource& aOther) const override {
    const auto* other = dynamic_cast<const TTestAnchorSet*>(&aOther);
    return other && other->fAnchors == fAnchors && other->fLayer == fLayer;
  }
  // The rows of outer index 1 that fVariations names for the anchor.
  TAnchorVarRecords StoreVariations(int32_t aIndex, bool aWithY, TTextView aTableName) const override {
    // The request is logged before the lookup, so one for an anchor without variations shows up
    // too.
    fCalls.push_back({aIndex, aWithY, TText(aTableName)});
    TAnchorVarRecords records;
    const auto it = fVariations.find(aIndex);
    if (it == fVariations.end()) return records;
    // Without an inner index the result is a null record, which stands for a coordinate that does
    // not vary.
    const auto record = [](std::optional<uint16_t> aInner) {
      std::unique_ptr<TVarValueRecord> made;
      if (!aInner) return made;
      made = std::make_unique<TVarValueRecord>();
      made->deltaSetOuterIndex = 1;
      made->deltaSetInnerIndex = *aInner;
      return made;
    };
    records.X = record(it->second.first);
    if (aWithY) records.Y = record(it->second.second);
    return records;
  }
  TAnchors fAnchors;
  bool fLayer;
  std::map<int32_t, std::pair<std::optional<uint16_t>, std::optional<uint16_t>>> fVariations;
  mutable std::vector<std::tuple<int32_t, bool, TText>> fCalls;
};

class TTestAnchorStore : public IAnchorStore {
 public:
  // The map keeps its entries in place, so the returned reference stays valid while more sets are
  // added. Adding the same glyph, class and mark flag again returns the first set and drops the
  // new anchors.
  TTestAnchorSet& Add(const TGlyphContainer* aGlyph, int aClass, bool aMark, TAnchors aAnchors) {
    return fSets.emplace(std::make_tuple(aGlyph, AnchorClass(aClass), aMark), TTestAnchorSet(std::move(aAnchors)))
        .first->second;
  }
  const IAnchorSetSource* FindAnchorSet(const TGlyphContainer* aGlyph, const TAnchorClass* aClass,
                                        bool aMark) const override {
    const auto it = fSets.find(std::make_tuple(aGlyph, aClass, aMark));
    return it == fSets.end() ? nullptr : &it->second;
  }
  const TAnchorClass* FindClass(TTextView) const override { return nullptr; }
  bool FontIsVariable() const override { return fVariable; }
  std::map<std::tuple<const TGlyphContainer*, const TAnchorClass*, bool>, TTestAnchorSet> fSets;
  bool fVariable = false;
};

class TTestItem : public IGSUBSimpleItemSource {
 public:
  explicit TTestItem(TOpenTypeFeatureSet* aSet) : fInput(aSet), fOutput(aSet) {}
  const TGlyphClassReferenceList& Input() const override { return fInput; }
  const TGlyphClassReferenceList& Output() const override { return fOutput; }
  TGlyphClassReferenceList fInput;
  TGlyphClassReferenceList fOutput;
};

// A context rule whose records are pairs of a sequence index and the lookup to call there.
class TTestRule : public IContextRuleSource {
 public:
  explicit TTestRule(TOpenTypeFeatureSet* aSet) : fBackTrack(aSet), fInput(aSet), fLookAhead(aSet) {}
  const TGlyphClassReferenceList& BackTrack() const override { return fBackTrack; }
  const TGlyphClassReferenceList& Input() const override { return fInput; }
  const TGlyphClassReferenceList& LookAhead() const override { return fLookAhead; }
  int32_t SubstRecordCount() const override { return static_cast<int32_t>(fRecords.size()); }
  int32_t SubstSequenceIndex(int32_t aIndex) const override { return fRecords[aIndex].first; }
  const TAbstractFeatureSetLookup* SubstLookup(int32_t aIndex) const override { return fRecords[aIndex].second; }
  TGlyphClassReferenceList fBackTrack;
  TGlyphClassReferenceList fInput;
  TGlyphClassReferenceList fLookAhead;
  std::vector<std::pair<int32_t, const TAbstractFeatureSetLookup*>> fRecords;
};

// A glyph that is not in the map has no anchor class; the MarkArray test uses this to provoke an
// exception.
class TTestMarkPairs : public IMarkAnchorPairs {
 public:
  const TAnchorClass* AnchorClassByGlyph(const TGlyphContainer* aGlyph) const override {
    const auto it = fClasses.find(aGlyph);
    return it == fClasses.end() ? nullptr : it->second;
  }
  std::map<const TGlyphContainer*, const TAnchorClass*> fClasses;
};

// Tests normally call Offset(fOptimizer.OptStore...(fDest, At(), ...)). At() is evaluated before
// Offset writes, so the position given to the optimizer is the one where the placeholder lands.
class OptimizerKinds : public ::testing::Test {
 protected:
  TLayoutTestFont fFont{32};
  TMemoryStream fDest;
  TTableOptimizer fOptimizer{fDest, 0};
  TTestAnchorStore fStore;

  void SetUp() override { fOptimizer.fAnchorStore = &fStore; }
  TGlyphContainer* Glyph(int32_t aIndex) { return fFont.Font().Glyph(aIndex); }
  TGlyphClass* Class(std::initializer_list<int32_t> aGlyphs) { return &fFont.AddClass(aGlyphs); }
  // Makes one class per glyph, so the list reads as a sequence of single glyphs: {1, 2, 3} gives
  // three positions.
  void Fill(TGlyphClassReferenceList& aList, std::initializer_list<int32_t> aSingles) {
    for (int32_t g : aSingles) aList.AddRef(Class({g}));
  }
  // The placeholder written at the destination's end.
  void Offset(uint32_t aPlaceholder) { WriteUInt16BE(fDest, static_cast<int32_t>(aPlaceholder)); }
  int64_t At() { return fDest.Position(); }
  std::vector<uint32_t> Processed() {
    fOptimizer.ProcessAll(fDest, fDest.Size());
    return KindWordsOf(fDest);
  }
};

// The two tables read the same output classes differently. The AlternateSet at 4 lists all the
// glyphs, 20, 21 and 22, while the Sequence at 12 takes the first glyph of each class, 20 and 22.
TEST_F(OptimizerKinds, SequenceAndAlternateSet) {
  TTestItem item(&fFont.Set());
  item.fOutput.AddRef(Class({20, 21}));
  item.fOutput.AddRef(Class({22}));
  Offset(fOptimizer.OptStoreSequence(fDest, At(), ofuint16, item));
  Offset(fOptimizer.OptStoreAlternateSet(fDest, At(), ofuint16, item));
  // The AlternateSet (8 bytes) goes first; the Sequence does not overlap it.
  EXPECT_EQ(Processed(), (std::vector<uint32_t>{4 + 8, 4, 3, 20, 21, 22, 2, 20, 22}));
}

TEST_F(OptimizerKinds, IdenticalLigatureSetsShareTheFirst) {
  TTestItem first(&fFont.Set());
  Fill(first.fInput, {1, 2, 3});
  Fill(first.fOutput, {10});
  TTestItem second(&fFont.Set());
  Fill(second.fInput, {1, 4});
  Fill(second.fOutput, {11});
  const TSimpleItemRefs items = {&first, &second};
  Offset(fOptimizer.OptStoreLigatureSet(fDest, At(), ofuint16, items));
  // One LigatureSet and its two Ligature tables.
  EXPECT_EQ(fOptimizer.NodeCount(), 3);
  Offset(fOptimizer.OptStoreLigatureSet(fDest, At(), ofuint16, items));
  // The second set's Ligature tables were freed again.
  EXPECT_EQ(fOptimizer.NodeCount(), 4);
  // Both offsets point at the set at 4, which holds its count and two offsets in 6 bytes. The
  // Ligature at 10 is glyph 10 with 3 components, of which 2 and 3 are listed; the first
  // component, 1, is left out. The one at 18 is glyph 11 with 2 components, listing 4.
  EXPECT_EQ(Processed(), (std::vector<uint32_t>{4, 4, 2, 10 - 4, 18 - 4, 10, 3, 2, 3, 11, 2, 4}));
}

// Stores the same rule twice, once with glyph ids and once with class numbers. Both forms leave
// out the first input position and end with one record: sequence index 1 and lookup 3, the id set
// here.
TEST_F(OptimizerKinds, RuleSetsByGlyphAndByClass) {
  testing::TTestPairLookup& lookup = fFont.AddPairLookup(u"called");
  lookup.SetId234(3);
  TTestRule rule(&fFont.Set());
  Fill(rule.fBackTrack, {5});
  Fill(rule.fInput, {1, 2});
  Fill(rule.fLookAhead, {7, 8});
  rule.fRecords = {{1, &lookup}};
  const TContextRuleRefs rules = {&rule};
  Offset(fOptimizer.OptStoreChainedSequenceRuleSet(fDest, At(), ofuint16, rules));
  // The class lists of a class-based subtable; equal classes by content.
  TGlyphClassReferenceList backtrack(&fFont.Set()), input(&fFont.Set()), lookahead(&fFont.Set());
  // The number written for a class is its position in these lists. Backtrack glyph 5 becomes 1,
  // the second input glyph 2 becomes 2, and the lookahead glyphs 7 and 8 become 1 and 0.
  backtrack.AddRef(Class({9}));
  backtrack.AddRef(Class({5}));
  input.AddRef(Class({1}));
  input.AddRef(Class({9}));
  input.AddRef(Class({2}));
  lookahead.AddRef(Class({8}));
  lookahead.AddRef(Class({7}));
  const TChainedContextClassLists helper{&backtrack, &input, &lookahead};
  // This call writes its own placeholder to fDest, so it is not wrapped in Offset.
  fOptimizer.OptStoreInstantFormat2ClassSet(fDest, helper, rules);
  // Two RuleSets (4 bytes each), then the rules, the longer glyph rule first.
  EXPECT_EQ(Processed(), (std::vector<uint32_t>{4, 8, 1, 12 - 4, 1, 32 - 8,  //
                                               1, 5, 2, 2, 2, 7, 8, 1, 1, 3,  //
                                               1, 1, 2, 2, 2, 1, 0, 1, 1, 3}));
  // Glyph 30 is in none of the input classes, so the rule has no class number for it and the call
  // throws.
  TTestRule stray(&fFont.Set());
  Fill(stray.fInput, {1, 30});
  TMemoryStream other;
  TTableOptimizer measuring;
  EXPECT_THROW(measuring.OptStoreFormat2ClassSet(other, 0, ofuint16, helper, {&stray}), FontException);
}

TEST_F(OptimizerKinds, AnchorsOfAStaticFont) {
  fStore.Add(Glyph(1), 0, false, {{{5, -6}}});
  fStore.Add(Glyph(2), 0, false, {std::nullopt});
  struct TCase {
    int32_t fGlyph;
    int32_t fComponent;
    uint32_t fResult;
  };
  // The first three cases have no anchor to store: a component past the end, an empty entry and a
  // glyph without a set. They return 0, a NULL offset, and add no node, so the count below is 1.
  for (const TCase& c : {TCase{1, 1, 0}, TCase{2, 0, 0}, TCase{3, 0, 0}, TCase{1, 0, kOffsetPlaceholder16}}) {
    EXPECT_EQ(fOptimizer.OptStoreAnchorEx(fDest, At(), ofuint16, Glyph(c.fGlyph), AnchorClass(0), false, c.fComponent),
              c.fResult)
        << c.fGlyph << "/" << c.fComponent;
  }
  EXPECT_EQ(fOptimizer.NodeCount(), 1);
  // The loop wrote nothing to fDest, so the stored anchor's position is still 0 and its
  // placeholder goes there now.
  Offset(kOffsetPlaceholder16);
  EXPECT_EQ(Processed(), (std::vector<uint32_t>{2, 1, 5, W(-6)}));
  // A static font asks for no variation.
  EXPECT_TRUE(fStore.fSets.begin()->second.fCalls.empty());
}

TEST_F(OptimizerKinds, AnchorsOfAVariableFontGetDevicesWhereTheyVary) {
  fStore.fVariable = true;
  fStore.Add(Glyph(1), 0, false, {{{5, -6}}});
  // The pair holds the inner indexes for x and y, so this anchor varies in y alone.
  fStore.Add(Glyph(2), 0, false, {{{7, 8}}}).fVariations[0] = {std::nullopt, 3};
  TTestAnchorSet& both = fStore.Add(Glyph(3), 0, false, {{{7, 8}}});
  both.fVariations[0] = {2, 3};
  for (int32_t glyph : {1, 2, 3})
    Offset(fOptimizer.OptStoreAnchorEx(fDest, At(), ofuint16, Glyph(glyph), AnchorClass(0), false, 0));
  // The same anchor and devices again: shared, its device tables freed.
  EXPECT_EQ(fOptimizer.NodeCount(), 6);
  Offset(fOptimizer.OptStoreAnchorEx(fDest, At(), ofuint16, Glyph(3), AnchorClass(0), false, 0));
  EXPECT_EQ(fOptimizer.NodeCount(), 7);
  // The variations of glyph 3 are requested on both calls, so they are fetched even when the
  // anchor turns out to be shared.
  EXPECT_EQ(both.fCalls, (std::vector<std::tuple<int32_t, bool, TText>>{{0, true, u"GPOS"}, {0, true, u"GPOS"}}));
  // Four offsets, Anchor format 3 varying only in y (xDeviceOffset NULL),
  // format 3 with both (the fourth offset shares it), the plain format 1,
  // then the VariationIndex tables (1, 3) at 34 and (1, 2) at 39, on the
  // last byte of the first; both anchors point at the one (1, 3).
  const std::vector<uint32_t> words = Processed();
  // These 17 words are the first 34 bytes: four offsets, two anchors of 10 bytes and one of 6.
  EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.begin() + 17),
            (std::vector<uint32_t>{28, 8, 18, 18,                  //
                                   3, 7, 8, 0, 34 - 8,             //
                                   3, 7, 8, 39 - 18, 34 - 18,      //
                                   1, 5, W(-6)}));
  // Compared as bytes, because the second table starts at the odd offset 39. It takes the final 0
  // of the first table as its own first byte.
  EXPECT_EQ(std::vector<uint8_t>(fDest.Bytes().begin() + 34, fDest.Bytes().end()),
            (std::vector<uint8_t>{0, 1, 0, 3, 0x80, 0, 1, 0, 2, 0x80, 0}));
}

TEST_F(OptimizerKinds, FormatThreeAnchorsAndCaretsShareOnlyWithTheSameDevices) {
  // Adds a VariationIndex table with outer index 1 as a node of its own and hangs it on the given
  // slot of an anchor.
  auto device = [&](TTableOptimizerBase*& aSlot, uint32_t aInner) {
    TTableOptimizerBase& node = fOptimizer.AddPlainNode(fDest, 0, ofuint16);
    for (uint32_t w : {1u, aInner, 0x8000u}) WriteUInt16BE(node.fStream, static_cast<int32_t>(w));
    aSlot = &node;
  };
  auto anchor = [&](int16_t aX, int16_t aY) -> TTableOptimizerAnchorFmt3& {
    // The position is read before the placeholder moves it on, so the node belongs to the
    // placeholder's own place.
    const int64_t position = At();
    Offset(kOffsetPlaceholder16);
    return fOptimizer.AddRecursiveNode<TTableOptimizerAnchorFmt3>(fDest, position, ofuint16, aX, aY);
  };
  TTableOptimizerAnchorFmt3& a = anchor(10, 20);
  device(a.fVariationY, 2);
  TTableOptimizerAnchorFmt3& b = anchor(10, 20);
  // The coordinates match those of a, but b has no device table, so it must stay separate.
  EXPECT_FALSE(fOptimizer.ShareWhenSame(b));
  TTableOptimizerAnchorFmt3& c = anchor(10, 20);
  device(c.fVariationY, 2);
  // Three anchors and the device tables of a and c.
  EXPECT_EQ(fOptimizer.NodeCount(), 5);
  EXPECT_TRUE(fOptimizer.ShareWhenSame(c));
  EXPECT_EQ(c.fUse, &a);
  EXPECT_EQ(fOptimizer.NodeCount(), 4);  // c's device table is freed
  TTableOptimizerAnchorFmt3 onlyX(ofuint16, 0, 0, 10, 20);
  TTableOptimizerBase deviceX(ofuint16, 0, 0);
  for (uint32_t w : {1u, 2u, 0x8000u}) WriteUInt16BE(deviceX.fStream, static_cast<int32_t>(w));
  onlyX.fVariationX = &deviceX;
  // The device bytes equal those of a but hang on x instead of y, which is enough to make the
  // anchors differ.
  EXPECT_FALSE(onlyX.SameEx(a));
  // The first and third offsets share the anchor at 6. The one at 16 has two NULL device offsets,
  // and the device table follows at 26.
  EXPECT_EQ(Processed(), (std::vector<uint32_t>{6, 16, 6,  //
                                               3, 10, 20, 0, 26 - 6,  //
                                               3, 10, 20, 0, 0,       //
                                               1, 2, 0x8000}));
  // Carets: the same coordinate and device bytes.
  TTableOptimizerCaretFmt3 e(ofuint16, 0, 0, 7), f(ofuint16, 0, 0, 7), g(ofuint16, 0, 0, 8);
  TTableOptimizerBase deviceE(ofuint16, 0, 0), deviceF(ofuint16, 0, 0);
  // The length is given explicitly because the bytes contain zeros, which would end a C string at
  // once.
  deviceE.fStream.WriteBuffer("\0\1\0\2\x80\0", 6);
  deviceF.fStream.WriteBuffer("\0\1\0\2\x80\0", 6);
  e.fVariation = &deviceE;
  f.fVariation = &deviceF;
  EXPECT_TRUE(e.SameEx(f));
  EXPECT_FALSE(e.SameEx(g));
  // With the device of f attached, the coordinate 8 against 7 is the one difference left.
  g.fVariation = &deviceF;
  EXPECT_FALSE(e.SameEx(g));
}

TEST_F(OptimizerKinds, MarkArraysShareBeforeMakingChildren) {
  fStore.Add(Glyph(5), 0, true, {{{100, 200}}});
  fStore.Add(Glyph(6), 1, true, {{{-10, 300}}});
  TTestMarkPairs pairs;
  pairs.fClasses = {{Glyph(5), AnchorClass(0)}, {Glyph(6), AnchorClass(1)}};
  TGlyphClass* marks = Class({5, 6});
  const TAnchorClassRefs refs = {AnchorClass(0), AnchorClass(1)};
  Offset(fOptimizer.OptStoreMarkArray(fDest, At(), ofuint16, pairs, *marks, refs));
  Offset(fOptimizer.OptStoreMarkArray(fDest, At(), ofuint16, pairs, *marks, refs));
  // The first request makes an array and two anchors. The second adds one node for its own offset
  // and no further anchors.
  EXPECT_EQ(fOptimizer.NodeCount(), 4);
  // The array at 4 has a count and two records of class and offset, 10 bytes in all, which puts
  // the anchors at 14 and 20.
  EXPECT_EQ(Processed(), (std::vector<uint32_t>{4, 4, 2, 0, 14 - 4, 1, 20 - 4, 1, 100, 200, 1, W(-10), 300}));
  // Neither mark has an anchor class here, and the array cannot be written without one.
  TTestMarkPairs none;
  EXPECT_THROW(fOptimizer.OptStoreMarkArray(fDest, 0, ofuint16, none, *marks, refs), FontException);
}

TEST_F(OptimizerKinds, BaseArraysGlyphByGlyphClassByClass) {
  fStore.Add(Glyph(1), 0, false, {{{10, 20}}});
  fStore.Add(Glyph(2), 1, false, {{{30, 40}}});
  Offset(fOptimizer.OptStoreBaseArray(fDest, At(), ofuint16, *Class({1, 2}), {AnchorClass(0), AnchorClass(1)}));
  // The array at 2 has a row for each glyph and a column for each class. Glyph 1 has an anchor in
  // class 0 and glyph 2 in class 1, so the other two offsets are 0. After 2 + 4 * 2 = 10 bytes the
  // anchors follow at 12 and 18.
  EXPECT_EQ(Processed(), (std::vector<uint32_t>{2, 2, 12 - 2, 0, 0, 18 - 2, 1, 10, 20, 1, 30, 40}));
}

TEST_F(OptimizerKinds, LigatureAttachComponentByComponent) {
  Glyph(3)->SetOTType(gotLigature);
  Glyph(3)->SetLigaCompCount(2);
  fStore.Add(Glyph(3), 0, false, {{{10, 1}}, {{20, 2}}});
  // Class 1 has an anchor for the first component alone, so the second row ends in a NULL offset.
  fStore.Add(Glyph(3), 1, false, {{{30, 3}}});
  const TAnchorClassRefs refs = {AnchorClass(0), AnchorClass(1)};
  Offset(fOptimizer.OptStoreLigatureAttach(fDest, At(), ofuint16, Glyph(3), refs));
  // One LigatureAttach and three anchors; the repeated request below adds a single node.
  EXPECT_EQ(fOptimizer.NodeCount(), 4);
  Offset(fOptimizer.OptStoreLigatureAttach(fDest, At(), ofuint16, Glyph(3), refs));
  EXPECT_EQ(fOptimizer.NodeCount(), 5);
  // (30, 3) starts on the last word of (10, 1).
  EXPECT_EQ(Processed(), (std::vector<uint32_t>{4, 4, 2, 14 - 4, 18 - 4, 24 - 4, 0, 1, 10, 1, 30, 3, 1, 20, 2}));
}

TEST_F(OptimizerKinds, LigatureCaretsWithAPlaceholder) {
  TTestAnchorSet carets({{{50, 0}}, std::nullopt, {{120, 0}}});
  // A copy at another address shows that sharing goes by the contents.
  TTestAnchorSet same = carets;
  Offset(fOptimizer.OptStoreLigatureGlyph(fDest, At(), ofuint16, &carets));
  Offset(fOptimizer.OptStoreLigatureGlyph(fDest, At(), ofuint16, &same));
  fOptimizer.ProcessAll(fDest, fDest.Size());
  // The LigGlyph at 4 keeps three carets: the missing middle one is written with coordinate 0. Its
  // table ends in a zero byte at 19, where the caret for 120 begins, hence the offset 15 = 19 - 4.
  const std::vector<uint8_t> expected = {0, 4, 0, 4, 0, 3, 0, 8, 0, 12, 0, 15, 0, 1, 0, 50, 0, 1, 0, 0, 1, 0, 120};
  EXPECT_EQ(fDest.Bytes(), expected);
  // In a variable font a caret whose x varies is CaretValue format 3; its y
  // is never asked for.
  fStore.fVariable = true;
  TTestAnchorSet varying({{{50, 0}}, {{70, 0}}});
  // The inner index 4 for x reaches the output below, while the 5 for y does not.
  varying.fVariations[1] = {4, 5};
  TMemoryStream dest;
  TTableOptimizer optimizer(dest, 0);
  optimizer.fAnchorStore = &fStore;
  WriteUInt16BE(dest, static_cast<int32_t>(optimizer.OptStoreLigatureGlyph(dest, 0, ofuint16, &varying)));
  optimizer.ProcessAll(dest, dest.Size());
  // The LigGlyph at 2: caret 1 (format 3) at 8 with its VariationIndex at
  // 14, caret 0 (format 1, coordinate 50) at 19 on that table's last byte.
  EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{0, 2, 0, 2, 0, 19 - 2, 0, 8 - 2, 0, 3, 0, 70, 0, 14 - 8,  //
                                                0, 1, 0, 4, 0x80, 0, 1, 0, 50}));
  EXPECT_EQ(varying.fCalls, (std::vector<std::tuple<int32_t, bool, TText>>{{0, false, u"GDEF"}, {1, false, u"GDEF"}}));
  // Without a default layer: no carets.
  TTestAnchorSet empty({}, false);
  TMemoryStream other;
  TTableOptimizer measuring;
  measuring.OptStoreLigatureGlyph(other, 0, ofuint16, &empty);
  // The two bytes are the caret count of 0.
  EXPECT_EQ(measuring.StreamSize(), 2);
}

}  // namespace
}  // namespace glyphtide
