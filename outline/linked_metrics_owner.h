// What the linked-metrics expressions of a layer's metrics look up: other
// glyphs by name, their layers at a location, masters by name, font-wide
// vertical metrics and the italic angle. The glyph layer implements it, so
// the outline model needs nothing of the container.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

class TBaseLayer;
class TOutlineBase;
class TOutlineMetrics;

// A glyph's layer at a location: its metrics and outline, kept alive by
// Holder when it is an interpolated instance.
struct TLinkedLayer {
  std::shared_ptr<const void> Holder;
  const TOutlineMetrics* Metrics = nullptr;
  const TOutlineBase* Outline = nullptr;
  bool IsOwnLayer = false;  // the layer whose expressions are evaluated
};

struct TLinkedFontMetrics {
  double TypoAscender = 0;
  double TypoDescender = 0;
  double xHeight = 0;
  double CapHeight = 0;
};

class ILinkedMetricsOwner {
 public:
  virtual ~ILinkedMetricsOwner() = default;
  // The glyph whose layer holds the metrics, and that layer's location.
  virtual const TObjectEx* LinkedGlyph() const = 0;
  virtual const TBaseLayer* LinkedBaseLayer() const = 0;
  // Its members were just positioned automatically.
  virtual bool GlyphAutoAttachProcessed() const = 0;
  // Exact names; nullptr when there is none.
  virtual const TObjectEx* LinkedGlyphByName(TTextView aName) const = 0;
  virtual const TBaseLayer* LinkedMasterByName(TTextView aName) const = 0;
  // False when the font has no metrics at that location.
  virtual bool LinkedFontMetrics(const TBaseLayer& aLayer, TLinkedFontMetrics& aMetrics) const = 0;
  // The glyph's linked metrics, unless evaluated in this pass already.
  virtual void UpdateGlyphLinkedMetrics(const TObjectEx* aGlyph) = 0;
  // Metrics and outline nullptr when the glyph has no layer there.
  virtual TLinkedLayer LinkedGlyphLayer(const TObjectEx* aGlyph, const TBaseLayer& aLayer) const = 0;
  // In degrees.
  virtual double LinkedItalicAngle(const TBaseLayer& aLayer) const = 0;
};

}  // namespace glyphtide
