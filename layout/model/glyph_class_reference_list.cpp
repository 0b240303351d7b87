/*
 * Holds an ordered list of references to glyph classes and answers questions about their glyphs,
 * sorts them and streams them. Classes are compared by content through Matches, but class 0 is
 * recognised by its address in the feature set's class list. Streams store a class as its id in
 * that list, so the list must be filled before references are loaded. Deletion runs on flags:
 * SaveToUndoStream records the marked references, DeleteMarkedGlyphs drops them, and
 * LoadFromUndoStream puts them back at their old positions.
 */
#include "layout/model/glyph_class_reference_list.h"

#include <algorithm>
#include <vector>

#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

TGlyphClassList& ClassList(const TGlyphClassReferenceList& aList) { return aList.FeatureSet()->GlyphClasses(); }

bool HoldsGlyph(const TGlyphClass& aClass, const TGlyphContainer* aGlyph) {
  return aClass.Glyphs().IndexOf(aGlyph) >= 0;
}

}  // namespace

// A single unmarked class is enough to withhold kgfMarkedForDeletionFull, though
// kgfMarkedForDeletion itself still appears in the union if another class has it.
TGlyphClassFlags TGlyphClassReferenceList::Flags() const {
  TGlyphClassFlags flags;
  bool allMarked = true;
  for (const TGlyphClass* glyphClass : *this) {
    flags += glyphClass->Flags();
    if (!glyphClass->Flags().Contains(kgfMarkedForDeletion)) allMarked = false;
  }
  if (allMarked) flags += {kgfMarkedForDeletionFull};
  return flags;
}

// When an equal class is found, aClass itself is not stored, so the returned position may refer to
// a different object with the same content.
int32_t TGlyphClassReferenceList::AddUnique(TGlyphClass* aClass) {
  const int32_t index = FindEqualClass(*aClass);
  return index >= 0 ? index : AddRef(aClass);
}

int32_t TGlyphClassReferenceList::FindEqualClass(const TGlyphClass& aClass) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->Matches(aClass)) return i;
  return -1;
}

// Compares position by position, so the same classes in another order do not match. A null entry
// makes the result false, even against another null.
bool TGlyphClassReferenceList::Matches(const TGlyphClassReferenceList& aList) const {
  if (Count() != aList.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i) {
    const TGlyphClass* mine = Items(i);
    const TGlyphClass* theirs = aList.Items(i);
    if (mine == nullptr || theirs == nullptr || !mine->Matches(*theirs)) return false;
  }
  return true;
}

// Returns the first holder in list order. Unlike ContainsGlyph it does not leave out class 0,
// whose own glyph list is searched like the others.
TGlyphClass* TGlyphClassReferenceList::FindClassByGlyph(const TGlyphContainer* aGlyph) const {
  for (TGlyphClass* glyphClass : *this)
    if (HoldsGlyph(*glyphClass, aGlyph)) return glyphClass;
  return nullptr;
}

bool TGlyphClassReferenceList::ContainsGlyph(const TGlyphContainer* aGlyph) const {
  const TGlyphClass* class0 = ClassList(*this).Class0();
  return std::any_of(begin(), end(),
                     [&](const TGlyphClass* c) { return c != class0 && HoldsGlyph(*c, aGlyph); });
}

// For a class other than class 0 this is a plain lookup. For class 0 the answer comes from the
// absence of the glyph elsewhere: with class 0, {A} and {B} in the list and {C} in aIncludes, a
// query at class 0 is false for A, B and C and true for D.
bool TGlyphClassReferenceList::ClassContainsGlyph(int32_t aIndex, const TGlyphClassReferenceList* aIncludes,
                                                  const TGlyphContainer* aGlyph) const {
  const TGlyphClass* glyphClass = Items(aIndex);
  if (glyphClass != ClassList(*this).Class0()) return HoldsGlyph(*glyphClass, aGlyph);
  return !ContainsGlyph(aGlyph) && (aIncludes == nullptr || !aIncludes->ContainsGlyph(aGlyph));
}

TGlyphContainer* TGlyphClassReferenceList::FirstGlyph() const { return First()->PrimaryGlyph(); }

int32_t TGlyphClassReferenceList::FirstGlyphIndex() const { return FirstGlyph()->GlyphIndex(); }

// A glyph that sits in two classes is counted twice.
int32_t TGlyphClassReferenceList::GetTotalGlyphCount() const {
  int32_t total = 0;
  for (const TGlyphClass* glyphClass : *this) total += glyphClass->Glyphs().Count();
  return total;
}

void TGlyphClassReferenceList::GetFlatClass(TGlyphClass& aClass, bool aUniqueOnly) const {
  for (const TGlyphClass* glyphClass : *this) {
    if (aUniqueOnly)
      aClass.AddUniqueByClass(*glyphClass);
    else
      aClass.AddByClass(*glyphClass);
  }
}

bool TGlyphClassReferenceList::Deleting() const {
  return std::any_of(begin(), end(), [](const TGlyphClass* c) { return c->Deleting(); });
}

void TGlyphClassReferenceList::DeleteMarkedGlyphs() {
  // Runs backwards so that a deletion shifts only entries already visited.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->Flags().Contains(kgfMarkedForDeletion)) Delete(i);
}

void TGlyphClassReferenceList::ReferenceClasses(bool /*aIncludeSingle*/) const {
  for (TGlyphClass* glyphClass : *this) glyphClass->Reference();
}

// The list is emptied before aSource is read, so aSource must be a different list.
void TGlyphClassReferenceList::AssignTL14(const TGlyphClassReferenceList& aSource) {
  Clear();
  TGlyphClassList& classes = ClassList(*this);
  for (const TGlyphClass* glyphClass : aSource) AddRef(classes.GetClass(*glyphClass));
}

TText TGlyphClassReferenceList::Description() const {
  TText text;
  for (int32_t i = 0; i < Count(); ++i) {
    if (i > 0) text += u' ';
    text += Items(i)->DisplayName();
  }
  return text;
}

TText TGlyphClassReferenceList::DescriptionRev() const {
  TText text;
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (i < Count() - 1) text += u' ';
    text += Items(i)->DisplayName();
  }
  return Trim(text);
}

// Works on a copy of the pointers and refills the list at the end. Classes sorted as A B C D with
// C holding the most glyphs end up as C A B D.
void TGlyphClassReferenceList::Sort4PairAdjustmentFormat2() {
  std::vector<TGlyphClass*> classes(begin(), end());
  // Insertion sort: stable and well defined although empty classes compare
  // equal to every class.
  const auto greater = [](const TGlyphClass* a, const TGlyphClass* b) {
    // An empty class is never greater and nothing is greater than it, so it stops the insertion
    // step. With primary indexes 7, empty, 3 nothing moves, because 3 is compared only with its
    // empty neighbour. The emptiness tests must also come first, since they keep PrimaryGlyphIndex
    // from being called on an empty class.
    return !a->Glyphs().Empty() && !b->Glyphs().Empty() && a->PrimaryGlyphIndex() > b->PrimaryGlyphIndex();
  };
  for (size_t i = 1; i < classes.size(); ++i)
    for (size_t j = i; j > 0 && greater(classes[j - 1], classes[j]); --j) std::swap(classes[j - 1], classes[j]);
  size_t largest = 0;
  // The strict comparison keeps the earliest class when several share the highest glyph count.
  for (size_t i = 1; i < classes.size(); ++i)
    if (classes[i]->Glyphs().Count() > classes[largest]->Glyphs().Count()) largest = i;
  // Rotating just the range up to the largest class moves it to the front and shifts those before
  // it by one place, so their sorted order survives; a swap would break it.
  if (largest != 0) std::rotate(classes.begin(), classes.begin() + static_cast<std::ptrdiff_t>(largest),
                                classes.begin() + static_cast<std::ptrdiff_t>(largest) + 1);
  Clear();
  for (TGlyphClass* glyphClass : classes) AddRef(glyphClass);
}

void TGlyphClassReferenceList::SortByGlyphName() {
  struct TKeyed {
    TText Name;
    int32_t GlyphIndex;
    TGlyphClass* Class;
  };
  // Names and indexes are fetched once per class before the list is cleared. The sort then works
  // on these copies, and classes with equal name and index keep their list order.
  std::vector<TKeyed> keyed;
  keyed.reserve(static_cast<size_t>(Count()));
  for (TGlyphClass* glyphClass : *this) {
    const TGlyphContainer* glyph = glyphClass->PrimaryGlyph();
    keyed.push_back({glyph->Name(), glyph->GlyphIndex(), glyphClass});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
    if (const int order = a.Name.compare(b.Name); order != 0) return order < 0;
    return a.GlyphIndex < b.GlyphIndex;
  });
  Clear();
  for (const TKeyed& entry : keyed) AddRef(entry.Class);
}

// Passes the call on to each class; the list keeps its entries.
void TGlyphClassReferenceList::ClearReferences() {
  for (TGlyphClass* glyphClass : *this) glyphClass->ClearReferences();
}

// Replaces the content with the classes found by id, one 4-byte id per reference. The order in the
// stream becomes the order of the list.
void TGlyphClassReferenceList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  const int32_t count = project_stream::ReadCount(aStream, 4, u"glyph class reference");
  TGlyphClassList& classes = ClassList(*this);
  Reserve(count);
  for (int32_t i = 0; i < count; ++i) AddRef(classes.GetItem(project_stream::ReadInt32(aStream)));
}

// Adds to the present content instead of clearing it, because the stream holds just the references
// that were removed. Each entry is 8 bytes, a position and a class id, and must be applied in
// stream order since every insertion shifts the positions after it.
void TGlyphClassReferenceList::LoadFromUndoStream(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, 8, u"glyph class reference undo entry");
  TGlyphClassList& classes = ClassList(*this);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t position = project_stream::ReadInt32(aStream);
    const int32_t classId = project_stream::ReadInt32(aStream);
    if (position < 0 || position > Count())
      TOpenTypeFeatureSet::RaiseError(u"Undo/Redo stream error: Group index out of bounds (%d)", {position});
    // The id -1 is let through to GetItem along with the list indexes. An undo that also restores
    // classes has to bring those back first, or their ids may fail this check.
    if (classId < -1 || classId >= classes.Count())
      TOpenTypeFeatureSet::RaiseError(u"Undo/Redo stream error: GroupId out of bounds (%d)", {classId});
    InsertRef(position, classes.GetItem(classId));
  }
}

// Writes each marked reference with its position before deletion, so it has to run before
// DeleteMarkedGlyphs. The leading count is a placeholder until the loop has found how many entries
// there are.
void TGlyphClassReferenceList::SaveToUndoStream(TStream& aStream) const {
  const int64_t countPosition = aStream.Position();
  stream_bytes::WriteLittleEndian<4>(aStream, 0);
  uint32_t count = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TGlyphClass* glyphClass = Items(i);
    if (!glyphClass->Flags().Contains(kgfMarkedForDeletion)) continue;
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(i));
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(glyphClass->Id234()));
    ++count;
  }
  const int64_t endPosition = aStream.Position();
  aStream.SetPosition(countPosition);
  stream_bytes::WriteLittleEndian<4>(aStream, count);
  aStream.SetPosition(endPosition);
}

}  // namespace glyphtide
