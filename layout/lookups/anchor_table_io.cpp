#include "layout/lookups/anchor_table_io.h"

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"

namespace glyphtide::anchor_table_io {

TFontReader WindowAt(const TFontReader& aWindow, uint32_t aOffset, TTextView aWhat) {
  TFontReader table = aWindow.SubReaderFrom(aOffset);
  if (table.Failed())
    TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: the %s offset %d lies past the %d bytes of its table",
                                    {TText(aWhat), int64_t(aOffset), int64_t(aWindow.Size())});
  return table;
}

TAnchorRead ReadAnchorAt(const TFontReader& aWindow, uint16_t aOffset, bool aVariableFont, TTextView aWhat) {
  TAnchorRead result;
  if (aOffset == 0) return result;
  TFontReader table = WindowAt(aWindow, aOffset, aWhat);
  const uint16_t format = table.ReadUInt16();
  result.X = table.ReadInt16();
  result.Y = table.ReadInt16();
  if (table.Failed()) TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: a %s anchor table is cut", {TText(aWhat)});
  result.Present = true;
  if (format == 2)
    TObjectEx::LogWarning(u"Known, but only partly supported anchor table (Format 2 - provides an index to a glyph "
                          u"contour point; the AnchorPoint) found!");
  else if (format == 3 && aVariableFont)
    TOpenTypeFeatureSet::RaiseError(u"Reading the varying anchors (format 3) of a variable font is not supported yet");
  else if (format != 1 && format != 3)
    TObjectEx::LogWarning(u"Unknown anchor table (Format %d) found!", {format});
  return result;
}

TFreshAnchorSetter::TFreshAnchorSetter(TGlyphAnchors& aStore, bool aFreshClasses)
    : fStore(aStore), fMaster(aStore.DefaultMaster()), fFreshClasses(aFreshClasses) {}

void TFreshAnchorSetter::Set(TGlyphContainer& aGlyph, TAnchorClass* aClass, bool aMark, int32_t aComponent,
                             const TAnchorRead& aAnchor) {
  if (!aAnchor.Present) return;
  TOTGPOSAnchorList*& list = fLists[TKey{&aGlyph, aClass, aMark}];
  if (list == nullptr) {
    TVarAnchorSetList& sets = fStore.ForceByGlyph(aGlyph);
    TVarAnchorSet& set = fFreshClasses ? sets.AppendAnchorSet(aClass, aMark) : sets.ForceAnchorSet(aClass, aMark);
    list = &set.AnchorsLayers().ForceMaster(fMaster, false).Anchors();
  }
  TOTGPOSAnchor& anchor = list->ForceAnchor(aComponent);
  anchor.SetXCoord(aAnchor.X);
  anchor.SetYCoord(aAnchor.Y);
}

}  // namespace glyphtide::anchor_table_io
