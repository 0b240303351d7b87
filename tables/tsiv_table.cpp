/*
 * Turns the table's bytes into lines of text, with the decoder chosen by the leading bytes.
 */
#include "tables/tsiv_table.h"

#include "fontdata/ansi_code_page.h"
#include "tables/table_bytes.h"

namespace glyphtide {

void TTableTSIV::LoadFromStream(TStream& aStream) {
  const TTableBytes bytes(aStream);
  const TFontReader reader = bytes.Reader();
  const std::string_view text(reinterpret_cast<const char*>(reader.Data()), reader.Size());
  // Data shorter than a mark matches none, so an empty table goes to AnsiToText.
  const bool byteOrderMark =
      text.starts_with("\xEF\xBB\xBF") || text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
  if (byteOrderMark) {
    fData.LoadFromBytes(text);
  } else {
    fData.SetText(AnsiToText(text));
  }
}

}  // namespace glyphtide
