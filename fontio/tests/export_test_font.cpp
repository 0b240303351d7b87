/*
 * Builds small fonts in memory from plain descriptions of glyph layers. AddTestGlyph and
 * SetTestLayer both end in FillLayer, which turns a TTestLayer into the outline, members and
 * advance of a real layer, of the default master or of a named one. Names are resolved at once, so
 * masters have to exist before the layers that use them, and member glyphs before their composite.
 * The scoped class at the end swaps the exporter's font operations and puts the former ones back.
 */
#include "fontio/tests/export_test_font.h"

#include <algorithm>

#include "container/gasp_ranges.h"
#include "variations/font_masters.h"
#include "variations/var_instances.h"

namespace glyphtide::testing {

namespace {

// Throws on an unknown name, so a misspelt master ends the test instead of filling some other
// layer.
const TFontMaster& MasterNamed(const TFontContainer& aFont, TTextView aName) {
  TFontMaster* master = nullptr;
  if (!aFont.FontMasters().FindByName(aName, master)) throw Exception(u"no master " + TText(aName));
  return *master;
}

}  // namespace

// A clockwise rectangle of on-curve points, starting at the bottom left. The advance is
// independent of the box: Box(50, 0, 350, 700, 450) leaves 100 units on the right.
TTestLayer Box(double aLeft, double aBottom, double aRight, double aTop, int32_t aAdvanceWidth) {
  TTestLayer layer;
  layer.Contours.push_back({{aLeft, aBottom, true}, {aLeft, aTop, true}, {aRight, aTop, true}, {aRight, aBottom, true}});
  layer.AdvanceWidth = aAdvanceWidth;
  return layer;
}

void FillLayer(TFontContainer& aFont, TBaseGlyphLayer& aTarget, const TTestLayer& aLayer) {
  TOutlineBase& outline = aTarget.Outline();
  outline.Clear();
  for (const auto& points : aLayer.Contours) {
    TContour& contour = outline.Elements().AddPath(bcQuadraticTTF)->Contour();
    for (const auto& [x, y, on] : points) contour.AddNewPointDouble(x, y, on);
  }
  for (const TTestMember& member : aLayer.Members) {
    TGlyphContainer* glyph = nullptr;
    if (!aFont.GlyphByName(member.GlyphName, glyph)) throw Exception(u"no glyph " + member.GlyphName);
    TCompositeMember& component = outline.Elements().AddComponent()->Component();
    // The member is tied to the glyph and to its index at this moment.
    component.BindGlyph(glyph, glyph->GlyphIndex());
    component.offsetX = member.OffsetX;
    component.offsetY = member.OffsetY;
  }
  outline.InstructionStream() = aLayer.Instructions;
  // Called once all contours, members and instructions are in place, so the outline is told about
  // its final content.
  outline.Changed();
  aTarget.Metrics().InitAW(aLayer.AdvanceWidth);
}

void SetUpBenchFont(TFontContainer& aFont) {
  aFont.GlobalMetrics().SetUnitsPerEm(1000);
  aFont.GlobalMetrics().FontName().SetDefaultName(u"Bench Sans");
  aFont.FontMasters().AddDefault().SetName(u"Regular");
  TVarInstance& instance = aFont.VarInstances().AddInstance();
  instance.StyleName().SetDefaultName(u"Regular");
  instance.NameFontFamily().SetDefaultName(u"Bench Sans");
  instance.NameFontSubfamily().SetDefaultName(u"Regular");
  instance.NameFullFontName().SetDefaultName(u"Bench Sans");
  instance.NamePostScript().SetDefaultName(u"BenchSans-Regular");
}

TGlyphContainer& AddTestGlyph(TFontContainer& aFont, TTextView aName, std::vector<int64_t> aCodepoints,
                              const TTestLayer& aLayer) {
  aFont.BeginUpdate();
  TGlyphContainer& glyph = *aFont.AddGlyph();
  glyph.SetName(aName);
  // The new glyph is the last one, so its index is Count() - 1.
  for (int64_t codepoint : aCodepoints) aFont.AddCharacter(codepoint, aFont.Count() - 1);
  aFont.EndUpdate();
  FillLayer(aFont, *glyph.Layers()->DefaultMaster(), aLayer);
  return glyph;
}

void SetTestLayer(TFontContainer& aFont, TGlyphContainer& aGlyph, TTextView aMaster, const TTestLayer& aLayer) {
  FillLayer(aFont, aGlyph.Layers()->ForceMaster(MasterNamed(aFont, aMaster), false), aLayer);
}

TScopedTestExportOperations::TScopedTestExportOperations() {
  auto operations = std::make_unique<TTestExportOperations>();
  // The plain pointer is taken before the move, as the unique_ptr is empty afterwards.
  fOperations = operations.get();
  fPrevious = SetExportFontOperations(std::move(operations));
}

// Gives back the operations found at construction, so nested scopes have to end in reverse order.
TScopedTestExportOperations::~TScopedTestExportOperations() { SetExportFontOperations(std::move(fPrevious)); }

}  // namespace glyphtide::testing
