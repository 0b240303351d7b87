/*
 * Swaps in the exporter tests' export operations for the lifetime of a scope object, with
 * calculated properties taken from the font container instead, and puts the previous operations
 * back when the scope ends.
 */
#include "generate_font_export.h"

#include "container/font_container.h"
#include "fontio/tests/export_test_font.h"

namespace glyphtide {

namespace {

class TGeneratedFontExportOperations : public testing::TTestExportOperations {
 public:
  void CalcCalculatedProperties(TFontContainer& aFont, const TFontMaster& aMaster,
                                TCalculatedProperties& aProperties) override {
    aProperties = aFont.CalcCalculatedProperties(aMaster);
  }
};

}  // namespace

TScopedGeneratedFontExport::TScopedGeneratedFontExport()
    : fPrevious(SetExportFontOperations(std::make_unique<TGeneratedFontExportOperations>())) {}

// Scopes must end in reverse order, since each restores what it found.
TScopedGeneratedFontExport::~TScopedGeneratedFontExport() { SetExportFontOperations(std::move(fPrevious)); }

}  // namespace glyphtide
