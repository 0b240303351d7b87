// The optical spacing engine of a font container: glyphs rasterised on
// demand and cached, the optical kern value of glyph pairs measured and
// cached, and left and right side bearings derived for sets of characters
// from those pair values. Rasters are 400 pixels tall at 200 pixels per em
// whatever a caller asks.
//
// Sections: optical_metrics.cpp (settings, caches, pairs),
// optical_metrics_ahead.cpp (pairs measured ahead on several threads),
// optical_metrics_calculators.cpp (the side-bearing calculators),
// optical_metrics_similarity.cpp (glyphs that kern alike).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/text.h"
#include "handwriting/char_metrics.h"
#include "handwriting/character_raster.h"

namespace glyphtide {

class TBaseLayer;
class TBaseLayerInstance;
class TCanvasBitmap;
class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TGlyphLayerMaster;

// Glyph classes being built, owned until a class list takes them.
using TGlyphClassWorkList = std::vector<std::unique_ptr<TGlyphClass>>;

// One cached pair; Value is the optical gap in font units between the
// left glyph's ink box and the right glyph's.
struct TKernPair {
  bool Found = false;
  int32_t CodePointLeft = 0;
  int32_t CodePointRight = 0;
  int32_t GlyphIndexLeft = 0;
  int32_t GlyphIndexRight = 0;
  int32_t Value = 0;
};

class TOpticalMetrics {
 public:
  using TProgressEvent = std::function<void(TOpticalMetrics& aSender, TTextView aAction, double aProgress)>;
  using TCheckTerminatedEvent = std::function<void(TOpticalMetrics& aSender, bool& aDoTerminate)>;

  static constexpr int32_t kRasterHeight = 400;
  static constexpr double kPixelsPerEm = 200;

  // aFontContainer is not owned; the engine holds aLayer through its own
  // layer instance.
  TOpticalMetrics(TFontContainer& aFontContainer, TBaseLayer& aLayer);
  ~TOpticalMetrics();
  TOpticalMetrics(const TOpticalMetrics&) = delete;
  TOpticalMetrics& operator=(const TOpticalMetrics&) = delete;

  TFontContainer& FontContainer() const { return fFontContainer; }
  const TBaseLayer& Layer() const;
  double ScaleFactor() const { return fScaleFactor; }

  int32_t RasterHeight() const { return fBitmapHeight; }
  // Ignores the value: 400 pixels and 200 / units per em; keeps the caches.
  void SetRasterHeight(int32_t aValue);
  double UpemPerc() const { return fUpemPerc; }
  // Clamped to 0.05 .. 0.5; a changed value empties the pair cache.
  void SetUpemPerc(double aValue);
  double MarginPerc() const { return fMarginPerc; }
  // At least 0.03; a changed value empties the pair cache.
  void SetMarginPerc(double aValue);
  double FaultFactor1() const { return fFaultFactor1; }
  void SetFaultFactor1(double aValue);
  double FaultFactor2() const { return fFaultFactor2; }
  void SetFaultFactor2(double aValue);

  TProgressEvent ProgressEvent;
  TCheckTerminatedEvent CheckTerminatedEvent;
  int32_t Figures = 0;  // 0 tabular digits, 1 proportional, 2 left alone
  bool UseBaseGlyphMetrics = false;
  bool ExcludeLowerUpper = false;
  int32_t TrimValue = 0;
  bool ExcludeLowerLower = false;
  // Pairs measured by trying every pair of edge pixels (the reference the
  // envelope search must equal) instead of the envelope search.
  bool PlainMeasurement = false;
  // Threads that measure pairs ahead of the calculators; 0: one per core
  // (at most 8), 1: none besides the caller's.
  int32_t MeasuringThreads = 0;

  int32_t RasterCount() const { return static_cast<int32_t>(fCharacterRasters.size()); }
  int32_t PairCount() const { return static_cast<int32_t>(fKerningPairs.size()); }
  // Empties both caches.
  void Clear();
  void BuildChar(int32_t aGlyphIndex);
  // The cached raster of a glyph; nil when not built.
  TCharacterRaster* FindRaster(int32_t aGlyphIndex) const;
  // Never nil; owned by the cache until it is emptied.
  TKernPair* KernValueOfGlyphIndexes(int32_t aGlyphIndex1, int32_t aGlyphIndex2, int32_t aUnicodeValue1,
                                     int32_t aUnicodeValue2);
  // Nil when a code point is unmapped or, with UseBaseGlyphMetrics, a
  // glyph has no master layer for the engine's layer.
  TKernPair* KernValueOfChars(int32_t aUnicodeValue1, int32_t aUnicodeValue2);

  // --- optical_metrics_ahead.cpp
  // Measures the pairs of code points (left, right) that are not cached
  // yet, on several threads, and caches them in their order, as
  // KernValueOfChars would one by one; asks AskTerminated between batches
  // and stops when told. The plain measurement stays on the caller's thread.
  void MeasureCharPairsAhead(const std::vector<std::pair<int32_t, int32_t>>& aCharPairs);
  // BuildChar for each glyph (repeats and built ones skipped); on aThreads
  // threads those whose drawing reads only their own glyph, the rest on the
  // caller's thread. The rasters equal those BuildChar makes.
  void BuildChars(const std::vector<int32_t>& aGlyphIndexes, int32_t aThreads);

  // --- optical_metrics_calculators.cpp
  int32_t CalcAvgRSBByKernMetrics(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                                  const TCharList& aCharsRight, double aProgressStart, double aProgressEnd);
  void CalcLSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft, const TCharList& aCharsRight,
               int32_t aAvgRSB, double aProgressStart, double aProgressEnd);
  void CalcRSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft, const TCharList& aCharsRight,
               int32_t aAvgLSB, double aProgressStart, double aProgressEnd);
  void CalcFreqLSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                   const TCharList& aCharsRight, int32_t aAvgRSB, double aProgressStart, double aProgressEnd);
  void CalcFreqRSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                   const TCharList& aCharsRight, int32_t aAvgLSB, double aProgressStart, double aProgressEnd);
  static int32_t CalcAvgLSB(const TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsRight);
  static int32_t CalcAvgRSB(const TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft);
  void CalculateTabularFigures(TCharMetricsObjectList& aCharMetricsList);
  int32_t CalcAvgWidth(const TCharList& aChars);

  // --- optical_metrics_similarity.cpp
  // Whether two glyphs kern alike as the first (Left) or the second (Right)
  // member of pairs against every reference character of aChars: same
  // general category, each pair value within 0.025 em of the other's, the
  // spread of the differences below 0.01 em; with aRequireSameBearings also
  // the same integer right (Left) or left (Right) side bearing.
  bool IsSimilarGlyphLeft(TGlyphContainer& aGlyph1, TGlyphContainer& aGlyph2, const TCharList& aChars,
                          bool aRequireSameBearings);
  bool IsSimilarGlyphRight(TGlyphContainer& aGlyph1, TGlyphContainer& aGlyph2, const TCharList& aChars,
                           bool aRequireSameBearings);
  // The first class whose primary glyph is similar to aGlyph; nil when none.
  TGlyphClass* FindMatchingGlyphClassLeft(const TGlyphClassWorkList& aGlyphClasses, TGlyphContainer& aGlyph,
                                          const TCharList& aChars, bool aRequireSameBearings);
  TGlyphClass* FindMatchingGlyphClassRight(const TGlyphClassWorkList& aGlyphClasses, TGlyphContainer& aGlyph,
                                           const TCharList& aChars, bool aRequireSameBearings);

  void NotifyProgress(TTextView aText, double aPercentage);
  bool AskTerminated();

  // The glyph's master layer for the engine's layer; nil without one.
  TGlyphLayerMaster* MasterLayer(TGlyphContainer& aGlyph) const;

 private:
  enum class TSide { sdLeft, sdRight };
  bool IsSimilarGlyph(TGlyphContainer& aGlyph1, TGlyphContainer& aGlyph2, const TCharList& aChars,
                      bool aRequireSameBearings, TSide aSide);
  // One target's side bearing from its partners (CalcLSB / CalcRSB and the
  // double-precision forms).
  void CalcSide(TCharMetricsObjectList& aCharMetricsList, const TCharList& aTargets, const TCharList& aPartners,
                TSide aSide, int32_t aAverage, bool aPrecise, double aProgressStart, double aProgressEnd);
  static uint64_t PairKey(int32_t aGlyphIndex1, int32_t aGlyphIndex2) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(aGlyphIndex1)) << 32) | static_cast<uint32_t>(aGlyphIndex2);
  }
  int32_t UnitsPerEm() const;
  // True when drawing the glyph reads no other glyph and interpolates nothing.
  bool DrawsAlone(int32_t aGlyphIndex) const;
  // The glyphs KernValueOfChars measures for two code points; false when it
  // gives nil.
  bool ResolveCharPair(int32_t aUnicodeValue1, int32_t aUnicodeValue2, int32_t& aGlyphIndex1,
                       int32_t& aGlyphIndex2);
  TKernPair* FindKernPair(int32_t aGlyphIndex1, int32_t aGlyphIndex2);
  TKernPair* StorePair(const TKernPair& aPair);
  void ClearPairs() { fKerningPairs.clear(); }

  TFontContainer& fFontContainer;
  std::unique_ptr<TBaseLayerInstance> fLayerInstance;
  std::unordered_map<uint64_t, TKernPair> fKerningPairs;  // nodes stay put: pointers to pairs hold
  int32_t fBitmapHeight = kRasterHeight;
  double fScaleFactor = 0;
  double fUpemPerc = 0.27;
  double fMarginPerc = 0.08;
  double fFaultFactor1 = 0;
  double fFaultFactor2 = 0.3;
  std::unordered_map<int32_t, std::unique_ptr<TCharacterRaster>> fCharacterRasters;
  std::unique_ptr<TCanvasBitmap> fBitmap;
  TEdgeMatchBuffer fMatchBuffer;
};

}  // namespace glyphtide
