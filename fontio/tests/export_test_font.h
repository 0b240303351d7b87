// Test fonts of real glyph layers for the exporter, and the exporter's font
// operations installed for a test (the tests may override some).
#pragma once

#include <memory>
#include <tuple>
#include <vector>

#include "container/font_container.h"
#include "fontio/export_font_operations.h"

namespace glyphtide::testing {

struct TTestMember {
  TText GlyphName;
  double OffsetX = 0;
  double OffsetY = 0;
};

// What a test glyph layer holds: closed quadratic contours of (x, y,
// on-curve) points, members by glyph name, an advance width, instructions.
struct TTestLayer {
  std::vector<std::vector<std::tuple<double, double, bool>>> Contours;
  std::vector<TTestMember> Members;
  int32_t AdvanceWidth = 0;
  std::vector<uint8_t> Instructions;
};

TTestLayer Box(double aLeft, double aBottom, double aRight, double aTop, int32_t aAdvanceWidth);

// Replaces the layer's outline and advance width by aLayer's.
void FillLayer(TFontContainer& aFont, TBaseGlyphLayer& aTarget, const TTestLayer& aLayer);
// 1000 units per em, a default master "Regular" and one instance of the
// family "Bench Sans", style "Regular" (the benchmarks' fonts).
void SetUpBenchFont(TFontContainer& aFont);
// Adds a glyph whose default master layer holds aLayer, with its code points.
TGlyphContainer& AddTestGlyph(TFontContainer& aFont, TTextView aName, std::vector<int64_t> aCodepoints,
                              const TTestLayer& aLayer);
// The glyph's layer of the master named aMaster holds aLayer.
void SetTestLayer(TFontContainer& aFont, TGlyphContainer& aGlyph, TTextView aMaster, const TTestLayer& aLayer);

class TTestExportOperations : public TLayerExportFontOperations {};

// Installs the operations for a test's lifetime.
class TScopedTestExportOperations {
 public:
  TScopedTestExportOperations();
  ~TScopedTestExportOperations();
  TTestExportOperations* operator->() const { return fOperations; }

 private:
  TTestExportOperations* fOperations;
  std::unique_ptr<IExportFontOperations> fPrevious;
};

}  // namespace glyphtide::testing
