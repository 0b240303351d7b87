// The colour readers, one picked by the first byte: COLR, CPAL, 'SVG ' and
// the palettes stream record (current form, or the older one when the
// second byte is odd). What is read is written back; the SVG documents
// with their glyph ids renumbered as an export that drops the glyph of the
// second byte does. Seeds are tables of our writers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "container/font_palette.h"
#include "fuzz/fuzz_support.h"
#include "tables/colr_table.h"
#include "tables/cpal_table.h"
#include "tables/svg_glyph_ids.h"
#include "tables/svg_table.h"

namespace glyphtide::fuzz {
namespace {

using TReader = std::function<void(std::span<const uint8_t> aBytes, uint8_t aParameter)>;

// Loads a fresh table and saves what the loader accepted into a stream that is dropped, so the
// writer runs on every table that loads. The second parameter stays unnamed and unused; it is
// there so that each instance fits TReader.
template <class T>
void ReadTable(std::span<const uint8_t> aBytes, uint8_t) {
  TMemoryStream stream = StreamOf(aBytes.data(), aBytes.size());
  T table;
  table.LoadFromStream(stream);
  TMemoryStream saved;
  table.SaveToStream(saved);
}

// Builds a second table from the first one's documents instead of editing them in place, then
// writes only the second.
void ReadSVG(std::span<const uint8_t> aBytes, uint8_t aDroppedGlyph) {
  TMemoryStream stream = StreamOf(aBytes.data(), aBytes.size());
  TTableSVG table;
  table.LoadFromStream(stream);
  std::vector<int32_t> newIndexes;
  // Maps old glyph ids to new ones with -1 for the dropped glyph: with 5 dropped, 4 stays 4, 5
  // gives -1 and 6 gives 5. The 256 entries cover every value of the byte, so the dropped glyph is
  // always in the map.
  for (int32_t i = 0; i < 0x100; ++i) newIndexes.push_back(i < aDroppedGlyph ? i : i == aDroppedGlyph ? -1 : i - 1);
  TTableSVG renumbered;
  for (const auto& document : table.SVGDocuments) {
    const std::span<const uint8_t> bytes = document->Document();
    const std::optional<std::vector<uint8_t>> changed = RenumberSVGGlyphIds(bytes, newIndexes);
    // An empty optional means the document goes over with its old bytes. Either span points into
    // memory that lives until the end of this pass, the read table or the local result.
    // StartGlyphID is passed on as read, so only ids inside the text are renumbered.
    renumbered.AddDocument(document->StartGlyphID, changed ? std::span<const uint8_t>(*changed) : bytes);
  }
  TMemoryStream saved;
  renumbered.SaveToStream(saved);
}

void ReadPalettes(std::span<const uint8_t> aBytes, uint8_t aParameter) {
  TMemoryStream stream = StreamOf(aBytes.data(), aBytes.size());
  TPalettesList palettes;
  palettes.LoadFromStream(stream, aParameter % 2 == 1 ? kPaletteStreamVersion - 1 : kPaletteStreamVersion);
  TMemoryStream saved;
  palettes.SaveToStream(saved);
}

// Selector order: COLR, CPAL, SVG, palettes.
const std::vector<TReader>& Readers() {
  // The position in this list is the selector that the seeds use; a new reader goes at the end, or
  // the existing seeds reach the wrong one.
  static const std::vector<TReader> readers = {ReadTable<TTableCOLR>, ReadTable<TTableCPAL>, ReadSVG,
                                               ReadPalettes};
  return readers;
}

void AddSeed(TSeedWriter& aSeeds, uint8_t aSelector, const std::vector<uint8_t>& aBytes) {
  // The leading zero takes the place of the input's second byte. With it the palettes are read in
  // the current version, and the SVG map drops glyph 0 and moves the others down by one.
  std::vector<uint8_t> seed{0};
  seed.insert(seed.end(), aBytes.begin(), aBytes.end());
  aSeeds.Add(aSelector, seed);
}

std::vector<uint8_t> Saved(const TFontTable& aTable) {
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  return stream.Bytes();
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TTableCOLR colr;
  colr.BaseGlyphs = {{3, 0, 2}};
  // The layers belong to base glyph 3, which takes two from index 0. In COLR, palette index 0xFFFF
  // stands for the text colour and not for a palette entry.
  colr.GlyphLayers = {{4, 0}, {5, 0xFFFF}};
  AddSeed(aSeeds, 0, Saved(colr));
  TTableCPAL cpal;
  cpal.NumPaletteEntries = 2;
  // Two palettes of two entries start at colours 0 and 2, which uses up the four colours below.
  cpal.Palettes = {{0}, {2}};
  cpal.Colors = {{0xFFFF0000}, {0x800000FF}, {0xFF00FF00}, {0xFFFFFFFF}};
  AddSeed(aSeeds, 1, Saved(cpal));
  TTableSVG svg;
  const std::string document = R"(<svg xmlns="http://www.w3.org/2000/svg"><path d="M0 0h5v5z"/></svg>)";
  svg.AddDocument(3, std::vector<uint8_t>(document.begin(), document.end()));
  // A document cut off inside its first tag, beside two whole ones.
  svg.AddDocument(4, std::vector<uint8_t>{'<', 's'});
  // Names glyph ids in a style selector, an id and a reference, the places where renumbering has
  // to find them.
  const std::string range = R"(<svg><style>#glyph6 {}</style><g id="glyph5"/><use href="#glyph6"/></svg>)";
  svg.AddDocument(5, std::vector<uint8_t>(range.begin(), range.end()));
  AddSeed(aSeeds, 2, Saved(svg));
  TPalettesList palettes;
  AddDefaultColors(palettes.Add());
  TMemoryStream stream;
  palettes.SaveToStream(stream);
  AddSeed(aSeeds, 3, stream.Bytes());
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  // The selector and the parameter must both be there; the table data after them may be empty.
  if (aSize < 2) return 0;
  const auto& readers = fuzz::Readers();
  // The remainder lets every byte pick a reader: with four readers, 6 picks the SVG one.
  const fuzz::TReader& read = readers[aData[0] % readers.size()];
  fuzz::Refusable([&] { read(std::span(aData + 2, aSize - 2), aData[1]); });
  return 0;
}
