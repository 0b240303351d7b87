/*
 * Reads, applies and writes a single gvar tuple variation. Loading takes two steps: LoadFromStream
 * gets the region and flags from the header record, and LoadVariationData, which relies on the
 * point number flag found there, fills the deltas and infers untouched contour points. Apply
 * scales the deltas by how much the region counts at the layer's location and adds them to points,
 * members and metrics. SaveToStreams goes the other way, with the point numbers chosen beforehand.
 * Entries are numbered with contour points or composite members first and the phantom entries
 * last.
 */
#include "variations/tuple_variation_header.h"

#include <cmath>
#include <vector>

#include "fontdata/comparisons.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"
#include "geometry/contour.h"
#include "outline/composite_member.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "variations/packed_deltas.h"
#include "variations/var_tuples.h"
#include "variations/variation_glyph.h"

namespace glyphtide {

namespace {

// The top bits of the tuple index word are flags and the low 12 bits an index into the shared
// tuples, so 0x6005 means shared tuple 5 with an intermediate region and private point numbers.
constexpr uint16_t kEmbeddedPeakTuple = 0x8000;
constexpr uint16_t kIntermediateRegion = 0x4000;
constexpr uint16_t kPrivatePointNumbers = 0x2000;
constexpr uint16_t kTupleIndexMask = 0x0FFF;
constexpr int32_t kMaxSharedTuples = 0x0FFF;
constexpr int32_t kMaxVariationDataSize = 0xFFFF;

// Checks that two bytes per axis are left before reading, so a short record adds no values. Values
// are appended, so aTuple must be empty on entry.
bool ReadTuple(TFontReader& aReader, int32_t aAxisCount, TVarTuple& aTuple) {
  if (!aReader.CheckRecords(static_cast<size_t>(aAxisCount), 2)) return false;
  for (int32_t a = 0; a < aAxisCount; ++a) aTuple.Add(aReader.ReadF2Dot14());
  return true;
}

void WriteTuple(TStream& aStream, const TVarTuple& aTuple) {
  for (double value : aTuple) WriteF2Dot14(aStream, value);
}

}  // namespace

TText VariationGlyphLabel(const IVariationGlyph* aLayers) {
  if (aLayers == nullptr) return u"?";
  return SafeFormat(u"%d (%s)", {aLayers->GlyphIndex(), aLayers->GlyphName()});
}

void RaiseVariationDataDamaged(const IVariationGlyph* aLayers, TTextView aWhat) {
  RaiseFontExceptionFmt(u"The variation data of glyph %s are damaged: %s", {VariationGlyphLabel(aLayers), TText(aWhat)});
}

void RaiseVariationsUnwritable(const IVariationGlyph* aLayers, TTextView aWhat) {
  RaiseFontExceptionFmt(u"The variations of glyph %s cannot be written: %s", {VariationGlyphLabel(aLayers), TText(aWhat)});
}

// Outside the range of a and b the point takes the delta of the nearer reference; between them the
// delta is interpolated and rounded to a whole number. With a = 100, b = 200, da = 10 and db = 20,
// c = 150 gives 15, c = 50 gives 10 and c = 230 gives 20.
double InterpolateDelta(double a, double b, double c, double da, double db) {
  // This test also keeps the divisor b - a below from being zero. References at one coordinate
  // with different deltas give no usable slope, so the result is 0.
  if (AlmostEqual(a, b)) return AlmostEqual(da, db) ? da : 0;
  if (LessOrAlmostEqual(c, a) && LessOrAlmostEqual(c, b)) return LessNotAlmostEqual(a, b) ? da : db;
  if (GreaterOrAlmostEqual(c, a) && GreaterOrAlmostEqual(c, b)) return GreaterNotAlmostEqual(a, b) ? da : db;
  const double t = (c - a) / (b - a);
  return RoundHalfEven((1 - t) * da + t * db);
}

void TTupleVariationHeader::RaiseDamaged(TTextView aWhat) const { RaiseVariationDataDamaged(fLayers, aWhat); }

void TTupleVariationHeader::RaiseUnwritable(TTextView aWhat) const { RaiseVariationsUnwritable(fLayers, aWhat); }

int32_t TTupleVariationHeader::EntryCount() const { return VariationEntryCount(fLayers); }

int32_t VariationEntryCount(const IVariationGlyph* aLayers) {
  TOutlineBase* outline = aLayers ? aLayers->DefaultOutline() : nullptr;
  if (outline == nullptr) return kPhantomEntryCount;
  if (outline->GlyphType() == gtComposite) return outline->Elements().OutlineComponents().Count() + kPhantomEntryCount;
  return outline->NumberOfPoints() + kPhantomEntryCount;
}

// --- reading

void TTupleVariationHeader::LoadFromStream(TFontReader& aReader, int32_t aAxisCount,
                                           const TVarTuples& aSharedTuples) {
  fVariationDataSize = aReader.ReadUInt16();
  const uint16_t tupleIndex = aReader.ReadUInt16();
  if (aReader.Failed()) RaiseDamaged(u"a tuple variation header is cut short");
  fHasPrivatePointNumbers = (tupleIndex & kPrivatePointNumbers) != 0;
  if (tupleIndex & kEmbeddedPeakTuple) {
    if (!ReadTuple(aReader, aAxisCount, fPeakTuple)) RaiseDamaged(u"an embedded peak tuple is cut short");
  } else {
    const int32_t index = tupleIndex & kTupleIndexMask;
    if (index >= aSharedTuples.Count())
      RaiseDamaged(SafeFormat(u"shared tuple index %d of %d shared tuples", {index, aSharedTuples.Count()}));
    fPeakTuple.Assign(aSharedTuples.Items(index));
  }
  if (tupleIndex & kIntermediateRegion) {
    if (!ReadTuple(aReader, aAxisCount, fStartTuple) || !ReadTuple(aReader, aAxisCount, fEndTuple))
      RaiseDamaged(u"an intermediate region is cut short");
    return;
  }
  // Without a stored region, each axis runs between 0 and the peak: a peak of 0.5 gives start 0
  // and end 0.5, a peak of -1 gives start -1 and end 0. NeedsIntermediateRegion tests for this
  // same shape, so the two must change together.
  for (double p : fPeakTuple) {
    fStartTuple.Add(p > 0 ? 0 : p);
    fEndTuple.Add(p > 0 ? p : 0);
  }
}

void TTupleVariationHeader::LoadVariationData(TFontReader& aReader, const TPackedPointNumbers& aSharedPointNumbers) {
  const size_t start = aReader.Position();
  const TPackedPointNumbers* points = &aSharedPointNumbers;
  if (fHasPrivatePointNumbers) {
    if (!fPrivatePointNumbers.LoadFromFontStream(aReader)) RaiseDamaged(u"private point numbers are cut short");
    points = &fPrivatePointNumbers;
  } else if (aSharedPointNumbers.IsEmpty()) {
    RaiseDamaged(u"No Point Numbers");
  }
  const int32_t n = EntryCount();
  fDeltas.Init(n);
  const int32_t m = points->UseAll() ? n : points->Count();
  TPackedDeltas values;
  if (!values.LoadFromStream(aReader, m)) RaiseDamaged(SafeFormat(u"packed deltas for %d entries are cut short", {m}));
  // All X deltas come before all Y deltas, so the Y of value k is at m + k. With m = 3, the second
  // named point uses v[1] and v[4].
  const std::vector<int32_t>& v = values.Values();
  if (points->UseAll()) {
    for (int32_t i = 0; i < n; ++i) fDeltas[i].ProcessDelta(v[static_cast<size_t>(i)], v[static_cast<size_t>(m + i)]);
  } else {
    for (int32_t k = 0; k < m; ++k) {
      const int32_t p = (*points)[k];
      if (p >= n) RaiseDamaged(SafeFormat(u"point number %d of a glyph with %d entries", {p, n}));
      fDeltas[p].ProcessDelta(v[static_cast<size_t>(k)], v[static_cast<size_t>(m + k)]);
    }
    // Inference interpolates between explicit deltas, so it has to wait until all of them are in.
    InferDeltas();
  }
  const size_t consumed = aReader.Position() - start;
  if (consumed != fVariationDataSize)
    LogWarning(u"Variation data size mismatch: fVariationDataSize: %d vDeterminedSize: %d",
               {static_cast<int32_t>(fVariationDataSize), static_cast<int64_t>(consumed)});
}

// --- inference of untouched points

void TTupleVariationHeader::InferDeltas() {
  TOutlineBase* outline = fLayers ? fLayers->DefaultOutline() : nullptr;
  if (outline == nullptr) return;
  int32_t first = 0;
  for (const TContour* contour : outline->Elements().OutlineContours()) {
    // A contour that would run past the delta list ends the inference, which keeps the indexing in
    // InferContour within range.
    if (first + contour->Count() > fDeltas.Count()) return;
    InferContour(*contour, first);
    first += contour->Count();
  }
}

// Fills the gaps between each available point and the next one around the contour. With 5 points
// of which 1 and 3 are available, the pair (1, 3) fills 2 and the pair (3, 1) fills 4 and 0. The
// available points are listed before any inferred delta is stored, so inferred points do not serve
// as references.
void TTupleVariationHeader::InferContour(const TContour& aContour, int32_t aFirstEntry) {
  const int32_t count = aContour.Count();
  std::vector<int32_t> available;
  for (int32_t i = 0; i < count; ++i)
    if (fDeltas[aFirstEntry + i].Available()) available.push_back(i);
  if (available.empty() || static_cast<int32_t>(available.size()) == count) return;
  for (size_t k = 0; k < available.size(); ++k) {
    const int32_t a = available[k];
    // A single available point is paired with itself; InterpolateDelta then returns its delta for
    // the other points, so the whole contour shifts together.
    const int32_t b = available[(k + 1) % available.size()];
    const TCoordinatePoint& pa = aContour[a]->Coordinate;
    const TCoordinatePoint& pb = aContour[b]->Coordinate;
    const TCoordinatePoint da = fDeltas[aFirstEntry + a].Delta();
    const TCoordinatePoint db = fDeltas[aFirstEntry + b].Delta();
    for (int32_t p = (a + 1) % count; p != b; p = (p + 1) % count) {
      const TCoordinatePoint& c = aContour[p]->Coordinate;
      fDeltas[aFirstEntry + p].ProcessInferredDelta(InterpolateDelta(pa.X, pb.X, c.X, da.X, db.X),
                                                    InterpolateDelta(pa.Y, pb.Y, c.Y, da.Y, db.Y));
    }
  }
}

// --- applying

bool TTupleVariationHeader::Apply(IVariationGlyphLayer& aGlyphOutlineLayer, bool aAllowExtrapolation) const {
  const double s = CalcAxisScalar(aGlyphOutlineLayer.Location(), aAllowExtrapolation);
  // Comes before the compatibility test, so an incompatible header does not fail locations where
  // it has no effect.
  if (RoughlyEqual(s, 0)) return true;
  if (fIncompatible) return false;
  TOutlineBase& outline = aGlyphOutlineLayer.Outline();
  const int32_t n = fDeltas.Count();
  // Runs on through contours and then members, matching the entry order of fDeltas. It advances
  // for entries without a delta too, or later ones would take the wrong delta.
  int32_t i = 0;
  for (TContour* contour : outline.Elements().OutlineContours())
    for (TTrueTypePoint* point : *contour) {
      if (i < n && fDeltas[i].Available()) {
        point->Coordinate.X += s * fDeltas[i].Delta().X;
        point->Coordinate.Y += s * fDeltas[i].Delta().Y;
      }
      ++i;
    }
  TOutlineComponents& members = outline.Elements().OutlineComponents();
  for (int32_t k = 0; k < members.Count(); ++k, ++i) {
    TCompositeMember& member = *members.Items(k);
    if (i < n && fDeltas[i].Available()) {
      member.offsetX += s * fDeltas[i].Delta().X;
      member.offsetY += s * fDeltas[i].Delta().Y;
    }
    if (static_cast<size_t>(k) < fTransform.size()) {
      const TVarCompMatrix& m = fTransform[static_cast<size_t>(k)];
      member.xScale += s * m.DeltaxScale;
      member.yScale += s * m.DeltayScale;
      member.scale01 += s * m.Deltascale01;
      member.scale10 += s * m.Deltascale10;
    }
  }
  outline.Changed();
  // The phantom entries are found from the end of the list: the first two give X shifts and the
  // last two Y shifts.
  if (n >= kPhantomEntryCount)
    aGlyphOutlineLayer.Metrics().VFInc(s * fDeltas[n - 4].Delta().X, s * fDeltas[n - 3].Delta().X,
                                       s * fDeltas[n - 2].Delta().Y, s * fDeltas[n - 1].Delta().Y);
  return true;
}

bool TTupleVariationHeader::Useless() const {
  for (const TVarDelta& d : fDeltas.Values())
    if (std::fabs(d.Delta().X) >= 0.5 || std::fabs(d.Delta().Y) >= 0.5) return false;
  return true;
}

// --- writing

bool TTupleVariationHeader::NeedsIntermediateRegion() const {
  // A peak of 0.5 with start 0 and end 1 differs from what LoadFromStream would derive, so the
  // region must be stored. One such axis is enough, since the flag covers the tuples of all axes.
  for (int32_t i = 0; i < fPeakTuple.Count(); ++i) {
    const double p = fPeakTuple[i];
    const bool matches = p < 0 ? RoughlyEqual(fStartTuple[i], p) && RoughlyEqual(fEndTuple[i], 0)
                               : RoughlyEqual(fEndTuple[i], p) && RoughlyEqual(fStartTuple[i], 0);
    if (!matches) return true;
  }
  return false;
}

void TTupleVariationHeader::SaveDeltas(TStream& aStream, const TPackedPointNumbers& aPointNumbers) const {
  const int32_t count = aPointNumbers.UseAll() ? fDeltas.Count() : aPointNumbers.Count();
  if (count > kMaxPackedPointCount)
    RaiseUnwritable(SafeFormat(u"%d entries in one tuple variation (at most %d)", {count, kMaxPackedPointCount}));
  TPackedDeltas xs, ys;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t entry = aPointNumbers.UseAll() ? k : aPointNumbers[k];
    const TCoordinatePoint& d = fDeltas[entry].Delta();
    const int32_t x = RoundToInt(d.X), y = RoundToInt(d.Y);
    if (x < -32768 || x > 32767) RaiseUnwritable(SafeFormat(u"the X delta %d of entry %d passes int16", {x, entry}));
    if (y < -32768 || y > 32767) RaiseUnwritable(SafeFormat(u"the Y delta %d of entry %d passes int16", {y, entry}));
    xs.Add(x);
    ys.Add(y);
  }
  xs.SaveToStream(aStream);
  ys.SaveToStream(aStream);
}

// With shared point numbers just the deltas are written here; BuildRecord puts the numbers once
// ahead of all data.
void TTupleVariationHeader::SaveVariationData(TStream& aStream, const TPackedPointNumbers& aSharedPointNumbers) const {
  const TPackedPointNumbers* points = &aSharedPointNumbers;
  if (fHasPrivatePointNumbers) {
    fPrivatePointNumbers.SaveToFontStream(aStream);
    points = &fPrivatePointNumbers;
  }
  SaveDeltas(aStream, *points);
}

void TTupleVariationHeader::SaveToStreams(TStream& aStreamHeaders, TStream& aStreamData, TVarTuples& aSharedTuples,
                                          const TPackedPointNumbers& aSharedPointNumbers) {
  // aStreamData collects the data of several headers, so the size of this one is the growth. The
  // data go first because the header record starts with that size.
  const int64_t before = aStreamData.Size();
  SaveVariationData(aStreamData, aSharedPointNumbers);
  const int64_t size = aStreamData.Size() - before;
  if (size > kMaxVariationDataSize)
    RaiseUnwritable(SafeFormat(u"the data of one tuple variation take %d bytes (at most 65535)", {size}));
  fVariationDataSize = static_cast<uint16_t>(size);
  WriteUInt16BE(aStreamHeaders, fVariationDataSize);
  // The peak is stored by index and not embedded. Holding the list to 4095 tuples keeps the index
  // in the low 12 bits, clear of the flags added below.
  const int32_t index = aSharedTuples.Force(fPeakTuple);
  if (aSharedTuples.Count() > kMaxSharedTuples) RaiseUnwritable(u"Too many shared tuples.");
  const bool intermediate = NeedsIntermediateRegion();
  WriteUInt16BE(aStreamHeaders,
                index + (intermediate ? kIntermediateRegion : 0) + (fHasPrivatePointNumbers ? kPrivatePointNumbers : 0));
  if (!intermediate) return;
  WriteTuple(aStreamHeaders, fStartTuple);
  WriteTuple(aStreamHeaders, fEndTuple);
}

}  // namespace glyphtide
