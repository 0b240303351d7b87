/*
 * Imports a font and exports it again with a time for each half, and provides the choice of colour
 * format and the median for callers that time several rounds. The imported container passes from
 * one half to the other and is freed within the export's time.
 */
#include "tools/font_roundtrip_steps.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/raw_table_lists.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "foundation/garbage_collector.h"

namespace glyphtide {

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point aStart) {
  return std::chrono::duration<double, std::milli>(TClock::now() - aStart).count();
}

}  // namespace

TRoundTripTimes RoundTrip(const std::filesystem::path& aInput, TStream& aOutput, bool aAsCFF) {
  TRoundTripTimes times;
  auto start = TClock::now();
  auto font = std::make_unique<TFontContainer>();
  {
    TOpenTypeImporter importer(*font);
    importer.ImportFromFile(aInput);
  }
  times.ImportMs = MsSince(start);
  times.Glyphs = font->Count();
  start = TClock::now();
  {
    TCustomTTFExportOptions options;  // as a user's export: the defaults
    options.ExportAsCFF = aAsCFF;
    TOpenTypeExporter exporter(*font, options, nullptr);
    exporter.ExportToStream(aOutput);
  }
  // The exporter refers to the container, so its block has to close before the font goes.
  font.reset();
  TGarbageCollector::Instance().FreeAll();
  times.ExportMs = MsSince(start);
  return times;
}

TColorFormat ColourFormatKeeping(TFontContainer& aFont) {
  // A COLR table kept raw counts as layers even when no glyph has colour layers of its own.
  bool layers = aFont.UnknownTables().TableByTag("COLR") != nullptr;
  bool documents = false;
  for (const TGlyphContainer* glyph : aFont) {
    layers = layers || glyph->ColorGlyphs().Count() > 0;
    documents = documents || !glyph->ColorSVGDocument().Bytes().empty();
  }
  if (layers && documents) return cfBoth;
  if (layers) return cfCOLR;
  if (documents) return aFont.Palettes().Count() > 0 ? cfSVGCPAL : cfSVG;
  return cfNone;
}

// Takes a copy because nth_element reorders it. For 4, 1, 3, 2 the middle index is 2 and upper is
// 3; the largest value before it is 2, which gives 2.5.
double MedianMs(std::vector<double> aTimes) {
  if (aTimes.empty()) return 0;
  const size_t middle = aTimes.size() / 2;
  std::nth_element(aTimes.begin(), aTimes.begin() + middle, aTimes.end());
  const double upper = aTimes[middle];
  if (aTimes.size() % 2) return upper;
  return (*std::max_element(aTimes.begin(), aTimes.begin() + middle) + upper) / 2;
}

}  // namespace glyphtide
