// A glyph drawn into a bitmap at a fixed scale with, for every pixel row
// holding ink, its leftmost and rightmost ink pixel (the left and right
// edge profiles), and the optical distance of two such rasters side by
// side: every right-edge pixel of the left glyph is matched with its
// nearest left-edge pixel of the right glyph and back, and a weighted mean
// of the short distances is the optical distance. A bisection on the gap
// finds where it equals a target; the gap in font units is the pair's kern
// value.
//
// Two paths give the same figures to the last bit: the plain one tries
// every pair of edge pixels (kept as the reference), the envelope one
// searches each pixel's nearest partner outward from its row and is the
// one the engine uses.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "handwriting/character_raster_rows.h"

namespace glyphtide {

class TBaseLayer;
class TCanvasBitmap;
class TFontContainer;
class TOutlineBase;

struct TIntPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

struct TCloseByInfo {
  bool Found = false;
  TIntPoint Coordinate;
  double Distance = 0;
  double Angle = 0;  // never set
};

// One edge pixel and its nearest partner of the other glyph so far.
struct TEdgeInfo {
  TIntPoint Coordinate;
  TCloseByInfo CloseBy;

  void Reset() { CloseBy.Found = false; }
  void ProcessMatch(const TEdgeInfo& aOther, double aDistance) {
    if (CloseBy.Found && !(aDistance < CloseBy.Distance)) return;
    CloseBy.Found = true;
    CloseBy.Coordinate = aOther.Coordinate;
    CloseBy.Distance = aDistance;
  }
  bool FoundBetween(double aMinDist, double aMaxDist) const {
    return CloseBy.Found && aMinDist <= CloseBy.Distance && CloseBy.Distance < aMaxDist;
  }
};

// One entry per inked row, top to bottom.
class TSideCoordinateList {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TEdgeInfo& operator[](int32_t aIndex) { return fItems[static_cast<size_t>(aIndex)]; }
  const TEdgeInfo& operator[](int32_t aIndex) const { return fItems[static_cast<size_t>(aIndex)]; }
  void Add(int32_t aX, int32_t aY) { fItems.push_back(TEdgeInfo{{aX, aY}, {}}); }
  void Reserve(int32_t aCount) { fItems.reserve(static_cast<size_t>(std::max(aCount, 0))); }
  void Clear() { fItems.clear(); }
  void Reset() {
    for (TEdgeInfo& item : fItems) item.Reset();
  }
  std::vector<TEdgeInfo>::iterator begin() { return fItems.begin(); }
  std::vector<TEdgeInfo>::iterator end() { return fItems.end(); }
  std::vector<TEdgeInfo>::const_iterator begin() const { return fItems.begin(); }
  std::vector<TEdgeInfo>::const_iterator end() const { return fItems.end(); }

 private:
  std::vector<TEdgeInfo> fItems;
};

struct TPairMetrics {
  bool Found = false;
  int32_t KernValue = 0;  // font units
  int32_t Counter = 0;
  int32_t IterationCount = 0;
};

// One measurement at one offset.
struct TEdgeDistanceMeasure {
  bool Found = false;
  int32_t CloseCount = 0;
  int32_t BandCount = 0;
  double BandAverage = 0;
  int32_t Count3 = 0;
  int32_t Count6 = 0;
  int32_t Count9 = 0;
  double Least = 0;  // the least distance of any entry to its partner
};

// What a bisection step needs of one measurement: whether it found a
// partner and whether its optical distance is at most the target.
struct TEdgeDistanceStep {
  bool Found = false;
  bool WithinTarget = false;
  double Least = 0;    // as TEdgeDistanceMeasure's
  bool Exact = false;  // the exact weights were summed (the cheap ones could not decide)
};

// The nearest-partner distances of one measurement, reused from pair to
// pair so that a measurement allocates nothing once it has grown; the
// partners' rows of the last measurement start the searches of the next.
struct TEdgeMatchBuffer {
  std::vector<double> NearestOfRightGlyph;  // per left-edge entry of the right glyph
  std::vector<double> NearestOfLeftGlyph;   // per right-edge entry of the left glyph
  std::vector<int32_t> PartnerOfRightGlyph;
  std::vector<int32_t> PartnerOfLeftGlyph;
  // The envelope line each entry's last search ended on, for the profiles
  // and the width of CarriedFor.
  std::vector<TCarriedLine> LineOfRightGlyph;
  std::vector<TCarriedLine> LineOfLeftGlyph;
  struct TCarriedFor {
    uint64_t LeftGlyphProfile = 0;  // the profile searches' serial numbers; 0 for none
    uint64_t RightGlyphProfile = 0;
    double Width = 0;
    bool operator==(const TCarriedFor&) const = default;
  } CarriedFor;

  // The next measurement is of another pair.
  void ForgetPartners() {
    PartnerOfRightGlyph.clear();
    PartnerOfLeftGlyph.clear();
    LineOfRightGlyph.clear();
    LineOfLeftGlyph.clear();
    CarriedFor = {};
  }
};

// What PrepareOutline leaves under the ink: opaque white, the picture of
// the glyph as drawn for a person, or the bitmap's transparent pixels, for
// a scratch bitmap (less to write); or no picture at all (rbNone): the
// profiles straight from the fill's coverage, the bitmap untouched (used
// as rbTransparent only for what is not filled so: a negative index, no
// ink, a path FreeType refuses). All give the same profiles: over
// transparent pixels the ink of alpha a is as bright as the grey 255 - a
// it gives over white, and that pixel is a function of the coverage alone.
enum class TRasterBackground { rbOpaqueWhite, rbTransparent, rbNone };
using enum TRasterBackground;

// The coverages at which a black fill over transparent pixels leaves ink.
const std::array<bool, 256>& InkCoverages();

class TCharacterRaster {
 public:
  static constexpr int32_t kNoGlyphWidth = 100;
  static constexpr int32_t kMaxInkPixels = 2000;
  static constexpr int32_t kInkGreyLimit = 200;
  static constexpr double kMinSymmetry = 0.99;
  static constexpr double kNoMatchYet = 1234567.0;

  TCharacterRaster(int32_t aGlyphIndex, int32_t aUnitsPerEm);

  int32_t GlyphIndex() const { return fGlyphIndex; }
  int32_t UnitsPerEm() const { return fUnitsPerEm; }
  int32_t ActualHeight() const { return fActualHeight; }
  int32_t CharWidth() const { return fCharWidth; }
  double OutlineWidth() const { return fOutlineWidth; }
  double Symmetric() const { return fSymmetric; }
  TSideCoordinateList& SideCoordinatesLeft() { return fSideCoordinatesLeft; }
  TSideCoordinateList& SideCoordinatesRight() { return fSideCoordinatesRight; }
  const TSideCoordinateList& SideCoordinatesLeft() const { return fSideCoordinatesLeft; }
  const TSideCoordinateList& SideCoordinatesRight() const { return fSideCoordinatesRight; }
  // For rasters built from a bitmap of one's own.
  void SetOutlineWidth(double aWidth) { fOutlineWidth = aWidth; }

  // Draws the glyph at the design-space layer into aBitmap (resized here;
  // with rbNone, only where it is drawn) and builds the profiles, as wide
  // as the bitmap would be. A negative index gives 100 inked columns; an
  // index outside the font, an empty glyph or one without a layer there
  // gives no ink.
  void PrepareOutline(TFontContainer& aFontContainer, const TBaseLayer& aLayer, TCanvasBitmap& aBitmap, int32_t aHeight,
                      double aScaleFactor, TRasterBackground aBackground = rbOpaqueWhite);
  // Profiles and symmetry of a drawn bitmap (ink on white or on transparent pixels).
  void Build(TCanvasBitmap& aBitmap);

  // Called on the left glyph's raster with the right glyph's; aScaleFactor
  // in pixels per font unit, aFaultFactor1 the target distance in pixels.
  // Reads both rasters only (their search structures are built once, by
  // the first thread that needs them), so pairs may be measured on several
  // threads, each with its own buffer.
  TPairMetrics CalculateOpticalDistance(const TCharacterRaster& aChar, double aScaleFactor, double aFaultFactor1,
                                        TEdgeMatchBuffer& aBuffer) const;
  // One measurement of this (left) raster against aRight at aOffset pixels.
  TEdgeDistanceMeasure MeasureEdgeDistance(const TCharacterRaster& aRight, double aScaleFactor, double aOffset,
                                           TEdgeMatchBuffer& aBuffer) const;
  // The same measurement as far as a bisection step reads it: the weights
  // of the band summed with WeightSine, and exactly only when that sum lies
  // too near the target to decide. The answer is the exact one's. With
  // aCounts, also the measurement's counts there (BandAverage left 0).
  TEdgeDistanceStep MeasureEdgeStep(const TCharacterRaster& aRight, double aScaleFactor, double aOffset, double aTarget,
                                    TEdgeMatchBuffer& aBuffer, TEdgeDistanceMeasure* aCounts = nullptr) const;
  // The reference forms: every pair of edge pixels; they record each
  // entry's nearest partner in the profiles of both rasters.
  TPairMetrics CalculateOpticalDistancePlain(TCharacterRaster& aChar, double aScaleFactor, double aFaultFactor1);
  TEdgeDistanceMeasure MeasureEdgeDistancePlain(TCharacterRaster& aRight, double aScaleFactor, double aOffset);

 private:
  // What the nearest-partner searches read of one profile: its rows and
  // its entries by x, the side facing the other glyph first (the left
  // edge's least x first, the right edge's greatest). Built on the first
  // measurement that needs them, on whichever thread measures it, once.
  struct TProfileSearch {
    TProfileSearch();
    uint64_t Serial;  // one per search made, never 0
    std::once_flag Built;
    TProfileRows Rows;
    std::vector<int32_t> ByFacing;
  };

  // Each entry's nearest-partner distance into aBuffer; the least of them.
  double SearchPartners(const TCharacterRaster& aRight, double aScaleFactor, double aOffset,
                        TEdgeMatchBuffer& aBuffer) const;
  void ExtractEdges(TCanvasBitmap& aBitmap);
  // The profiles from the fill's spans; false where the fill needs the bitmap.
  bool BuildFromCoverage(const TFontContainer& aFontContainer, const TOutlineBase& aOutline, const TBaseLayer& aLayer,
                         double aOriginX, double aOriginY, double aScaleFactor, int32_t aWidth, int32_t aHeight);
  void ResetSearches();
  void CalculateSymmetry();
  const TProfileSearch& LeftSearch() const;
  const TProfileSearch& RightSearch() const;

  int32_t fGlyphIndex;
  int32_t fUnitsPerEm;
  int32_t fActualHeight = 0;
  int32_t fCharWidth = 0;
  double fOutlineWidth = 0;
  double fSymmetric = 0;
  TSideCoordinateList fSideCoordinatesLeft;
  TSideCoordinateList fSideCoordinatesRight;
  // Made anew by Build; filled lazily by LeftSearch and RightSearch.
  std::unique_ptr<TProfileSearch> fLeftSearch;
  std::unique_ptr<TProfileSearch> fRightSearch;
};

// The optical distance of a measurement: BandAverage over
// (CloseCount / height + 0.5).
double OpticalDistance(const TEdgeDistanceMeasure& aMeasure, int32_t aHeight);

// sin(aX) for aX in [0, pi] within kWeightSineError, by a polynomial.
double WeightSine(double aX);
inline constexpr double kWeightSineError = 1e-7;

// Whether a bisection step sums its band four distances at a time: the
// processor has AVX2 and the tests have not switched it off.
bool WideSummaryAvailable();
// For the tests, which hold both sums against the exact one.
void AllowWideSummary(bool aAllow);

}  // namespace glyphtide
