#include "handwriting/character_raster.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "container/font_container.h"
#include "fontdata/color_functions.h"
#include "foundation/rounding.h"
#include "handwriting/glyph_fill_drawing.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/glyph_rasterizer.h"
#include "outline/drawing/path_data.h"
#include "outline/drawing/picture_errors.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

constexpr double kCloseBand = 18;
constexpr double kWeightBand = 15;
constexpr double kBaselineShare = 0.75;
constexpr double kMinStep = 0.01;
constexpr double kMeasureShift = 2;
// A search limit's margin over (min + kCloseBand)^2, far above rounding.
constexpr double kLimitMargin = 1 + 1e-9;
// The distance of an entry whose partner lies beyond the limit: counted nowhere.
constexpr double kBeyondBand = std::numeric_limits<double>::infinity();

// sin of the weight band's arguments, which repeat often (rows at the same
// distance, pairs with the same glyph at the same offset), cached by the
// argument's bits: every value is the one sin gives. 64 KB a thread.
class TSineCache {
 public:
  double Sin(double aArgument) {
    const uint64_t key = std::bit_cast<uint64_t>(aArgument);
    TSlot& slot = fSlots[(key ^ (key >> 29) ^ (key >> 43)) & (kSlots - 1)];
    if (slot.Key != key) slot = {key, std::sin(aArgument)};
    return slot.Value;
  }

 private:
  static constexpr size_t kSlots = 4096;
  struct TSlot {
    uint64_t Key = ~uint64_t{0};  // a NaN's bits: no argument has them
    double Value = 0;
  };
  std::array<TSlot, kSlots> fSlots{};
};

TSineCache& ThreadSineCache() {
  thread_local TSineCache cache;
  return cache;
}

// The band average of a measurement's counts from the total of its weighted
// distances; it never falls as the total grows.
double BandAverageOf(double aTotal, const TEdgeDistanceMeasure& aCounts) {
  double average = aCounts.BandCount > 0 ? aTotal / aCounts.BandCount : 0;
  if (aCounts.BandCount * 0.3 > aCounts.Count3 + aCounts.Count6) average *= 0.95;
  if (aCounts.BandCount * 0.4 > aCounts.Count3 + aCounts.Count6 + aCounts.Count9) average *= 0.95;
  return average;
}

// The weight of a distance in the band: 0.4 sin(pi (d - min) / band) + 0.7,
// with aSine giving the sine.
template <typename S>
double BandWeight(double aDistance, double aMin, S&& aSine) {
  return (0.4 * aSine(std::numbers::pi * (aDistance - aMin) / kWeightBand) + 0.7) * aDistance;
}

// The figures of one measurement from each entry's nearest-partner
// distance; aForEach(visit) calls visit(found, distance) for the right
// glyph's left edge first, then the left glyph's right edge.
template <typename F>
TEdgeDistanceMeasure Summarise(double aMin, F&& aForEach) {
  TEdgeDistanceMeasure r;
  const double min = aMin;
  double total = 0;
  TSineCache& sines = ThreadSineCache();
  const double closeEnd = min + kCloseBand;
  aForEach([&](bool aFound, double aDistance) {
    // Past the close band an entry counts nowhere (the other bands end earlier).
    if (!(aDistance < closeEnd)) return;
    auto between = [&](double aLow, double aHigh) { return aFound && aLow <= aDistance && aDistance < aHigh; };
    if (between(0, min + kCloseBand)) ++r.CloseCount;
    const double d = aDistance;
    if (aFound && min <= d && d <= min + kWeightBand) {
      ++r.BandCount;
      total += BandWeight(d, min, [&](double aX) { return sines.Sin(aX); });
    }
    if (between(min, min + 3)) ++r.Count3;
    if (between(min + 3, min + 6)) ++r.Count6;
    if (between(min + 6, min + 9)) ++r.Count9;
  });
  r.BandAverage = BandAverageOf(total, r);
  r.Found = r.CloseCount > 0;
  r.Least = min;
  return r;
}

// True when the steps still to come (aStep, aStep / 2, ... : less than
// 2 * aStep in all) can change neither the rounded kern value nor whether
// the last measurement finds a partner: every distance moves by no more
// than the offset does, so the nearest stays far below kNoMatchYet and is
// found again; nearbyint of offset / scale is monotone.
bool Settled(const TEdgeDistanceStep& aLast, double aOffset, double aStep, double aScaleFactor) {
  if (!aLast.Found || !(aScaleFactor > 0) || !(aLast.Least + 4 * aStep < TCharacterRaster::kNoMatchYet / 2))
    return false;
  const double reach = 2 * aStep;
  return RoundToInt((aOffset - reach) / aScaleFactor) == RoundToInt((aOffset + reach) / aScaleFactor);
}

// The bisection on the offset: a step of aTarget pixels halved down to
// 0.01, ending early once the steps left cannot change the result;
// aMeasure(offset, target) gives the step of the measurement at an offset.
template <typename F>
TPairMetrics Bisect(double aScaleFactor, double aTarget, F&& aMeasure) {
  const double t = aTarget;
  double offset = 0, step = t;
  TEdgeDistanceStep r;
  do {
    r = aMeasure(offset - kMeasureShift, t);
    if (r.WithinTarget)
      offset += step;
    else
      offset -= step;
    step /= 2;
  } while (step >= kMinStep && !Settled(r, offset, step, aScaleFactor));
  TPairMetrics result;
  result.Found = r.Found;
  if (r.Found) result.KernValue = RoundToInt(offset / aScaleFactor);
  return result;
}

TEdgeDistanceStep StepOf(const TEdgeDistanceMeasure& aMeasure, int32_t aHeight, double aTarget) {
  return {aMeasure.Found, aMeasure.Found && !(OpticalDistance(aMeasure, aHeight) > aTarget), aMeasure.Least, true};
}

}  // namespace

double WeightSine(double aX) {
  // cos(aX - pi / 2) to the 12th power of its series: the first term left
  // out, below 6.4e-9, bounds the error.
  const double y = aX - std::numbers::pi / 2;
  const double z = y * y;
  return 1 +
         z * (-1.0 / 2 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 + z / 479001600)))));
}

double OpticalDistance(const TEdgeDistanceMeasure& aMeasure, int32_t aHeight) {
  const double share = aHeight > 0 ? static_cast<double>(aMeasure.CloseCount) / aHeight : 0;
  return aMeasure.BandAverage / (share + 0.5);
}

TCharacterRaster::TCharacterRaster(int32_t aGlyphIndex, int32_t aUnitsPerEm)
    : fGlyphIndex(aGlyphIndex),
      fUnitsPerEm(aUnitsPerEm),
      fLeftSearch(std::make_unique<TProfileSearch>()),
      fRightSearch(std::make_unique<TProfileSearch>()) {}

void TCharacterRaster::PrepareOutline(TFontContainer& aFontContainer, const TBaseLayer& aLayer, TCanvasBitmap& aBitmap,
                                      int32_t aHeight, double aScaleFactor, TRasterBackground aBackground) {
  const double s = aScaleFactor;
  if (fGlyphIndex < 0) {
    aBitmap.SetSize(kNoGlyphWidth, aHeight);
    TBitmapData data;
    if (aBitmap.Map(maWrite, data)) {
      std::fill(data.Bits, data.Bits + static_cast<size_t>(data.Width) * data.Height, claBlack);
      aBitmap.Unmap(maWrite);
    }
    return Build(aBitmap);
  }
  std::unique_ptr<TLayerInstance> instance;
  if (aFontContainer.ValidGlyphId(fGlyphIndex))
    instance = aFontContainer.Glyph(fGlyphIndex)->Layers()->InstanceNeededEx(aLayer);
  const TOutlineBase* outline = instance ? &instance->Layer().Outline() : nullptr;
  TDoubleRect box{0, 0, 0, 0};
  if (outline && outline->HasOutlines()) box = outline->BoundingBoxInk();
  const double boxWidth = box.Right - box.Left;
  fOutlineWidth = std::isfinite(boxWidth) ? boxWidth : 0;
  const int64_t inkPixels = std::isfinite(boxWidth * s) ? std::llround(std::clamp(boxWidth * s, -1e9, 1e9)) : 0;
  const int32_t width = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(inkPixels + 2, 3), kMaxInkPixels)) + 1;
  const bool inked = outline && outline->HasOutlines();
  const double originX = inked ? 1 - RoundToInt(std::clamp(box.Left * s, -1e9, 1e9)) : 0;
  const double originY = RoundToInt(kBaselineShare * aHeight);
  if (inked && aBackground == rbNone && aHeight > 0) {
    CheckPictureSize(width, aHeight);  // the size the bitmap would take
    if (BuildFromCoverage(aFontContainer, *outline, aLayer, originX, originY, s, width, aHeight)) return;
  }
  aBitmap.SetSize(width, aHeight);
  const bool white = aBackground == rbOpaqueWhite;
  if (inked && white)
    DrawGlyphFilled(aBitmap, aFontContainer, *outline, originX, originY, s, &aLayer);
  else if (inked)
    DrawGlyphInk(aBitmap, aFontContainer, *outline, originX, originY, s, &aLayer);
  else if (white)  // an empty or missing glyph: a raster without ink
    DrawGlyphFilled(aBitmap, aFontContainer, TOutlineBase(), 0, 0, s, &aLayer);
  Build(aBitmap);
}

void TCharacterRaster::Build(TCanvasBitmap& aBitmap) {
  fCharWidth = aBitmap.Width();
  fActualHeight = aBitmap.Height();
  ExtractEdges(aBitmap);
  CalculateSymmetry();
  ResetSearches();
}

void TCharacterRaster::ResetSearches() {
  fLeftSearch = std::make_unique<TProfileSearch>();
  fRightSearch = std::make_unique<TProfileSearch>();
}

bool TCharacterRaster::BuildFromCoverage(const TFontContainer& aFontContainer, const TOutlineBase& aOutline,
                                         const TBaseLayer& aLayer, double aOriginX, double aOriginY,
                                         double aScaleFactor, int32_t aWidth, int32_t aHeight) {
  thread_local TPathData path;
  thread_local TCoverageRowExtents extents;
  const TFillRule rule = GlyphInkPath(aFontContainer, aOutline, aOriginX, aOriginY, aScaleFactor, &aLayer, path);
  if (!RasterizeGlyphRowExtents(path, rule, InkCoverages(), aWidth, aHeight, extents)) return false;
  fCharWidth = aWidth;
  fActualHeight = aHeight;
  fSideCoordinatesLeft.Clear();
  fSideCoordinatesRight.Clear();
  fSideCoordinatesLeft.Reserve(extents.Bottom() - extents.Top());
  fSideCoordinatesRight.Reserve(extents.Bottom() - extents.Top());
  for (int32_t y = extents.Top(); y < extents.Bottom(); ++y) {
    if (!extents.Covered(y)) continue;
    fSideCoordinatesLeft.Add(extents.First(y), y);
    fSideCoordinatesRight.Add(extents.Last(y), y);
  }
  CalculateSymmetry();
  ResetSearches();
  return true;
}

namespace {

// Entry indexes of aProfile by x: the least first when aLeastFirst, else the greatest.
void SortByFacing(const TSideCoordinateList& aProfile, std::vector<int32_t>& aOrder, bool aLeastFirst) {
  aOrder.resize(static_cast<size_t>(aProfile.Count()));
  for (size_t i = 0; i < aOrder.size(); ++i) aOrder[i] = static_cast<int32_t>(i);
  std::stable_sort(aOrder.begin(), aOrder.end(), [&](int32_t a, int32_t b) {
    return aLeastFirst ? aProfile[a].Coordinate.X < aProfile[b].Coordinate.X
                       : aProfile[a].Coordinate.X > aProfile[b].Coordinate.X;
  });
}

}  // namespace

TCharacterRaster::TProfileSearch::TProfileSearch() {
  static std::atomic<uint64_t> made{0};
  Serial = ++made;
}

const TCharacterRaster::TProfileSearch& TCharacterRaster::LeftSearch() const {
  TProfileSearch& search = *fLeftSearch;
  std::call_once(search.Built, [&] {
    search.Rows.Build(fSideCoordinatesLeft, TProfileRows::TNearerX::nxLeast, fActualHeight);
    SortByFacing(fSideCoordinatesLeft, search.ByFacing, true);
  });
  return search;
}

const TCharacterRaster::TProfileSearch& TCharacterRaster::RightSearch() const {
  TProfileSearch& search = *fRightSearch;
  std::call_once(search.Built, [&] {
    search.Rows.Build(fSideCoordinatesRight, TProfileRows::TNearerX::nxGreatest, fActualHeight);
    SortByFacing(fSideCoordinatesRight, search.ByFacing, false);
  });
  return search;
}

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

bool BrightnessInk(uint32_t aPixel) {
  return AlphaColorBrightness(UnpremultipliedColor(aPixel)) < TCharacterRaster::kInkGreyLimit;
}

// The ink test of a pixel, looked up for the two kinds a black fill leaves:
// black of alpha a over transparent pixels and opaque grey over white; the
// tables hold the test's own answers.
class TInkTest {
 public:
  TInkTest() {
    for (uint32_t v = 0; v < 256; ++v) {
      fTransparentBlack[v] = BrightnessInk(v << 24);
      fOpaqueGrey[v] = BrightnessInk(0xFF000000u | v * 0x010101u);
    }
  }
  bool operator()(uint32_t aPixel) const {
    if ((aPixel & 0x00FFFFFFu) == 0) return fTransparentBlack[aPixel >> 24];
    const uint32_t grey = aPixel & 0xFFu;
    if (aPixel == (0xFF000000u | grey * 0x010101u)) return fOpaqueGrey[grey];
    return BrightnessInk(aPixel);
  }

 private:
  std::array<bool, 256> fTransparentBlack{};
  std::array<bool, 256> fOpaqueGrey{};
};

const TInkTest& InkTest() {
  static const TInkTest test;
  return test;
}

// The pixels a black fill stores over transparent ones, by coverage, through the ink test.
std::array<bool, 256> InkByCoverage() {
  std::array<bool, 256> ink{};
  const uint32_t black = PremultipliedColor(claBlack, 1);
  for (uint32_t c = 0; c < 256; ++c) {
    const uint32_t pixel = CoverageColor(black, static_cast<uint8_t>(c));
    ink[c] = pixel != 0 && InkTest()(pixel);  // a pixel left 0 is not written
  }
  return ink;
}

constexpr int32_t kRunPixels = 8;

// True when the kRunPixels pixels at aPixels are all transparent or all
// opaque white, the two backgrounds, which are never ink.
bool BackgroundRun(const uint32_t* aPixels) {
  uint64_t words[kRunPixels / 2];
  std::memcpy(words, aPixels, sizeof(words));
  uint64_t any = 0, all = ~uint64_t{0};
  for (uint64_t word : words) {
    any |= word;
    all &= word;
  }
  return any == 0 || all == ~uint64_t{0};
}

bool Background(uint32_t aPixel) { return aPixel == kOpaqueWhite || aPixel == 0; }

// The first pixel of aRow[aFrom, aTo) that is not background, a run at a time; aTo when none.
int32_t FirstNotBackground(const uint32_t* aRow, int32_t aFrom, int32_t aTo) {
  int32_t x = aFrom;
  while (x + kRunPixels <= aTo && BackgroundRun(aRow + x)) x += kRunPixels;
  while (x < aTo && Background(aRow[x])) ++x;
  return x;
}

// The same from the right: the last such pixel of aRow[aFrom, aTo), aFrom - 1 when none.
int32_t LastNotBackground(const uint32_t* aRow, int32_t aFrom, int32_t aTo) {
  int32_t x = aTo;
  while (x - kRunPixels >= aFrom && BackgroundRun(aRow + x - kRunPixels)) x -= kRunPixels;
  while (x > aFrom && Background(aRow[x - 1])) --x;
  return x - 1;
}

}  // namespace

const std::array<bool, 256>& InkCoverages() {
  static const std::array<bool, 256> ink = InkByCoverage();
  return ink;
}

void TCharacterRaster::ExtractEdges(TCanvasBitmap& aBitmap) {
  fSideCoordinatesLeft.Clear();
  fSideCoordinatesRight.Clear();
  // Pixels outside the dirty box are 0, transparent, never ink.
  const TDirtyBox box = aBitmap.DirtyBox();
  TBitmapData data;
  if (box.Empty() || !aBitmap.Map(maRead, data)) return;
  const TInkTest& ink = InkTest();
  // The backgrounds are never ink, so runs of them are passed over without
  // the brightness test.
  const bool backgroundIsInk = ink(kOpaqueWhite) || ink(0);
  const int32_t top = std::max(box.Top, 0), bottom = std::min(box.Bottom, data.Height);
  const int32_t begin = std::max(box.Left, 0), end = std::min(box.Right, data.Width);
  fSideCoordinatesLeft.Reserve(bottom - top);
  fSideCoordinatesRight.Reserve(bottom - top);
  for (int32_t y = top; y < bottom; ++y) {
    const uint32_t* row = data.ScanLine(y);
    // The first ink from the left, then from the right: the row's middle is never read.
    int32_t left = begin;
    while (left < end) {
      if (!backgroundIsInk) left = FirstNotBackground(row, left, end);
      if (left == end || ink(row[left])) break;
      ++left;
    }
    if (left == end) continue;
    int32_t right = end - 1;
    while (right > left) {
      if (!backgroundIsInk) right = LastNotBackground(row, left, right + 1);
      if (ink(row[right])) break;
      --right;
    }
    fSideCoordinatesLeft.Add(left, y);
    fSideCoordinatesRight.Add(right, y);
  }
  aBitmap.Unmap(maRead);
}

void TCharacterRaster::CalculateSymmetry() {
  fSymmetric = 0;
  const int32_t n = fSideCoordinatesLeft.Count();
  if (n == 0 || n != fSideCoordinatesRight.Count() || fUnitsPerEm <= 0) return;
  double mean = 0;
  for (int32_t i = 0; i < n; ++i) mean += fSideCoordinatesLeft[i].Coordinate.X + fSideCoordinatesRight[i].Coordinate.X;
  mean /= n;
  double squares = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double c = fSideCoordinatesLeft[i].Coordinate.X + fSideCoordinatesRight[i].Coordinate.X;
    squares += (c - mean) * (c - mean);
  }
  const double score = 1 - std::sqrt(squares / n) * 10 / fUnitsPerEm;
  fSymmetric = score < kMinSymmetry ? 0 : score;
}

TEdgeDistanceMeasure TCharacterRaster::MeasureEdgeDistancePlain(TCharacterRaster& aRight, double aScaleFactor,
                                                                double aOffset) {
  TSideCoordinateList& rightLeft = aRight.fSideCoordinatesLeft;
  TSideCoordinateList& leftRight = fSideCoordinatesRight;
  rightLeft.Reset();
  leftRight.Reset();
  const double w = fOutlineWidth * aScaleFactor;
  double min = kNoMatchYet;
  for (TEdgeInfo& a : leftRight)
    for (TEdgeInfo& b : rightLeft) {
      const double dx = EdgeDx(a.Coordinate.X, b.Coordinate.X, w, aOffset);
      const double dy = a.Coordinate.Y - b.Coordinate.Y;
      const double d = std::sqrt(EdgeDistanceSquared(dx, dy));
      if (d <= min) min = d;
      b.ProcessMatch(a, d);
      a.ProcessMatch(b, d);
    }
  return Summarise(min, [&](auto&& aVisit) {
    for (const TEdgeInfo& e : rightLeft) aVisit(e.CloseBy.Found, e.CloseBy.Distance);
    for (const TEdgeInfo& e : leftRight) aVisit(e.CloseBy.Found, e.CloseBy.Distance);
  });
}

double TCharacterRaster::SearchPartners(const TCharacterRaster& aRight, double aScaleFactor, double aOffset,
                                        TEdgeMatchBuffer& aBuffer) const {
  const TSideCoordinateList& rightLeft = aRight.fSideCoordinatesLeft;
  const TSideCoordinateList& leftRight = fSideCoordinatesRight;
  const double w = fOutlineWidth * aScaleFactor;
  const size_t nLeft = static_cast<size_t>(leftRight.Count()), nRight = static_cast<size_t>(rightLeft.Count());
  aBuffer.NearestOfLeftGlyph.resize(nLeft);
  aBuffer.NearestOfRightGlyph.resize(nRight);
  if (aBuffer.PartnerOfLeftGlyph.size() != nLeft) aBuffer.PartnerOfLeftGlyph.assign(nLeft, TProfileRows::kNoInk);
  if (aBuffer.PartnerOfRightGlyph.size() != nRight) aBuffer.PartnerOfRightGlyph.assign(nRight, TProfileRows::kNoInk);
  const TProfileSearch& leftGlyph = RightSearch();
  const TProfileSearch& rightGlyph = aRight.LeftSearch();
  // Carried lines hold for the profiles and the width they were made for.
  const TEdgeMatchBuffer::TCarriedFor carriedFor{leftGlyph.Serial, rightGlyph.Serial, w};
  if (!(aBuffer.CarriedFor == carriedFor)) {
    aBuffer.LineOfLeftGlyph.clear();
    aBuffer.LineOfRightGlyph.clear();
    aBuffer.CarriedFor = carriedFor;
  }
  if (aBuffer.LineOfLeftGlyph.size() != nLeft) aBuffer.LineOfLeftGlyph.assign(nLeft, TCarriedLine{});
  if (aBuffer.LineOfRightGlyph.size() != nRight) aBuffer.LineOfRightGlyph.assign(nRight, TCarriedLine{});
  // Only entries nearer than min + kCloseBand count, so a search may stop
  // at that distance (a little beyond it, for rounding); the limit falls
  // as min does. min follows the least squared distance (sqrt keeps their
  // order), so that a search waits for no square root.
  double min = kNoMatchYet, minSquared = std::numeric_limits<double>::infinity(), lim = kBeyondBand;
  auto lower = [&](double aSquared) {
    if (!(aSquared < minSquared)) return;
    minSquared = aSquared;
    const double d = std::sqrt(aSquared);
    if (d < min) min = d;
    lim = min >= kNoMatchYet ? kBeyondBand : (min + kCloseBand) * (min + kCloseBand) * kLimitMargin;
  };
  // The squared distance of the entry's partner, kBeyondBand when not below the limit.
  auto search = [&](const TEdgeInfo& aEntry, bool aIsLeft, const TProfileRows& aRows, int32_t& aPartner,
                    TCarriedLine& aCarried) {
    TNearestRow nearest;
    if (!aCarried.Answer(w, aOffset, lim, nearest)) {
      const TEdgeQuery query{aEntry.Coordinate.X, aEntry.Coordinate.Y, aIsLeft, w, aOffset};
      nearest = aRows.Nearest(query, lim, aPartner, aCarried);
    }
    if (!(nearest.Squared < lim)) return kBeyondBand;
    aPartner = nearest.Y;
    return nearest.Squared;
  };
  // Each profile's entries from the side facing the other glyph: min falls
  // early, and once an entry's dx to the other profile's nearest x reaches
  // the limit, so does every later one's (their x lie farther off), and
  // they keep kBeyondBand.
  std::fill(aBuffer.NearestOfLeftGlyph.begin(), aBuffer.NearestOfLeftGlyph.end(), kBeyondBand);
  std::fill(aBuffer.NearestOfRightGlyph.begin(), aBuffer.NearestOfRightGlyph.end(), kBeyondBand);
  auto beyond = [&](double aDx) { return aDx >= 0 && !(EdgeDistanceSquared(aDx, 0) < lim); };
  if (!rightGlyph.Rows.Empty()) {
    const int32_t nearestX = rightGlyph.Rows.NearestX();
    for (int32_t i : leftGlyph.ByFacing) {
      const TEdgeInfo& entry = leftRight[i];
      if (beyond(EdgeDx(entry.Coordinate.X, nearestX, w, aOffset))) break;
      const size_t k = static_cast<size_t>(i);
      const double squared =
          search(entry, true, rightGlyph.Rows, aBuffer.PartnerOfLeftGlyph[k], aBuffer.LineOfLeftGlyph[k]);
      if (squared == kBeyondBand) continue;
      aBuffer.NearestOfLeftGlyph[k] = std::sqrt(squared);
      lower(squared);
    }
  }
  if (!leftGlyph.Rows.Empty()) {
    const int32_t nearestX = leftGlyph.Rows.NearestX();
    for (int32_t i : rightGlyph.ByFacing) {
      const TEdgeInfo& entry = rightLeft[i];
      if (beyond(EdgeDx(nearestX, entry.Coordinate.X, w, aOffset))) break;
      const size_t k = static_cast<size_t>(i);
      const double squared =
          search(entry, false, leftGlyph.Rows, aBuffer.PartnerOfRightGlyph[k], aBuffer.LineOfRightGlyph[k]);
      if (squared != kBeyondBand) aBuffer.NearestOfRightGlyph[k] = std::sqrt(squared);
    }
  }
  return min;
}

namespace {

// The exact figures from the partners' distances SearchPartners left in aBuffer.
TEdgeDistanceMeasure SummariseBuffer(double aMin, const TEdgeMatchBuffer& aBuffer) {
  // Every entry has a partner when the other profile has entries.
  const bool found = !aBuffer.NearestOfLeftGlyph.empty() && !aBuffer.NearestOfRightGlyph.empty();
  return Summarise(aMin, [&](auto&& aVisit) {
    for (double d : aBuffer.NearestOfRightGlyph) aVisit(found, d);
    for (double d : aBuffer.NearestOfLeftGlyph) aVisit(found, d);
  });
}

// The counts of Summarise over aBuffer's distances (all found), with the
// total of the band's weights by WeightSine and the sum of the band's
// distances.
struct TApproximateSummary {
  TEdgeDistanceMeasure Counts;
  double Total = 0;
  double Distances = 0;
};

#if defined(__x86_64__) && defined(__GNUC__)
#define GLYPHTIDE_WIDE_SUMMARY 1

// SummariseApproximately's loop four distances at a time: the same
// comparisons, so the same counts; the weights and sums in another order,
// which the reach allows.
__attribute__((target("avx2"))) void SummariseWide(const std::vector<double>& aDistances, double aMin,
                                                   TApproximateSummary& aSummary, int32_t aBelow[3]) {
  const double min = aMin;
  const __m256d vMin = _mm256_set1_pd(min), zero = _mm256_setzero_pd(), closeEnd = _mm256_set1_pd(min + kCloseBand),
                bandEnd = _mm256_set1_pd(min + kWeightBand), end3 = _mm256_set1_pd(min + 3),
                end6 = _mm256_set1_pd(min + 6), end9 = _mm256_set1_pd(min + 9), pi = _mm256_set1_pd(std::numbers::pi),
                band = _mm256_set1_pd(kWeightBand), halfPi = _mm256_set1_pd(std::numbers::pi / 2);
  const __m256d c0 = _mm256_set1_pd(1), c1 = _mm256_set1_pd(-1.0 / 2), c2 = _mm256_set1_pd(1.0 / 24),
                c3 = _mm256_set1_pd(-1.0 / 720), c4 = _mm256_set1_pd(1.0 / 40320), c5 = _mm256_set1_pd(-1.0 / 3628800),
                factorial12 = _mm256_set1_pd(479001600), share = _mm256_set1_pd(0.4), base = _mm256_set1_pd(0.7);
  __m256d total = zero, distances = zero;
  int32_t close = 0, inBand = 0;
  const size_t n = aDistances.size();
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d d = _mm256_loadu_pd(aDistances.data() + i);
    const __m256d near = _mm256_cmp_pd(d, closeEnd, _CMP_LT_OQ);
    const int nearBits = _mm256_movemask_pd(near);
    if (nearBits == 0) continue;
    close += __builtin_popcount(unsigned(_mm256_movemask_pd(_mm256_and_pd(near, _mm256_cmp_pd(zero, d, _CMP_LE_OQ)))));
    const __m256d counted = _mm256_and_pd(near, _mm256_cmp_pd(vMin, d, _CMP_LE_OQ));
    aBelow[0] +=
        __builtin_popcount(unsigned(_mm256_movemask_pd(_mm256_and_pd(counted, _mm256_cmp_pd(d, end3, _CMP_LT_OQ)))));
    aBelow[1] +=
        __builtin_popcount(unsigned(_mm256_movemask_pd(_mm256_and_pd(counted, _mm256_cmp_pd(d, end6, _CMP_LT_OQ)))));
    aBelow[2] +=
        __builtin_popcount(unsigned(_mm256_movemask_pd(_mm256_and_pd(counted, _mm256_cmp_pd(d, end9, _CMP_LT_OQ)))));
    const __m256d banded = _mm256_and_pd(counted, _mm256_cmp_pd(d, bandEnd, _CMP_LE_OQ));
    const int bandBits = _mm256_movemask_pd(banded);
    if (bandBits == 0) continue;
    inBand += __builtin_popcount(unsigned(bandBits));
    const __m256d x = _mm256_div_pd(_mm256_mul_pd(pi, _mm256_sub_pd(d, vMin)), band);
    const __m256d y = _mm256_sub_pd(x, halfPi);
    const __m256d z = _mm256_mul_pd(y, y);
    __m256d sine = _mm256_div_pd(z, factorial12);
    sine = _mm256_add_pd(c5, sine);
    sine = _mm256_add_pd(c4, _mm256_mul_pd(z, sine));
    sine = _mm256_add_pd(c3, _mm256_mul_pd(z, sine));
    sine = _mm256_add_pd(c2, _mm256_mul_pd(z, sine));
    sine = _mm256_add_pd(c1, _mm256_mul_pd(z, sine));
    sine = _mm256_add_pd(c0, _mm256_mul_pd(z, sine));
    const __m256d weight = _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(share, sine), base), d);
    total = _mm256_add_pd(total, _mm256_and_pd(banded, weight));
    distances = _mm256_add_pd(distances, _mm256_and_pd(banded, d));
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, total);
  aSummary.Total += (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
  _mm256_store_pd(lanes, distances);
  aSummary.Distances += (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
  aSummary.Counts.CloseCount += close;
  aSummary.Counts.BandCount += inBand;
  // The rest one at a time.
  const double closeEndScalar = min + kCloseBand, bandEndScalar = min + kWeightBand;
  for (; i < n; ++i) {
    const double d = aDistances[i];
    if (!(d < closeEndScalar)) continue;
    aSummary.Counts.CloseCount += 0 <= d;
    if (!(min <= d)) continue;
    aBelow[0] += d < min + 3;
    aBelow[1] += d < min + 6;
    aBelow[2] += d < min + 9;
    if (d <= bandEndScalar) {
      ++aSummary.Counts.BandCount;
      aSummary.Total += BandWeight(d, min, WeightSine);
      aSummary.Distances += d;
    }
  }
}

std::atomic<bool> gWideSummaryAllowed{true};
#endif

TApproximateSummary SummariseApproximately(double aMin, const TEdgeMatchBuffer& aBuffer);

}  // namespace

bool WideSummaryAvailable() {
#ifdef GLYPHTIDE_WIDE_SUMMARY
  static const bool available = __builtin_cpu_supports("avx2");
  return available && gWideSummaryAllowed.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

void AllowWideSummary(bool aAllow) {
#ifdef GLYPHTIDE_WIDE_SUMMARY
  gWideSummaryAllowed = aAllow;
#else
  (void)aAllow;
#endif
}

namespace {

TApproximateSummary SummariseApproximately(double aMin, const TEdgeMatchBuffer& aBuffer) {
  TApproximateSummary r;
#ifdef GLYPHTIDE_WIDE_SUMMARY
  if (WideSummaryAvailable()) {
    int32_t below[3] = {0, 0, 0};
    SummariseWide(aBuffer.NearestOfRightGlyph, aMin, r, below);
    SummariseWide(aBuffer.NearestOfLeftGlyph, aMin, r, below);
    r.Counts.Count3 = below[0];
    r.Counts.Count6 = below[1] - below[0];
    r.Counts.Count9 = below[2] - below[1];
    r.Counts.Found = r.Counts.CloseCount > 0;
    r.Counts.Least = aMin;
    return r;
  }
#endif
  TEdgeDistanceMeasure& c = r.Counts;
  const double min = aMin, closeEnd = min + kCloseBand, bandEnd = min + kWeightBand;
  const double end3 = min + 3, end6 = min + 6, end9 = min + 9;
  // The distances below each band's end (end3 <= end6 <= end9): the bands'
  // counts are their differences.
  int32_t below3 = 0, below6 = 0, below9 = 0;
  const auto visit = [&](double aDistance) {
    const double d = aDistance;
    if (!(d < closeEnd)) return;
    c.CloseCount += 0 <= d;
    if (!(min <= d)) return;
    below3 += d < end3;
    below6 += d < end6;
    below9 += d < end9;
    if (d <= bandEnd) {
      ++c.BandCount;
      r.Total += BandWeight(d, min, WeightSine);
      r.Distances += d;
    }
  };
  for (double d : aBuffer.NearestOfRightGlyph) visit(d);
  for (double d : aBuffer.NearestOfLeftGlyph) visit(d);
  c.Count3 = below3;
  c.Count6 = below6 - below3;
  c.Count9 = below9 - below6;
  c.Found = c.CloseCount > 0;
  c.Least = min;
  return r;
}

// How far the approximate total may lie from Summarise's: the sine's error
// on each weight and the rounding of both sums, doubled.
double ApproximationReach(const TApproximateSummary& aSummary) {
  const double perDistance = 0.4 * kWeightSineError + 4 * (aSummary.Counts.BandCount + 8) * DBL_EPSILON;
  return 2 * perDistance * aSummary.Distances + DBL_MIN;
}

}  // namespace

TEdgeDistanceMeasure TCharacterRaster::MeasureEdgeDistance(const TCharacterRaster& aRight, double aScaleFactor,
                                                           double aOffset, TEdgeMatchBuffer& aBuffer) const {
  const double min = SearchPartners(aRight, aScaleFactor, aOffset, aBuffer);
  return SummariseBuffer(min, aBuffer);
}

TEdgeDistanceStep TCharacterRaster::MeasureEdgeStep(const TCharacterRaster& aRight, double aScaleFactor, double aOffset,
                                                    double aTarget, TEdgeMatchBuffer& aBuffer,
                                                    TEdgeDistanceMeasure* aCounts) const {
  const double min = SearchPartners(aRight, aScaleFactor, aOffset, aBuffer);
  if (aBuffer.NearestOfLeftGlyph.empty() || aBuffer.NearestOfRightGlyph.empty()) {
    const TEdgeDistanceMeasure exact = SummariseBuffer(min, aBuffer);
    if (aCounts) *aCounts = exact, aCounts->BandAverage = 0;
    return StepOf(exact, fActualHeight, aTarget);
  }
  const TApproximateSummary summary = SummariseApproximately(min, aBuffer);
  if (aCounts) *aCounts = summary.Counts;
  // The optical distance never falls as the total grows, so totals at
  // both ends of the reach that fall on one side of the target decide.
  const auto distance = [&](double aTotal) {
    TEdgeDistanceMeasure m = summary.Counts;
    m.BandAverage = BandAverageOf(aTotal, m);
    return OpticalDistance(m, fActualHeight);
  };
  const double reach = ApproximationReach(summary);
  if (!summary.Counts.Found) return {false, false, min, false};
  if (distance(summary.Total - reach) > aTarget) return {true, false, min, false};
  if (!(distance(summary.Total + reach) > aTarget)) return {true, true, min, false};
  return StepOf(SummariseBuffer(min, aBuffer), fActualHeight, aTarget);
}

TPairMetrics TCharacterRaster::CalculateOpticalDistance(const TCharacterRaster& aChar, double aScaleFactor,
                                                        double aFaultFactor1, TEdgeMatchBuffer& aBuffer) const {
  aBuffer.ForgetPartners();
  return Bisect(aScaleFactor, aFaultFactor1, [&](double aOffset, double aTarget) {
    return MeasureEdgeStep(aChar, aScaleFactor, aOffset, aTarget, aBuffer);
  });
}

TPairMetrics TCharacterRaster::CalculateOpticalDistancePlain(TCharacterRaster& aChar, double aScaleFactor,
                                                             double aFaultFactor1) {
  return Bisect(aScaleFactor, aFaultFactor1, [&](double aOffset, double aTarget) {
    return StepOf(MeasureEdgeDistancePlain(aChar, aScaleFactor, aOffset), fActualHeight, aTarget);
  });
}

}  // namespace glyphtide
