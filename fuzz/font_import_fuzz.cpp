// The font importer over a whole sfnt font: directory, tables, character
// map, outlines, metrics and names into a font container. A font whose
// legacy 'kern' table the import keeps beside a GPOS that kerns is then
// exported, which writes the table back. Seeds: the accent font the program
// carries, and (make_seeds.py "hostile_fonts") a font of 1.1 M characters
// and one whose composites fan out to 2^30 members, and ("kern_fonts") a
// 'kern' table beside GPOS kerning and one alone. The import runs with the
// smaller limits of BoundedImportLimits.
#include "container/font_container.h"
#include "fontio/export_options.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fuzz/fuzz_support.h"
#include "layout/lookups/kerning_converter.h"

namespace glyphtide::fuzz {

GLYPHTIDE_FUZZ_USES_FONT_DATA;

void WriteFuzzSeeds(TSeedWriter& aSeeds) { aSeeds.Add(AccentFontBytes()); }

namespace {

void ExportKeptKernTable(TFontContainer& aFont) {
  if (TKerningConverter::KeptKernTable(aFont.FeatureSet()) == nullptr) return;
  TCustomTTFExportOptions options;
  options.IncludeHinting = tsvNever;
  TMemoryStream target;
  TOpenTypeExporter(aFont, options, nullptr).ExportToStream(target);
}

}  // namespace

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData, aSize);
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.SetLimits(fuzz::BoundedImportLimits());
    importer.ImportFromStream(stream, TImportContext::Normal);
    fuzz::ExportKeptKernTable(font);
  });
  return 0;
}
