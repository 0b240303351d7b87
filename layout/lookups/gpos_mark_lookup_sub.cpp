// The mark subtable: model operations, automatic classes, project and undo
// streams, shaping.
#include <algorithm>
#include <utility>
#include <vector>

#include "container/glyph_container.h"
#include "fontdata/stream_bytes.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/gpos_pair.h"
#include "layout/lookups/mark_match_index.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/project_stream_reading.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

// A position and a pair record.
constexpr int64_t kMinPairUndoRecordSize = 12;

// The cast keeps the bit pattern, so a -1 goes out as four 0xFF bytes and negative ids survive the
// round trip.
void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

bool Marked(const TGlyphClass* aClass) { return aClass != nullptr && aClass->Flags().Contains(kgfMarkedForDeletion); }

// Inserts the single-glyph classes of aClass's glyphs at aPosition, in glyph order.
void InsertSingles(TGlyphClassReferenceList& aList, int32_t aPosition, const TGlyphClass& aClass,
                   TGlyphClassList& aClasses) {
  // Each insert goes in at the same position and pushes the earlier ones back, so the walk runs
  // from the last glyph to the first. For glyphs A, B, C it inserts C, then B, then A, and the
  // list reads A, B, C from aPosition on. An empty class inserts nothing.
  const TGlyphContainerList& glyphs = aClass.Glyphs();
  for (int32_t g = glyphs.Count() - 1; g >= 0; --g) aList.InsertRef(aPosition, aClasses.ForceByGlyph(glyphs.Items(g)));
}

}  // namespace

TGPOSMarkToXXXLookupSub::TGPOSMarkToXXXLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent)
    : TGPOSXXXLookupSub(aFeatureSet, aParent), fPairs(std::make_unique<TMarkBaseSetAnchorPairList>(aFeatureSet)) {}

TGPOSMarkToXXXLookupSub::~TGPOSMarkToXXXLookupSub() = default;

// The 3 is the number TGPOSMarkToXXXLookup::GetLookupType returns for mtMarkToBase. A subtable
// without a parent counts as not mark-to-base.
bool TGPOSMarkToXXXLookupSub::IsMarkToBase() const { return Parent() != nullptr && Parent()->GetLookupType() == 3; }

void TGPOSMarkToXXXLookupSub::Clear() {
  TGPOSXXXLookupSub::Clear();
  fPairs->Clear();
}

// The source has to be a mark subtable too: the cast to a reference throws std::bad_cast for any
// other type. The pair list then looks up its own counterparts of the source's mark and anchor
// classes, so both may belong to different feature sets.
void TGPOSMarkToXXXLookupSub::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TGPOSXXXLookupSub::AssignTL14(aSource);
  fPairs->AssignTL14(*dynamic_cast<const TGPOSMarkToXXXLookupSub&>(aSource).fPairs);
}

// Tells whether another subtable duplicates this one, which is why a subtable does not match
// itself. The lookup types must agree because one C++ class serves both mark-to-base and
// mark-to-mark. Order counts: the same pairs in a different sequence do not match.
bool TGPOSMarkToXXXLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TGPOSMarkToXXXLookupSub*>(&aOther);
  if (other == nullptr || Parent() == nullptr || other->Parent() == nullptr) return false;
  if (Parent()->GetLookupType() != other->Parent()->GetLookupType()) return false;
  if (fBases->Values() != other->fBases->Values() || fMarks->Values() != other->fMarks->Values()) return false;
  if (fPairs->Count() != other->fPairs->Count()) return false;
  for (int32_t i = 0; i < fPairs->Count(); ++i)
    if (!fPairs->Items(i)->Matches(*other->fPairs->Items(i))) return false;
  return true;
}

bool TGPOSMarkToXXXLookupSub::GetInputClass(int32_t aIndex, TGlyphClass& aClass) const {
  TGPOSXXXLookupSub::GetInputClass(aIndex, aClass);
  // The marks are taken from the pairs and not from fMarks, so a mark class that has no pair adds
  // nothing here.
  for (const TMarkBaseSetAnchorPair* pair : *fPairs)
    if (pair->MarkClass() != nullptr) aClass.AddByClass(*pair->MarkClass());
  return true;
}

void TGPOSMarkToXXXLookupSub::DeleteMarkedGlyphs() {
  fBases->DeleteMarkedGlyphs();
  fMarks->DeleteMarkedGlyphs();
  fPairs->DeleteMarkedGlyphs();
}

// Drops null classes on both sides and pairs without a mark class. A pair whose anchor class is
// null stays, since the test looks at the mark class alone.
void TGPOSMarkToXXXLookupSub::RemoveInvalidItems() {
  TGPOSXXXLookupSub::RemoveInvalidItems();
  fBases->DeleteIf([](const TGlyphClass* aClass) { return aClass == nullptr; });
  fMarks->DeleteIf([](const TGlyphClass* aClass) { return aClass == nullptr; });
  fPairs->DeleteIf([](const TMarkBaseSetAnchorPair* aPair) { return aPair->MarkClass() == nullptr; });
}

// A base class has no pair, so removing it touches fBases alone. Each mark entry removed takes one
// pair with it, which keeps the marks and pairs in step; the anchor class handed back is not
// needed here.
void TGPOSMarkToXXXLookupSub::RemoveClass(TGlyphClass* aClass) {
  fBases->DeleteIf([aClass](const TGlyphClass* aItem) { return aItem == aClass; });
  for (int32_t i = fMarks->Count() - 1; i >= 0; --i) {
    if (fMarks->Items(i) != aClass) continue;
    fMarks->Delete(i);
    TAnchorClass* removed = nullptr;
    fPairs->RemoveByMark(aClass, removed);
  }
}

// An anchor class leaves together with the marks that attach through it, because a mark class
// without a pair could not be placed. The bases stay.
void TGPOSMarkToXXXLookupSub::RemoveAnchorClass(TAnchorClass* aAnchorClass) {
  for (int32_t i = fPairs->Count() - 1; i >= 0; --i) {
    TMarkBaseSetAnchorPair* pair = fPairs->Items(i);
    if (pair->AnchorClass() != aAnchorClass) continue;
    // The index is looked up before the pair is deleted, since the list owns the pair and its
    // MarkClass cannot be read afterwards. It is negative when the mark class is not listed in
    // fMarks, and then the pair alone goes.
    const int32_t mark = fMarks->IndexOf(pair->MarkClass());
    fPairs->Delete(i);
    if (mark >= 0) fMarks->Delete(mark);
  }
}

void TGPOSMarkToXXXLookupSub::ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) {
  for (TMarkBaseSetAnchorPair* pair : *fPairs)
    if (pair->AnchorClass() == aOld) pair->SetAnchorClass(aNew);
}

// Registers the anchors the subtable uses: for each pair, one on every base glyph and one on every
// mark glyph of the pair's own class. The boolean is false on the base side and true on the mark
// side; the component is 0 for both.
void TGPOSMarkToXXXLookupSub::ReferenceAnchors() {
  TGlyphAnchors& anchors = FeatureSet()->Anchors();
  for (const TMarkBaseSetAnchorPair* pair : *fPairs) {
    for (const TGlyphClass* base : *fBases)
      if (base != nullptr)
        for (const TGlyphContainer* glyph : base->Glyphs()) anchors.ReferenceAnchor(glyph, pair->AnchorClass(), false, 0);
    if (pair->MarkClass() != nullptr)
      for (const TGlyphContainer* glyph : pair->MarkClass()->Glyphs())
        anchors.ReferenceAnchor(glyph, pair->AnchorClass(), true, 0);
  }
}

// Differs from the inherited method on the base side: a ligature glyph needs one anchor per
// component and pair. With LigaCompCountUsed at 3, components 0, 1 and 2 are referenced; with 0,
// none is. Marks still have the single component 0.
void TGPOSMarkToLigatureLookupSub::ReferenceAnchors() {
  TGlyphAnchors& anchors = FeatureSet()->Anchors();
  for (const TMarkBaseSetAnchorPair* pair : Pairs()) {
    for (const TGlyphClass* base : Bases())
      if (base != nullptr)
        for (const TGlyphContainer* glyph : base->Glyphs())
          for (int32_t c = 0; c < glyph->LigaCompCountUsed(); ++c)
            anchors.ReferenceAnchor(glyph, pair->AnchorClass(), false, c);
    if (pair->MarkClass() != nullptr)
      for (const TGlyphContainer* glyph : pair->MarkClass()->Glyphs())
        anchors.ReferenceAnchor(glyph, pair->AnchorClass(), true, 0);
  }
}

// Bases get the GPOS flag alone, whereas mark classes are also given the glyph type mark. The
// result is 0 in every case.
int32_t TGPOSMarkToXXXLookupSub::MarkGlyphFlags() {
  for (TGlyphClass* base : *fBases)
    if (base != nullptr) base->MarkGlyphFlagsAll(gfOTLFGPOS);
  for (TGlyphClass* mark : *fMarks) {
    if (mark == nullptr) continue;
    mark->SetOTTypeCalc(gotMark, 0);
    mark->MarkGlyphFlagsAll(gfOTLFGPOS);
  }
  return 0;
}

// Classes.

void TGPOSMarkToXXXLookupSub::BreakClass(TGlyphClass* aClass) {
  // Replaces aClass by single-glyph classes wherever it is listed. Both walks run backwards, so
  // the singles inserted at i are not visited again and the indices still to come do not shift.
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  for (int32_t i = fBases->Count() - 1; i >= 0; --i) {
    if (fBases->Items(i) != aClass) continue;
    fBases->Delete(i);
    InsertSingles(*fBases, i, *aClass, classes);
  }
  for (int32_t i = fMarks->Count() - 1; i >= 0; --i) {
    if (fMarks->Items(i) != aClass) continue;
    TAnchorClass* anchorClass = nullptr;
    if (!fPairs->RemoveByMark(aClass, anchorClass)) return;
    fMarks->Delete(i);
    InsertSingles(*fMarks, i, *aClass, classes);
    const TGlyphContainerList& glyphs = aClass->Glyphs();
    // Each new single-glyph mark class inherits the anchor class of the broken one. The pairs are
    // appended at the end of fPairs and not at the old pair's place, which works because marks and
    // pairs are joined by class and not by index.
    for (int32_t g = glyphs.Count() - 1; g >= 0; --g)
      fPairs->ForceAnchor(classes.ForceByGlyph(glyphs.Items(g)), anchorClass);
  }
}

// Merges single-glyph classes into larger ones, roughly the reverse of BreakClass. All single
// bases can share one class, but marks are grouped by anchor class, because a pair gives a whole
// mark class one anchor class. Null classes and classes that are not single stay where they are.
void TGPOSMarkToXXXLookupSub::AutoClass() {
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const bool m2b = IsMarkToBase();
  // Bases: the single-glyph classes become one class, in their former order.
  std::vector<int32_t> baseGlyphs;
  // Walking backwards lets entries be deleted on the way but collects the glyphs in reverse; the
  // loop over rbegin below turns them round. Bases a, b, c are collected as c, b, a and added as
  // a, b, c.
  for (int32_t i = fBases->Count() - 1; i >= 0; --i) {
    TGlyphClass* base = fBases->Items(i);
    if (base == nullptr || !base->IsSingleClass()) continue;
    fBases->Delete(i);
    baseGlyphs.push_back(base->PrimaryGlyphIndex());
  }
  if (!baseGlyphs.empty()) {
    std::unique_ptr<TGlyphClass> bases = classes.AddGlyphClass(gcsAuto, u"");
    for (auto it = baseGlyphs.rbegin(); it != baseGlyphs.rend(); ++it) bases->AddGlyphByID(*it);
    TGlyphClass* added = nullptr;
    // Ownership of the new class passes to ForceByClass, so from here on the code uses the class
    // returned in added. A name is created just when the call returns true.
    if (classes.ForceByClass(std::move(bases), added)) classes.CreateUniqueM2XClassName(*added, m2b, true);
    fBases->AddRef(added);
  }
  // Marks: per anchor class, in the order the walk first meets it.
  std::vector<std::pair<TAnchorClass*, std::vector<int32_t>>> autoClasses;
  for (int32_t i = fMarks->Count() - 1; i >= 0; --i) {
    TGlyphClass* mark = fMarks->Items(i);
    if (mark == nullptr || !mark->IsSingleClass()) continue;
    TAnchorClass* anchorClass = nullptr;
    // Taking the pair out also tells which group the mark belongs to. A mark without a pair has no
    // anchor class to be grouped by and keeps its place in fMarks.
    if (!fPairs->RemoveByMark(mark, anchorClass)) continue;
    fMarks->Delete(i);
    // A linear search over the groups keeps them in the order they were met, which a map keyed by
    // pointer would not.
    auto it = std::find_if(autoClasses.begin(), autoClasses.end(),
                           [anchorClass](const auto& aEntry) { return aEntry.first == anchorClass; });
    if (it == autoClasses.end()) {
      autoClasses.emplace_back(anchorClass, std::vector<int32_t>());
      it = autoClasses.end() - 1;
    }
    it->second.push_back(mark->PrimaryGlyphIndex());
  }
  // Every group is inserted at this one position, after the marks that stayed, so a later group
  // lands before an earlier one. The walk ran backwards, so this restores the order: for marks m1
  // with anchor class X and m2 with Y, Y is met first and X second, and fMarks ends with X's class
  // before Y's.
  const int32_t position = fMarks->Count();
  for (auto& [anchorClass, glyphs] : autoClasses) {
    std::unique_ptr<TGlyphClass> markClass = classes.AddGlyphClass(gcsAuto, u"");
    for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it) markClass->AddGlyphByID(*it);
    TGlyphClass* added = nullptr;
    if (classes.ForceByClass(std::move(markClass), added)) classes.CreateUniqueM2XClassName(*added, m2b, false);
    // The singles' pairs were removed in the walk above, so the merged class needs a new pair to
    // keep its anchor class.
    fPairs->ForceAnchor(added, anchorClass);
    fMarks->InsertRef(position, added);
  }
}

// Shaping.

bool TGPOSMarkToXXXLookupSub::ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex,
                                         int32_t /*aAlternateIndex*/) {
  // Attaches the mark at aIndex to the base before it and records the result through StoreMark.
  // Every early exit returns false before anything is stored, so the run is unchanged when the
  // subtable does not apply. Index 0 is refused because no glyph precedes it.
  const uint16_t flags = Parent()->Flags();
  const TGlyphClass* filter = Parent()->FilterClass();
  if (aScriptSegment.AtBreakPoint() || aIndex <= 0 || aIndex >= aScriptSegment.Count() ||
      aScriptSegment.IgnoreGlyph(aIndex, flags, filter))
    return false;
  // A glyph that no pair holds attaches nowhere; the index answers before
  // the base is looked for.
  const TMarkMatchIndex& index = MatchIndex(aScriptSegment);
  const int32_t pairAt = index.FirstPair(aScriptSegment.Record(aIndex).Glyph());
  if (pairAt < 0) return false;
  const int32_t kind = Parent()->GetLookupType();
  // The search uses the same flags and filter as the test on the mark, and the lookup type tells
  // it which kind of glyph may serve as the base. A negative result means there is none.
  const int32_t b = aScriptSegment.GetPrecedingBaseGlyph(aIndex, flags, filter, kind);
  if (b < 0) return false;
  const TGlyphPositioning& base = aScriptSegment.Record(b);
  const TGlyphPositioning& mark = aScriptSegment.Record(aIndex);
  if (kind == 4) {
    const bool sameLigature = base.LigatureIndex() == mark.LigatureIndex() ||
                              (base.LigatureIndex() > 0 && mark.ComponentIndex() == 0) ||
                              (mark.LigatureIndex() > 0 && mark.ComponentIndex() == 0);
    if (!sameLigature || base.ComponentIndex() != mark.ComponentIndex()) return false;
  }
  const TGlyphContainer* baseGlyph = base.Glyph();
  const TGlyphContainer* markGlyph = mark.Glyph();
  const TGlyphAnchors& anchors = FeatureSet()->Anchors();
  const TBaseLayer& layer = *aScriptSegment.LayerInstance().Layer();
  // The first base class that holds the base, with the first pair that
  // holds the mark.
  const int32_t baseAt = index.FirstBase(baseGlyph);
  if (baseAt < 0) return false;
  const TGlyphClass* baseClass = fBases->Items(baseAt);
  const TMarkBaseSetAnchorPair* pair = fPairs->Items(pairAt);
  // Mark-to-ligature picks the anchor of the component the mark belongs to, while the other two
  // types have just component 0. A mark with ComponentIndex 2 in a type 6 lookup uses base anchor
  // 2, but its own anchor is still number 0.
  const int32_t component = kind == 6 ? mark.ComponentIndex() : 0;
  // The anchor pointers passed to StoreMark are taken from the layers of these two instances, so
  // both are kept in scope until the call is done.
  const auto baseInstance = anchors.InstanceNeededEx(baseGlyph, pair->AnchorClass(), false, layer);
  const auto markInstance = anchors.InstanceNeededEx(markGlyph, pair->AnchorClass(), true, layer);
  const TOTGPOSAnchor* baseAnchor = baseInstance->Layer().Anchors().FindAnchor(component);
  const TOTGPOSAnchor* markAnchor = markInstance->Layer().Anchors().FindAnchor(0);
  aScriptSegment.StoreMark(b, aIndex, baseClass, pair->MarkClass(), baseGlyph, markGlyph, component, baseAnchor,
                           markAnchor, false, false);
  return true;
}

// Returns a pointer into the index this subtable owns. It is brought up to date through MatchIndex
// first, so ApplyToRun in the same pass works with the same data.
const TGlyphClassIndex* TGPOSMarkToXXXLookupSub::StartGlyphs(const TScriptSegment& aScriptSegment) {
  return &MatchIndex(aScriptSegment).MarkGlyphs();
}

const TMarkMatchIndex& TGPOSMarkToXXXLookupSub::MatchIndex(const TScriptSegment& aScriptSegment) {
  const uint64_t pass = aScriptSegment.PassStamp();
  // Within one pass the index is reused without looking at the lists, so bases and pairs must not
  // change while a pass runs. The null test covers the first call, whatever value the stamp has.
  if (fMatchIndex != nullptr && fMatchPass == pass) return *fMatchIndex;
  if (fMatchIndex == nullptr) fMatchIndex = std::make_unique<TMarkMatchIndex>();
  // A new pass rebuilds the index just when it no longer describes the lists, so repeated shaping
  // of an unchanged font pays for the comparison and not for the build.
  if (!fMatchIndex->Describes(*fBases, *fPairs)) fMatchIndex->Build(*fBases, *fPairs);
  fMatchPass = pass;
  return *fMatchIndex;
}

// Project and undo streams.

void TGPOSMarkToXXXLookupSub::LoadFromProjectStreamTL13(TStream& aStream) {
  TGPOSXXXLookupSub::LoadFromProjectStreamTL13(aStream);
  // Streams before version 6 hold a counted list of 4-byte entries between the classes and the
  // pairs. It is skipped so that the pairs are read from the right place: a count of 3 skips 12
  // bytes. The product is formed in 64 bits so that a large count cannot overflow.
  if (FeatureSet()->Version() < 6) {
    const int32_t obsolete = project_stream::ReadCount(aStream, 4, u"obsolete entry");
    project_stream::Skip(aStream, int64_t(obsolete) * 4, u"obsolete entries");
  }
  fPairs->LoadFromProjectStream(aStream);
}

void TGPOSMarkToXXXLookupSub::SaveToProjectStreamTL14(TStream& aStream) const {
  TGPOSXXXLookupSub::SaveToProjectStreamTL14(aStream);
  fPairs->SaveToProjectStream(aStream);
}

// Saves just what DeleteMarkedGlyphs would remove, so it has to run before the deletion, while the
// positions still refer to the full list. The number of marked pairs is not known in advance; a 0
// holds its place until PatchRecordCount fills it in.
void TGPOSMarkToXXXLookupSub::SaveToUndoStream(TStream& aStream) const {
  fBases->SaveToUndoStream(aStream);
  fMarks->SaveToUndoStream(aStream);
  const int64_t countAt = aStream.Position();
  WriteInt32(aStream, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < fPairs->Count(); ++i) {
    if (!Marked(fPairs->Items(i)->MarkClass())) continue;
    WriteInt32(aStream, i);
    fPairs->Items(i)->SaveToProjectStreamTL14(aStream);
    ++count;
  }
  PatchRecordCount(aStream, countAt, count);
}

// Must read in the order SaveToUndoStream writes: bases, marks, pairs.
void TGPOSMarkToXXXLookupSub::LoadFromUndoStream(TStream& aStream) {
  fBases->LoadFromUndoStream(aStream);
  fMarks->LoadFromUndoStream(aStream);
  const int32_t count = project_stream::ReadCount(aStream, kMinPairUndoRecordSize, u"anchor pair undo");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t position = project_stream::ReadInt32(aStream);
    // Positions were saved in ascending order from the full list, so inserting in stream order
    // rebuilds it. If pairs 1 and 3 of four were deleted, two remain; inserting at 1 makes three,
    // and then 3 equals Count and appends. That is why a position equal to Count is accepted.
    if (position < 0 || position > fPairs->Count())
      TOpenTypeFeatureSet::RaiseError(u"Undo/Redo stream error: Anchor Pair index out of bounds (%d)", {position});
    auto pair = std::make_unique<TMarkBaseSetAnchorPair>(FeatureSet(), nullptr, nullptr);
    pair->LoadFromProjectStreamTL13(aStream);
    fPairs->Insert(position, std::move(pair));
  }
}

}  // namespace glyphtide
