// The 'SVG ' table: SVG documents, each for a range of glyph ids, stored
// gzip-compressed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"

namespace glyphtide {

// A stored document inflating past this many bytes is skipped, and so are
// the documents past this many bytes of all a table's documents.
inline constexpr size_t kMaxSVGDocumentSize = 16u << 20;
inline constexpr size_t kMaxSVGTableSize = 256u << 20;

class TSVGDocument : public TObjectEx {
 public:
  using TBytes = std::shared_ptr<const std::vector<uint8_t>>;

  TSVGDocument(uint16_t aStartGlyphID, uint16_t aEndGlyphID, TBytes aDocument);

  uint16_t StartGlyphID;
  uint16_t EndGlyphID;
  // The document uncompressed; records read from one stored document share it.
  std::span<const uint8_t> Document() const { return *fDocument; }
  const TBytes& SharedDocument() const { return fDocument; }

 private:
  TBytes fDocument;
};

class TTableSVG : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableSVG(const TTag& aTag = "SVG ");

  // Records and documents past the table raise; a document that does not
  // inflate, or inflates past kMaxSVGDocumentSize, is skipped with a warning.
  void LoadFromStream(TStream& aStream) override;
  // Every document gzip-compressed at the highest level.
  void SaveToStream(TStream& aStream) const override;
  bool IsEmpty() const override { return SVGDocuments.empty(); }
  void Clear() { SVGDocuments.clear(); }

  // Appends a document for one glyph whose root element's id becomes
  // "glyph" and the glyph index; a document that is not XML, or that has an
  // element of that id already, is kept as given. A document equal to the
  // last record's, which ends at the glyph before, extends that record: a
  // document serving a range is written once.
  void AddDocument(uint16_t aGlyphIndex, std::span<const uint8_t> aColorSVGDocument);

  std::vector<std::unique_ptr<TSVGDocument>> SVGDocuments;
};

}  // namespace glyphtide
