// One tuple variation of a glyph: a region with one delta per entry of the
// glyph (every contour point, every composite member, four phantom points),
// read from and written as a gvar TupleVariationHeader and its serialized
// data, the inference of untouched points, and its application to a layer.
//
// Sections: tuple_variation_header.cpp (reading, inference, applying,
// writing), tuple_variation_header_points.cpp (the point sets a save names).
#pragma once

#include <cstdint>

#include "variations/packed_point_numbers.h"
#include "variations/var_delta.h"
#include "variations/variation_region.h"

namespace glyphtide {

class IVariationGlyph;
class IVariationGlyphLayer;
class TContour;
class TFontMaster;
class TFontReader;
class TVarTuples;

// The phantom entries after the points and members of a glyph.
inline constexpr int32_t kPhantomEntryCount = 4;

class TTupleVariationHeader : public TVarBaseHeader {
 public:
  explicit TTupleVariationHeader(IVariationGlyph* aLayers) : fLayers(aLayers) {}
  TTupleVariationHeader(IVariationGlyph* aLayers, const TVarTuple& aStartTuple, const TVarTuple& aPeakTuple,
                        const TVarTuple& aEndTuple, const TVariationAxes* aVariationAxes)
      : TVarBaseHeader(aStartTuple, aPeakTuple, aEndTuple, aVariationAxes), fLayers(aLayers) {}

  IVariationGlyph* Layers() const { return fLayers; }
  TDeltaList& Deltas() { return fDeltas; }
  const TDeltaList& Deltas() const { return fDeltas; }
  TVarCompMatrixList& Transform() { return fTransform; }
  bool HasPrivatePointNumbers() const { return fHasPrivatePointNumbers; }
  void SetHasPrivatePointNumbers(bool aValue) { fHasPrivatePointNumbers = aValue; }
  const TPackedPointNumbers& PrivatePointNumbers() const { return fPrivatePointNumbers; }
  uint16_t VariationDataSize() const { return fVariationDataSize; }
  bool IsEmpty() const { return fEmpty; }
  // The master whose layer made an incompatible header (for messages).
  const TFontMaster* IncompatibleMaster() const { return fIncompatibleMaster; }
  void SetIncompatibleMaster(const TFontMaster* aMaster) { fIncompatibleMaster = aMaster; }

  // Reading: one header record, then its serialized data. Damage raises
  // FontException naming the glyph.
  void LoadFromStream(TFontReader& aReader, int32_t aAxisCount, const TVarTuples& aSharedTuples);
  void LoadVariationData(TFontReader& aReader, const TPackedPointNumbers& aSharedPointNumbers);
  void InferDeltas();

  // Adds the scaled deltas to the layer; false when incompatible and
  // counting at the layer's location.
  bool Apply(IVariationGlyphLayer& aGlyphOutlineLayer, bool aAllowExtrapolation) const;

  // Writing (tuple_variation_header_points.cpp chooses the point sets).
  void PrepareForSave();
  void CollectPointNumbers(TPackedPointNumbers& aNumbers, bool aUseSpans);
  int32_t TotalSizeMin() const { return fTotalSizeMin; }
  // The candidates of PrepareForSave: 0 every entry, 1 explicit, 2 with spans.
  const TPackedPointNumbers& Candidate(int32_t aChoice) const;
  int32_t CandidateDeltaSize(int32_t aChoice) const;
  void SaveToStreams(TStream& aStreamHeaders, TStream& aStreamData, TVarTuples& aSharedTuples,
                     const TPackedPointNumbers& aSharedPointNumbers);
  void SaveVariationData(TStream& aStream, const TPackedPointNumbers& aSharedPointNumbers) const;
  void SaveDeltas(TStream& aStream, const TPackedPointNumbers& aPointNumbers) const;
  bool NeedsIntermediateRegion() const;

  // Every delta below 0.5 in both coordinates.
  bool Useless() const override;

  // The entries of the glyph as data are read: the default outline's members
  // when it is composite, else its points, plus the phantom entries.
  int32_t EntryCount() const;

 private:
  [[noreturn]] void RaiseDamaged(TTextView aWhat) const;
  [[noreturn]] void RaiseUnwritable(TTextView aWhat) const;
  void InferContour(const TContour& aContour, int32_t aFirstEntry);
  void AddContourPointNumbers(TPackedPointNumbers& aNumbers, int32_t aIndex, const TContour& aContour,
                              bool aUseSpans) const;
  bool SpanInterpolable(const TContour& aContour, int32_t aIndex, int32_t i, int32_t j) const;
  bool FindFirstSpan(const TContour& aContour, int32_t aIndex, int32_t& aStart, int32_t& aEnd) const;
  bool FindNextSpan(const TContour& aContour, int32_t aIndex, int32_t aFrom, int32_t aTo, int32_t& aStart,
                    int32_t& aEnd) const;
  void MeasureCandidate(TPackedPointNumbers& aNumbers, int32_t& aVarSize, int32_t& aTotalSize) const;

  bool fHasPrivatePointNumbers = false;
  TPackedPointNumbers fPrivatePointNumbers;
  uint16_t fVariationDataSize = 0;
  IVariationGlyph* fLayers;  // not owned
  TDeltaList fDeltas;
  TVarCompMatrixList fTransform;
  bool fEmpty = false;
  TPackedPointNumbers fPPN0, fPPN1, fPPN2;
  int32_t fVarSize0 = 0, fVarSize1 = 0, fVarSize2 = 0;
  int32_t fTotalSize0 = 0, fTotalSize1 = 0, fTotalSize2 = 0;
  int32_t fTotalSizeMin = 0;
  const TFontMaster* fIncompatibleMaster = nullptr;  // not owned
};

// FontException "The variation data of glyph <index> (<name>) are damaged:
// <what>" and "The variations of glyph <index> (<name>) cannot be written:
// <what>".
[[noreturn]] void RaiseVariationDataDamaged(const IVariationGlyph* aLayers, TTextView aWhat);
[[noreturn]] void RaiseVariationsUnwritable(const IVariationGlyph* aLayers, TTextView aWhat);
// "<index> (<name>)", for messages.
TText VariationGlyphLabel(const IVariationGlyph* aLayers);
// The entries of a glyph as its variation data count them (see
// TTupleVariationHeader::EntryCount).
int32_t VariationEntryCount(const IVariationGlyph* aLayers);

// The delta of a point from two reference points (coordinates a, b with
// deltas da, db) at coordinate c.
double InterpolateDelta(double a, double b, double c, double da, double db);

}  // namespace glyphtide
