// A stand-in for the glyph layers, the deep copy and the statistics the
// exporter uses, so its tests build fonts of real outlines: each glyph
// holds per master a free-standing outline (contours as points), composite
// members by glyph name, an advance width and instruction bytes. Glyph
// records come from the outline model's glyf writer.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_layers_seam.h"
#include "fontio/export_font_operations.h"
#include "outline/outline_base.h"

namespace glyphtide::testing {

struct TTestMember {
  TText GlyphName;
  double OffsetX = 0;
  double OffsetY = 0;
};

struct TTestLayer {
  std::vector<std::vector<std::tuple<double, double, bool>>> Contours;
  std::vector<TTestMember> Members;
  int32_t AdvanceWidth = 0;
  std::vector<uint8_t> Instructions;
};

class TTestGlyphLayers : public IGlyphLayers {
 public:
  // Layers by master name; "" is the layer of every master without its own.
  std::map<TText, TTestLayer> Layers;

  const TTestLayer& At(const TFontMaster& aMaster) const;

  bool HasDefaultLayer() const override { return !Layers.empty(); }
  bool DefaultHasOutlines() const override;
  bool DefaultIsNotEmpty() const override { return DefaultHasOutlines(); }
  std::vector<TGlyphContainer*> DefaultCompositeMembers() const override { return {}; }
  double DefaultAdvanceWidth() const override;
  void ResetStates() override {}
  void DeleteMaster(const TFontMaster& aMaster) override;
  void ForceMaster(const TFontMaster&, bool) override {}
  void DeleteVarLayers(const TFontMaster& aDefaultMaster) override;
  bool MasterIsNotEmpty(const TFontMaster&) const override { return DefaultHasOutlines(); }
  void CopyMasterFrom(const TFontMaster&, const IGlyphLayers&, const TFontMaster&, int) override {}
  int MasterTagIndex(const TFontMaster&) const override { return -1; }
  void InvalidateInstance() override {}
};

// Adds a glyph with the layer (for every master) and its code points.
TGlyphContainer& AddTestGlyph(TFontContainer& aFont, TTextView aName, std::vector<int64_t> aCodepoints,
                              TTestLayer aLayer);
TTestLayer Box(double aLeft, double aBottom, double aRight, double aTop, int32_t aAdvanceWidth);

class TTestExportOperations : public IExportFontOperations {
 public:
  void CopyFont(const TFontContainer& aSource, TFontContainer& aCopy) override;
  void ForceNotdefOutline(TFontContainer& aFont, TGlyphContainer& aGlyph) override;
  void PrepareComponents(TFontContainer&, bool) override { ++PreparedComponents; }
  void UpdateUsageFlags(TFontContainer& aFont) override;
  void DecomposeComponentsMarkedForDeletion(TFontContainer& aFont) override;
  void ProcessOutlinesForExport(TFontContainer& aFont, const TAbstractTTFExportOptions& aOptions,
                                IExportProgress& aProgress) override;
  // Decomposes hybrids (contours and members) one level.
  void PrepareOutlinesForSave(TFontContainer& aFont, bool) override;
  void CalcCalculatedProperties(TFontContainer& aFont, const TFontMaster& aMaster,
                                TCalculatedProperties& aProperties) override;
  void SaveGlyphTTF(const TGlyphContainer& aGlyph, const TFontMaster& aMaster, bool aIncludeHinting,
                    std::vector<uint8_t>& aRecord) override;
  TExportGlyphMetrics GlyphMetrics(const TGlyphContainer& aGlyph, const TFontMaster& aMaster) override;
  TDoubleRect GlyphInkBox(const TGlyphContainer& aGlyph, const TFontMaster& aMaster) override;

  int32_t PreparedComponents = 0;
  int32_t PreparedOutlines = 0;
  int32_t ProcessedOutlines = 0;
  // Copies made so far; a test may make one raise.
  int32_t Copies = 0;

 private:
  void BuildOutline(const TGlyphContainer& aGlyph, const TFontMaster& aMaster, TOutlineBase& aOutline) const;
};

// Installs the stand-in for a test's lifetime.
class TScopedTestExportOperations {
 public:
  TScopedTestExportOperations();
  ~TScopedTestExportOperations();
  TTestExportOperations& operator*() const { return *fOperations; }
  TTestExportOperations* operator->() const { return fOperations; }

 private:
  TTestExportOperations* fOperations;
  std::unique_ptr<IExportFontOperations> fPrevious;
};

}  // namespace glyphtide::testing
