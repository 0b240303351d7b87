// The cursive subtable: model operations, undo streams, shaping, and
// CursivePos format 1.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/stream_bytes.h"
#include "fontdata/warning_collector.h"
#include "foundation/format.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/anchor_table_io.h"
#include "layout/lookups/gpos_cursive_lookup.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/lookup_classes.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/table_optimizer.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

// In aList, walking from the end, aClass gives way to its glyphs' single-glyph classes.
void BreakIn(TGlyphClassReferenceList& aList, const TGlyphClass* aClass, TGlyphClassList& aClasses) {
  // Going backwards keeps the indexes still to be visited valid while entries are deleted and
  // inserted at i.
  for (int32_t i = aList.Count() - 1; i >= 0; --i) {
    if (aList.Items(i) != aClass) continue;
    aList.Delete(i);
    const TGlyphContainerList& glyphs = aClass->Glyphs();
    // Inserting from the last glyph at a fixed position restores glyph order: for a class of a, b,
    // c at index 2, c, b and a go in at 2 and end up as a, b, c at 2 to 4. An empty class simply
    // disappears.
    for (int32_t g = glyphs.Count() - 1; g >= 0; --g) aList.InsertRef(i, aClasses.ForceByGlyph(glyphs.Items(g)));
  }
}

// Collects the glyphs of one side for quick membership tests while saving; null entries are passed
// over.
std::unordered_set<const TGlyphContainer*> GlyphsOf(const TGlyphClassReferenceList& aList) {
  std::unordered_set<const TGlyphContainer*> glyphs;
  for (const TGlyphClass* glyphClass : aList)
    if (glyphClass != nullptr) glyphs.insert(glyphClass->Glyphs().begin(), glyphClass->Glyphs().end());
  return glyphs;
}

// "Cursive_1", "Cursive_2", ...: the first name the list does not hold.
TAnchorClass* NewOwnAnchorClass(TAnchorClassList& aClasses) {
  // Only a name that FindClass does not know reaches ForceClass, so no existing class is shared by
  // accident. With Cursive_1 taken, the result is Cursive_2.
  for (int32_t n = 1;; ++n) {
    const TText name = Format(u"Cursive_%d", {n});
    if (aClasses.FindClass(name) == nullptr) return aClasses.ForceClass(name);
  }
}

// One record as parsed, kept until the whole subtable has been read. Its glyph id may still be one
// the font lacks.
struct TEntryExitRead {
  TGlyphID Glyph = 0;
  anchor_table_io::TAnchorRead Entry;
  anchor_table_io::TAnchorRead Exit;
};

}  // namespace

void TGPOSCursiveLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGPOSCursiveLookup>(u"TGPOSCursiveLookup");
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TGPOSCursiveLookup::NewSubTable() {
  return std::make_unique<TGPOSCursiveLookupSub>(FeatureSet(), this);
}

// Every method that reads or writes anchors gets its class here, so that a null fAnchorClass means
// the shared class throughout.
TAnchorClass& TGPOSCursiveLookupSub::AnchorClass() const {
  return fAnchorClass != nullptr ? *fAnchorClass : FeatureSet()->AnchorClasses().EntryExitClass();
}

// The copy's class is the source class's counterpart, in a copy of the
// font's classes or after a merge of them by name.
void TGPOSCursiveLookupSub::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TGPOSXXXLookupSub::AssignTL14(aSource);
  const auto& source = dynamic_cast<const TGPOSCursiveLookupSub&>(aSource);
  // The source's pointer may belong to another feature set, so it is translated and not copied. A
  // cursive class becomes null, which selects this set's own entry/exit class.
  fAnchorClass = source.fAnchorClass != nullptr && !source.fAnchorClass->IsCursive()
                     ? FeatureSet()->AnchorClasses().CounterpartOf(*source.fAnchorClass)
                     : nullptr;
}

void TGPOSCursiveLookupSub::UpdateInternalFlags(TStream& aExtraData) {
  TGPOSXXXLookupSub::UpdateInternalFlags(aExtraData);
  // Four bytes are written only for an own class. Without one nothing is added, and LoadExtraData
  // then leaves the field as it was.
  if (fAnchorClass != nullptr) stream_bytes::WriteLittleEndian<4>(aExtraData, static_cast<uint32_t>(fAnchorClass->Id()));
}

void TGPOSCursiveLookupSub::LoadExtraData(const std::vector<uint8_t>& aExtraData) {
  if (aExtraData.size() < 4) return;
  const uint8_t bytes[4] = {aExtraData[0], aExtraData[1], aExtraData[2], aExtraData[3]};
  // Going through uint32_t keeps the bit pattern, so a negative id survives the round trip: FF FF
  // FF FF comes back as -1.
  const int32_t id = int32_t(uint32_t(stream_bytes::FromLittleEndian<4>(bytes)));
  TAnchorClass* found = FeatureSet()->AnchorClasses().FindClassByIndex(id);
  // An id that is unknown or names a cursive class falls back to the shared class.
  fAnchorClass = found != nullptr && !found->IsCursive() ? found : nullptr;
}

void TGPOSCursiveLookupSub::RemoveAnchorClass(TAnchorClass* aAnchorClass) {
  // The pointer does not own its class, so it has to be dropped when that class goes; the shared
  // class then takes over.
  if (fAnchorClass == aAnchorClass) fAnchorClass = nullptr;
}

void TGPOSCursiveLookupSub::ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) {
  if (fAnchorClass == aOld) fAnchorClass = aNew;
}

// Bases go first, then marks, as LoadFromUndoStream expects them.
void TGPOSCursiveLookupSub::SaveToUndoStream(TStream& aStream) const {
  fBases->SaveToUndoStream(aStream);
  fMarks->SaveToUndoStream(aStream);
}

void TGPOSCursiveLookupSub::LoadFromUndoStream(TStream& aStream) {
  fBases->LoadFromUndoStream(aStream);
  fMarks->LoadFromUndoStream(aStream);
}

void TGPOSCursiveLookupSub::BreakClass(TGlyphClass* aClass) {
  // ForceByGlyph supplies the single-glyph classes from the set's list, so a glyph on both sides
  // is looked up in the same list each time.
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  BreakIn(*fBases, aClass, classes);
  BreakIn(*fMarks, aClass, classes);
}

void TGPOSCursiveLookupSub::RemoveClass(TGlyphClass* aClass) {
  // Takes out every reference to aClass, not just the first, on both sides.
  fBases->DeleteIf([aClass](const TGlyphClass* aItem) { return aItem == aClass; });
  fMarks->DeleteIf([aClass](const TGlyphClass* aItem) { return aItem == aClass; });
}

void TGPOSCursiveLookupSub::DeleteMarkedGlyphs() {
  fBases->DeleteMarkedGlyphs();
  fMarks->DeleteMarkedGlyphs();
}

bool TGPOSCursiveLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  // A subtable is not reported as a match for itself.
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TGPOSCursiveLookupSub*>(&aOther);
  if (other == nullptr || Parent() == nullptr || other->Parent() == nullptr) return false;
  // Anchor classes are compared by address after the fallback, so two subtables without an own
  // class agree here if they belong to the same set. Lookup flags play no part.
  return Parent()->GetLookupType() == other->Parent()->GetLookupType() && fBases->Values() == other->fBases->Values() &&
         fMarks->Values() == other->fMarks->Values() && &AnchorClass() == &other->AnchorClass();
}

// The boolean given to the anchor calls selects the side: false for the exit anchors of bases,
// true for the entry anchors of marks. Shaping, loading and saving use the same convention.
void TGPOSCursiveLookupSub::ReferenceAnchors() {
  TGlyphAnchors& anchors = FeatureSet()->Anchors();
  TAnchorClass* entryExit = &AnchorClass();
  for (const TGlyphClass* glyphClass : *fBases)
    if (glyphClass != nullptr)
      for (const TGlyphContainer* glyph : glyphClass->Glyphs()) anchors.ReferenceAnchor(glyph, entryExit, false, 0);
  for (const TGlyphClass* glyphClass : *fMarks)
    if (glyphClass != nullptr)
      for (const TGlyphContainer* glyph : glyphClass->Glyphs()) anchors.ReferenceAnchor(glyph, entryExit, true, 0);
}

bool TGPOSCursiveLookupSub::ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t /*aAlternateIndex*/) {
  // Index 0 has no glyph before it to join to, so the first usable index is 1.
  if (aScriptSegment.AtBreakPoint() || aIndex <= 0 || aIndex >= aScriptSegment.Count()) return false;
  const uint16_t flags = Parent()->Flags();
  // The search takes the lookup's flags and filter class into account, so p need not be aIndex -
  // 1. A negative result means there is no partner.
  const int32_t p =
      aScriptSegment.GetPrecedingBaseGlyph(aIndex, flags, Parent()->FilterClass(), kLookupCursiveAttachment);
  if (p < 0) return false;
  const TGlyphContainer* exitGlyph = aScriptSegment.Record(p).Glyph();
  const TGlyphContainer* entryGlyph = aScriptSegment.Record(aIndex).Glyph();
  // The earlier glyph supplies the exit and is sought among the bases; the current one supplies
  // the entry and is sought among the marks. Both must be covered, or nothing is stored.
  const TGlyphClass* exitClass = fBases->FindClassByGlyph(exitGlyph);
  const TGlyphClass* entryClass = fMarks->FindClassByGlyph(entryGlyph);
  if (exitClass == nullptr || entryClass == nullptr) return false;
  const TGlyphAnchors& anchors = FeatureSet()->Anchors();
  const TBaseLayer& layer = *aScriptSegment.LayerInstance().Layer();
  const TAnchorClass* anchorClass = &AnchorClass();
  // Both instances stay in locals until StoreMark has run, because the anchor pointers passed to
  // it are taken from their layers.
  const auto exitInstance = anchors.InstanceNeededEx(exitGlyph, anchorClass, false, layer);
  const auto entryInstance = anchors.InstanceNeededEx(entryGlyph, anchorClass, true, layer);
  // Preset to null because the results of the ValidAnchor calls are not examined.
  TOTGPOSAnchor* exitAnchor = nullptr;
  TOTGPOSAnchor* entryAnchor = nullptr;
  exitInstance->Layer().Anchors().ValidAnchor(0, exitAnchor);
  entryInstance->Layer().Anchors().ValidAnchor(0, entryAnchor);
  aScriptSegment.StoreMark(p, aIndex, exitClass, entryClass, exitGlyph, entryGlyph, 0, exitAnchor, entryAnchor, true,
                           (flags & kLookupRightToLeft) != 0);
  return true;
}

void TGPOSCursiveLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  const int64_t size = aStream.Size() - start;
  if (size < 0) return;
  // Offsets count from the subtable's start, so sub stays there unmoved while its copy, records,
  // advances through the fields.
  const TFontReader sub(aStream.Memory() + start, static_cast<size_t>(size));
  TFontReader records = sub;
  if (records.ReadUInt16() != 1) return;
  const uint16_t coverageOffset = records.ReadUInt16();
  const uint16_t count = records.ReadUInt16();
  if (records.Failed()) RaiseError(u"Invalid GPOS table: the cursive attachment header is cut");
  TOpenTypeCoverageTable coverage(FeatureSet());
  TFontReader coverageReader = anchor_table_io::WindowAt(sub, coverageOffset, u"coverage");
  coverage.LoadFromStream(coverageReader);
  // Coverage item i names the glyph of record i, so unequal counts would leave records or glyphs
  // without a partner.
  if (count != coverage.Count())
    RaiseError(u"Expecting coverage table to be the same size as number of EntryExit records");
  // Each record is two 16-bit offsets, so three records need 12 bytes. Testing this first lets the
  // loop read without further checks on records.
  if (!records.CheckRecords(count, 4))
    RaiseError(u"Invalid GPOS table: %d EntryExit records do not fit the subtable", {count});
  TFontContainer& font = *FeatureSet()->FontContainer();
  const bool variable = font.IsVariable();
  std::vector<TEntryExitRead> read(count);
  for (uint16_t i = 0; i < count; ++i) {
    read[i].Glyph = coverage.Items(i);
    // The entry offset comes before the exit offset in each record, so these two reads must keep
    // their order.
    read[i].Entry = anchor_table_io::ReadAnchorAt(sub, records.ReadUInt16(), variable, u"entry");
    read[i].Exit = anchor_table_io::ReadAnchorAt(sub, records.ReadUInt16(), variable, u"exit");
  }

  // Anchors unlike those an earlier subtable gave the same glyphs go to
  // an anchor class of this subtable's own, so each lookup keeps its own.
  const bool differs = std::any_of(read.begin(), read.end(), [&](const TEntryExitRead& aRecord) {
    // The id is tested first because font.Glyph is dereferenced straight away.
    return font.ValidGlyphId(aRecord.Glyph) && (DiffersFromStored(*font.Glyph(aRecord.Glyph), true, aRecord.Entry) ||
                                                DiffersFromStored(*font.Glyph(aRecord.Glyph), false, aRecord.Exit));
  });
  // One differing anchor moves the whole subtable to the new class: with a stored entry at (100,
  // 0), reading (120, 0) is enough. The comparison above needs the former class and entryExit
  // below the new one, so the assignment has to stand between them.
  if (differs && fAnchorClass == nullptr) fAnchorClass = NewOwnAnchorClass(FeatureSet()->AnchorClasses());
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  TAnchorClass* entryExit = &AnchorClass();
  anchor_table_io::TFreshAnchorSetter setter(FeatureSet()->Anchors(), false);
  // Not used by name again; it can act only through its lifetime, so it has to stay in scope for
  // the whole loop.
  const pair_pos_io::TFastSingles fast(classes);
  for (const TEntryExitRead& record : read) {
    if (!font.ValidGlyphId(record.Glyph)) {
      TWarningCollector::AddFmt(u"Cursive attachment: glyph id %d of the coverage is not in the font; skipped",
                                {int32_t(record.Glyph)});
      continue;
    }
    TGlyphContainer& glyph = *font.Glyph(record.Glyph);
    // Entry and exit are independent: a glyph can join the marks, the bases, both or neither, and
    // only an anchor that is present is stored.
    if (record.Entry.Present) {
      setter.Set(glyph, entryExit, true, 0, record.Entry);
      fMarks->AddRef(classes.ForceByGlyphId(record.Glyph));
    }
    if (record.Exit.Present) {
      setter.Set(glyph, entryExit, false, 0, record.Exit);
      fBases->AddRef(classes.ForceByGlyphId(record.Glyph));
    }
  }
}

bool TGPOSCursiveLookupSub::DiffersFromStored(const TGlyphContainer& aGlyph, bool aEntry,
                                              const anchor_table_io::TAnchorRead& aRead) const {
  if (!aRead.Present) return false;
  const TOTGPOSAnchor* stored = FeatureSet()->Anchors().FindAnchor(&aGlyph, &AnchorClass(), aEntry, 0, nullptr);
  // Without a valid stored anchor there is nothing to conflict with, so the anchor read can go
  // into the current class.
  if (!TOTGPOSAnchor::IsValid(stored)) return false;
  // A varying anchor is not compared master by master: it keeps its own.
  return aRead.Varies() || !stored->SameCoord(aRead.X, aRead.Y);
}

void TGPOSCursiveLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  TAbstractGPOSLookupSub::SaveToFontStream(aStream, aOptimizer);
  const std::unordered_set<const TGlyphContainer*> entries = GlyphsOf(*fMarks);
  const std::unordered_set<const TGlyphContainer*> exits = GlyphsOf(*fBases);
  // A temporary class gathers the glyphs of both sides, since the format has a single coverage for
  // entries and exits.
  std::unique_ptr<TGlyphClass> covered = FeatureSet()->GlyphClasses().AddGlyphClass(gcsAuto, u"");
  fMarks->GetFlatClass(*covered, true);
  fBases->GetFlatClass(*covered, true);
  // Coverage and records both follow this order, which pairs them on reading. Marks 9 and 5 with
  // base 7 give records for 5, 7 and 9, where 7 has no entry and the others no exit.
  covered->SortByGlyphId();
  TOpenTypeCoverageTable coverage(FeatureSet());
  covered->BuildCoverageTable(coverage);
  TAnchorClass* entryExit = &AnchorClass();
  const int64_t start = aStream.Position();
  pair_pos_io::WriteUInt16(aStream, 1);
  // The coverage offset field lies right after the 16-bit format, hence start + 2.
  pair_pos_io::WriteUInt16(aStream, aOptimizer->OptStoreCoverage(aStream, start + 2, ofuint16, coverage));
  pair_pos_io::WriteUInt16(aStream, static_cast<uint32_t>(covered->Glyphs().Count()));
  for (const TGlyphContainer* glyph : covered->Glyphs()) {
    // The optimizer is given the place of the very field its offset goes into, so the position is
    // taken anew before each write. After the six header bytes the first entry field is at start +
    // 6 and its exit field at start + 8.
    const int64_t entryAt = aStream.Position();
    pair_pos_io::WriteUInt16(
        aStream,
        entries.count(glyph) ? aOptimizer->OptStoreAnchorEx(aStream, entryAt, ofuint16, glyph, entryExit, true, 0) : 0);
    const int64_t exitAt = aStream.Position();
    // A zero offset stands for a missing anchor, so a glyph found only among the marks still gets
    // a full four-byte record.
    pair_pos_io::WriteUInt16(
        aStream,
        exits.count(glyph) ? aOptimizer->OptStoreAnchorEx(aStream, exitAt, ofuint16, glyph, entryExit, false, 0) : 0);
  }
}

}  // namespace glyphtide
