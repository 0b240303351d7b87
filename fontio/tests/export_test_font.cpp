#include "fontio/tests/export_test_font.h"

#include <algorithm>
#include <cmath>

#include "fontio/export_options.h"
#include "fontio/export_progress.h"

namespace glyphtide::testing {

namespace {

TTestGlyphLayers* LayersOf(const TGlyphContainer& aGlyph) { return dynamic_cast<TTestGlyphLayers*>(aGlyph.Layers()); }

}  // namespace

const TTestLayer& TTestGlyphLayers::At(const TFontMaster& aMaster) const {
  auto found = Layers.find(aMaster.Name());
  if (found == Layers.end()) found = Layers.find(u"");
  if (found == Layers.end()) found = Layers.begin();
  return found->second;
}

bool TTestGlyphLayers::DefaultHasOutlines() const {
  for (const auto& [name, layer] : Layers) {
    if (!layer.Contours.empty() || !layer.Members.empty()) return true;
  }
  return false;
}

double TTestGlyphLayers::DefaultAdvanceWidth() const { return Layers.empty() ? 0 : Layers.begin()->second.AdvanceWidth; }

void TTestGlyphLayers::DeleteMaster(const TFontMaster& aMaster) { Layers.erase(aMaster.Name()); }

void TTestGlyphLayers::DeleteVarLayers(const TFontMaster& aDefaultMaster) {
  if (Layers.empty()) return;
  TTestLayer kept = At(aDefaultMaster);
  Layers.clear();
  Layers[u""] = std::move(kept);
}

TGlyphContainer& AddTestGlyph(TFontContainer& aFont, TTextView aName, std::vector<int64_t> aCodepoints,
                              TTestLayer aLayer) {
  aFont.BeginUpdate();
  TGlyphContainer& glyph = *aFont.AddGlyph();
  glyph.SetName(aName);
  auto layers = std::make_unique<TTestGlyphLayers>();
  layers->Layers[u""] = std::move(aLayer);
  glyph.SetLayers(std::move(layers));
  for (int64_t codepoint : aCodepoints) aFont.AddCharacter(codepoint, aFont.Count() - 1);
  aFont.EndUpdate();
  return glyph;
}

TTestLayer Box(double aLeft, double aBottom, double aRight, double aTop, int32_t aAdvanceWidth) {
  TTestLayer layer;
  layer.Contours.push_back({{aLeft, aBottom, true}, {aLeft, aTop, true}, {aRight, aTop, true}, {aRight, aBottom, true}});
  layer.AdvanceWidth = aAdvanceWidth;
  return layer;
}

void TTestExportOperations::CopyFont(const TFontContainer& aSource, TFontContainer& aCopy) {
  ++Copies;
  aCopy.BeginUpdate();
  aCopy.SetIsSymbol(aSource.IsSymbol());
  aCopy.SetIncludesVertical(aSource.IncludesVertical());
  aCopy.GlobalMetrics().Assign(aSource.GlobalMetrics());
  aCopy.VariationAxes().Assign(aSource.VariationAxes());
  aCopy.FontMasters().Assign(aSource.FontMasters());
  aCopy.VarInstances().Assign(aSource.VarInstances());
  aCopy.VarInstances().Dummy().Assign(aSource.VarInstances().Dummy());
  for (const TGlyphContainer* source : aSource) {
    TGlyphContainer& glyph = *aCopy.AddGlyph();
    glyph.SetName(source->Name());
    glyph.SetExportOptions(source->ExportOptions());
    glyph.DoFlagChange(source->Flags(), {});
    if (const TTestGlyphLayers* layers = LayersOf(*source)) glyph.SetLayers(std::make_unique<TTestGlyphLayers>(*layers));
  }
  const TCharacterList& characters = aSource.Characters();
  for (int32_t i = 0; i < characters.Count(); ++i)
    aCopy.AddCharacter(characters[i]->Codepoint(), aSource.IndexOf(characters[i]->Glyph()));
  aCopy.EndUpdate();
}

void TTestExportOperations::ForceNotdefOutline(TFontContainer&, TGlyphContainer& aGlyph) {
  TTestGlyphLayers* layers = LayersOf(aGlyph);
  if (layers != nullptr && layers->DefaultHasOutlines()) return;
  auto made = std::make_unique<TTestGlyphLayers>();
  made->Layers[u""] = Box(50, 0, 450, 700, 500);
  aGlyph.SetLayers(std::move(made));
}

void TTestExportOperations::UpdateUsageFlags(TFontContainer& aFont) {
  for (TGlyphContainer* glyph : aFont) glyph->DoFlagChange({}, {gfIsCompositeGlyphMember});
  for (TGlyphContainer* glyph : aFont) {
    const TTestGlyphLayers* layers = LayersOf(*glyph);
    if (layers == nullptr || glyph->IsDeletePending()) continue;
    for (const auto& [name, layer] : layers->Layers) {
      for (const TTestMember& member : layer.Members) {
        TGlyphContainer* used = nullptr;
        if (aFont.GlyphByName(member.GlyphName, used)) used->DoFlagChange({gfIsCompositeGlyphMember}, {});
      }
    }
  }
}

void TTestExportOperations::DecomposeComponentsMarkedForDeletion(TFontContainer& aFont) {
  for (TGlyphContainer* glyph : aFont) {
    TTestGlyphLayers* layers = LayersOf(*glyph);
    if (layers == nullptr || glyph->IsDeletePending()) continue;
    for (auto& [name, layer] : layers->Layers) {
      std::vector<TTestMember> kept;
      for (const TTestMember& member : layer.Members) {
        TGlyphContainer* used = nullptr;
        if (!aFont.GlyphByName(member.GlyphName, used) || !used->IsDeletePending()) {
          kept.push_back(member);
          continue;
        }
        const TTestGlyphLayers* usedLayers = LayersOf(*used);
        if (usedLayers == nullptr) continue;
        for (auto contour : usedLayers->Layers.begin()->second.Contours) {
          for (auto& [x, y, on] : contour) {
            x += member.OffsetX;
            y += member.OffsetY;
          }
          layer.Contours.push_back(contour);
        }
      }
      layer.Members = kept;
    }
  }
}

void TTestExportOperations::ProcessOutlinesForExport(TFontContainer& aFont, const TAbstractTTFExportOptions& aOptions,
                                                     IExportProgress& aProgress) {
  ++ProcessedOutlines;
  if (aOptions.ContourAction != conRemoveOverlap) return;
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    aProgress.CheckAbort();
    aProgress.ReportProgress(u"Removing overlap glyph " + IntToText(i), 8, false);
  }
}

void TTestExportOperations::PrepareOutlinesForSave(TFontContainer& aFont, bool) {
  ++PreparedOutlines;
  for (TGlyphContainer* glyph : aFont) {
    TTestGlyphLayers* layers = LayersOf(*glyph);
    if (layers == nullptr) continue;
    for (auto& [name, layer] : layers->Layers) {
      if (layer.Contours.empty() || layer.Members.empty()) continue;
      for (const TTestMember& member : layer.Members) {
        TGlyphContainer* used = nullptr;
        if (!aFont.GlyphByName(member.GlyphName, used) || LayersOf(*used) == nullptr) continue;
        for (auto contour : LayersOf(*used)->Layers.begin()->second.Contours) {
          for (auto& [x, y, on] : contour) {
            x += member.OffsetX;
            y += member.OffsetY;
          }
          layer.Contours.push_back(contour);
        }
      }
      layer.Members.clear();
    }
  }
}

void TTestExportOperations::BuildOutline(const TGlyphContainer& aGlyph, const TFontMaster& aMaster,
                                         TOutlineBase& aOutline) const {
  const TTestGlyphLayers* layers = LayersOf(aGlyph);
  if (layers == nullptr || layers->Layers.empty()) return;
  const TTestLayer& layer = layers->At(aMaster);
  for (const auto& points : layer.Contours) {
    TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
    for (const auto& [x, y, on] : points) contour.AddNewPointDouble(x, y, on);
  }
  for (const TTestMember& member : layer.Members) {
    TCompositeMember& component = aOutline.Elements().AddComponent()->Component();
    component.GlyphIndexOrg = static_cast<uint16_t>(aGlyph.FontContainer()->GlyphIndexByName(member.GlyphName));
    component.offsetX = member.OffsetX;
    component.offsetY = member.OffsetY;
  }
  aOutline.InstructionStream() = layer.Instructions;
  aOutline.Changed();
}

void TTestExportOperations::CalcCalculatedProperties(TFontContainer& aFont, const TFontMaster& aMaster,
                                                     TCalculatedProperties& aProperties) {
  aProperties.Init();
  bool first = true;
  TDoubleRect& box = aProperties.BoundingBoxInfo.BoundingBox;
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    TOutlineBase outline;
    BuildOutline(*aFont.Glyph(i), aMaster, outline);
    const TExportGlyphMetrics metrics = GlyphMetrics(*aFont.Glyph(i), aMaster);
    aProperties.MaxPoints = std::max(aProperties.MaxPoints, outline.NumberOfPoints());
    aProperties.MaxContours = std::max(aProperties.MaxContours, outline.NumberOfContours());
    aProperties.MaxComponentElements = std::max(aProperties.MaxComponentElements, outline.NumberOfComponentsElements());
    if (outline.HasComposites()) aProperties.MaxComponentDepth = 1;
    aProperties.AdvanceWidthMax = std::max(aProperties.AdvanceWidthMax, metrics.AdvanceWidth);
    if (!outline.HasContours()) continue;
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

void TTestExportOperations::SaveGlyphTTF(const TGlyphContainer& aGlyph, const TFontMaster& aMaster,
                                         bool aIncludeHinting, std::vector<uint8_t>& aRecord) {
  TOutlineBase outline;
  BuildOutline(aGlyph, aMaster, outline);
  aRecord.clear();
  if (outline.IsEmpty()) return;
  outline.SaveToStreamTTF(aRecord, false, aIncludeHinting);
}

TExportGlyphMetrics TTestExportOperations::GlyphMetrics(const TGlyphContainer& aGlyph, const TFontMaster& aMaster) {
  TExportGlyphMetrics metrics;
  const TTestGlyphLayers* layers = LayersOf(aGlyph);
  if (layers == nullptr || layers->Layers.empty()) return metrics;
  TOutlineBase outline;
  BuildOutline(aGlyph, aMaster, outline);
  metrics.AdvanceWidth = layers->At(aMaster).AdvanceWidth;
  if (outline.HasContours()) metrics.LeftSideBearing = static_cast<int32_t>(std::floor(outline.BoundingBox().Left));
  metrics.AdvanceHeight = 1000;
  return metrics;
}

TDoubleRect TTestExportOperations::GlyphInkBox(const TGlyphContainer& aGlyph, const TFontMaster& aMaster) {
  TOutlineBase outline;
  BuildOutline(aGlyph, aMaster, outline);
  return outline.BoundingBoxInk();
}

TScopedTestExportOperations::TScopedTestExportOperations() {
  auto operations = std::make_unique<TTestExportOperations>();
  fOperations = operations.get();
  fPrevious = SetExportFontOperations(std::move(operations));
}

TScopedTestExportOperations::~TScopedTestExportOperations() { SetExportFontOperations(std::move(fPrevious)); }

}  // namespace glyphtide::testing
