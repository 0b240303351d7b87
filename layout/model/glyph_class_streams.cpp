// The project and undo records of a glyph class.
#include "container/font_container.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/glyph_class.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

// Reads the base record, the source byte, the glyph count and one 4-byte glyph index per glyph, in
// the order SaveToProjectStreamTL14 writes them. Glyphs are appended to whatever fGlyphs holds,
// and the font must already contain them because each index is resolved at once.
void TGlyphClass::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetObject::LoadFromProjectStreamTL13(aStream);
  SetSource(static_cast<TGlyphClassSource>(project_stream::ReadUInt8(aStream)));
  const int32_t count = project_stream::ReadCount(aStream, 4, u"glyph class glyph");
  TFontContainer& font = Font();
  fGlyphs.Reserve(count);
  for (int32_t i = 0; i < count; ++i) fGlyphs.AddRef(font.Items(project_stream::ReadInt32(aStream)));
  // The glyphs went straight into fGlyphs, so an earlier result about their uniqueness no longer
  // holds.
  fUniqueState = cusUnknown;
}

void TGlyphClass::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetObject::SaveToProjectStreamTL14(aStream);
  stream_bytes::WriteLittleEndian<1>(aStream, static_cast<uint8_t>(fSource));
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(fGlyphs.Count()));
  for (const TGlyphContainer* glyph : fGlyphs)
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(glyph->GlyphIndex()));
}

// Records just the glyphs waiting for deletion, each with its position and its font index, while
// they are still in the class. For glyphs 10, 11, 12 with 11 pending, the record is a count of 1
// followed by position 1 and index 11.
void TGlyphClass::SaveToUndoStream(TStream& aStream) const {
  const int64_t countPosition = aStream.Position();
  stream_bytes::WriteLittleEndian<4>(aStream, 0);
  uint32_t count = 0;
  for (int32_t i = 0; i < fGlyphs.Count(); ++i) {
    const TGlyphContainer* glyph = fGlyphs.Items(i);
    if (!glyph->States().Contains(gsDeletePending)) continue;
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(i));
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(glyph->GlyphIndex()));
    ++count;
  }
  const int64_t endPosition = aStream.Position();
  aStream.SetPosition(countPosition);
  stream_bytes::WriteLittleEndian<4>(aStream, count);
  aStream.SetPosition(endPosition);
}

void TGlyphClass::LoadFromUndoStream(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, 8, u"glyph class undo entry");
  // With no entries the glyphs stay as they are, so fUniqueState keeps its value.
  if (count == 0) return;
  TFontContainer& font = Font();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t position = project_stream::ReadInt32(aStream);
    const int32_t glyphIndex = project_stream::ReadInt32(aStream);
    // A position equal to the count appends. Ascending positions matter: every glyph goes in after
    // those before it are back, which makes its saved position right again.
    if (position < 0 || position > fGlyphs.Count()) RaiseError(u"Undo/Redo data corrupted: Invalid glyphlist index");
    if (!font.ValidGlyphId(glyphIndex)) RaiseError(u"Undo/Redo data corrupted: Invalid glyph index");
    fGlyphs.InsertRef(position, font.Items(glyphIndex));
  }
  fUniqueState = cusUnknown;
}

}  // namespace glyphtide
