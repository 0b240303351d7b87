// What the exporter asks of the font container and the glyph layers beyond
// the container's own interface: the deep copy, the font-wide outline and
// composite operations, the statistics and each glyph's record and metrics
// at a master. One process-wide object answers them (tests plug in their
// own). The built-in one works through the glyph layers; the deep copy and
// the container statistics, which do not exist yet, raise FontException
// naming what is missing, as do the component and contour options that
// need operations not built yet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_records.h"

namespace glyphtide {

class TAbstractTTFExportOptions;
class TFontContainer;
class TFontMaster;
class TGlyphContainer;
class IExportProgress;

// A glyph's metrics at one master, as the metric tables take them.
struct TExportGlyphMetrics {
  int32_t LeftSideBearing = 0;
  int32_t AdvanceWidth = 0;
  int32_t TopSideBearing = 0;
  int32_t AdvanceHeight = 0;
};

class IExportFontOperations {
 public:
  virtual ~IExportFontOperations() = default;

  // --- the working copy
  // aCopy becomes a deep copy of aSource (AssignTL14).
  virtual void CopyFont(const TFontContainer& aSource, TFontContainer& aCopy) = 0;

  // --- preparing the copy
  // Flattens nested composites and, for TrueType, replaces member
  // constructs TrueType cannot express.
  virtual void PrepareComponents(TFontContainer& aFont, bool aAsCFF) = 0;
  // Sets the glyphs' layout, member, colour and sequence usage flags.
  virtual void UpdateUsageFlags(TFontContainer& aFont) = 0;
  // In every glyph not marked for deletion, decomposes the members whose
  // glyphs are marked.
  virtual void DecomposeComponentsMarkedForDeletion(TFontContainer& aFont) = 0;
  // Open contours, ComponentAction and, per glyph with CheckAbort and
  // progress, overlap removal; then the additional metrics when AutoCalcs
  // asks for them.
  virtual void ProcessOutlinesForExport(TFontContainer& aFont, const TAbstractTTFExportOptions& aOptions,
                                        IExportProgress& aProgress) = 0;
  // Hybrids decomposed, curves made quadratic (TrueType) or cubic (CFF),
  // elements beyond the coordinate limits dealt with.
  virtual void PrepareOutlinesForSave(TFontContainer& aFont, bool aAsCFF) = 0;

  // --- statistics and glyph data at a master
  virtual void CalcCalculatedProperties(TFontContainer& aFont, const TFontMaster& aMaster,
                                        TCalculatedProperties& aProperties) = 0;
  // The glyph's TrueType record (SaveToStreamTTF); instructions only when asked.
  virtual void SaveGlyphTTF(const TGlyphContainer& aGlyph, const TFontMaster& aMaster, bool aIncludeHinting,
                            std::vector<uint8_t>& aRecord) = 0;
  virtual TExportGlyphMetrics GlyphMetrics(const TGlyphContainer& aGlyph, const TFontMaster& aMaster) = 0;
};

// The operations through the glyph layers.
class TLayerExportFontOperations : public IExportFontOperations {
 public:
  void CopyFont(const TFontContainer& aSource, TFontContainer& aCopy) override;
  void PrepareComponents(TFontContainer& aFont, bool aAsCFF) override;
  // The composite-member flags (the layout, colour and sequence flags have
  // no source yet: such fonts are refused before).
  void UpdateUsageFlags(TFontContainer& aFont) override;
  void DecomposeComponentsMarkedForDeletion(TFontContainer& aFont) override;
  void ProcessOutlinesForExport(TFontContainer& aFont, const TAbstractTTFExportOptions& aOptions,
                                IExportProgress& aProgress) override;
  void PrepareOutlinesForSave(TFontContainer& aFont, bool aAsCFF) override;
  void CalcCalculatedProperties(TFontContainer& aFont, const TFontMaster& aMaster,
                                TCalculatedProperties& aProperties) override;
  void SaveGlyphTTF(const TGlyphContainer& aGlyph, const TFontMaster& aMaster, bool aIncludeHinting,
                    std::vector<uint8_t>& aRecord) override;
  TExportGlyphMetrics GlyphMetrics(const TGlyphContainer& aGlyph, const TFontMaster& aMaster) override;
};

// The process-wide operations; never null.
IExportFontOperations& ExportFontOperations();
// Installs aOperations (null restores the built-in one);
// answers the one installed before.
std::unique_ptr<IExportFontOperations> SetExportFontOperations(std::unique_ptr<IExportFontOperations> aOperations);

}  // namespace glyphtide
