/*
 * Tests the lookup list of a feature set and the behaviour that its lookups share: counts, flags,
 * names, streams, application to a glyph run and passes over the subtables. The code under test
 * runs against doubles: TBaseTestLookup makes TTestSub subtables for one type code, and
 * TTestSegment plays the glyph run. The fixture registers the lookup doubles once, and this has to
 * happen before a test adds or loads a lookup. A test then sets fields on the subtables from
 * AddSub, runs an operation and compares counts, the shared log or the recorded visit order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/ot_tag.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/script_segment.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

// A subtable double: fixed counts, and it applies where told to.
class TTestSub : public TAbstractFeatureSetLookupSub {
 public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
  // Also the single byte this subtable writes to project and undo streams, so a test value must
  // stay within 0 to 255.
  int32_t fItems = 0;
  // -1 means that the subtable has no full count; this ends the lookup's summing.
  int32_t fFull = -1;
  int32_t fSplits = 0;  // parts PrepareForSave inserts behind it
  bool fApplies = false;
  // Alternate index of each ApplyToRun call in call order, also of calls that did not apply.
  std::vector<int32_t> fAlternates;
  // Counter shared with the parts split off from this subtable; it belongs to the test and must
  // outlive them.
  int32_t* fPrepared = nullptr;
  bool fExtra = false;
  std::vector<std::string>* fLog = nullptr;  // the forwarded slots, named with this subtable
  TFontMaster* fMaster = nullptr;            // the master the slots are expected to get
  TGlyphClass* fUses = nullptr;              // the class it references

  // Logs the slot and the subtable name, for example "SortItems c". Without a log it does nothing,
  // so tests that set no fLog can still trigger the passes.
  void Note(const char* aSlot) const {
    if (fLog) fLog->push_back(std::string(aSlot) + " " + ToUtf8(Name()));
  }
  // A wrong master does not fail here. It is logged as "wrong master a", so the later comparison
  // of the log fails and shows which subtable got it.
  void NoteMaster(const char* aSlot, TFontMaster* aMaster) const {
    Note(aMaster == fMaster ? aSlot : "wrong master");
  }
  // Raises the reference count of fUses, if set. The BreakReferencedClasses check depends on this
  // to have subtable c alone break the class.
  void ReferenceClasses(bool) override {
    if (fUses) fUses->Reference();
  }
  void AutoClass() override { Note("AutoClass"); }
  void BreakClass(TGlyphClass*) override { Note("BreakClass"); }
  void CalculateDeletionFlags() override { Note("CalculateDeletionFlags"); }
  void CheckRanges() override { Note("CheckRanges"); }
  void ClearValues() override { Note("ClearValues"); }
  void MoveCodepoints() override { Note("MoveCodepoints"); }
  void SortItems() override { Note("SortItems"); }
  void RemoveInvalidItems() override { Note("RemoveInvalidItems"); }
  void RemoveLookup(TAbstractFeatureSetLookup*) override { Note("RemoveLookup"); }
  void DeleteMaster(TFontMaster* aMaster) override { NoteMaster("DeleteMaster", aMaster); }
  void DeleteVarLayers() override { Note("DeleteVarLayers"); }
  void ForceDefault(TFontMaster* aMaster) override { NoteMaster("ForceDefault", aMaster); }
  void ForceIntersections() override { Note("ForceIntersections"); }
  void Reinterpolate(TFontMaster* aMaster) override { NoteMaster("Reinterpolate", aMaster); }
  // Reads back the byte that SaveToUndoStreamMasters wrote. As the passes test gives each subtable
  // a different fItems, data handed to the wrong subtable shows up as a different log entry.
  void LoadFromUndoStreamMasters(TStream& aStream) override {
    uint8_t byte = 0;
    aStream.ReadBuffer(&byte, 1);
    Note(byte == fItems ? "LoadMasters" : "LoadMasters of another subtable");
  }
  void SaveToUndoStreamMasters(TStream& aStream) const override {
    const uint8_t byte = static_cast<uint8_t>(fItems);
    aStream.WriteBuffer(&byte, 1);
    Note("SaveMasters");
  }

  int32_t GetItemCount() const override { return fItems; }
  int32_t GetFullItemCount() const override { return fFull; }
  bool GetEmpty() const override { return fItems == 0; }
  // Records the call before answering, so a test can tell a subtable that was tried and refused
  // from one that was not reached.
  bool ApplyToRun(TScriptSegment&, int32_t, int32_t aAlternateIndex) override {
    fAlternates.push_back(aAlternateIndex);
    return fApplies;
  }
  void PrepareForSave() override;
  // Sets the pair format flag only. The extra data flag that the round trip test also expects has
  // to come from the caller, once it sees the bytes written here.
  void UpdateInternalFlags(TStream& aExtraData) override {
    SetInternalFlags(kLookupSubForcePairFormat1);
    if (fExtra) aExtraData.WriteBuffer("xyz", 3);
  }
  // The base part comes first and the item byte last, in the order SaveToProjectStreamTL14 writes
  // them. Changing one side alone would shift every later field of the stream.
  void LoadFromProjectStreamTL13(TStream& aStream) override {
    TAbstractFeatureSetLookupSub::LoadFromProjectStreamTL13(aStream);
    uint8_t items = 0;
    aStream.ReadBuffer(&items, 1);
    fItems = items;
  }
  void SaveToProjectStreamTL14(TStream& aStream) const override {
    TAbstractFeatureSetLookupSub::SaveToProjectStreamTL14(aStream);
    const uint8_t items = static_cast<uint8_t>(fItems);
    aStream.WriteBuffer(&items, 1);
  }
};

// The type code is a template argument, so each registered class name can be tied to a class of
// its own without repeating the overrides.
template <TLookupTypeKind kCode>
class TBaseTestLookup : public TAbstractFeatureSetLookup {
 public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  TLookupTypeKind GetLookupType() const override { return kCode; }
  // Code 17 asks for run mode 1, which makes the segment double walk from the last glyph to the
  // first; the other codes walk forward.
  int32_t GetRunMode() const override { return kCode == 17 ? 1 : 0; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override {
    return std::make_unique<TTestSub>(FeatureSet(), this);
  }
};

// Counts the visit, then inserts fSplits new parts. A part starts with fSplits 0, so it does not
// split again, and it shares the counter. The loop uses fSplits up, so a second call on the same
// subtable adds nothing more.
void TTestSub::PrepareForSave() {
  if (fPrepared) ++*fPrepared;
  for (; fSplits > 0; --fSplits) {
    auto part = Parent()->CreateSubTable();
    // The cast is unchecked; it holds because the parent is a TBaseTestLookup, whose NewSubTable
    // makes nothing but TTestSub.
    static_cast<TTestSub*>(part.get())->fPrepared = fPrepared;
    // The position is looked up again for each part, and each goes directly behind this subtable.
    // With two splits the second part therefore ends up before the first.
    Parent()->SubTables().Insert(Parent()->SubTables().IndexOf(this) + 1, std::move(part));
  }
}

// A segment double over glyph positions 0..n-1; it records the visit order.
class TTestSegment : public TScriptSegment {
 public:
  explicit TTestSegment(int32_t aCount) : fCount(aCount) {}
  int32_t fCount;
  int32_t fIndex = 0;
  // 1 walks backwards; other values walk forward.
  int32_t fMode = 0;
  // A test switches this to 'rand' to see the alternate index replaced.
  uint32_t fTag = OTSignature("liga");
  bool fOutOfTime = false;
  std::vector<int32_t> fVisited;
  // Every mode that was set, in order, so that the reset after a backward walk can be checked too.
  std::vector<int32_t> fModes;
  int32_t fStored = 0;

  void SetRunMode(int32_t aBackward) override { fMode = aBackward; fModes.push_back(aBackward); }
  // Depends on fMode, so SetRunMode has to be called before it: with four glyphs the walk starts
  // at 3 in mode 1 and at 0 otherwise.
  void ResetRunIndex() override { fIndex = fMode == 1 ? fCount - 1 : 0; }
  // Both bounds are needed, as a forward walk ends at fCount and a backward walk at -1.
  bool Running() const override { return fIndex >= 0 && fIndex < fCount; }
  void NextRunIndex() override { fIndex += fMode == 1 ? -1 : 1; }
  int32_t RunIndex() const override { return fIndex; }
  // Accepts every position, so fVisited holds the whole walk with nothing filtered out.
  bool DoProcess(uint32_t, int32_t aIndex) override { fVisited.push_back(aIndex); return true; }
  bool IsOutOfTime() const override { return fOutOfTime; }
  void AlignCursive() override {}
  uint32_t CurrentFeatureTag() const override { return fTag; }
  void StoreLookupSub(const TAbstractFeatureSetLookupSub*) override { ++fStored; }

  // The loop reaches none of these; a call fails the test.
  [[noreturn]] static void Unused() { throw std::logic_error("not used by the application loop"); }
  int32_t Count() const override { return fCount; }
  // No return statement is needed, even with a reference as the result, because Unused is declared
  // [[noreturn]].
  TGlyphPositioning& Record(int32_t) const override { Unused(); }
  bool ValidIndex(int32_t aIndex) const override { return aIndex >= 0 && aIndex < fCount; }
  bool AtBreakPoint() const override { Unused(); }
  bool ValidInputCount(int32_t) const override { Unused(); }
  bool ValidInputCountExact(int32_t) const override { Unused(); }
  int32_t OperateRangeLength() const override { Unused(); }
  void SetOperateRangeLength(int32_t) override { Unused(); }
  int32_t Depth() const override { Unused(); }
  void SetDepth(int32_t) override { Unused(); }
  void ResetSequence() override { Unused(); }
  void InSequence(int32_t) override { Unused(); }
  int32_t SequenceIndex(int32_t) const override { Unused(); }
  int32_t Random(int32_t) override { Unused(); }
  bool IgnoreGlyph(int32_t, uint16_t, const TGlyphClass*) const override { Unused(); }
  int32_t GetNextCompGlyph(int32_t, uint16_t, const TGlyphClass*) const override { Unused(); }
  int32_t GetPrevCompGlyph(int32_t, uint16_t, const TGlyphClass*) const override { Unused(); }
  int32_t GetPrecedingBaseGlyph(int32_t, uint16_t, const TGlyphClass*, int32_t) const override { Unused(); }
  void StoreSingle(int32_t, const TGPOSSingleItem*, const TGlyphContainer*, const TOTGPOSValue&) override { Unused(); }
  void StorePair(int32_t, int32_t, const TGPOSPair*, const TGlyphContainer*, const TGlyphContainer*,
                 const TOTGPOSValue&, const TOTGPOSValue&, bool) override { Unused(); }
  void StoreMark(int32_t, int32_t, const TObjectEx*, const TObjectEx*, const TGlyphContainer*,
                 const TGlyphContainer*, int32_t, const TOTGPOSAnchor*, const TOTGPOSAnchor*, bool,
                 bool) override { Unused(); }
  void StoreSubstitutionSingle(int32_t, const TGSUBSimpleItem*, TGlyphContainer*, TGlyphContainer*) override {
    Unused();
  }
  void StoreSubstitutionMultiple(int32_t, const TGSUBSimpleItem*, TGlyphContainer*,
                                 const std::vector<TGlyphContainer*>&) override { Unused(); }
  void StoreSubstitutionLigature(int32_t, const TGSUBSimpleItem*, const TGlyphPositioningList&, bool,
                                 TGlyphContainer*) override { Unused(); }
  TBaseLayerInstance& LayerInstance() const override { Unused(); }
  TOTLFDebugData& DebugData() const override { Unused(); }
};

// Googletest builds a new fixture for each test, so every test starts with an empty font of its
// own, while the class registrations are shared by the suite.
class LookupBase : public ::testing::Test {
 protected:
  // Ties the class names to the codes 2, 11, 15 and 17. Code 99 must stay without a class, since
  // two tests expect it to be refused.
  static void SetUpTestSuite() {
    TLookupClassRegistry::Register(u"TGPOSPairLookup", [](TOpenTypeFeatureSet* s) {
      return std::make_unique<TBaseTestLookup<2>>(s);
    });
    TLookupClassRegistry::Register(u"TGSUBSingleLookup", [](TOpenTypeFeatureSet* s) {
      return std::make_unique<TBaseTestLookup<11>>(s);
    });
    TLookupClassRegistry::Register(u"TGSUBChainedContextLookup", [](TOpenTypeFeatureSet* s) {
      return std::make_unique<TBaseTestLookup<15>>(s);
    });
    TLookupClassRegistry::Register(u"TGSUBRevChainingContextLookup", [](TOpenTypeFeatureSet* s) {
      return std::make_unique<TBaseTestLookup<17>>(s);
    });
  }
  void SetUp() override { fFont.SetGlyphCount(4); }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  // Adds a subtable and returns it for further settings. The lookup keeps ownership, and it must
  // be one of the registered doubles because the cast is unchecked. Pass -1 as aFull for a
  // subtable without a full count.
  TTestSub* AddSub(TAbstractFeatureSetLookup* aLookup, int32_t aItems, int32_t aFull) {
    auto* sub = static_cast<TTestSub*>(aLookup->AddSubTable());
    sub->fItems = aItems;
    sub->fFull = aFull;
    return sub;
  }
  TFontContainer fFont;
};

TEST_F(LookupBase, WithoutSubtables) {
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(2);
  lookup->SetName(u"kern");
  EXPECT_EQ(lookup->ItemCount(), 0);
  // Unlike the item count, the full count of nothing is -1 and not 0.
  EXPECT_EQ(lookup->FullItemCount(), -1);
  EXPECT_EQ(lookup->ContextInputCount(), 1);
  EXPECT_TRUE(lookup->Empty());
  EXPECT_EQ(lookup->GetMaxContext(), 0);
  // The number in brackets is the item count. The remark behind it goes away as soon as the lookup
  // has been referenced once.
  EXPECT_EQ(lookup->DisplayNameEx(), u"kern (0) <- not used!");
  lookup->Reference();
  EXPECT_EQ(lookup->DisplayNameEx(), u"kern (0)");
}

// The sum ends at the first subtable that reports -1. So 5 and -1 give 5, while -1 and 5 give -1
// because nothing was summed before the stop; 5 and 4 give 9.
TEST_F(LookupBase, FullItemCountStopsAtTheFirstSubtableWithout) {
  struct TCase { int32_t fFirst, fSecond, fExpected; };
  for (const TCase& c : {TCase{5, -1, 5}, TCase{-1, 5, -1}, TCase{5, 4, 9}}) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(2);
    AddSub(lookup, 1, c.fFirst);
    AddSub(lookup, 1, c.fSecond);
    EXPECT_EQ(lookup->FullItemCount(), c.fExpected) << c.fFirst << "," << c.fSecond;
  }
}

TEST_F(LookupBase, FilterClassAndFlags) {
  auto owned = std::make_unique<TGlyphClass>(&Set(), gcsUser);
  TGlyphClass* marks = owned.get();
  // The list takes over the class, and the raw pointer taken before the move still points to the
  // same object.
  Set().GlyphClasses().Add(std::move(owned));
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(11);
  lookup->SetFilterClass(marks);
  // Bit 16 follows the filter class: setting a class turns it on and setting null turns it off.
  EXPECT_EQ(lookup->Flags(), 16);
  lookup->SetFilterClass(nullptr);
  EXPECT_EQ(lookup->Flags(), 0);
  lookup->SetFilterClass(marks);
  lookup->SetFlags(8);
  // With flag 8 set the filter class has to give way: the class is dropped, and bit 16 goes with
  // it.
  lookup->NormalizeMarks();
  EXPECT_EQ(lookup->Flags(), 8);
  EXPECT_EQ(lookup->FilterClass(), nullptr);
  // Must not bring bit 16 back, as no filter class is left.
  lookup->UpdateFlags();
  EXPECT_EQ(lookup->Flags(), 8);
}

// The record holds two class indexes, and the second wins if it is present: 3 and -1 select class
// 3, 3 and 5 select class 5. With -1 and 99 the result is no class, because only six classes
// exist.
TEST_F(LookupBase, ClassPairOfTheRecord) {
  for (int i = 0; i < 6; ++i) Set().GlyphClasses().Add(std::make_unique<TGlyphClass>(&Set(), gcsUser));
  // The expectations compare Id234, so the ids have to be assigned after the classes have been
  // added.
  Set().RebuildIds();
  struct TCase { int32_t fSlot, fFilter, fExpected; };
  for (const TCase& c : {TCase{3, -1, 3}, TCase{3, 5, 5}, TCase{-1, 99, -1}}) {
    TMemoryStream stream;
    // The cast keeps the bit pattern, so -1 is stored as four FF bytes and reads back as -1.
    stream_bytes::WriteLittleEndian<4>(stream, static_cast<uint32_t>(c.fSlot));
    stream_bytes::WriteLittleEndian<4>(stream, static_cast<uint32_t>(c.fFilter));
    stream.SetPosition(0);
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(11);
    lookup->LoadFilterClass(stream);
    const int32_t got = lookup->FilterClass() ? lookup->FilterClass()->Id234() : -1;
    EXPECT_EQ(got, c.fExpected);
  }
}

TEST_F(LookupBase, UniqueAndPrettyNames) {
  TFeatureSetLookupList& lookups = Set().Lookups();
  Set().AddLookup(2)->SetName(u"Kerning");
  TAbstractFeatureSetLookup* second = Set().AddLookup(2);
  second->SetName(u" kerning ");
  // Names are compared without regard to letter case or outer blanks, so " kerning " collides with
  // "Kerning".
  EXPECT_FALSE(lookups.HasUniqueName(second));
  lookups.ForceUniqueName(second, false);
  // The suffix goes behind the name as it stands, outer blanks included.
  EXPECT_EQ(second->Name(), u" kerning _1");
  TAbstractFeatureSetLookup* nameless = Set().AddLookup(2);
  lookups.ForceUniqueName(nameless, true);
  EXPECT_EQ(nameless->Name(), u"PairAdjustment1");

  TOpenTypeFeatureSet& set = Set();
  // Empties the set so that the names made above cannot influence the numbering below;
  // PairAdjustment1 can then be given out again.
  set.Clear(true);
  TAbstractFeatureSetLookup* single1 = set.AddLookup(11);
  TAbstractFeatureSetLookup* pair = set.AddLookup(2);
  TAbstractFeatureSetLookup* single2 = set.AddLookup(11);
  AddSub(pair, 1, -1)->SetName(u"");
  // Numbers run separately for each lookup type: the two single substitutions get 1 and 2 although
  // a pair lookup stands between them, and the pair lookup starts at 1.
  lookups.CreatePrettyNames(false);
  EXPECT_EQ(single1->Name(), u"SingleSubstitution1");
  EXPECT_EQ(single2->Name(), u"SingleSubstitution2");
  EXPECT_EQ(pair->Name(), u"PairAdjustment1");
  EXPECT_EQ(pair->SubTables().First()->Name(), u"Subtable 1");
}

TEST_F(LookupBase, ProjectFormRoundTripAndClone) {
  TAbstractFeatureSetLookup* source = Set().AddLookup(15);
  source->SetName(u"ctx");
  source->SetFlags(2);
  // Just the first subtable writes extra data, so the loader has to get past it correctly to find
  // the second subtable.
  AddSub(source, 3, -1)->fExtra = true;
  AddSub(source, 4, -1);
  TMemoryStream stream;
  Set().Lookups().SaveToProjectStream(stream);
  stream.SetPosition(0);
  TFontContainer other;
  other.FeatureSet().Lookups().LoadFromProjectStream(stream);
  ASSERT_EQ(other.FeatureSet().Lookups().Count(), 1);
  TAbstractFeatureSetLookup* back = other.FeatureSet().Lookups().First();
  EXPECT_EQ(back->GetLookupType(), 15);
  EXPECT_EQ(back->Name(), u"ctx");
  EXPECT_EQ(back->Flags(), 2);
  ASSERT_EQ(back->SubTables().Count(), 2);
  // Extra data skipped; the flags and the subtable's own field kept.
  EXPECT_EQ(back->SubTables().Items(0)->InternalFlags(), kLookupSubForcePairFormat1 | kLookupSubHasExtraData);
  // 3 + 4. The counts come from the byte each subtable wrote, so a misplaced read would change the
  // sum.
  EXPECT_EQ(back->ItemCount(), 7);
  // The loader must consume the stream to its end, extra data included.
  EXPECT_EQ(stream.Position(), stream.Size());

  TAbstractFeatureSetLookup* copy = Set().AddLookup(15);
  copy->Clone(*source);
  EXPECT_EQ(copy->Name(), u"ctx");
  EXPECT_EQ(copy->ItemCount(), 7);
  TAbstractFeatureSetLookup* pair = Set().AddLookup(2);
  // A plain try block, because the message is checked as well as the type; FAIL ends the test if
  // nothing is thrown.
  try {
    pair->Clone(*source);
    FAIL();
  } catch (const EFeatureSetException& e) {
    EXPECT_EQ(e.Message(), u"Lookup type mismatch");
  }
  // The type is checked before anything is copied, so the refused target stays as it was.
  EXPECT_TRUE(pair->Empty());
}

// Damaged input must end in EFeatureSetException. EXPECT_THROW also fails on an unrelated
// exception, such as one from an oversized allocation.
TEST_F(LookupBase, HostileProjectRecordsFailClearly) {
  const std::vector<std::vector<uint8_t>> records = {
      {0xFF, 0xFF, 0xFF, 0x7F},              // lookup count far past the bytes
      {0xFF, 0xFF, 0xFF, 0xFF},              // negative count
      {1, 0, 0, 0, 99, 0, 0, 0, 0, 0, 0, 0}, // a code without a class
  };
  for (const auto& bytes : records) {
    TMemoryStream stream(bytes);
    // A new font for each record, so that a partly finished load cannot affect the next one.
    TFontContainer font;
    EXPECT_THROW(font.FeatureSet().Lookups().LoadFromProjectStream(stream), EFeatureSetException);
  }
}

TEST_F(LookupBase, OnlyTheFirstMatchingSubtableApplies) {
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(11);
  TTestSub* first = AddSub(lookup, 1, -1);
  TTestSub* second = AddSub(lookup, 1, -1);
  first->fApplies = second->fApplies = true;
  TTestSegment segment(3);
  // At each of the three glyphs the first subtable applies and ends the search. It sees alternate
  // 4 three times, the second subtable is not called, and one subtable is stored per glyph.
  lookup->ApplyToRunFull(segment, 4);
  EXPECT_EQ(first->fAlternates, (std::vector<int32_t>{4, 4, 4}));
  EXPECT_TRUE(second->fAlternates.empty());
  EXPECT_EQ(segment.fStored, 3);

  first->fApplies = false;
  first->fAlternates.clear();
  // Under 'rand' the subtables get -1 in place of the alternate passed in. As the first now
  // refuses, the second is tried as well.
  segment.fTag = OTSignature("rand");
  EXPECT_TRUE(lookup->ApplyToRun1255(segment, 0, 4));
  EXPECT_EQ(first->fAlternates, (std::vector<int32_t>{-1}));
  EXPECT_EQ(second->fAlternates, (std::vector<int32_t>{-1}));
}

TEST_F(LookupBase, ReverseLookupWalksBackwardsThenForward) {
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(17);
  AddSub(lookup, 1, -1);
  TTestSegment segment(4);
  lookup->ApplyToRunFull(segment, 0);
  EXPECT_EQ(segment.fVisited, (std::vector<int32_t>{3, 2, 1, 0}));
  // Mode 1 is set for the walk and mode 0 is restored after it, so that a later lookup runs
  // forward again.
  EXPECT_EQ(segment.fModes, (std::vector<int32_t>{1, 0}));
  // Running out of time is reported by an exception and not by a silent early end.
  segment.fOutOfTime = true;
  EXPECT_THROW(lookup->ApplyToRunFull(segment, 0), Exception);
}

TEST_F(LookupBase, PrepareForSaveVisitsTheSplitParts) {
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(2);
  int32_t prepared = 0;
  TTestSub* sub = AddSub(lookup, 1, -1);
  sub->fPrepared = &prepared;
  sub->fSplits = 2;
  // The list grows while it is being walked, so the pass has to take in the new parts: one
  // subtable plus two parts gives three visits.
  lookup->PrepareForSave();
  EXPECT_EQ(lookup->SubTables().Count(), 3);
  EXPECT_EQ(prepared, 3);
}

TEST_F(LookupBase, SplitPastTheSubtableLimitStops) {
  TAbstractFeatureSetLookup* lookup = Set().AddLookup(2);
  lookup->SetName(u"huge");
  // Together with the subtable itself this would make one more than the limit.
  AddSub(lookup, 1, -1)->fSplits = kMaxLookupSubTables;
  EXPECT_THROW(lookup->PrepareForSave(), EFeatureSetException);
}

TEST_F(LookupBase, SetOperations) {
  TAbstractFeatureSetLookup* empty = Set().AddLookup(2);
  TAbstractFeatureSetLookup* full = Set().AddLookup(11);
  AddSub(full, 2, -1);
  AddSub(full, 0, -1);
  EXPECT_THROW(Set().AddLookup(99), EFeatureSetException);
  // Removes the lookup without subtables and also the empty subtable inside the other one, so full
  // keeps one of its two. The pointer empty must not be dereferenced from here on.
  Set().RemoveEmptyLookups();
  ASSERT_EQ(Set().Lookups().Count(), 1);
  EXPECT_EQ(Set().Lookups().First(), full);
  EXPECT_EQ(full->SubTables().Count(), 1);
  (void)empty;
  TAbstractFeatureSetLookup* temp = Set().AddTempRevLookup(u"TGSUBSingleLookup");
  // The temporary lookup moves to the end of the real list as the same object, so pointers to it
  // stay usable.
  Set().MoveRevToActualLookups();
  EXPECT_EQ(Set().Lookups().Last(), temp);
  EXPECT_EQ(Set().GetMaxContext(), 0);
  TAbstractFeatureSetLookup* other = Set().AddLookup(11);
  other->SetName(u"other");
  AddSub(other, 1, -1);
  AddSub(other, 1, -1);
  // Moves the subtables over: 1 + 2 = 3. They are named after their former lookup and their place
  // in it, hence "other_2", and the source is left empty.
  full->MergeWith(*other);
  EXPECT_EQ(full->SubTables().Count(), 3);
  EXPECT_EQ(full->SubTables().Last()->Name(), u"other_2");
  EXPECT_TRUE(other->Empty());
}

// Each pass reaches every subtable of every lookup once, in list order, with
// its argument.
TEST_F(LookupBase, PassesForwardToEverySubtableInOrder) {
  std::vector<std::string> log;
  TFontMaster& master = fFont.FontMasters().AddMaster();
  std::vector<TAbstractFeatureSetLookup*> lookups = {Set().AddLookup(2), Set().AddLookup(11)};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      // Gives the four subtables the names a to d and the item counts 1 to 4. The counts have to
      // differ, or the undo stream cases could not notice swapped data.
      TTestSub* sub = AddSub(lookups[static_cast<size_t>(i)], 1 + 2 * i + j, -1);
      sub->SetName(TText(1, static_cast<char16_t>(u'a' + 2 * i + j)));
      sub->fLog = &log;
      sub->fMaster = &master;
    }
  auto glyphClass = std::make_unique<TGlyphClass>(&Set(), gcsUser);
  glyphClass->AddGlyphByID(1);
  glyphClass->AddGlyphByID(2);
  TGlyphClass* pair = glyphClass.get();
  Set().GlyphClasses().Add(std::move(glyphClass));
  const TFeatureSetLookupList& list = Set().Lookups();
  // Filled by the SaveMasters case and read by the LoadMasters case, so the first must stay before
  // the second in the table.
  TMemoryStream masters;
  struct TCase {
    const char* fSlot;
    std::function<void()> fPass;
  };
  const std::vector<TCase> cases = {
      {"AutoClass", [&] { Set().AutoClass(); }},
      {"AutoClass", [&] { list.AutoClass(); }},
      {"BreakClass", [&] { Set().BreakClass(pair); }},
      {"BreakClass", [&] { list.BreakClass(pair); }},
      {"CalculateDeletionFlags", [&] { Set().PrepareForGlyphDeletion(); }},
      {"CalculateDeletionFlags", [&] { list.CalculateDeletionFlags(); }},
      {"CheckRanges", [&] { Set().CheckRanges(); }},
      {"RemoveInvalidItems", [&] { list.RemoveInvalidItems(); }},
      {"RemoveLookup", [&] { list.RemoveLookup(lookups[0]); }},
      {"SortItems", [&] { Set().SortLookupItems(); }},
      {"DeleteMaster", [&] { list.DeleteMaster(&master); }},
      {"DeleteVarLayers", [&] { list.DeleteVarLayers(); }},
      {"ForceDefault", [&] { list.ForceDefault(&master); }},
      {"ForceIntersections", [&] { list.ForceIntersections(); }},
      {"ClearValues", [&] { for (auto* l : lookups) l->ClearValues(); }},
      {"MoveCodepoints", [&] { for (auto* l : lookups) l->MoveCodepoints(); }},
      {"Reinterpolate", [&] { for (auto* l : lookups) l->Reinterpolate(&master); }},
      {"SaveMasters", [&] { for (auto* l : lookups) l->SaveToUndoStreamMasters(masters); }},
      {"LoadMasters", [&] {
         masters.SetPosition(0);
         for (auto* l : lookups) l->LoadFromUndoStreamMasters(masters);
       }},
  };
  for (const TCase& c : cases) {
    log.clear();
    c.fPass();
    const std::string slot = c.fSlot;
    // Comparing the whole log catches a subtable that is skipped, visited twice or out of order,
    // as well as a wrong master.
    EXPECT_EQ(log, (std::vector<std::string>{slot + " a", slot + " b", slot + " c", slot + " d"})) << slot;
  }
  // Only c uses the class: c breaks it, then both sort their items.
  static_cast<TTestSub*>(lookups[1]->SubTables().First())->fUses = pair;
  log.clear();
  lookups[1]->BreakReferencedClasses();
  EXPECT_EQ(log, (std::vector<std::string>{"BreakClass c", "SortItems c", "SortItems d"}));
}

TEST_F(LookupBase, AssignSubTablesCopiesThroughTheParent) {
  TAbstractFeatureSetLookup* source = Set().AddLookup(2);
  AddSub(source, 3, -1)->SetName(u"first");
  AddSub(source, 5, -1)->SetName(u"second");
  TAbstractFeatureSetLookup* target = Set().AddLookup(2);
  AddSub(target, 9, -1);
  // Replaces what the target had, so its subtable with 9 items is gone. The copies are new objects
  // made by the target, which is therefore their parent.
  target->SubTables().AssignSubTables(source->SubTables());
  ASSERT_EQ(target->SubTables().Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(target->SubTables().Items(i)->Parent(), target);
    EXPECT_NE(target->SubTables().Items(i), source->SubTables().Items(i));
    EXPECT_EQ(target->SubTables().Items(i)->Name(), source->SubTables().Items(i)->Name());
  }
  // A parent that makes no subtables cannot take a copy.
  TAbstractFeatureSetLookup bare(&Set());
  // The failed assignment must not leave a half-made entry behind, which the next line checks.
  EXPECT_THROW(bare.SubTables().AssignSubTables(source->SubTables()), EFeatureSetException);
  EXPECT_TRUE(bare.SubTables().Empty());
}

}  // namespace
}  // namespace glyphtide
