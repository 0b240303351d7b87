// The Coverage model: covered glyph ids in list order. Whoever fills it
// sorts it and keeps it free of duplicates; the writer writes what it holds.
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/font_reader.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "layout/tables/glyph_id_list.h"
#include "layout/tables/otlf_table_reader_error.h"

namespace glyphtide {

class TOpenTypeFeatureSet;

// Format-2 ranges of one table expand to at most this many ids.
inline constexpr int32_t kMaxExpandedGlyphIds = 65536;
inline constexpr int32_t kMaxCoverageGlyphs = 65535;

class TOpenTypeCoverageTable : public TGlyphIdList {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EOTLFTableReaderException)

  explicit TOpenTypeCoverageTable(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}
  virtual std::unique_ptr<TOpenTypeCoverageTable> CreateNew(TOpenTypeFeatureSet* aFeatureSet) const {
    return std::make_unique<TOpenTypeCoverageTable>(aFeatureSet);
  }

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }

  void AddUnique(TGlyphID aGlyphIndex) {
    if (!Contains(aGlyphIndex)) Add(aGlyphIndex);
  }
  void SortByGlyphIndex() { Sort(); }

  // Clears the list and reads a Coverage table at the reader's position.
  // Counts past the table's end raise; ranges past the id limit warn and stop.
  void LoadFromStream(TFontReader& aReader);
  // A counted glyph array without a format word, appended; with
  // aStartWithSecondGlyph the count includes a first glyph not stored.
  void LoadFromStreamFormat1(TFontReader& aReader, bool aStartWithSecondGlyph);
  // The smaller format; a tie goes to format 2. More than 65,535 glyphs raise.
  void SaveToStream(TStream& aStream) const;
  void SaveToStreamFormat1(TStream& aStream) const;

 private:
  TOpenTypeFeatureSet* fFeatureSet;  // not owned
};

}  // namespace glyphtide
