// The variations the importer holds for one glyph while it reads them: its
// layers as the glyph variations see them and the headers read from its
// gvar record; and the keys that tell locations apart.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "container/glyph_variation_layers.h"
#include "fontdata/var_tuple.h"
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

// Tuples within 1e-5 per axis are one location, as masters compare them.
using TLocationKey = std::vector<int64_t>;
int64_t CoordinateKey(double aValue);
TLocationKey LocationKey(const TVarTuple& aTuple);

}  // namespace glyphtide
