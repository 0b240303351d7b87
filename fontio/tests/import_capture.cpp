/*
 * Runs an import over a byte vector and turns a thrown Exception into text, so a caller can look
 * at the font, the warnings and the error side by side.
 */
#include "fontio/tests/import_capture.h"

#include "fontdata/warning_collector.h"
#include "fontio/opentype_importer.h"
#include "foundation/streams.h"
#include "variations/font_masters.h"

namespace glyphtide::testing {

bool TImported::Warned(TTextView aText) const {
  for (const TText& w : fWarnings)
    if (w.find(aText) != TText::npos) return true;
  return false;
}

TFontMaster* TImported::MasterAt(std::initializer_list<double> aTuple) const {
  TVarTuple tuple(aTuple);
  TFontMaster* master = nullptr;
  return fFont->FontMasters().FindByTuple(tuple, master) ? master : nullptr;
}

TImported ImportCapturing(const std::vector<uint8_t>& aFont) {
  TImported result;
  TOpenTypeImporter importer(*result.fFont);
  TMemoryStream stream(aFont);
  TWarningCapture warnings;
  try {
    importer.ImportFromStream(stream, TImportContext::Normal);
  } catch (const Exception& e) {
    result.fError = e.Message();
  }
  // Read after the catch, so warnings given before an error ended the import are kept too.
  result.fWarnings = warnings.Warnings();
  return result;
}

}  // namespace glyphtide::testing
