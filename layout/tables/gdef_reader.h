// Reads a binary GDEF table into a font's feature set and its glyphs: each
// glyph's OpenType class, the ligature carets as anchors of the class
// "caret", the mark attachment classes and the mark glyph sets. It runs
// before the GSUB and GPOS readers, whose lookup flags name these classes.
#pragma once

#include <cstdint>
#include <functional>

#include "fontdata/font_reader.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "layout/tables/otlf_table_reader_error.h"

namespace glyphtide {

class TOpenTypeFeatureSet;

class TGDEFOpenTypeFeatureSetReader : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EOTLFTableReaderException)

  // No mark attachment class above this value: the lookup flag holds 8 bits.
  static constexpr int32_t kMaxMarkAttachClass = 255;

  explicit TGDEFOpenTypeFeatureSetReader(TOpenTypeFeatureSet* aFeatureSet);

  // Reads the table from the stream's position to its end. An unknown
  // major version reads nothing.
  void LoadFromStream(TStream& aStream);
  void LoadFromReader(const TFontReader& aTable);

  // The same hook as the GSUB and GPOS readers'.
  TOnOTLFTableReaderWarning OnWarning;

 private:
  void DoWarning(TTextView aMsg);
  void ReadGlyphClassDef(const TFontReader& aTable);
  void ReadLigCaretList(const TFontReader& aTable);
  void ReadItemVarStore(const TFontReader& aTable, uint32_t aOffset);
  void ReadLigGlyph(const TFontReader& aLigGlyph, int32_t aGlyph);
  void ReadCaretVariations(const TFontReader& aCaretValue, uint16_t aDevice, int32_t aGlyph, int32_t aComponent,
                           int16_t aCoordinate);
  void ReadMarkAttachClassDef(const TFontReader& aTable);
  void ReadMarkGlyphSets(const TFontReader& aTable);

  TOpenTypeFeatureSet* fFeatureSet;  // not owned
};

}  // namespace glyphtide
