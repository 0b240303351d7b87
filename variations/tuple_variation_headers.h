// The tuple variations of one glyph: its gvar GlyphVariationData record
// read and written, and its outline at any location computed from the
// default master and the headers.
#pragma once

#include <cstdint>

#include "variations/tuple_variation_header.h"
#include "variations/var_header_list.h"

namespace glyphtide {

class TFontMaster;

class TTupleVariationHeaders : public TObjectVarHeaderList<TTupleVariationHeader> {
 public:
  explicit TTupleVariationHeaders(IVariationGlyph* aLayers);

  IVariationGlyph* Layers() const { return fLayers; }

  // Reads one record from aRecord, the glyph's whole window, and appends
  // its headers. Damage raises FontException naming the glyph; nothing is
  // read outside the window.
  void LoadFromStream(TFontReader& aRecord, const TVarTuples& aSharedTuples);
  // Writes the glyph's record, adding peaks to aSharedTuples. Nothing is
  // written for a list without headers left after dropping the empty ones,
  // and for a list that is not fully compatible (a warning names the glyph
  // and the master). The record is built whole first: a limit that does not
  // hold raises FontException naming the glyph and the field, with nothing
  // written and aSharedTuples as it was.
  void SaveToStream(TStream& aStream, TVarTuples& aSharedTuples);
  void ChooseSharedPointNumbers(TPackedPointNumbers& aSharedPointNumbers);

  bool FullyCompatible() const;
  // The first incompatible header, else nullptr.
  const TTupleVariationHeader* FirstIncompatible() const;
  // The default outline and metrics plus every header's deltas; false (an
  // empty outline, the default metrics) when an incompatible header counts.
  bool InterpolateFromDeltas(IVariationGlyphLayer& aGlyphOutlineLayer, bool aAllowExtrapolation) const;
  // Adds and fills the layer of aMaster unless the glyph has one.
  void GenerateLayer(const TFontMaster& aMaster);
  void TestInterpolator(const TVariationAxes&) const {}

  double DeltaDistance(int32_t aIndex1, int32_t aIndex2, double aFactor) const override;

 private:
  [[noreturn]] void RaiseUnwritable(TTextView aWhat) const;
  void BuildRecord(TStream& aRecord, TVarTuples& aSharedTuples);

  IVariationGlyph* fLayers;  // not owned
};

}  // namespace glyphtide
