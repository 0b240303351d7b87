/*
 * Answers optical kern values for glyph or character pairs from two caches: rasters by glyph index
 * and pair values by both indexes. A character pair is resolved to two glyphs and looked up; on a
 * miss both rasters are built and measured against each other, and the result is stored even when
 * nothing was found. Changing a percentage or fault factor empties the pair cache but keeps the
 * rasters. Returned pointers lead into the caches and hold until the cache concerned is emptied.
 */
#include "handwriting/optical_metrics.h"

#include <algorithm>

#include "container/font_container.h"
#include "outline/composite_member.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/outline_base.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

constexpr double kMinUpemPerc = 0.05;
constexpr double kMaxUpemPerc = 0.5;
constexpr double kMinMarginPerc = 0.03;

// The glyph of the layer's first composite member, else the glyph itself
// (also when that member's glyph is missing).
TGlyphContainer& FirstMemberGlyph(TFontContainer& aFont, TGlyphContainer& aGlyph, const TGlyphLayerMaster& aLayer) {
  TOutlineBase& outline = aLayer.Outline();
  if (!outline.HasComposites()) return aGlyph;
  TOutlineComponents& members = outline.Elements().OutlineComponents();
  if (members.Count() == 0) return aGlyph;
  const TCompositeMember& member = *members.Items(0);
  // The member must be the very object this font holds under that index, since an index alone
  // could also fit another font's glyph. Only one level is followed: a member that is itself a
  // composite is returned as it stands.
  if (const auto* bound = dynamic_cast<const TGlyphContainer*>(member.Glyph()))
    if (aFont.ValidGlyphId(bound->GlyphIndex()) && aFont.Glyph(bound->GlyphIndex()) == bound)
      return *aFont.Glyph(bound->GlyphIndex());
  return aGlyph;
}

}  // namespace

TOpticalMetrics::TOpticalMetrics(TFontContainer& aFontContainer, TBaseLayer& aLayer)
    : fFontContainer(aFontContainer),
      fLayerInstance(std::make_unique<TBaseLayerInstance>()),
      fBitmap(std::make_unique<TCanvasBitmap>()) {
  fLayerInstance->SetLayer(aLayer);
  // The scale starts at 0, so it must be set before the first raster is drawn or pair measured.
  SetRasterHeight(kRasterHeight);
}

// Defaulted here, where the layer instance and the bitmap are complete types; the header only
// declares them, and their unique_ptr members need the full types to delete them.
TOpticalMetrics::~TOpticalMetrics() = default;

const TBaseLayer& TOpticalMetrics::Layer() const { return *fLayerInstance->Layer(); }

int32_t TOpticalMetrics::UnitsPerEm() const { return fFontContainer.GlobalMetrics().UnitsPerEm(); }

void TOpticalMetrics::SetRasterHeight(int32_t /*aValue*/) {
  fBitmapHeight = kRasterHeight;
  const int32_t upem = UnitsPerEm();
  // Pixels per font unit: 1000 units per em give 200 / 1000 = 0.2. The fallback keeps a zero or
  // negative value out of the division.
  fScaleFactor = kPixelsPerEm / (upem > 0 ? upem : 1000);
}

void TOpticalMetrics::SetUpemPerc(double aValue) {
  const double value = std::clamp(aValue, kMinUpemPerc, kMaxUpemPerc);
  // Compared after clamping: 0.9 set after 0.6 is still 0.5, and the cached pairs stay.
  if (value == fUpemPerc) return;
  fUpemPerc = value;
  ClearPairs();
}

void TOpticalMetrics::SetMarginPerc(double aValue) {
  const double value = std::max(aValue, kMinMarginPerc);
  if (value == fMarginPerc) return;
  fMarginPerc = value;
  ClearPairs();
}

void TOpticalMetrics::SetFaultFactor1(double aValue) {
  if (aValue == fFaultFactor1) return;
  fFaultFactor1 = aValue;
  // The factor goes into the measurement itself, so values cached under the old one must not mix
  // with new ones.
  ClearPairs();
}

void TOpticalMetrics::SetFaultFactor2(double aValue) {
  if (aValue == fFaultFactor2) return;
  fFaultFactor2 = aValue;
  ClearPairs();
}

void TOpticalMetrics::Clear() {
  fCharacterRasters.clear();
  ClearPairs();
}

TCharacterRaster* TOpticalMetrics::FindRaster(int32_t aGlyphIndex) const {
  const auto found = fCharacterRasters.find(aGlyphIndex);
  return found == fCharacterRasters.end() ? nullptr : found->second.get();
}

void TOpticalMetrics::BuildChar(int32_t aGlyphIndex) {
  if (aGlyphIndex == -1 || FindRaster(aGlyphIndex)) return;
  auto raster = std::make_unique<TCharacterRaster>(aGlyphIndex, UnitsPerEm());
  raster->PrepareOutline(fFontContainer, Layer(), *fBitmap, fBitmapHeight, fScaleFactor, rbNone);
  fCharacterRasters.emplace(aGlyphIndex, std::move(raster));
}

TKernPair* TOpticalMetrics::FindKernPair(int32_t aGlyphIndex1, int32_t aGlyphIndex2) {
  const auto found = fKerningPairs.find(PairKey(aGlyphIndex1, aGlyphIndex2));
  return found == fKerningPairs.end() ? nullptr : &found->second;
}

TKernPair* TOpticalMetrics::StorePair(const TKernPair& aPair) {
  TKernPair& slot = fKerningPairs[PairKey(aPair.GlyphIndexLeft, aPair.GlyphIndexRight)];
  // Overwrites in place: a pointer given out earlier for this pair then reads the new value.
  slot = aPair;
  return &slot;
}

TKernPair* TOpticalMetrics::KernValueOfGlyphIndexes(int32_t aGlyphIndex1, int32_t aGlyphIndex2, int32_t aUnicodeValue1,
                                                    int32_t aUnicodeValue2) {
  BuildChar(aGlyphIndex1);
  BuildChar(aGlyphIndex2);
  TCharacterRaster* left = FindRaster(aGlyphIndex1);
  TCharacterRaster* right = FindRaster(aGlyphIndex2);
  // Stands as the answer when a raster is missing, as for index -1: not found, value 0.
  TKernPair pair{false, aUnicodeValue1, aUnicodeValue2, aGlyphIndex1, aGlyphIndex2, 0};
  if (left && right) {
    // The key holds glyph indexes only, so a hit keeps the code points of whoever asked first.
    if (TKernPair* cached = FindKernPair(aGlyphIndex1, aGlyphIndex2)) return cached;
    const TPairMetrics metrics = PlainMeasurement
                                     ? left->CalculateOpticalDistancePlain(*right, fScaleFactor, fFaultFactor1)
                                     : left->CalculateOpticalDistance(*right, fScaleFactor, fFaultFactor1, fMatchBuffer);
    pair.Found = metrics.Found;
    pair.Value = metrics.Found ? metrics.KernValue : 0;
  }
  return StorePair(pair);
}

TGlyphLayerMaster* TOpticalMetrics::MasterLayer(TGlyphContainer& aGlyph) const {
  return aGlyph.Layers()->FindByLayer(Layer());
}

bool TOpticalMetrics::ResolveCharPair(int32_t aUnicodeValue1, int32_t aUnicodeValue2, int32_t& aGlyphIndex1,
                                      int32_t& aGlyphIndex2) {
  TGlyphContainer* left = nullptr;
  TGlyphContainer* right = nullptr;
  if (!fFontContainer.GlyphByCodepoint(aUnicodeValue1, left) || !fFontContainer.GlyphByCodepoint(aUnicodeValue2, right))
    return false;
  if (UseBaseGlyphMetrics) {
    TGlyphLayerMaster* leftLayer = MasterLayer(*left);
    TGlyphLayerMaster* rightLayer = MasterLayer(*right);
    if (!leftLayer || !rightLayer) return false;
    // Only the sides that face each other matter: the left glyph's right side and the right
    // glyph's left side. Where such a side comes from the base, the base is measured instead, so
    // the composite shares the base's cached pair.
    if (leftLayer->Metrics().UseBaseRight()) left = &FirstMemberGlyph(fFontContainer, *left, *leftLayer);
    if (rightLayer->Metrics().UseBaseLeft()) right = &FirstMemberGlyph(fFontContainer, *right, *rightLayer);
  }
  aGlyphIndex1 = left->GlyphIndex();
  aGlyphIndex2 = right->GlyphIndex();
  return true;
}

TKernPair* TOpticalMetrics::KernValueOfChars(int32_t aUnicodeValue1, int32_t aUnicodeValue2) {
  int32_t left = 0, right = 0;
  if (!ResolveCharPair(aUnicodeValue1, aUnicodeValue2, left, right)) return nullptr;
  if (TKernPair* cached = FindKernPair(left, right)) return cached;
  return KernValueOfGlyphIndexes(left, right, aUnicodeValue1, aUnicodeValue2);
}

void TOpticalMetrics::NotifyProgress(TTextView aText, double aPercentage) {
  if (ProgressEvent) ProgressEvent(*this, aText, aPercentage);
}

bool TOpticalMetrics::AskTerminated() {
  // Stays false without a handler, so the work then runs to its end.
  bool terminate = false;
  if (CheckTerminatedEvent) CheckTerminatedEvent(*this, terminate);
  return terminate;
}

}  // namespace glyphtide
