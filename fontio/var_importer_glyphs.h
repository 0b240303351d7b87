// The variations the importer holds for one glyph: its layers as the
// glyph variations see them and the headers read from its gvar record.
#pragma once

#include <memory>

#include "container/glyph_variation_layers.h"
#include "foundation/text.h"
#include "variations/tuple_variation_headers.h"

namespace glyphtide {

class TGlyphLayers;

struct TImportedGlyphVariations {
  explicit TImportedGlyphVariations(TGlyphLayers& aLayers)
      : fLayers(std::make_unique<TGlyphVariationLayers>(aLayers)),
        fHeaders(std::make_unique<TTupleVariationHeaders>(fLayers.get())) {}

  std::unique_ptr<TGlyphVariationLayers> fLayers;
  std::unique_ptr<TTupleVariationHeaders> fHeaders;  // refers to fLayers
};

// "gvar: the variation data of glyph <index> (<name>) are skipped: <why>;
// the glyph keeps its default outline."
void WarnGlyphSkipped(const TImportedGlyphVariations& aGlyph, TTextView aWhy);

}  // namespace glyphtide
