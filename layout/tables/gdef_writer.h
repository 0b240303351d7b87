// The GDEF table of a font: the glyph classes in use, the ligature carets,
// the mark glyph sets that the GSUB and GPOS writers numbered and, when
// some value, anchor or caret varies across masters, the font's item
// variation store (version 1.3). It is written after GSUB and GPOS, from
// the feature set that owns the lookups they wrote.
#pragma once

#include <cstdint>

#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

class TItemVariationStore;
class TOTClassDef;
class TOpenTypeFeatureSet;

class TGDEFOpenTypeFeatureSetWriter : public TObjectEx {
 public:
  explicit TGDEFOpenTypeFeatureSetWriter(TOpenTypeFeatureSet* aFeatureSet);

  // Writes the table at aStream's position and leaves the stream at its end.
  void SaveToStream(TStream& aStream);

  // Every glyph's OpenType type in use as its class (types 1 to 4).
  static void BuildGlyphClassDef(const TOpenTypeFeatureSet& aFeatureSet, TOTClassDef& aClassDef);

 private:
  void WriteMarkGlyphSetsDef(TStream& aStream) const;
  // Empty when no glyph has a caret.
  void WriteLigCaretList(TMemoryStream& aStream) const;
  // The font's store; nullptr when it holds no data subtable.
  const TItemVariationStore* VariationStore() const;

  TOpenTypeFeatureSet* fFeatureSet;  // not owned
  int64_t fStartPos = 0;
};

}  // namespace glyphtide
