#include "fontio/export_font_operations.h"

#include <mutex>

#include "fontdata/font_exception.h"
#include "foundation/text.h"

namespace glyphtide {

namespace {

// Until the glyph layers, the deep copy and the container statistics
// exist, an export cannot reach the outlines.
class TMissingExportFontOperations : public IExportFontOperations {
 public:
  void CopyFont(const TFontContainer&, TFontContainer&) override { Missing(u"copying a font (AssignTL14)"); }
  void ForceNotdefOutline(TFontContainer&, TGlyphContainer&) override { Missing(u"the .notdef outline"); }
  void PrepareComponents(TFontContainer&, bool) override { Missing(u"the font-wide composite operations"); }
  void UpdateUsageFlags(TFontContainer&) override { Missing(u"the glyph usage flags"); }
  void DecomposeComponentsMarkedForDeletion(TFontContainer&) override {
    Missing(u"the font-wide composite operations");
  }
  void ProcessOutlinesForExport(TFontContainer&, const TAbstractTTFExportOptions&, IExportProgress&) override {
    Missing(u"the font-wide outline operations");
  }
  void PrepareOutlinesForSave(TFontContainer&, bool) override { Missing(u"the font-wide outline operations"); }
  void CalcCalculatedProperties(TFontContainer&, const TFontMaster&, TCalculatedProperties&) override {
    Missing(u"the container statistics");
  }
  void SaveGlyphTTF(const TGlyphContainer&, const TFontMaster&, bool, std::vector<uint8_t>&) override {
    Missing(u"the glyph layers");
  }
  TExportGlyphMetrics GlyphMetrics(const TGlyphContainer&, const TFontMaster&) override {
    Missing(u"the glyph layers");
  }
  TDoubleRect GlyphInkBox(const TGlyphContainer&, const TFontMaster&) override { Missing(u"the glyph layers"); }

 private:
  [[noreturn]] static void Missing(TTextView aWhat) {
    RaiseFontException(u"Exporting fonts needs " + TText(aWhat) + u", which is not supported yet");
  }
};

std::mutex gOperationsLock;
std::unique_ptr<IExportFontOperations> gOperations;

}  // namespace

IExportFontOperations& ExportFontOperations() {
  std::lock_guard lock(gOperationsLock);
  if (!gOperations) gOperations = std::make_unique<TMissingExportFontOperations>();
  return *gOperations;
}

std::unique_ptr<IExportFontOperations> SetExportFontOperations(std::unique_ptr<IExportFontOperations> aOperations) {
  std::lock_guard lock(gOperationsLock);
  std::unique_ptr<IExportFontOperations> previous = std::move(gOperations);
  gOperations = std::move(aOperations);
  return previous;
}

}  // namespace glyphtide
