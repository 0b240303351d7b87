// The 'TSIV' table (a hinting tool's source text): read as lines of text,
// written back with no bytes.
#pragma once

#include "fontdata/font_table.h"
#include "foundation/string_list.h"

namespace glyphtide {

class TTableTSIV : public TFontTable {
 public:
  explicit TTableTSIV(const TTag& aTag = "TSIV") : TFontTable(aTag) {}

  // A byte-order mark selects UTF-8 or UTF-16; otherwise Windows-1252.
  void LoadFromStream(TStream& aStream) override;
  // Writes nothing: the table is stored with length 0.
  void SaveToStream(TStream&) const override {}

  TStringList fData;
};

}  // namespace glyphtide
