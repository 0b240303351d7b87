/*
 * Fills glyph classes from glyph ids, other classes or coverage tables, and answers questions
 * about overlap, containment and repeats. A class holds pointers to glyphs of its font, and
 * several tests use the reference counter inside those glyphs as scratch space: clear, count, then
 * read, with no other such test in between. Whether a glyph repeats is remembered in fUniqueState,
 * which AddGlyphByID, AddGlyphByIDs and AddByClass set back to cusUnknown. For deletion,
 * CalculateClassDeletionFlags has to run before DeletePendingGlyphs, since afterwards no pending
 * glyph is left to count.
 */
#include "layout/model/glyph_class.h"

#include <algorithm>

#include "container/font_container.h"
#include "layout/model/feature_set.h"
#include "layout/tables/coverage_table.h"

namespace glyphtide {

TGlyphClass::TGlyphClass(TOpenTypeFeatureSet* aFeatureSet, TGlyphClassSource aSource)
    : TAbstractFeatureSetObject(aFeatureSet), fSubClasses(aFeatureSet), fSource(aSource) {}

TFontContainer& TGlyphClass::Font() const { return *FeatureSet()->FontContainer(); }

// Replacing an invalid id instead of dropping it keeps the number and order of the entries, so
// lists matched by position stay aligned. The font needs at least one glyph.
TGlyphContainer* TGlyphClass::GlyphOrFirst(int32_t aGlyphId) const {
  TFontContainer& font = Font();
  return font.Items(font.ValidGlyphId(aGlyphId) ? aGlyphId : 0);
}

// Raises for an empty class, while PrimaryGlyphIndex answers -1; use that one where emptiness is a
// normal case.
TGlyphContainer* TGlyphClass::PrimaryGlyph() const {
  if (fGlyphs.Empty()) RaiseError(u"Internal error: Glyph class \"%s\" is empty?", {Name()});
  return fGlyphs.First();
}

int32_t TGlyphClass::PrimaryGlyphIndex() const { return fGlyphs.Empty() ? -1 : fGlyphs.First()->GlyphIndex(); }

// A single-glyph class shows its glyph's name. An empty one has no glyph to name and falls back to
// the form with the at sign.
TText TGlyphClass::GetDisplayName() const {
  if (IsSingleClass() && !fGlyphs.Empty()) return fGlyphs.First()->Name();
  return u"@" + Name();
}

// Takes over the glyph pointers themselves, so both classes must belong to the same font;
// AssignByValue is the form for another font.
void TGlyphClass::DoAssignByRef(const TAbstractFeatureSetObject& aObject) {
  TAbstractFeatureSetObject::DoAssignByRef(aObject);
  const auto& source = static_cast<const TGlyphClass&>(aObject);
  // Goes through the setter because a changed source can move the class into or out of the name
  // index, which the advanced epoch makes known.
  SetSource(source.fSource);
  fGlyphs.Clear();
  for (TGlyphContainer* glyph : source.fGlyphs) fGlyphs.AddRef(glyph);
  fUniqueState = cusUnknown;
}

bool TGlyphClass::Matches(const TGlyphClass& aClass) const { return fGlyphs.Values() == aClass.fGlyphs.Values(); }

// True only for a single-glyph class; a larger class that contains the glyph does not match.
bool TGlyphClass::Matches(const TGlyphContainer* aGlyph) const {
  return IsSingleClass() && !fGlyphs.Empty() && fGlyphs.First() == aGlyph;
}

// Only this class's counters are cleared, since only they are read afterwards. An empty class on
// either side gives false.
bool TGlyphClass::OverlapsWith(const TGlyphClass& aClass) const {
  fGlyphs.ClearReferences();
  aClass.fGlyphs.ReferenceGlyphs();
  return std::any_of(fGlyphs.begin(), fGlyphs.end(), [](const TGlyphContainer* g) { return g->ReferenceCount() > 0; });
}

// Both classes are counted, so a glyph of aClass with a count of 1 was met in aClass alone. For A,
// B against B, C the counts are B 2 and C 1, and the answer is false. An empty aClass is contained
// in any class.
bool TGlyphClass::Contains(const TGlyphClass& aClass) const {
  fGlyphs.ClearReferences();
  aClass.fGlyphs.ClearReferences();
  fGlyphs.ReferenceGlyphs();
  aClass.fGlyphs.ReferenceGlyphs();
  return std::none_of(aClass.fGlyphs.begin(), aClass.fGlyphs.end(),
                      [](const TGlyphContainer* g) { return g->ReferenceCount() == 1; });
}

bool TGlyphClass::Deleting() const {
  return std::any_of(fGlyphs.begin(), fGlyphs.end(),
                     [](const TGlyphContainer* g) { return g->States().Contains(gsDeletePending); });
}

bool TGlyphClass::GetIsUnique(TText& aInfo) {
  if (fUniqueState != cusUnknown) return fUniqueState == cusYes;
  aInfo.clear();
  fGlyphs.ClearReferences();
  fGlyphs.ReferenceGlyphs();
  // Set before the loop so that the early return leaves the negative answer remembered.
  fUniqueState = cusNo;
  for (const TGlyphContainer* glyph : fGlyphs) {
    if (glyph->ReferenceCount() != 1) {
      aInfo = glyph->Name();
      return false;
    }
  }
  fUniqueState = cusYes;
  return true;
}

void TGlyphClass::GetGlyphIdList(TGlyphIdList& aList) const {
  for (const TGlyphContainer* glyph : fGlyphs) aList.Add(static_cast<TGlyphID>(glyph->GlyphIndex()));
}

void TGlyphClass::GetRecursiveGlyphsList(TGlyphContainerList& aList) const {
  aList.Clear();
  for (TGlyphContainer* glyph : fGlyphs) aList.AddRef(glyph);
}

// OpenType coverage lists glyphs by rising glyph index, whereas a class keeps its own order, hence
// the sort.
void TGlyphClass::BuildCoverageTable(TOpenTypeCoverageTable& aCoverage) const {
  aCoverage.Clear();
  GetGlyphIdList(aCoverage);
  aCoverage.SortByGlyphIndex();
}

void TGlyphClass::AddGlyphByID(int32_t aGlyphId) {
  fGlyphs.AddRef(GlyphOrFirst(aGlyphId));
  fUniqueState = cusUnknown;
}

void TGlyphClass::AddGlyphByIDs(const TGlyphIdList& aGlyphs) {
  for (const TGlyphID id : aGlyphs) fGlyphs.AddRef(GlyphOrFirst(id));
  fUniqueState = cusUnknown;
}

void TGlyphClass::AddByClass(const TGlyphClass& aClass) {
  for (TGlyphContainer* glyph : aClass.fGlyphs) fGlyphs.AddRef(glyph);
  fUniqueState = cusUnknown;
}

// Leaves fUniqueState alone: adding a glyph that is not yet there neither creates nor removes a
// repeat.
void TGlyphClass::AddUniqueByGlyph(TGlyphContainer* aGlyph) {
  if (fGlyphs.IndexOf(aGlyph) < 0) fGlyphs.AddRef(aGlyph);
}

void TGlyphClass::AddUniqueGlyphByID(int32_t aGlyphId) { AddUniqueByGlyph(GlyphOrFirst(aGlyphId)); }

void TGlyphClass::AddUniqueByClass(const TGlyphClass& aClass) {
  for (TGlyphContainer* glyph : aClass.fGlyphs) AddUniqueByGlyph(glyph);
}

void TGlyphClass::BuildFromCoverageTable(const TOpenTypeCoverageTable& aCoverage) {
  fGlyphs.Clear();
  AddGlyphByIDs(aCoverage);
}

// Finds the glyphs by index in this class's own font, so the source may belong to another font,
// provided both number their glyphs alike.
void TGlyphClass::AssignByValue(const TGlyphClass& aSource) {
  SetName(aSource.Name());
  fGlyphs.Clear();
  TFontContainer& font = Font();
  for (const TGlyphContainer* glyph : aSource.fGlyphs) fGlyphs.AddRef(font.Items(glyph->GlyphIndex()));
}

void TGlyphClass::RemoveDupes() {
  fGlyphs.ClearReferences();
  fGlyphs.ReferenceGlyphs();
  // Going backwards keeps the first occurrence and the indexes still to be visited. For A, B, A
  // the last A has a count of 2, is dereferenced to 1 and deleted; the first A then counts 1 and
  // stays.
  for (int32_t i = fGlyphs.Count() - 1; i >= 0; --i) {
    TGlyphContainer* glyph = fGlyphs.Items(i);
    if (glyph->ReferenceCount() != 1) {
      glyph->Dereference();
      fGlyphs.Delete(i);
    }
  }
  fUniqueState = cusYes;
}

// The type is overwritten, but the component count only grows: a glyph given 3 and later 2 keeps
// 3.
void TGlyphClass::SetOTTypeCalc(TGlyphOpenTypeType aOTTypeCalc, int32_t aLigaCompCountCalc) {
  for (TGlyphContainer* glyph : fGlyphs) {
    glyph->SetOTTypeCalc(aOTTypeCalc);
    glyph->SetLigaCompCountCalc(std::max(glyph->LigaCompCountCalc(), aLigaCompCountCalc));
  }
}

// With 3 glyphs and aCount 5 the count is cut to 3; if one already has the flag, the answer is 2.
// A negative aCount flags nothing.
int32_t TGlyphClass::MarkGlyphFlags(TGlyphContainerFlag aFlag, int32_t aCount) {
  const int32_t count = std::clamp(aCount, 0, fGlyphs.Count());
  int32_t flagged = 0;
  for (int32_t i = 0; i < count; ++i) {
    TGlyphContainer* glyph = fGlyphs.Items(i);
    if (glyph->Flags().Contains(aFlag)) continue;
    glyph->DoFlagChange({aFlag}, {});
    ++flagged;
  }
  return flagged;
}

void TGlyphClass::CalculateClassDeletionFlags() {
  const auto pending = std::count_if(fGlyphs.begin(), fGlyphs.end(), [](const TGlyphContainer* g) {
    return g->States().Contains(gsDeletePending);
  });
  // Recomputed, so that flags of an undone deletion do not stay behind.
  fFlags -= {kgfHasGlyphsDeleting, kgfMarkedForDeletion};
  // Also keeps an empty class from being marked for deletion, as 0 pending of 0 glyphs would pass
  // the comparison below. With 2 of 3 pending only kgfHasGlyphsDeleting is set.
  if (pending == 0) return;
  fFlags += {kgfHasGlyphsDeleting};
  if (pending == fGlyphs.Count()) fFlags += {kgfMarkedForDeletion};
}

void TGlyphClass::DeletePendingGlyphs() {
  // Backwards, so that a deletion does not shift glyphs not yet looked at.
  for (int32_t i = fGlyphs.Count() - 1; i >= 0; --i)
    if (fGlyphs.Items(i)->States().Contains(gsDeletePending)) fGlyphs.Delete(i);
  // An emptied class stays in the list; the class list decides what to do with it.
}

}  // namespace glyphtide
