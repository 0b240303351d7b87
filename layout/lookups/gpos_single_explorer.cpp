// The explorer entries of single adjustment: an item per adjustment whose
// class holds the glyph, another per adjustment of the class asked for.
#include "layout/lookups/gpos_single_explorer.h"

#include "foundation/format.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {

TText TOTLFExplorerGPOSSingle::DisplayName() const {
  return Format(u"%s - %s",
                {ExplorerClassName(fGPOSSingle->GlyphClass()), ExplorerValueText(fGPOSSingle->Layers())});
}

void TGPOSSingleLookupSub::BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                                         TGlyphClass* aGlyphClass) {
  for (TGPOSSingleItem* item : *fItems) {
    const TGlyphClass* glyphClass = item->GlyphClass();
    if (aGlyph != nullptr && glyphClass != nullptr && glyphClass->Glyphs().IndexOf(aGlyph) >= 0)
      aOTLFExplorerGroup.AddItem<TOTLFExplorerGPOSSingle>(item);
    if (aGlyphClass != nullptr && glyphClass == aGlyphClass) aOTLFExplorerGroup.AddItem<TOTLFExplorerGPOSSingle>(item);
  }
}

}  // namespace glyphtide
