// GPOS lookup types 4 (mark-to-base), 6 (mark-to-mark) and 5
// (mark-to-ligature): the mark/anchor-class pairs, the common base of the
// anchor-based subtables (TGPOSXXXLookupSub, also cursive's), the mark
// subtable and its lookups. The anchors live in the glyph anchor store.
//
// Sections: gpos_mark_pairs.cpp (pairs), gpos_anchor_lookup_sub.cpp (the
// common base, anchor reading), gpos_mark_lookup_sub.cpp (model operations,
// streams, shaping), mark_pos_formats.cpp (reading and writing the mark,
// base and ligature arrays), gpos_mark_lookups.cpp (the lookups).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/object_list.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/model/gpos_lookup_sub.h"
#include "layout/model/table_lookup_bases.h"
#include "layout/tables/table_optimizer_sources.h"

namespace glyphtide {

class TMarkMatchIndex;
class TAnchorClass;
class TFontReader;
class TGlyphContainer;
class TGlyphClass;
class TGlyphClassList;

enum class TMarkType : uint8_t { mtMarkToBase, mtMarkToMark, mtMarkToLigature };
using enum TMarkType;

class TMarkBaseSetAnchorPair : public TAbstractFeatureSetObject {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TMarkBaseSetAnchorPair)
 public:
  TMarkBaseSetAnchorPair(TOpenTypeFeatureSet* aFeatureSet, TGlyphClass* aMarkClass, TAnchorClass* aAnchorClass)
      : TAbstractFeatureSetObject(aFeatureSet), fMarkClass(aMarkClass), fAnchorClass(aAnchorClass) {}

  TGlyphClass* MarkClass() const { return fMarkClass; }
  TAnchorClass* AnchorClass() const { return fAnchorClass; }
  void SetAnchorClass(TAnchorClass* aClass) { fAnchorClass = aClass; }
  bool Matches(const TMarkBaseSetAnchorPair& aItem) const {
    return fMarkClass == aItem.fMarkClass && fAnchorClass == aItem.fAnchorClass;
  }

  // int32 mark class id, int32 anchor class id (-1 the entry/exit class);
  // streams up to version 10 store the anchor class id plus one.
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;

 private:
  TGlyphClass* fMarkClass;     // not owned
  TAnchorClass* fAnchorClass;  // not owned
};

class TMarkBaseSetAnchorPairList : public TObjectList<TMarkBaseSetAnchorPair>, public IMarkAnchorPairs {
 public:
  explicit TMarkBaseSetAnchorPairList(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}

  const TAnchorClass* AnchorClassByGlyph(const TGlyphContainer* aGlyph) const override;
  TAnchorClass* FindAnchor(const TGlyphClass* aMarkClass) const;
  TMarkBaseSetAnchorPair& ForceAnchor(TGlyphClass* aMarkClass, TAnchorClass* aAnchorClass);
  bool RemoveByMark(const TGlyphClass* aMarkClass, TAnchorClass*& aClass);
  bool UpdateAnchor(const TGlyphClass* aMarkClass, TAnchorClass* aAnchorClass);
  // Mark classes by id; anchor classes by position when the class there
  // has the source's name (a whole-set copy), else by name.
  void AssignTL14(const TMarkBaseSetAnchorPairList& aSource);
  void DeleteMarkedGlyphs();
  // The anchor classes of the pairs, each once, in order of first use.
  std::vector<const TAnchorClass*> CollectAnchorClasses() const;

  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;

 private:
  TOpenTypeFeatureSet* fFeatureSet;  // not owned
};

// The base of every anchor-based subtable: the classes on both sides.
class TGPOSXXXLookupSub : public TAbstractGPOSLookupSub {
 public:
  TGPOSXXXLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);
  ~TGPOSXXXLookupSub() override;

  TGlyphClassReferenceList& Bases() const { return *fBases; }
  TGlyphClassReferenceList& Marks() const { return *fMarks; }

  bool GetEmpty() const override { return fBases->Empty() || fMarks->Empty(); }
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void Clear() override;
  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
  // Base glyphs times mark glyphs, counted in 64 bits and clamped.
  int32_t GetItemCount() const override;
  int32_t GetMaxContext() const override { return 1; }
  void ReferenceClasses(bool aIncludeSingle) override;
  // Per base class, then per mark class: an entry when the class holds
  // aGlyph, another when it is aGlyphClass.
  void BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                     TGlyphClass* aGlyphClass) override;

 protected:
  std::unique_ptr<TGlyphClassReferenceList> fBases;
  std::unique_ptr<TGlyphClassReferenceList> fMarks;
};

class TGPOSMarkToXXXLookupSub : public TGPOSXXXLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSMarkToXXXLookupSub)
 public:
  TGPOSMarkToXXXLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);
  ~TGPOSMarkToXXXLookupSub() override;

  TMarkBaseSetAnchorPairList& Pairs() const { return *fPairs; }

  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void SaveToUndoStream(TStream& aStream) const override;
  void Clear() override;
  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
  void LoadFromUndoStream(TStream& aStream) override;
  // The whole subtable is read and checked before the font changes.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
  void BreakClass(TGlyphClass* aClass) override;
  void RemoveClass(TGlyphClass* aClass) override;
  bool ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  const TGlyphClassIndex* StartGlyphs(const TScriptSegment& aScriptSegment) override;
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void AutoClass() override;
  void DeleteMarkedGlyphs() override;
  bool GetInputClass(int32_t aIndex, TGlyphClass& aClass) const override;
  void RemoveInvalidItems() override;
  void ReferenceAnchors() override;
  void RemoveAnchorClass(TAnchorClass* aAnchorClass) override;
  void ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) override;
  int32_t MarkGlyphFlags() override;

 protected:
  // Mark-to-base and mark-to-mark: one anchor per class and base glyph;
  // mark-to-ligature one per class, glyph and component.
  virtual bool IsLigature() const { return false; }
  // The parent's type is 3 (mark-to-base).
  bool IsMarkToBase() const;

 private:
  // Shaping: the bases and pairs by glyph, checked once per pass.
  const TMarkMatchIndex& MatchIndex(const TScriptSegment& aScriptSegment);

  std::unique_ptr<TMarkBaseSetAnchorPairList> fPairs;
  std::unique_ptr<TMarkMatchIndex> fMatchIndex;
  uint64_t fMatchPass = 0;
};

class TGPOSMarkToLigatureLookupSub : public TGPOSMarkToXXXLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSMarkToLigatureLookupSub)
 public:
  using TGPOSMarkToXXXLookupSub::TGPOSMarkToXXXLookupSub;
  void ReferenceAnchors() override;

 protected:
  bool IsLigature() const override { return true; }
};

class TGPOSMarkToXXXLookup : public TAbstractGPOSLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSMarkToXXXLookup)
 public:
  explicit TGPOSMarkToXXXLookup(TOpenTypeFeatureSet* aFeatureSet, TMarkType aMarkType = mtMarkToBase)
      : TAbstractGPOSLookup(aFeatureSet), fMarkType(aMarkType) {}

  static void Register();

  TMarkType MarkType() const { return fMarkType; }
  virtual void SetMarkType(TMarkType aValue) { fMarkType = aValue; }
  // 3 mark-to-base, 4 mark-to-mark, 6 mark-to-ligature.
  TLookupTypeKind GetLookupType() const override;
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;

 private:
  TMarkType fMarkType;
};

class TGPOSMarkToMarkLookup : public TGPOSMarkToXXXLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSMarkToMarkLookup)
 public:
  explicit TGPOSMarkToMarkLookup(TOpenTypeFeatureSet* aFeatureSet) : TGPOSMarkToXXXLookup(aFeatureSet, mtMarkToMark) {}
};

class TGPOSMarkToLigatureLookup : public TGPOSMarkToXXXLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSMarkToLigatureLookup)
 public:
  explicit TGPOSMarkToLigatureLookup(TOpenTypeFeatureSet* aFeatureSet)
      : TGPOSMarkToXXXLookup(aFeatureSet, mtMarkToLigature) {}
  TLookupTypeKind GetLookupType() const override { return 6; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

}  // namespace glyphtide
