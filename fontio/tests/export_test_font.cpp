#include "fontio/tests/export_test_font.h"

#include <algorithm>

#include "container/gasp_ranges.h"

namespace glyphtide::testing {

namespace {

const TFontMaster& MasterNamed(const TFontContainer& aFont, TTextView aName) {
  TFontMaster* master = nullptr;
  if (!aFont.FontMasters().FindByName(aName, master)) throw Exception(u"no master " + TText(aName));
  return *master;
}

// Binds every member of aLayer to the copy's glyph at the source glyph's
// index (a layer copy keeps the member's index, not its glyph).
void RebindMembers(const TFontContainer& aSource, TFontContainer& aCopy, TBaseGlyphLayer& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlineComponent* component = elements[i]->AsComponent();
    if (component == nullptr) continue;
    TCompositeMember& member = component->Component();
    const auto* glyph = dynamic_cast<const TGlyphContainer*>(member.Glyph());
    const int32_t index = glyph ? aSource.IndexOf(glyph) : member.GlyphIndexOrg;
    if (aCopy.ValidGlyphId(index)) member.BindGlyph(aCopy.Glyph(index), index);
  }
}

}  // namespace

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
    component.BindGlyph(glyph, glyph->GlyphIndex());
    component.offsetX = member.OffsetX;
    component.offsetY = member.OffsetY;
  }
  outline.InstructionStream() = aLayer.Instructions;
  outline.Changed();
  aTarget.Metrics().InitAW(aLayer.AdvanceWidth);
}

TGlyphContainer& AddTestGlyph(TFontContainer& aFont, TTextView aName, std::vector<int64_t> aCodepoints,
                              const TTestLayer& aLayer) {
  aFont.BeginUpdate();
  TGlyphContainer& glyph = *aFont.AddGlyph();
  glyph.SetName(aName);
  for (int64_t codepoint : aCodepoints) aFont.AddCharacter(codepoint, aFont.Count() - 1);
  aFont.EndUpdate();
  FillLayer(aFont, *glyph.Layers()->DefaultMaster(), aLayer);
  return glyph;
}

void SetTestLayer(TFontContainer& aFont, TGlyphContainer& aGlyph, TTextView aMaster, const TTestLayer& aLayer) {
  FillLayer(aFont, aGlyph.Layers()->ForceMaster(MasterNamed(aFont, aMaster), false), aLayer);
}

void TTestExportOperations::CopyFont(const TFontContainer& aSource, TFontContainer& aCopy) {
  aCopy.BeginUpdate();
  aCopy.SetIsSymbol(aSource.IsSymbol());
  aCopy.SetIncludesVertical(aSource.IncludesVertical());
  aCopy.GlobalMetrics().Assign(aSource.GlobalMetrics());
  aCopy.VariationAxes().Assign(aSource.VariationAxes());
  aCopy.FontMasters().Assign(aSource.FontMasters());
  aCopy.VarInstances().Assign(aSource.VarInstances());
  aCopy.VarInstances().Dummy().Assign(aSource.VarInstances().Dummy());
  aCopy.GaspRanges().Assign(aSource.GaspRanges());
  for (const TGlyphContainer* source : aSource) {
    TGlyphContainer& glyph = *aCopy.AddGlyph();
    glyph.SetName(source->Name());
    glyph.SetExportOptions(source->ExportOptions());
    glyph.DoFlagChange(source->Flags(), {});
  }
  const TCharacterList& characters = aSource.Characters();
  for (int32_t i = 0; i < characters.Count(); ++i)
    aCopy.AddCharacter(characters[i]->Codepoint(), aSource.IndexOf(characters[i]->Glyph()));
  aCopy.EndUpdate();
  for (int32_t g = 0; g < aSource.Count(); ++g) {
    for (const auto& layer : *aSource.Glyph(g)->Layers()) {
      TGlyphLayerMaster& target =
          aCopy.Glyph(g)->Layers()->ForceMaster(MasterNamed(aCopy, layer->Master().Name()), false);
      target.CopyFrom(*layer);
      RebindMembers(aSource, aCopy, target);
    }
  }
}

void TTestExportOperations::CalcCalculatedProperties(TFontContainer& aFont, const TFontMaster& aMaster,
                                                     TCalculatedProperties& aProperties) {
  aProperties.Init();
  bool first = true;
  TDoubleRect& box = aProperties.BoundingBoxInfo.BoundingBox;
  for (TGlyphContainer* glyph : aFont) {
    const TGlyphLayerMaster* layer = glyph->Layers()->FindByMaster(aMaster);
    if (layer == nullptr) layer = glyph->Layers()->DefaultMaster();
    if (layer == nullptr) continue;
    const TOutlineBase& outline = layer->Outline();
    aProperties.MaxPoints = std::max(aProperties.MaxPoints, outline.NumberOfPoints());
    aProperties.MaxContours = std::max(aProperties.MaxContours, outline.NumberOfContours());
    aProperties.MaxComponentElements = std::max(aProperties.MaxComponentElements, outline.NumberOfComponentsElements());
    if (outline.HasComposites()) {
      aProperties.MaxComponentDepth = std::max(aProperties.MaxComponentDepth, 1);
      aProperties.MaxCompositePoints = std::max(aProperties.MaxCompositePoints, outline.NumberOfCompositePoints());
      aProperties.MaxCompositeContours =
          std::max(aProperties.MaxCompositeContours, outline.NumberOfCompositeContours());
    }
    aProperties.AdvanceWidthMax = std::max(aProperties.AdvanceWidthMax, layer->Metrics().IntValueAW());
    if (outline.IsEmpty()) continue;
    const TDoubleRect glyphBox = outline.BoundingBox();
    if (first) {
      box = glyphBox;
      first = false;
    } else {
      box.Left = std::min(box.Left, glyphBox.Left);
      box.Top = std::min(box.Top, glyphBox.Top);
      box.Right = std::max(box.Right, glyphBox.Right);
      box.Bottom = std::max(box.Bottom, glyphBox.Bottom);
    }
  }
}

TScopedTestExportOperations::TScopedTestExportOperations() {
  auto operations = std::make_unique<TTestExportOperations>();
  fOperations = operations.get();
  fPrevious = SetExportFontOperations(std::move(operations));
}

TScopedTestExportOperations::~TScopedTestExportOperations() { SetExportFontOperations(std::move(fPrevious)); }

}  // namespace glyphtide::testing
