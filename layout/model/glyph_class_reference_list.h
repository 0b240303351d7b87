// How rules, classes and the GDEF lists name glyph classes: references to
// classes of the set's class list (class 0 included), never owned.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "layout/model/feature_set_lists.h"
#include "layout/model/glyph_class_flags.h"

namespace glyphtide {

class TGlyphClass;
class TGlyphContainer;

class TGlyphClassReferenceList : public TFeatureSetReferenceList<TGlyphClass> {
 public:
  explicit TGlyphClassReferenceList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetReferenceList(aFeatureSet) {}

  // The union of the classes' flags, with kgfMarkedForDeletionFull when
  // every class is marked for deletion (an empty list counts as such).
  TGlyphClassFlags Flags() const;

  // Equality by content: the position of an equal class, else appended.
  int32_t AddUnique(TGlyphClass* aClass);
  int32_t FindEqualClass(const TGlyphClass& aClass) const;
  bool Matches(const TGlyphClassReferenceList& aList) const;
  TGlyphClass* FindClassByGlyph(const TGlyphContainer* aGlyph) const;
  // Class 0 never counts.
  bool ContainsGlyph(const TGlyphContainer* aGlyph) const;
  // The list read as a class definition: class 0 holds every glyph that no
  // other class of this list or of aIncludes holds.
  bool ClassContainsGlyph(int32_t aIndex, const TGlyphClassReferenceList* aIncludes,
                          const TGlyphContainer* aGlyph) const;
  // Raise for an empty list or an empty first class.
  TGlyphContainer* FirstGlyph() const;
  int32_t FirstGlyphIndex() const;
  int32_t GetTotalGlyphCount() const;
  // Appends the glyphs of every class to aClass; aUniqueOnly skips glyphs
  // aClass holds already.
  void GetFlatClass(TGlyphClass& aClass, bool aUniqueOnly) const;
  bool Deleting() const;
  // Drops every reference to a class marked for deletion.
  void DeleteMarkedGlyphs();
  void ReferenceClasses(bool aIncludeSingle) const;
  // This set's classes at the ids of aSource's classes.
  void AssignTL14(const TGlyphClassReferenceList& aSource);
  TText Description() const;
  TText DescriptionRev() const;
  // By primary glyph index (stable; an empty class compares equal to any),
  // then the class with the most glyphs moves to the front.
  void Sort4PairAdjustmentFormat2();
  // By primary glyph name in code units, then glyph index; raises before
  // anything moves when a class is empty.
  void SortByGlyphName();

  void ClearReferences() override;
  void LoadFromProjectStream(TStream& aStream) override;
  void LoadFromUndoStream(TStream& aStream) override;
  void SaveToUndoStream(TStream& aStream) const override;
};

}  // namespace glyphtide
