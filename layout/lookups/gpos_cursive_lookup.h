// GPOS lookup type 3, cursive attachment: the exit anchor of one glyph
// joins the entry anchor of the next. Bases hold the classes of glyphs with
// an exit anchor, marks those with an entry anchor, both of the font's
// entry/exit class, or of the subtable's own anchor class (entry on the
// mark side, exit on the base side) where a font gave a glyph other
// anchors in an earlier cursive subtable.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/lookups/anchor_table_io.h"
#include "layout/lookups/gpos_mark_lookup.h"

namespace glyphtide {

class TGPOSCursiveLookupSub : public TGPOSXXXLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSCursiveLookupSub)
 public:
  using TGPOSXXXLookupSub::TGPOSXXXLookupSub;

  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
  void SaveToUndoStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;
  // Format 1; another format reads nothing. Checked whole before the font changes.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
  void BreakClass(TGlyphClass* aClass) override;
  void RemoveClass(TGlyphClass* aClass) override;
  bool ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void DeleteMarkedGlyphs() override;
  void ReferenceAnchors() override;
  // The project stream keeps the own anchor class's id as extra data.
  void UpdateInternalFlags(TStream& aExtraData) override;
  void LoadExtraData(const std::vector<uint8_t>& aExtraData) override;
  void RemoveAnchorClass(TAnchorClass* aAnchorClass) override;
  void ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) override;
  // The class the subtable's anchors are kept in.
  TAnchorClass& AnchorClass() const;
  bool HasOwnAnchorClass() const { return fAnchorClass != nullptr; }

 private:
  // Whether a read anchor differs from the one the store holds for the glyph.
  bool DiffersFromStored(const TGlyphContainer& aGlyph, bool aEntry, const anchor_table_io::TAnchorRead& aRead) const;

  TAnchorClass* fAnchorClass = nullptr;  // of the set's class list; nil: its entry/exit class
};

class TGPOSCursiveLookup : public TAbstractGPOSLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSCursiveLookup)
 public:
  explicit TGPOSCursiveLookup(TOpenTypeFeatureSet* aFeatureSet) : TAbstractGPOSLookup(aFeatureSet) {}

  static void Register();

  TLookupTypeKind GetLookupType() const override { return kLookupCursiveAttachment; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

}  // namespace glyphtide
