// A named, ordered collection of glyphs of one font; rules name glyphs
// through classes, and a single-glyph class wraps exactly one glyph.
#pragma once

#include <cstdint>

#include "container/glyph_container_list.h"
#include "container/glyph_container_types.h"
#include "fontdata/enum_set.h"
#include "layout/model/feature_set_lists.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/glyph_class_flags.h"
#include "layout/model/glyph_class_reference_list.h"

namespace glyphtide {

class TFontContainer;
class TGlyphIdList;
class TOpenTypeCoverageTable;

// The ordinals are stored in project streams.
enum class TGlyphClassSource : uint8_t { gcsUndefined, gcsAuto, gcsFont, gcsUser, gcsSingle, gcsGDEF, gcsSystem };
using enum TGlyphClassSource;

enum class TClassUniqueState : uint8_t { cusUnknown, cusYes, cusNo };
using enum TClassUniqueState;

class TGlyphClass : public TAbstractFeatureSetObject {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGlyphClass)
 public:
  TGlyphClass(TOpenTypeFeatureSet* aFeatureSet, TGlyphClassSource aSource);

  TGlyphClassFlags Flags() const { return fFlags; }
  TGlyphClassReferenceList& SubClasses() { return fSubClasses; }
  const TGlyphClassReferenceList& SubClasses() const { return fSubClasses; }
  TGlyphClassSource Source() const { return fSource; }
  // A class list's name index holds the classes that are not single-glyph ones.
  void SetSource(TGlyphClassSource aValue) {
    fSource = aValue;
    AdvanceNameEpoch();
  }
  const TGlyphContainerList& Glyphs() const { return fGlyphs; }
  // Raises for an empty class.
  TGlyphContainer* PrimaryGlyph() const;
  int32_t PrimaryGlyphIndex() const;

  TText GetDisplayName() const override;
  bool GetEmpty() const override { return fGlyphs.Empty(); }
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void SaveToUndoStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;

  bool IsSingleClass() const { return fSource == gcsSingle; }
  bool Matches(const TGlyphClass& aClass) const;
  bool Matches(const TGlyphContainer* aGlyph) const;
  bool OverlapsWith(const TGlyphClass& aClass) const;
  bool Contains(const TGlyphClass& aClass) const;
  bool Deleting() const;
  // No glyph occurs twice; else aInfo names the first repeated glyph.
  bool GetIsUnique(TText& aInfo);
  void GetGlyphIdList(TGlyphIdList& aList) const;
  void GetRecursiveGlyphsList(TGlyphContainerList& aList) const;
  void BuildCoverageTable(TOpenTypeCoverageTable& aCoverage) const;

  // Invalid glyph ids stand for glyph 0.
  void AddGlyphByID(int32_t aGlyphId);
  void AddGlyphByIDs(const TGlyphIdList& aGlyphs);
  void AddByClass(const TGlyphClass& aClass);
  void AddUniqueByGlyph(TGlyphContainer* aGlyph);
  void AddUniqueGlyphByID(int32_t aGlyphId);
  void AddUniqueByClass(const TGlyphClass& aClass);
  void BuildFromCoverageTable(const TOpenTypeCoverageTable& aCoverage);
  void AssignByValue(const TGlyphClass& aSource);
  void RemoveDupes();
  void SortByGlyphId() { fGlyphs.SortByGlyphIndex(); }
  void SortByCodePoint() { fGlyphs.SortByCodePoint(); }
  void SetOTTypeCalc(TGlyphOpenTypeType aOTTypeCalc, int32_t aLigaCompCountCalc);
  // Flags the first aCount glyphs (at most all); answers how many newly got it.
  int32_t MarkGlyphFlags(TGlyphContainerFlag aFlag, int32_t aCount);
  int32_t MarkGlyphFlagsAll(TGlyphContainerFlag aFlag) { return MarkGlyphFlags(aFlag, fGlyphs.Count()); }
  void CalculateClassDeletionFlags();
  void DeletePendingGlyphs();

 protected:
  void DoAssign(const TAbstractFeatureSetObject& aObject) override { DoAssignByRef(aObject); }
  void DoAssignByRef(const TAbstractFeatureSetObject& aObject) override;

 private:
  TFontContainer& Font() const;
  TGlyphContainer* GlyphOrFirst(int32_t aGlyphId) const;

  TGlyphClassFlags fFlags;
  TGlyphClassReferenceList fSubClasses;
  TGlyphClassSource fSource;
  TClassUniqueState fUniqueState = cusUnknown;
  TGlyphContainerList fGlyphs;
};

}  // namespace glyphtide
