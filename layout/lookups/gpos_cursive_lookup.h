// GPOS lookup type 3, cursive attachment: the exit anchor of one glyph
// joins the entry anchor of the next. Bases hold the classes of glyphs with
// an exit anchor, marks those with an entry anchor, both of the font's
// entry/exit class.
#pragma once

#include "layout/lookups/gpos_mark_lookup.h"

namespace glyphtide {

class TGPOSCursiveLookupSub : public TGPOSXXXLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSCursiveLookupSub)
 public:
  using TGPOSXXXLookupSub::TGPOSXXXLookupSub;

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
