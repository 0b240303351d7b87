/*
 * Works out font-wide figures from the glyphs at one layer of the design space: maxima, extreme
 * side bearings, the font box, the average width and letter heights. CalcCalculatedProperties
 * makes or reuses one part per glyph, then folds the parts into the result in glyph order. The box
 * and height methods keep nothing between calls and read each layer through TGlyphAt. In the boxes
 * Top is the smaller y and Bottom the larger, so the upper edge of a letter is read from Bottom.
 */
#include <climits>
#include <optional>

#include "container/font_container.h"
#include "container/kept_glyph_properties.h"
#include "container/outline_count_cache.h"
#include "foundation/member_structure_epoch.h"
#include "foundation/rounding.h"

namespace glyphtide {

namespace {

// A glyph drawn at a layer of the design space: its own layer there, or an
// interpolated instance that goes with it.
class TGlyphAt {
 public:
  // An enabled layer is first looked up among the glyph's own layers. A disabled one, or one the
  // glyph lacks, goes to MakeInstance, so fLayer is set whichever way is taken.
  TGlyphAt(TGlyphContainer& aGlyph, const TBaseLayer& aLayer) {
    if (aLayer.Enabled()) fLayer = aGlyph.Layers()->FindByLayer(aLayer);
    if (!fLayer) MakeInstance(aGlyph, aLayer);
  }
  // aMaster: aLayer as a master when it is an enabled one, found once for
  // many glyphs; else nullptr.
  TGlyphAt(TGlyphContainer& aGlyph, const TBaseLayer& aLayer, const TFontMaster* aMaster) {
    if (aMaster) fLayer = aGlyph.Layers()->FindByMaster(*aMaster);
    else if (aLayer.Enabled()) fLayer = aGlyph.Layers()->FindByLayer(aLayer);
    if (!fLayer) MakeInstance(aGlyph, aLayer);
  }
  TOutlineBase& Outline() const { return fLayer->Outline(); }
  bool IsInstance() const { return fInstance != nullptr; }
  TOutlineMetrics& Metrics() const { return fLayer->Metrics(); }

 private:
  // The instance is owned by this object and fLayer points into it, so an outline or metrics
  // reference taken from it must not outlive the TGlyphAt.
  void MakeInstance(TGlyphContainer& aGlyph, const TBaseLayer& aLayer) {
    fInstance = aGlyph.Layers()->InstanceNeededEx(aLayer);
    fLayer = &fInstance->Layer();
  }

  TGlyphLayerNew* fLayer = nullptr;
  std::unique_ptr<TLayerInstance> fInstance;
};

// The first glyph to reach a maximum keeps it.
void TakeGreater(int32_t aValue, int32_t aIndex, int32_t& aMax, int32_t& aMaxIndex) {
  // A value no greater than the one aMax started with leaves the index untouched, unlike in the
  // OrFirst forms below.
  if (aValue > aMax) {
    aMax = aValue;
    aMaxIndex = aIndex;
  }
}

// The first value taken sets the extreme, whatever it is.
void TakeSmallerOrFirst(int32_t aValue, int32_t aIndex, int32_t& aMin, int32_t& aMinIndex) {
  // An index of -1 means that nothing has been taken yet, so the caller must start it at -1; the
  // starting aMin is then never compared.
  if (aMinIndex == -1 || aValue < aMin) {
    aMin = aValue;
    aMinIndex = aIndex;
  }
}

// Suits figures that can all be negative: a first value of -20 becomes the maximum even if aMax
// started at 0.
void TakeGreaterOrFirst(int32_t aValue, int32_t aIndex, int32_t& aMax, int32_t& aMaxIndex) {
  if (aMaxIndex == -1 || aValue > aMax) {
    aMax = aValue;
    aMaxIndex = aIndex;
  }
}

// Clamps instead of wrapping: 2147483650 becomes 2147483647.
int32_t Saturated(int64_t aValue) { return static_cast<int32_t>(std::clamp<int64_t>(aValue, INT32_MIN, INT32_MAX)); }

// Each maximum carries its own glyph index, so the figures may come from different glyphs.
void AddOutlineCounts(const TGlyphPropertyPart& aPart, int32_t aIndex, TCalculatedProperties& aProperties) {
  TCalculatedProperties& p = aProperties;
  const TOutlineCounts& counts = aPart.Counts;
  TakeGreater(counts.Points, aIndex, p.MaxPoints, p.MaxPointsIndex);
  TakeGreater(counts.Contours, aIndex, p.MaxContours, p.MaxContoursIndex);
  TakeGreater(counts.CompositePoints, aIndex, p.MaxCompositePoints, p.MaxCompositePointsIndex);
  TakeGreater(counts.CompositeContours, aIndex, p.MaxCompositeContours, p.MaxCompositeContoursIndex);
  TakeGreater(counts.ComponentElements, aIndex, p.MaxComponentElements, p.MaxComponentElementsIndex);
  TakeGreater(counts.ComponentDepth, aIndex, p.MaxComponentDepth, p.MaxComponentDepthIndex);
  TakeGreater(aPart.Instructions, aIndex, p.MaxSizeOfInstructions, p.MaxSizeOfInstructionsIndex);
}

// The side bearings the hmtx and vmtx tables take (TOutlineMetrics'
// IntValueHmxt*), worked out from one read of the metrics outline's box.
void SetTableSides(const TOutlineMetrics& aMetrics, TOutlineCountCache& aCache, TGlyphPropertyPart& aPart) {
  // Without a parent there is no metrics outline to measure, so only LSB is set and the other
  // sides keep the values of a fresh part.
  if (!aMetrics.Parent()) {  // as the metrics report it
    aPart.LSB = aMetrics.IntValueHmxtLSB();
    return;
  }
  // The bearings are the gaps between the box and the advance. With a horizontal offset of 10, an
  // advance width of 500 and a box from 60 to 460, LSB is 60 - 10 = 50 and RSB is 10 + 500 - 460 =
  // 50. With a vertical offset of 800, an advance height of 1000 and a box from -100 to 700, TSB
  // and BSB are both 100.
  const TDoubleRect point = aCache.PointBox(aMetrics.Parent()->MetricsOutline());
  aPart.LSB = RoundToInt(point.Left - aMetrics.HorizontalOffset());
  aPart.RSB = RoundToInt(aMetrics.HorizontalOffset() + aMetrics.ValueAW() - point.Right);
  aPart.TSB = RoundToInt(aMetrics.VerticalOffset() - point.Bottom);
  aPart.BSB = RoundToInt(aMetrics.ValueAH() - aMetrics.VerticalOffset() + point.Top);
}

// Works out aGlyph's part at aLayer; kept (stamped) only where it can be
// told later whether it still holds.
TKeptGlyphPart WorkOutPart(TGlyphContainer& aGlyph, const TBaseLayer& aLayer, const TFontMaster* aMaster,
                           TOutlineCountCache& aCache) {
  const TGlyphAt glyph(aGlyph, aLayer, aMaster);
  const TOutlineBase& outline = glyph.Outline();
  const TOutlineMetrics& metrics = glyph.Metrics();
  TKeptGlyphPart kept;
  TGlyphPropertyPart& part = kept.Part;
  part.Counts = aCache.Counts(outline);
  part.Instructions = outline.SizeOfInstructions();
  part.HasOutlines = aCache.HasOutlines(outline);
  part.AW = metrics.IntValueAW();
  part.AH = metrics.IntValueAH();
  SetTableSides(metrics, aCache, part);
  part.Box = aCache.PointBox(outline);
  // An instance ends with this function, so its addresses can't be kept. The bearings were
  // measured on the metrics outline, so that must be this same outline for one change count to
  // cover both.
  const bool keep = aMaster && !glyph.IsInstance() && metrics.Parent() &&
                    &metrics.Parent()->MetricsOutline() == &outline && outline.PointBoxCurrent();
  // Glyph is still null here, which makes the loop in CalcCalculatedProperties work this part out
  // again on the next call.
  if (!keep) return kept;
  kept.Glyph = &aGlyph;
  kept.Outline = &outline;
  kept.Metrics = &metrics;
  // The bearings come from these offsets and advances as well as from the outline's box, so both
  // belong to the stamp.
  kept.OutlineChanges = outline.ChangeCount();
  kept.HorizontalOffset = metrics.HorizontalOffset();
  kept.AdvanceWidth = metrics.ValueAW();
  kept.VerticalOffset = metrics.VerticalOffset();
  kept.AdvanceHeight = metrics.ValueAH();
  return kept;
}

void AddHorizontalMetrics(const TGlyphPropertyPart& aPart, int32_t aIndex, TCalculatedProperties& aProperties) {
  TCalculatedProperties& p = aProperties;
  TakeGreater(aPart.AW, aIndex, p.AdvanceWidthMax, p.AdvanceWidthMaxIndex);
  // An empty glyph such as the space has an advance but no box, so it counts for the widest
  // advance and not for the bearings or the extent.
  if (!aPart.HasOutlines) return;
  const TDoubleRect& box = aPart.Box;
  TakeSmallerOrFirst(aPart.LSB, aIndex, p.MinLeftSideBearing, p.MinLeftSideBearingIndex);
  TakeSmallerOrFirst(aPart.RSB, aIndex, p.MinRightSideBearing, p.MinRightSideBearingIndex);
  // The extent runs from the origin to the right edge: an LSB of 50 and a box 400 wide give 450.
  // The sum is made in 64 bits so that it can't overflow before it is clamped.
  TakeGreaterOrFirst(Saturated(int64_t{aPart.LSB} + RoundToInt(box.Right - box.Left)), aIndex, p.MaxXExtent,
                     p.MaxXExtentIndex);
}

void AddVerticalMetrics(const TGlyphPropertyPart& aPart, int32_t aIndex, TCalculatedProperties& aProperties) {
  TCalculatedProperties& p = aProperties;
  TakeGreater(aPart.AH, aIndex, p.AdvanceHeightMax, p.AdvanceHeightMaxIndex);
  const TDoubleRect& box = aPart.Box;
  TakeSmallerOrFirst(aPart.TSB, aIndex, p.MinTopSideBearing, p.MinTopSideBearingIndex);
  TakeSmallerOrFirst(aPart.BSB, aIndex, p.MinBottomSideBearing, p.MinBottomSideBearingIndex);
  TakeGreaterOrFirst(Saturated(int64_t{aPart.TSB} + RoundToInt(box.Bottom - box.Top)), aIndex, p.MaxYExtent,
                     p.MaxYExtentIndex);
}

// The first outline sets the box; each side then keeps the first glyph
// that reached it.
void AddToFontBox(const TDoubleRect& aBox, int32_t aIndex, bool& aFirst, TBoundingBoxInfo& aInfo) {
  TDoubleRect& font = aInfo.BoundingBox;
  if (aFirst) {
    font = aBox;
    // One glyph holds all four sides until another goes strictly beyond one of them.
    aInfo.xMinIndex = aInfo.xMaxIndex = aInfo.yMinIndex = aInfo.yMaxIndex = aIndex;
    aFirst = false;
    return;
  }
  // The tests are independent because one glyph can push out several sides. The comma keeps each
  // side and its index under the same condition.
  if (aBox.Left < font.Left) font.Left = aBox.Left, aInfo.xMinIndex = aIndex;
  if (aBox.Right > font.Right) font.Right = aBox.Right, aInfo.xMaxIndex = aIndex;
  if (aBox.Top < font.Top) font.Top = aBox.Top, aInfo.yMinIndex = aIndex;
  if (aBox.Bottom > font.Bottom) font.Bottom = aBox.Bottom, aInfo.yMaxIndex = aIndex;
}

// An empty optional differs from a zero rectangle: starting from the latter would pull the origin
// into every union.
void Widen(std::optional<TDoubleRect>& aUnion, const TDoubleRect& aBox) {
  aUnion = aUnion ? DoubleRectUnion(*aUnion, aBox) : aBox;
}

constexpr int32_t kCapitalFirst = 0x41, kCapitalLast = 0x5A;
constexpr int32_t kSmallFirst = 0x61, kSmallLast = 0x7A;

// CalcxHeightAverage leaves these letters out because they rise above the x-height, i and j by
// their dots.
bool HasAscender(int32_t aCodepoint) {
  switch (aCodepoint) {
    case u'b': case u'd': case u'f': case u'h': case u'i': case u'j': case u'k': case u'l': case u't': return true;
    default: return false;
  }
}

}  // namespace

// Goes over the glyphs once, bringing each kept part up to date before adding it. The character
// range, break character and average width follow from the whole font afterwards.
TCalculatedProperties TFontContainer::CalcCalculatedProperties(const TBaseLayer& aLayer) {
  TCalculatedProperties p;
  p.Init();
  bool firstBox = true;
  int64_t totalPoints = 0, widthSum = 0, widthCount = 0;
  TOutlineCountCache cache(OutlineFont());
  // A layer that is not an enabled master gives nullptr here, so WorkOutPart stamps none of its
  // parts and each call works them out afresh.
  const TFontMaster* master = aLayer.Enabled() && aLayer.IsMaster() ? &aLayer.AsMaster() : nullptr;
  TKeptGlyphParts& kept = fKeptPropertyParts;
  // The key gathers what a part depends on besides its own glyph. This must come before the loop,
  // which reuses the entries it finds in kept.Parts.
  kept.Prepare({&aLayer, master, &OutlineFont(), MemberStructureEpoch(), fGlobalMetrics->UnitsPerEm()}, Count());
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphContainer& glyph = *Items(i);
    const size_t at = static_cast<size_t>(i);
    // Parts grows by one entry at a time, so the position can equal its size but not pass it: with
    // two parts kept, glyph 2 is appended at index 2. The null test comes before Holds because an
    // unstamped part has nothing to compare.
    if (at == kept.Parts.size())
      kept.Parts.push_back(WorkOutPart(glyph, aLayer, master, cache));
    else if (!kept.Parts[at].Glyph || !kept.Parts[at].Holds(glyph))
      kept.Parts[at] = WorkOutPart(glyph, aLayer, master, cache);
    const TGlyphPropertyPart& part = kept.Parts[at].Part;
    AddOutlineCounts(part, i, p);
    totalPoints += part.Counts.Points;
    // Glyphs without width, such as combining marks, enter neither the sum nor the count: widths
    // of 500, 0 and 700 average 600, not 400.
    if (part.AW > 0) {
      widthSum += part.AW;
      ++widthCount;
    }
    AddHorizontalMetrics(part, i, p);
    AddVerticalMetrics(part, i, p);
    if (part.HasOutlines) AddToFontBox(part.Box, i, firstBox, p.BoundingBoxInfo);
  }
  p.TotalPoints = Saturated(totalPoints);
  GetMinMaxIndexValues(p.FirstCharacter, p.LastCharacter, p.FirstCharacterIndex, p.LastCharacterIndex);
  // Symbol fonts map their characters from 0xF000 up, which puts their space at 0xF020. A font
  // without the expected space reports 0.
  const int32_t breakChar = fIsSymbol ? 0xF020 : 0x20;
  p.BreakChar = GlyphIndexByCodepoint(breakChar) >= 0 ? breakChar : 0;
  if (widthCount > 0) p.AvgCharWidth = Saturated(widthSum / widthCount);

  TGlyphContainer* a = nullptr;
  // Proportion 9 is the monospaced class of PANOSE Latin text. There a few very wide glyphs can
  // inflate the average, so the width of "a" replaces it when it is under 70% of it: for an
  // average of 1000, a width of 600 is taken and one of 750 is not.
  if (GetDefaultVarInstance().Panose().Proportion == 9 && GlyphByCodepoint(0x61, a) && a->DefaultMetrics()) {
    const int32_t width = a->DefaultMetrics()->IntValueAW();
    if (0.7 * p.AvgCharWidth > width) p.AvgCharWidth = width;
  }
  return p;
}

// Runs the whole calculation, kept parts included, to read one figure. A font without a default
// master gets 0.
int32_t TFontContainer::CalculateAvgCharWidth() {
  const TFontMaster* master = fFontMasters->DefaultMaster();
  return master ? CalcCalculatedProperties(*master).AvgCharWidth : 0;
}

void TFontContainer::GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex, int32_t& aFirstCharIndexIndex,
                                          int32_t& aLastCharIndexIndex) {
  aFirstIndex = aLastIndex = 0;
  aFirstCharIndexIndex = aLastCharIndexIndex = -1;
  // Both steps must precede the scans: these read glyph indexes, and they find the lowest and
  // highest code points by starting at the ends of the sorted list.
  UpdateIndexes();
  fCharacters->EnsureSorted();
  auto counts = [](const TCharacterContainer* aCharacter) {
    // Glyph 0 is .notdef, so a character mapped to it does not count as covered. If no character
    // counts, the code points stay 0 and the indexes -1.
    return aCharacter->Codepoint() >= 0 && aCharacter->Glyph()->GlyphIndex() > 0;
  };
  for (int32_t i = 0; i < fCharacters->Count(); ++i)
    if (const TCharacterContainer* c = fCharacters->Items(i); counts(c)) {
      aFirstIndex = static_cast<int32_t>(c->Codepoint());
      aFirstCharIndexIndex = c->Glyph()->GlyphIndex();
      break;
    }
  for (int32_t i = fCharacters->Count() - 1; i >= 0; --i)
    if (const TCharacterContainer* c = fCharacters->Items(i); counts(c)) {
      aLastIndex = static_cast<int32_t>(c->Codepoint());
      aLastCharIndexIndex = c->Glyph()->GlyphIndex();
      break;
    }
}

TBoundingBoxInfo TFontContainer::CalculateFontBoundingBox(const TBaseLayer& aLayer) {
  TBoundingBoxInfo info;
  info.Init();
  bool first = true;
  TOutlineCountCache cache(OutlineFont());
  for (int32_t i = 0; i < Count(); ++i) {
    const TGlyphAt glyph(*Items(i), aLayer);
    // A font without any outlines returns the box as Init() left it.
    if (cache.HasOutlines(glyph.Outline())) AddToFontBox(cache.PointBox(glyph.Outline()), i, first, info);
  }
  return info;
}

TDoubleRect TFontContainer::CalculateMetricsBoundingBoxAll(const TBaseLayer& aLayer) {
  std::optional<TDoubleRect> ink;
  for (TGlyphContainer* glyph : *this) {
    // The placeholder shape of .notdef is not text and would otherwise widen the box.
    if (glyph->Name() == u".notdef") continue;
    const TGlyphAt at(*glyph, aLayer);
    if (at.Outline().HasOutlines()) Widen(ink, at.Outline().BoundingBoxInk());
  }
  return ink.value_or(TDoubleRect{});
}

TDoubleRect TFontContainer::CalculateMetricsBoundingBox(const TBaseLayer& aLayer) {
  // A symbol font's characters lie outside the code ranges tested below, so all its glyphs are
  // measured instead.
  if (fIsSymbol) return CalculateMetricsBoundingBoxAll(aLayer);
  std::optional<TDoubleRect> ink;
  UpdateIndexes();
  fCharacters->EnsureSorted();
  // A glyph mapped from two characters is visited twice, which leaves the union unchanged.
  for (int32_t i = 0; i < fCharacters->Count(); ++i) {
    const TCharacterContainer* character = fCharacters->Items(i);
    const int64_t c = character->Codepoint();
    if (!((c >= 20 && c <= 127) || (c >= 160 && c <= 255))) continue;
    const TGlyphAt at(*character->Glyph(), aLayer);
    if (at.Outline().HasOutlines()) Widen(ink, at.Outline().BoundingBoxInk());
  }
  return ink.value_or(TDoubleRect{});
}

int32_t TFontContainer::CalcCapHeightAverage(const TBaseLayer& aLayer) {
  int64_t sum = 0, count = 0;
  for (int32_t c = kCapitalFirst; c <= kCapitalLast; ++c) {
    TGlyphContainer* glyph = nullptr;
    // Letters that are unmapped or empty enter neither the sum nor the count, so a font with only
    // some capitals still gets a true average of those.
    if (!GlyphByCodepoint(c, glyph)) continue;
    const TGlyphAt at(*glyph, aLayer);
    if (!at.Outline().HasOutlines()) continue;
    sum += RoundToInt(at.Outline().BoundingBoxInk().Bottom);
    ++count;
  }
  // The cast avoids integer division: tops of 700, 712 and 690 sum to 2102 and give 701 rather
  // than 700. With no usable letter, an em of 1000 gives 700.
  return count > 0 ? RoundToInt(static_cast<double>(sum) / count) : RoundToInt(0.7 * fGlobalMetrics->UnitsPerEm());
}

int32_t TFontContainer::CalcxHeightAverage(const TBaseLayer& aLayer) {
  int64_t sum = 0, count = 0;
  for (int32_t c = kSmallFirst; c <= kSmallLast; ++c) {
    TGlyphContainer* glyph = nullptr;
    // Letters with descenders such as g and p stay in, since only the upper edge is read.
    if (HasAscender(c) || !GlyphByCodepoint(c, glyph)) continue;
    const TGlyphAt at(*glyph, aLayer);
    if (!at.Outline().HasOutlines()) continue;
    sum += RoundToInt(at.Outline().BoundingBoxInk().Bottom);
    ++count;
  }
  return count > 0 ? RoundToInt(static_cast<double>(sum) / count) : RoundToInt(0.7 * fGlobalMetrics->UnitsPerEm());
}

namespace {

// The rounded ink top of the glyph mapped to aCodepoint, or the fallback
// share of an em when it is unmapped or its top is 0.
int32_t SuggestedHeight(TFontContainer& aFont, int32_t aCodepoint, const TBaseLayer& aLayer, double aFallback) {
  TGlyphContainer* glyph = nullptr;
  int32_t height = 0;
  // The temporary TGlyphAt may own the layer it reads, so the edge is taken within this one
  // statement.
  if (aFont.GlyphByCodepoint(aCodepoint, glyph)) height = RoundToInt(TGlyphAt(*glyph, aLayer).Outline().BoundingBoxInk().Bottom);
  return height != 0 ? height : RoundToInt(aFallback * aFont.GlobalMetrics().UnitsPerEm());
}

}  // namespace

int32_t TFontContainer::SuggestedAdditionalMetricsCapHeight(const TBaseLayer& aLayer) {
  // 0x48 is "H", whose flat top shows the cap height without overshoot.
  return SuggestedHeight(*this, 0x48, aLayer, 0.7);
}

int32_t TFontContainer::SuggestedAdditionalMetricsxHeight(const TBaseLayer& aLayer) {
  // 0x78 is "x". An em of 2048 falls back to 1024.
  return SuggestedHeight(*this, 0x78, aLayer, 0.5);
}

}  // namespace glyphtide
