// Colour on export: layers checked against the palette, COLR converted to
// SVG by ColorFormat, CPAL from the palettes, the glyph loop's COLR and SVG
// records, and the colour tables the format leaves out.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/raw_table_lists.h"
#include "fontdata/font_exception.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "tables/colr_table.h"
#include "tables/cpal_table.h"
#include "tables/svg_glyph_ids.h"
#include "tables/svg_table.h"

namespace glyphtide {

namespace {

// The two format tests together cover every colour format except cfNone: cfBoth passes both, and
// cfSVGCPAL and cfSVG differ only in whether CPAL survives PruneColorTables.
bool WritesCOLR(TColorFormat aFormat) { return aFormat == cfBoth || aFormat == cfCOLR; }
bool WritesSVG(TColorFormat aFormat) { return aFormat == cfBoth || aFormat == cfSVGCPAL || aFormat == cfSVG; }

// Held in 64 bits like the parameters of the check, so the product of palettes and colours is
// formed without overflow before it is compared.
constexpr int64_t kMaxCPALCount = 0xFFFF;

// CPAL's 16-bit counts: the palette size and the colour records of all
// palettes, each palette taking palette 0's size.
void CheckPaletteSizes(int64_t aEntries, int64_t aPalettes) {
  // Tested apart from the product so that the message names the palette that is too long.
  if (aEntries > kMaxCPALCount)
    RaiseFontExceptionFmt(u"CPAL. Palette 0 has %d colours; a CPAL palette holds at most 65535 colours.", {aEntries});
  // 257 palettes of 255 colours make exactly 65535 records and pass; 300 palettes of 300 colours
  // make 90000 and raise.
  if (aEntries * aPalettes > kMaxCPALCount)
    RaiseFontExceptionFmt(u"CPAL. %d palettes of %d colours make %d colour records; a CPAL table holds at most 65535.",
                          {aPalettes, aEntries, aEntries * aPalettes});
}

}  // namespace

// A layer entry past palette 0, or past the palette the SVG conversion
// uses, stops the export before anything is written.
void TOpenTypeExporter::CheckColorLayerEntries() {
  TFontContainer& font = *fFontContainer;
  const int32_t entries = font.PaletteColorsCount();
  const bool converting = WritesSVG(fOptions.ColorFormat);
  const int32_t shown = font.Palettes().Count() > 0 ? font.Palettes().Items(font.ColorPaletteIndex()).Count() : 0;
  // With 8 colours in palette 0 and 5 in the palette shown, a conversion to SVG accepts entries 0
  // to 4 only, while a plain COLR export accepts 0 to 7.
  const int32_t limit = converting ? std::min(entries, shown) : entries;
  for (const TGlyphContainer* glyph : font) {
    const TColorGlyphs& layers = glyph->ColorGlyphs();
    for (int32_t i = 0; i < layers.Count(); ++i) {
      const int32_t entry = layers.GetItem(i).PaletteEntryIndex;
      // The foreground entry stands for the text colour and is no index into a palette, so it
      // passes whatever the limit, even when the limit is 0.
      if (entry == kForegroundPaletteEntry || (entry >= 0 && entry < limit)) continue;
      RaiseError(u"The colour layer %d of glyph %s uses palette entry %d, but the palette has %d colours.",
                 {i, glyph->Name(), entry, limit});
    }
  }
}

// The colour tables the font has that the colour format leaves out, named
// in a warning: none when the format writes (or converts) all of it.
void TOpenTypeExporter::WarnOfUnwrittenColour() {
  const TFontContainer& font = *fFontContainer;
  bool layers = false;
  bool documents = false;
  for (const TGlyphContainer* glyph : font) {
    layers = layers || glyph->ColorGlyphs().Count() > 0;
    documents = documents || !glyph->ColorSVGDocument().Bytes().empty();
  }
  // A COLR table kept whole among the unknown tables has no layers in the glyphs, so it has to be
  // looked for separately.
  const bool paints = fFontContainer->UnknownTables().TableByTag("COLR") != nullptr;
  // Palettes count as lost only when something in the font could use them; a font with palettes
  // but no colour glyphs gets no warning.
  const bool palettes = font.Palettes().Count() > 0 && (layers || paints || documents);
  const TColorFormat format = fOptions.ColorFormat;
  std::vector<TText> tables;
  TText why;
  if (format == cfNone) {
    if (layers || paints) tables.push_back(u"COLR");
    if (palettes) tables.push_back(u"CPAL");
    if (documents) tables.push_back(u"SVG");
    why = u"colour export is off";
  } else if (format == cfCOLR && documents) {
    tables.push_back(u"SVG");
    why = u"the colour format writes COLR only";
  } else if (!WritesCOLR(format) && paints) {
    // Only cfSVG and cfSVGCPAL reach this, as cfNone was taken by the first branch. Plain layers
    // are not named here because they are converted.
    tables.push_back(u"COLR");
    why = u"its version 1 paints are not converted to SVG";
  }
  if (tables.empty()) return;
  TText names = tables.front();
  // The tags are joined with slashes, so a font with everything and colour export off is reported
  // as COLR/CPAL/SVG.
  for (size_t i = 1; i < tables.size(); ++i) names += u"/" + tables[i];
  TWarningCollector::AddFmt(u"%s not written: %s.", {names, why});
}

// The order matters: the warning looks at the layers and documents as they came from the source,
// the palette check must pass before the conversion reads any entry, and the layers may be cleared
// only once the SVG documents have been made from them.
void TOpenTypeExporter::ConvertColorGlyphs() {
  TFontContainer& font = *fFontContainer;
  WarnOfUnwrittenColour();
  // The layers stay in the copy with cfNone; AddGlyphColor then writes neither kind of record and
  // PruneColorTables deletes the three colour tables.
  if (fOptions.ColorFormat == cfNone) return;
  CheckColorLayerEntries();
  if (WritesSVG(fOptions.ColorFormat)) {
    const bool strokes = fOptions.OpenContours == ocSingleStroke || fOptions.OpenContours == ocDoubleStroke;
    font.ConvertCOLRtoSVG(fOptions.ColorFormat == cfSVGCPAL, strokes);
  }
  // The layers have become SVG documents by now. Left in place they would still be seen as layers
  // by later steps; cfBoth and cfCOLR keep them for AddGlyphColor.
  if (!WritesCOLR(fOptions.ColorFormat)) font.ClearColorGlyphs();
}

// Every palette gets palette 0's length: shorter ones are padded with
// palette 0's colours, longer ones cut, each with a warning.
void TOpenTypeExporter::FillPaletteTable() {
  TFontContainer& font = *fFontContainer;
  auto& cpal = *fFontTables->TableAs<TTableCPAL>("CPAL");
  cpal.Clear();
  if (font.Palettes().Count() == 0) return;
  const TFontPalette& first = font.Palettes().Items(0);
  // Must come before the cast to 16 bits below, which would turn 65536 colours into 0.
  CheckPaletteSizes(first.Count(), font.Palettes().Count());
  cpal.NumPaletteEntries = static_cast<uint16_t>(first.Count());
  for (int32_t p = 0; p < font.Palettes().Count(); ++p) {
    const TFontPalette& palette = font.Palettes().Items(p);
    if (palette.Count() != first.Count()) {
      TWarningCollector::AddFmt(u"CPAL. Palette %d has %d colours instead of %d; it is %s.",
                                {p, palette.Count(), first.Count(),
                                 TText(palette.Count() < first.Count() ? u"padded with palette 0's" : u"cut")});
    }
    // The palette's start is the number of colour records written so far, so it is taken before
    // its own colours are added: with 4 entries per palette, palette 2 starts at record 8.
    cpal.Palettes.push_back({static_cast<int32_t>(cpal.Colors.size())});
    // With 4 entries, a palette of 2 colours gives its own two and then colours 2 and 3 of palette
    // 0; a palette of 6 loses its last two.
    for (int32_t i = 0; i < cpal.NumPaletteEntries; ++i)
      cpal.Colors.push_back({i < palette.Count() ? palette.GetColor(i) : first.GetColor(i)});
  }
}

// Adds one glyph's colour to the tables being built. Records are appended in the order of the
// calls, and aGlyphIndex is the glyph's index in the exported font.
void TOpenTypeExporter::AddGlyphColor(const TGlyphContainer& aGlyph, int32_t aGlyphIndex) {
  const TColorGlyphs& layers = aGlyph.ColorGlyphs();
  if (WritesCOLR(fOptions.ColorFormat) && layers.Count() > 0) {
    auto& colr = *fFontTables->TableAs<TTableCOLR>("COLR");
    // The first layer's position is the current length of the layer list, so this record must be
    // added before its layers. A first glyph with 3 layers gets start 0, the next colour glyph
    // start 3.
    colr.BaseGlyphs.push_back({aGlyphIndex, static_cast<int32_t>(colr.GlyphLayers.size()), layers.Count()});
    for (int32_t i = 0; i < layers.Count(); ++i)
      colr.GlyphLayers.push_back({layers.GetItem(i).Glyph->GlyphIndex(), layers.GetItem(i).PaletteEntryIndex});
  }
  const std::vector<uint8_t>& document = aGlyph.ColorSVGDocument().Bytes();
  if (!WritesSVG(fOptions.ColorFormat) || document.empty()) return;
  // The glyph ids inside the document name the source's glyphs.
  std::optional<std::vector<uint8_t>> renumbered;
  if (!fGlyphOrderKept) {
    // The index list is built once, at the first document that needs it, and reused for the
    // following ones, as building it walks all glyphs.
    if (fExportIndexes.empty()) fExportIndexes = ExportIndexesOfSourceGlyphs();
    renumbered = RenumberSVGGlyphIds(document, fExportIndexes);
  }
  // The tag is four characters long, so the trailing blank belongs to it.
  fFontTables->TableAs<TTableSVG>("SVG ")->AddDocument(static_cast<uint16_t>(aGlyphIndex),
                                                       renumbered ? *renumbered : document);
}

// Matches glyphs by address. If A, B and C were copied and B was dropped, the result is 0, -1, 1.
// The stored addresses may belong to freed glyphs, so they are only compared, never dereferenced.
std::vector<int32_t> TOpenTypeExporter::ExportIndexesOfSourceGlyphs() const {
  std::unordered_map<std::uintptr_t, int32_t> exported;
  for (int32_t i = 0; i < fFontContainer->Count(); ++i)
    exported.emplace(reinterpret_cast<std::uintptr_t>(fFontContainer->Glyph(i)), i);
  std::vector<int32_t> indexes;
  indexes.reserve(fCopiedGlyphs.size());
  for (const std::uintptr_t glyph : fCopiedGlyphs) {
    const auto found = exported.find(glyph);
    indexes.push_back(found == exported.end() ? -1 : found->second);
  }
  return indexes;
}

void TOpenTypeExporter::PruneColorTables() {
  // A table that was never created counts as empty too.
  const auto empty = [&](const char* aTag) {
    const TFontTable* table = fFontTables->TableByName(aTag);
    return table == nullptr || table->IsEmpty();
  };
  std::vector<const char*> removed;
  // Without COLR and SVG content nothing would refer to the palettes, so CPAL goes with them.
  if ((empty("COLR") && empty("SVG ")) || fOptions.ColorFormat == cfNone) removed = {"COLR", "CPAL", "SVG "};
  else if (fOptions.ColorFormat == cfCOLR) removed = {"SVG "};
  else if (fOptions.ColorFormat == cfSVGCPAL) removed = {"COLR"};
  else if (fOptions.ColorFormat == cfSVG) removed = {"COLR", "CPAL"};
  // A COLR table kept whole (version 1 paints) takes the place of ours and
  // needs the palettes.
  if (fFontContainer->UnknownTables().TableByTag("COLR") != nullptr && WritesCOLR(fOptions.ColorFormat)) {
    // When our own COLR and SVG are both empty, the first branch has listed CPAL for removal; the
    // kept table still refers to it, so it is taken off the list.
    std::erase_if(removed, [](const char* aTag) { return std::string_view(aTag) == "CPAL"; });
    // With cfCOLR the list holds only SVG here, so COLR is added; after the first branch it is
    // there already and must not be listed twice.
    if (std::find_if(removed.begin(), removed.end(), [](const char* aTag) { return std::string_view(aTag) == "COLR"; }) ==
        removed.end())
      removed.push_back("COLR");
  }
  for (const char* tag : removed) fFontTables->DeleteTableByName(tag);
}

}  // namespace glyphtide
