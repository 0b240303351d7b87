/*
 * Presents a CFF font as a font table: loading parses the bytes, saving serialises the font, and
 * the glyph queries go to the first entry. SetUnitsPerEm has to come before LoadFromStream, which
 * passes the value on to the font.
 */
#include "tables/cff/cff_table.h"

#include "tables/table_bytes.h"

namespace glyphtide {

TTableCFF::TTableCFF(const TTag& aTag) : TFontTable(aTag), fCFFFont(std::make_unique<TCFFFont>()) {
  CheckTableTag(aTag, "CFF ", u"TTableCFF");
}

TTableCFF::~TTableCFF() = default;

void TTableCFF::LoadFromStream(TStream& aStream) {
  const TTableBytes bytes(aStream);
  // Reset before parsing, because a failed load returns early and must not leave a pointer to an
  // entry of the previous font.
  fFirstFont = nullptr;
  fLoadError.clear();
  fCFFFont->SetUnitsPerEm(fUnitsPerEm);
  try {
    fCFFFont->LoadFromStream(bytes.Reader());
  } catch (const FontException& e) {
    // Other exception types are not caught here and reach the caller.
    fCFFFont->Clear();
    fLoadError = e.Message();
    return;
  }
  if (fCFFFont->GetCount() > 0) fFirstFont = &fCFFFont->GetItem(0);
}

void TTableCFF::SaveToStream(TStream& aStream) const {
  TCFFBytes bytes;
  fCFFFont->SaveToStream(bytes);
  aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

int32_t TTableCFF::GlyphCount() const { return fFirstFont != nullptr ? fFirstFont->GlyphCount() : 0; }

TText TTableCFF::GlyphName(int32_t aIndex) const {
  return fFirstFont != nullptr ? fFirstFont->CharSet().GetGlyphName(aIndex) : TText();
}

void TTableCFF::GetGlyphOutlines(int32_t aIndex, const TTableCmap* aCmap, TOutlineBase& aOutline) const {
  if (fFirstFont != nullptr) fFirstFont->GetGlyphOutline(aIndex, aCmap, aOutline);
}

}  // namespace glyphtide
