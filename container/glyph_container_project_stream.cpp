/*
 * Writes and reads a glyph as one record of the project stream: a header with the record's size
 * and two offsets, then the properties, the layers, and the colour data with the SVG document.
 * Saving reserves the header, writes the blocks and goes back to fill in the numbers. Loading
 * checks the header, copies the record and jumps to the layers and colour data by offset. Every
 * field is read in the order it was written, so both directions have to change together. The
 * version passed to the reader selects which fields and which colour form it expects.
 */
#include <algorithm>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/project_stream_header.h"
#include "fontdata/font_stream_helper.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

// Size and two offsets of 4 bytes each, then the 8-byte change date: 12 + 8.
constexpr int32_t kGlyphRecordHeaderBytes = 20;
// The export options a record may carry: the bits of TGlyphExportOption.
constexpr uint16_t kExportOptionBits = 0x1FF;
// A colour layer of the project form: glyph index and palette entry.
constexpr int64_t kColorLayerBytes = 8;

[[noreturn]] void RaiseRecordError(TTextView aWhat, int64_t aValue) {
  throw EReadError(SafeFormat(u"Glyph record with %s %d", {TText(aWhat), static_cast<long long>(aValue)}));
}

// An offset of the record header: inside the record, after the header.
int64_t CheckedRecordOffset(int32_t aOffset, int32_t aRecordSize, TTextView aWhat) {
  // An offset equal to the record's size passes; the block there is then empty, and reading from
  // it is left to the block's own reader.
  if (aOffset < kGlyphRecordHeaderBytes || aOffset > aRecordSize) RaiseRecordError(aWhat, aOffset);
  return aOffset;
}

}  // namespace

// The six strings carry no count or tags, so their order here is the format;
// LoadExpressionsFromStream lists the same fields in the same order.
void TGlyphContainer::SaveExpressionsToStream(TStream& aStream) const {
  for (const TText* expression :
       {&fExpressionLSB, &fExpressionRSB, &fExpressionAW, &fExpressionTSB, &fExpressionBSB, &fExpressionAH})
    WriteString(aStream, *expression);
}

void TGlyphContainer::LoadExpressionsFromStream(TStream& aStream) {
  for (TText* expression :
       {&fExpressionLSB, &fExpressionRSB, &fExpressionAW, &fExpressionTSB, &fExpressionBSB, &fExpressionAH})
    *expression = ReadString(aStream);
}

void TGlyphContainer::SaveColorDataToStream(TStream& aStream) const {
  // The count, then 8 bytes per layer. The layer glyph is stored by its index in the font, so the
  // pairs mean something only beside the same glyph order.
  WriteInteger(aStream, fColorGlyphs.Count());
  for (int32_t i = 0; i < fColorGlyphs.Count(); ++i) {
    const TColorGlyph& layer = fColorGlyphs.GetItem(i);
    WriteInteger(aStream, fFontContainer->IndexOf(layer.Glyph));
    WriteInteger(aStream, layer.PaletteEntryIndex);
  }
}

// The pairs wait for every glyph of the font (TFontContainer::BindPendingColorLayers).
void TGlyphContainer::LoadColorDataFromStream(TStream& aStream) {
  fColorGlyphs.Clear();
  const int32_t count = ReadCheckedCount(aStream, kColorLayerBytes);
  // The pairs are collected in a local list and handed over after the last one, so a read error
  // doesn't leave a half-filled pending list.
  std::vector<std::pair<int32_t, int32_t>> pairs(static_cast<size_t>(count));
  for (auto& [glyph, entry] : pairs) {
    glyph = ReadInteger(aStream);
    entry = ReadInteger(aStream);
  }
  fPendingColorLayers = std::move(pairs);
}

// The exchange form: layer glyphs by name; an invalid entry becomes 0.
void TGlyphContainer::LoadColorDataFromStreamCB(TStream& aStream) {
  fColorGlyphs.Clear();
  RequireStreamBytes(aStream, 2);
  const uint16_t count = ReadUInt16BE(aStream);
  for (uint16_t i = 0; i < count; ++i) {
    const TText name = ReadSizedUnicodeBEStrict(aStream);
    RequireStreamBytes(aStream, 4);
    const auto entry = static_cast<int32_t>(ReadUInt32BE(aStream));
    TGlyphContainer* glyph = nullptr;
    // Both fields of the layer are read before this test, so skipping an unknown glyph leaves the
    // stream at the next layer.
    if (!fFontContainer->GlyphByName(name, glyph)) continue;
    const int32_t valid = fFontContainer->ValidPaletteId(entry) ? entry : 0;
    if (fFontContainer->ValidPaletteId(valid)) fColorGlyphs.Add(*glyph, valid);  // entry 0 needs a palette
  }
}

void TGlyphContainer::ColorSVGDocumentToStreamEx(TStream& aStream) const {
  // The length is written for an empty document too, as the reader expects these 4 bytes in every
  // record.
  WriteUInt32BE(aStream, static_cast<uint32_t>(fColorSVGDocument.Bytes().size()));
  if (!fColorSVGDocument.Bytes().empty())
    aStream.WriteBuffer(fColorSVGDocument.Bytes().data(), static_cast<int64_t>(fColorSVGDocument.Bytes().size()));
}

void TGlyphContainer::ColorSVGDocumentFromStream(TStream& aStream, int32_t aSize) {
  // Tested before the old document is cleared, so a stream that is too short leaves it in place. A
  // size of 0 or less just empties the document.
  if (aSize > 0) RequireStreamBytes(aStream, aSize);
  fColorSVGDocument.Clear();
  if (aSize > 0) fColorSVGDocument.CopyFrom(aStream, aSize);
  // Copying moved the position to the document's end; the next reader starts at its first byte.
  fColorSVGDocument.SetPosition(0);
  DoStateChange({gsPropertyChanged}, {});
}

void TGlyphContainer::ColorSVGDocumentFromStreamEx(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  ColorSVGDocumentFromStream(aStream, static_cast<int32_t>(ReadUInt32BE(aStream)));
}

void TGlyphContainer::SaveGlyphToStreamTL14(TStream& aStream) const {
  const int64_t start = aStream.Position();
  // Room for the size and the two offsets, known only once the blocks are written.
  for (int i = 0; i < 3; ++i) WriteInteger(aStream, 0);
  // A glyph never changed (a date before 1904) is stored as the epoch.
  WriteInt64(aStream, std::max<int64_t>(DateTimeToLongDateTime(fLastChange), 0));
  WriteSizedUnicodeBEChecked(aStream, fName);
  WriteSizedUnicodeBEChecked(aStream, fGlyphNote);
  fTagObject.SaveToStream(aStream);
  WriteWord(aStream, static_cast<uint16_t>(fOTType));
  // The field is 16 bits wide; clamping keeps a count outside it from wrapping round to an
  // unrelated one.
  WriteWord(aStream, static_cast<uint16_t>(std::clamp(fLigaCompCount, 0, 0xFFFF)));
  WriteWord(aStream, static_cast<uint16_t>(fExportOptions.Bits()));
  WriteBoolean(aStream, fAutoAttach);
  SaveExpressionsToStream(aStream);
  // Offsets count from the record's first byte, not from the stream's, so a record can stand
  // anywhere in the stream.
  const int64_t layers = aStream.Position() - start;
  fLayers.SaveToStreamTL14(aStream);
  const int64_t color = aStream.Position() - start;
  SaveColorDataToStream(aStream);
  ColorSVGDocumentToStreamEx(aStream);
  const int64_t end = aStream.Position() - start;
  aStream.SetPosition(start);
  WriteInteger(aStream, static_cast<int32_t>(end));
  WriteInteger(aStream, static_cast<int32_t>(layers));
  WriteInteger(aStream, static_cast<int32_t>(color));
  // Back behind the record, where the next write belongs; filling in the header left the position
  // at byte 12.
  aStream.SetPosition(start + end);
}

// The record's size and both offsets (after the header, in writing order)
// are checked against the stream; the record is then read from a copy of
// its bytes, so no field reads past its end. The reader ends at the
// record's end.
void TGlyphContainer::LoadGlyphFromStreamTL14(TStream& aStream, int32_t aVersion) {
  const int64_t start = aStream.Position();
  RequireStreamBytes(aStream, kGlyphRecordHeaderBytes);
  const int32_t size = ReadInteger(aStream);
  // The size has to cover the header and fit in what the stream holds from the record's start,
  // header included.
  if (size < kGlyphRecordHeaderBytes || size > aStream.Size() - start) RaiseRecordError(u"size", size);
  const int64_t layers = CheckedRecordOffset(ReadInteger(aStream), size, u"layers at");
  const int64_t color = CheckedRecordOffset(ReadInteger(aStream), size, u"colour data at");
  if (color < layers) RaiseRecordError(u"colour data before its layers at", color);
  // The copy includes the header, so the checked offsets apply to it unchanged.
  aStream.SetPosition(start);
  TMemoryStream record;
  record.CopyFrom(aStream, size);
  // Past the size and both offsets, to the change date.
  record.SetPosition(12);
  fLastChange = LongDateTimeToDateTime(ReadInt64(record));
  fName = ReadSizedUnicodeBEStrict(record);
  SortInputsChanged();
  fGlyphNote = ReadSizedUnicodeBEStrict(record);
  fTagObject.LoadFromStream(record);
  const uint16_t type = ReadWord(record);
  // Checked before the cast, so that no value beyond the enumeration's last one reaches the glyph.
  if (type > static_cast<uint16_t>(gotAuto)) RaiseRecordError(u"OpenType glyph class", type);
  SetOTType(static_cast<TGlyphOpenTypeType>(type));
  SetLigaCompCount(ReadWord(record));
  SetExportOptions(TGlyphExportOptions::FromBits(ReadWord(record) & kExportOptionBits));
  SetAutoAttach(ReadBoolean(record));
  // Expressions end the property block and the layers are found by offset, so for an older version
  // the step is left out and the glyph keeps the expressions it had.
  if (aVersion >= 6) LoadExpressionsFromStream(record);
  record.SetPosition(layers);
  fLayers.LoadGlyphFromStreamTL14(record, aVersion);
  record.SetPosition(color);
  // From version 8 on layers are glyph indices that wait for binding; before that they are names,
  // looked up at once. The SVG document has no offset of its own and follows directly, so the
  // reader chosen has to match the data exactly.
  if (aVersion >= 8)
    LoadColorDataFromStream(record);
  else
    LoadColorDataFromStreamCB(record);
  ColorSVGDocumentFromStreamEx(record);
  aStream.SetPosition(start + size);
}

}  // namespace glyphtide
