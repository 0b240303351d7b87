/*
 * Reads GPOS Anchor tables into plain records and stores those records as anchors of glyphs.
 * ReadAnchorAt builds a TAnchorRead from the bytes without touching the store, and WindowAt gives
 * it a bounded reader or raises. A TFreshAnchorSetter then writes each record at the default
 * master and, when the record varies, at the masters its variation regions name.
 */
#include "layout/lookups/anchor_table_io.h"

#include "container/font_container.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"
#include "variations/font_master.h"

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
  const TFontReader window = WindowAt(aWindow, aOffset, aWhat);
  // Reading advances this copy only. The window stays at the start of the Anchor table, from which
  // the two device offsets of format 3 count.
  TFontReader table = window;
  const uint16_t format = table.ReadUInt16();
  result.X = table.ReadInt16();
  result.Y = table.ReadInt16();
  if (table.Failed()) TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: a %s anchor table is cut", {TText(aWhat)});
  result.Present = true;
  // Format 3 in a font that is not variable matches no branch: x and y are kept, the device
  // offsets stay unread and nothing is logged.
  if (format == 2) {
    TObjectEx::LogWarning(u"Known, but only partly supported anchor table (Format 2 - provides an index to a glyph "
                          u"contour point; the AnchorPoint) found!");
  } else if (format == 3 && aVariableFont) {
    const uint16_t xDevice = table.ReadUInt16();
    const uint16_t yDevice = table.ReadUInt16();
    if (table.Failed()) TOpenTypeFeatureSet::RaiseError(u"Invalid GPOS table: a %s anchor table is cut", {TText(aWhat)});
    result.XIndex = variation_index_reads::ReadAt(window, xDevice, u"GPOS");
    result.YIndex = variation_index_reads::ReadAt(window, yDevice, u"GPOS");
  } else if (format != 1 && format != 3) {
    TObjectEx::LogWarning(u"Unknown anchor table (Format %d) found!", {format});
  }
  return result;
}

TFreshAnchorSetter::TFreshAnchorSetter(TGlyphAnchors& aStore, bool aFreshClasses)
    : fStore(aStore), fMaster(aStore.DefaultMaster()), fFreshClasses(aFreshClasses) {}

void TFreshAnchorSetter::Set(TGlyphContainer& aGlyph, TAnchorClass* aClass, bool aMark, int32_t aComponent,
                             const TAnchorRead& aAnchor) {
  if (!aAnchor.Present) return;
  // The first use of a key makes an empty entry, filled once below. Later components of the same
  // glyph, class and side reuse its pointers, so the sets must stay in place while this setter is
  // in use.
  TEntry& entry = fLists[TKey{&aGlyph, aClass, aMark}];
  if (entry.Set == nullptr) {
    TVarAnchorSetList& sets = fStore.ForceByGlyph(aGlyph);
    entry.Set = fFreshClasses ? &sets.AppendAnchorSet(aClass, aMark) : &sets.ForceAnchorSet(aClass, aMark);
    entry.Default = &entry.Set->AnchorsLayers().ForceMaster(fMaster, false).Anchors();
  }
  TOTGPOSAnchor& anchor = entry.Default->ForceAnchor(aComponent);
  anchor.SetXCoord(aAnchor.X);
  anchor.SetYCoord(aAnchor.Y);
  if (aAnchor.Varies()) SetVariations(*entry.Set, aComponent, aAnchor);
}

// The anchor at each master of the x table's regions, then the y table's:
// the default position plus the deltas there.
void TFreshAnchorSetter::SetVariations(TVarAnchorSet& aSet, int32_t aComponent, const TAnchorRead& aAnchor) {
  TFontContainer* font = fStore.FeatureSet() != nullptr ? fStore.FeatureSet()->FontContainer() : nullptr;
  if (font == nullptr) return;
  using namespace variation_index_reads;
  TVariationIndex x = aAnchor.XIndex, y = aAnchor.YIndex;
  // An axis that cannot be resolved is marked absent and names no masters, while the other axis
  // can still vary.
  if (!Resolvable(*font, x, u"GPOS")) x.Present = false;
  if (!Resolvable(*font, y, u"GPOS")) y.Present = false;
  std::vector<TFontMaster*> masters;
  if (x.Present) ForceMasters(*font, x, masters);
  if (y.Present) ForceMasters(*font, y, masters);
  for (TFontMaster* master : masters) {
    // Set has already stored the default position here.
    if (master == &fMaster) continue;
    TOTGPOSAnchor& anchor = aSet.AnchorsLayers().ForceMaster(*master, false).Anchors().ForceAnchor(aComponent);
    // With X 100 and a delta of -20 at this master, 80 is stored.
    anchor.SetXCoord(AddClamped(aAnchor.X, DeltaAt(*font, *master, x)));
    anchor.SetYCoord(AddClamped(aAnchor.Y, DeltaAt(*font, *master, y)));
  }
}

}  // namespace glyphtide::anchor_table_io
