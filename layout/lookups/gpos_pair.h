// One pair-adjustment item (a first and a second glyph class with values
// per font master for each glyph), the owning list of a subtable with its
// duplicate-marking sort, and the plain reference list of pairs.
#pragma once

#include <cstdint>

#include "fontdata/font_enums.h"
#include "foundation/object_list.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/gpos_value.h"
#include "layout/model/gpos_value_layers.h"

namespace glyphtide {

class TGlyphClass;
class TGlyphClassReferenceList;
class TGPOSPairCoverage;

// Undo records: an int32 count written as 0 at aCountAt and patched once
// the records are written, the stream left at its end.
void PatchRecordCount(TStream& aStream, int64_t aCountAt, int32_t aCount);

class TGPOSPair : public TAbstractFeatureSetObject {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSPair)
 public:
  // Either class may be nil until it is bound; the classes are never owned.
  TGPOSPair(TOpenTypeFeatureSet* aFeatureSet, TGlyphClass* aLeft, TGlyphClass* aRight);
  ~TGPOSPair() override;

  TGlyphClass* ClassFirst() const { return fClassFirst; }
  TGlyphClass* ClassSecond() const { return fClassSecond; }
  void SetClassFirst(TGlyphClass* aClass) { fClassFirst = aClass; }
  void SetClassSecond(TGlyphClass* aClass) { fClassSecond = aClass; }
  int32_t ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int32_t aValue) { fItemIndex = aValue; }
  TGPOSValueLayers& LayersFirst() const { return fLayersFirst; }
  TGPOSValueLayers& LayersSecond() const { return fLayersSecond; }

  TValueFormats GetValueFormatsFirst() const;
  TValueFormats GetValueFormatsSecond() const;
  // Classes with the same glyphs in the same order and matching values.
  bool Matches(const TGPOSPair& aPair) const;
  bool AllEmpty() const;
  bool HasMissingClass() const { return fClassFirst == nullptr || fClassSecond == nullptr; }
  // One plain kerning value: nothing on the second glyph, no vertical
  // values, and no X placement (left to right) or an X placement equal to
  // the X advance (right to left).
  bool IsBasic(bool aRTL) const;
  TDeleteRange ContainsMasterMarkedForDeletion() const;

  // The classes are this set's classes of the source's class ids.
  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
  // Class ids, then both layer sets; no name or comment.
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void SaveToStreamTL14(TStream& aStream) const { SaveToProjectStreamTL14(aStream); }

 private:
  TGlyphClass* fClassFirst = nullptr;   // not owned
  TGlyphClass* fClassSecond = nullptr;  // not owned
  int32_t fItemIndex = 0;
  // Held in the pair: an import makes one pair per class pair.
  mutable TGPOSValueLayers fLayersFirst;
  mutable TGPOSValueLayers fLayersSecond;
};

class TGPOSPairList : public TObjectList<TGPOSPair> {
 public:
  TGPOSPairList(TOpenTypeFeatureSet* aParent, bool aOwnsObjects)
      : TObjectList<TGPOSPair>(aOwnsObjects), fFeatureSet(aParent) {}

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }

  // The first pair whose classes hold the glyphs of aFirst and aSecond.
  bool FindPair(const TGlyphClass& aFirst, const TGlyphClass& aSecond, TGPOSPair*& aPair) const;
  TValueFormats GetValueFormatsLeft() const;
  TValueFormats GetValueFormatsRight() const;
  void AssignTL14(const TGPOSPairList& aSource);
  // Class 0 first, then the distinct classes in order of first use.
  void GetClassLists(TGlyphClassReferenceList& aFirstClasses, TGlyphClassReferenceList& aSecondClasses) const;
  void RebuildIds();
  // By (first primary glyph id, second primary glyph id), stable; of each
  // group of pairs with the same two primary glyphs every pair but the one
  // with the lowest ItemIndex gets ItemIndex -1. No class may be empty.
  void SortByGlyphIndex();
  void RemoveDuplicates();
  void RemoveInvalidItems();
  void DeleteMarkedGlyphs();
  void ReferenceClasses(bool aIncludeSingle) const;
  // The sorted distinct first glyphs, with the runs of pairs they start.
  void BuildCoverageTable(TGPOSPairCoverage& aCoverage) const;

  virtual void LoadFromProjectStream(TStream& aStream);
  virtual void SaveToProjectStream(TStream& aStream) const;
  void LoadFromUndoStream(TStream& aStream);
  void SaveToUndoStream(TStream& aStream) const;

 private:
  TOpenTypeFeatureSet* fFeatureSet;  // not owned
};

// A plain collection of pairs, not owning them unless a holder says so.
class TGPOSPairReferenceList : public TGPOSPairList {
 public:
  explicit TGPOSPairReferenceList(TOpenTypeFeatureSet* aParent) : TGPOSPairList(aParent, false) {}
  void AddUnique(TGPOSPair* aPair) {
    if (IndexOf(aPair) < 0) AddRef(aPair);
  }
  // Reads nothing; writes the count and each pair's id.
  void LoadFromProjectStream(TStream& /*aStream*/) override {}
  void SaveToProjectStream(TStream& aStream) const override;
};

}  // namespace glyphtide
