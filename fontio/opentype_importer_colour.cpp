// Colour on import: CPAL palettes, COLR layers and SVG documents.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/tag.h"
#include "fontdata/warning_collector.h"
#include "fontio/import_table_classes.h"
#include "fontio/opentype_importer.h"
#include "foundation/text.h"
#include "foundation/xml_document.h"
#include "tables/colr_table.h"
#include "tables/cpal_table.h"
#include "tables/svg_table.h"

namespace glyphtide {

namespace {

// SVG bytes one import stores at most: a document for a long glyph range is
// copied into every glyph of it.
constexpr size_t kMaxImportedSVGBytes = 256u << 20;

void StoreDocument(TGlyphContainer& aGlyph, const void* aData, size_t aSize) {
  TMemoryStream& stream = aGlyph.ColorSVGDocument();
  stream.Clear();
  stream.WriteBuffer(aData, static_cast<int64_t>(aSize));
  stream.SetPosition(0);
}

constexpr uint16_t kNoLabel = 0xFFFF;

// What a version 1 table says beyond its colours: the palettes do not hold
// it, and an export writes version 0.
void WarnOfPaletteLabels(const TTableCPAL& aCpal) {
  const auto any = [](const auto& aValues, auto aNone) {
    return std::any_of(aValues.begin(), aValues.end(), [&](auto aValue) { return aValue != aNone; });
  };
  std::vector<TText> lost;
  if (any(aCpal.PaletteTypes, 0u)) lost.push_back(u"palette types");
  if (any(aCpal.PaletteLabels, kNoLabel)) lost.push_back(u"palette labels");
  if (any(aCpal.PaletteEntryLabels, kNoLabel)) lost.push_back(u"palette entry labels");
  if (lost.empty()) return;
  TText names = lost.front();
  for (size_t i = 1; i < lost.size(); ++i) names += (i + 1 == lost.size() ? u" and " : u", ") + lost[i];
  TWarningCollector::AddFmt(u"CPAL. Version 1: its %s are not kept; an export writes version 0.", {names});
}

}  // namespace

void TOpenTypeImporter::ImportColour() {
  ImportPalettes();
  ImportColorLayers();
  ImportSVGDocuments();
}

void TOpenTypeImporter::ImportPalettes() {
  if (const TTableCPAL* cpal = FontTableCPAL()) {
    WarnOfPaletteLabels(*cpal);
    for (const TCPALPalette& record : cpal->Palettes) {
      TFontPalette& palette = fFontContainer->Palettes().Add();
      for (int32_t i = 0; i < cpal->NumPaletteEntries; ++i)
        palette.Add(cpal->Colors[static_cast<size_t>(record.FirstColorIndex + i)].Color);
    }
  }
  fFontContainer->InitPalette();
}

// Records naming glyphs or entries the font lacks are skipped.
void TOpenTypeImporter::ImportColorLayers() {
  const TTableCOLR* colr = FontTableCOLR();
  if (colr == nullptr) return;
  // Paints are not modelled: the table goes back into the font as it was,
  // with the glyph order it needs (an unknown table that names glyphs).
  if (colr->PaintedBaseGlyphs > 0 && !colr->Version1Bytes.empty()) {
    auto kept = std::make_unique<TTableUnknown>(TTag("COLR"));
    kept->Stream().WriteBuffer(colr->Version1Bytes.data(), static_cast<int64_t>(colr->Version1Bytes.size()));
    fFontContainer->UnknownTables().RemoveTable("COLR");
    fFontContainer->UnknownTables().push_back(std::move(kept));
    TWarningCollector::AddFmt(u"COLR. Version 1: the paints of %d base glyphs are kept as they are, not edited; "
                              u"an export writes the table back whole while the glyph order stays, and its version "
                              u"0 layers in place of the program's.",
                              {static_cast<long long>(colr->PaintedBaseGlyphs)});
  }
  const auto layerCount = static_cast<int64_t>(colr->GlyphLayers.size());
  for (const TColrBaseGlyph& base : colr->BaseGlyphs) {
    if (!fFontContainer->ValidGlyphId(base.GlyphIndex)) continue;
    for (int64_t i = base.FirstLayerIndex; i < int64_t{base.FirstLayerIndex} + base.NumLayers && i < layerCount; ++i) {
      const TColrGlyphLayer& layer = colr->GlyphLayers[static_cast<size_t>(i)];
      if (fFontContainer->ValidGlyphId(layer.GlyphIndex) && fFontContainer->ValidPaletteId(layer.PaletteIndex))
        fFontContainer->AddColorLayer(base.GlyphIndex, layer.GlyphIndex, layer.PaletteIndex);
    }
  }
}

// Each glyph of a record's range gets the document, the id naming that
// glyph removed from its root.
void TOpenTypeImporter::ImportSVGDocuments() {
  const TTableSVG* svg = FontTableSVG();
  if (svg == nullptr) return;
  size_t stored = 0;
  for (const auto& record : svg->SVGDocuments) {
    const std::span<const uint8_t> bytes = record->Document();
    const IXMLDocument document = NewOmniXmlDocument();
    const bool parsed = document->load_buffer(bytes.data(), bytes.size(), pugi::parse_full) && document->document_element();
    for (int32_t index = record->StartGlyphID; index <= record->EndGlyphID; ++index) {
      if (!fFontContainer->ValidGlyphId(index)) continue;
      TGlyphContainer& glyph = *fFontContainer->Items(index);
      std::string text(bytes.begin(), bytes.end());
      if (parsed) {
        pugi::xml_node root = document->document_element();
        const pugi::xml_attribute id = root.attribute("id");
        if (id && std::string(id.value()) == "glyph" + std::to_string(index)) root.remove_attribute(id);
        std::ostringstream out;
        document->save(out, "", pugi::format_raw);
        text = std::move(out).str();
      }
      if (stored + text.size() > kMaxImportedSVGBytes) {
        TWarningCollector::AddFmt(u"SVG. The documents pass %d MiB; glyphs from %d on are imported without one.",
                                  {static_cast<long long>(kMaxImportedSVGBytes >> 20), static_cast<long long>(index)});
        return;
      }
      stored += text.size();
      StoreDocument(glyph, text.data(), text.size());
    }
  }
}

}  // namespace glyphtide
