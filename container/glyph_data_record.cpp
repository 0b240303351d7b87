/*
 * Moves one glyph's data between fonts as a record of eight groups behind a header of offsets.
 * Saving writes all groups and then fills in the header. Loading works on a copy of the record in
 * two passes: the first reads the selected groups into TGlyphData, or walks those that the glyph's
 * own readers will take, and the second applies them. Errors in the data are meant to surface in
 * the first pass, so new checks belong there, before the first setter call. Glyphs, tags and
 * palette entries are matched to the receiving font on the way in.
 */
#include "container/glyph_data_record.h"

#include <algorithm>
#include <array>
#include <optional>

#include "container/font_container.h"
#include "container/project_stream_header.h"
#include "fontdata/font_stream_helper.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

// The order of the offsets in the header and of the groups in the record. dgNote also holds the
// tag and the export options, dgClass also the ligature component count.
enum TDataGroup : uint8_t { dgName, dgNote, dgClass, dgAutoAttach, dgExpressions, dgCodepoints, dgColor, dgSVG };
constexpr int32_t kDataGroups = 8;
// The record's size and one offset per group, 4 bytes each: 4 + 8 * 4 = 36.
constexpr int32_t kDataHeaderBytes = 4 + kDataGroups * 4;
// One bit for each of the nine values of TGlyphExportOption; other bits of the stored word are
// dropped.
constexpr uint16_t kExportOptionBits = 0x1FF;
constexpr int32_t kMaxCodepoint = 0x10FFFF;

[[noreturn]] void RaiseDataError(TTextView aWhat, int64_t aValue) {
  throw EReadError(SafeFormat(u"Glyph data record with %s %d", {TText(aWhat), static_cast<long long>(aValue)}));
}

// The groups as read, before any of them touches the glyph.
struct TGlyphData {
  // An empty optional means that the flags didn't select the group, and the glyph's value stays.
  std::optional<TText> Name;
  std::optional<TText> Note;
  std::optional<TTagObject> Tag;
  // Valid only together with Note, which is read from the same group.
  TGlyphExportOptions ExportOptions;
  std::optional<TGlyphOpenTypeType> OTType;
  // Valid only together with OTType.
  int32_t LigaCompCount = 0;
  std::optional<bool> AutoAttach;
  std::vector<int32_t> Codepoints;
};

std::array<int32_t, kDataGroups> ReadGroupOffsets(TStream& aRecord, int32_t aSize) {
  std::array<int32_t, kDataGroups> offsets{};
  int32_t previous = kDataHeaderBytes;
  for (int32_t& offset : offsets) {
    offset = ReadInteger(aRecord);
    // Each offset may equal the one before, which makes an empty group, but not fall below it: 36,
    // 40, 38 raises at 38. The first is measured against the header's end.
    if (offset < previous || offset > aSize) RaiseDataError(u"group offset", offset);
    previous = offset;
  }
  return offsets;
}

std::vector<int32_t> ReadCodepoints(TStream& aRecord) {
  const int32_t count = ReadCheckedCount(aRecord, 4);
  std::vector<int32_t> codepoints(static_cast<size_t>(count));
  for (int32_t& codepoint : codepoints) {
    codepoint = ReadInteger(aRecord);
    // Checked while reading, so that a bad value raises before any mapping of the font changes.
    if (codepoint < 0 || codepoint > kMaxCodepoint) RaiseDataError(u"code point", codepoint);
  }
  return codepoints;
}

void ApplyCodepoints(TGlyphContainer& aGlyph, const std::vector<int32_t>& aCodepoints, TCharacterPropertyFlag aFlag) {
  TFontContainer& font = *aGlyph.FontContainer();
  TIntegerList list;
  for (int32_t codepoint : aCodepoints) list.Add(codepoint);
  // For a glyph mapped to U+0041 and a record with U+0042: cpfKeep adds U+0042 only if no glyph
  // has it yet, cpfOverrule leaves the glyph with U+0042 alone, and cpfAdd gives it both. The last
  // two first take U+0042 away from the glyph that held it, so that it isn't mapped twice.
  switch (aFlag) {
    case cpfNone:
      return;
    case cpfKeep:
      for (int32_t codepoint : aCodepoints)
        if (font.GlyphIndexByCodepoint(codepoint) < 0) font.AddCharacter(codepoint, aGlyph.GlyphIndex());
      return;
    case cpfOverrule:
      font.DeleteCharactersByCodepoint(list);
      font.DeleteByGlyph(&aGlyph);
      font.AddCharacters(list, aGlyph.GlyphIndex());
      return;
    case cpfAdd:
      font.DeleteCharactersByCodepoint(list);
      font.AddCharacters(list, aGlyph.GlyphIndex());
      return;
  }
}

// An index tag takes this font's tag of the same colour, added when missing.
void ApplyTag(TGlyphContainer& aGlyph, const TTagObject& aTag) {
  if (aTag.TagType() == ttIndex)
    aGlyph.TagObject().SetTagIndex(aGlyph.FontContainer()->Tags().ForceColor(aTag.TagColor()));
  else
    aGlyph.TagObject().Assign(aTag);
}

// The blocks that the glyph's own readers take are walked first, so that
// a damaged one raises before the glyph changes.
void CheckExpressions(TStream& aRecord) {
  // One read for each string that SaveExpressionsToStream writes; the texts are dropped, as
  // reading them is the test.
  for (int32_t i = 0; i < 6; ++i) ReadString(aRecord);
}

void CheckColorDataCB(TStream& aRecord) {
  RequireStreamBytes(aRecord, 2);
  // Follows the layout that LoadColorDataFromStreamCB reads. Unknown glyph names and palette
  // entries pass, since that reader copes with them itself.
  const uint16_t count = ReadUInt16BE(aRecord);
  for (uint16_t i = 0; i < count; ++i) {
    ReadSizedUnicodeBEStrict(aRecord);
    RequireStreamBytes(aRecord, 4);
    aRecord.Seek(4, soCurrent);
  }
}

void CheckSVGDocument(TStream& aRecord) {
  RequireStreamBytes(aRecord, 4);
  const auto size = static_cast<int32_t>(ReadUInt32BE(aRecord));
  if (size > 0) RequireStreamBytes(aRecord, size);
}

}  // namespace

void SaveColorDataToStreamCB(const TGlyphContainer& aGlyph, TStream& aStream) {
  const TColorGlyphs& layers = aGlyph.ColorGlyphs();
  if (layers.Count() > 0xFFFF) RaiseFontExceptionFmt(u"A glyph holds %d colour layers", {layers.Count()});
  // A loop of its own before the first write, so that a long name in the last layer doesn't leave
  // half a block in the stream.
  for (int32_t i = 0; i < layers.Count(); ++i)
    if (layers.GetItem(i).Glyph->Name().size() > 0x7FFF) RaiseFontException(u"A colour layer's glyph name is too long");
  WriteUInt16BE(aStream, static_cast<uint16_t>(layers.Count()));
  for (int32_t i = 0; i < layers.Count(); ++i) {
    const TColorGlyph& layer = layers.GetItem(i);
    WriteSizedUnicodeBEChecked(aStream, layer.Glyph->Name());
    WriteUInt32BE(aStream, static_cast<uint32_t>(layer.PaletteEntryIndex));
  }
}

void SaveGlyphDataToStream(const TGlyphContainer& aGlyph, TStream& aStream) {
  const int64_t start = aStream.Position();
  // Nine zeros, the size and eight offsets; the loop's bound is inclusive for the size.
  for (int32_t i = 0; i <= kDataGroups; ++i) WriteInteger(aStream, 0);
  std::array<int32_t, kDataGroups> offsets{};
  // Has to be called just before the group's first byte is written, and in the order of
  // TDataGroup, since the reader refuses offsets that go backwards.
  auto mark = [&](TDataGroup aGroup) { offsets[aGroup] = static_cast<int32_t>(aStream.Position() - start); };
  mark(dgName);
  WriteString(aStream, aGlyph.Name());
  mark(dgNote);
  WriteString(aStream, aGlyph.GlyphNote());
  // The glyph hands out its tag for changes only; writing changes nothing.
  const_cast<TGlyphContainer&>(aGlyph).TagObject().SaveToStream(aStream);
  WriteWord(aStream, static_cast<uint16_t>(aGlyph.ExportOptions().Bits()));
  mark(dgClass);
  WriteByte(aStream, static_cast<int32_t>(aGlyph.OTType()));
  // Clamped to the 16-bit field, so that a count outside it doesn't wrap round.
  WriteWord(aStream, static_cast<uint16_t>(std::clamp(aGlyph.LigaCompCount(), 0, 0xFFFF)));
  mark(dgAutoAttach);
  WriteBoolean(aStream, aGlyph.AutoAttach());
  mark(dgExpressions);
  aGlyph.SaveExpressionsToStream(aStream);
  mark(dgCodepoints);
  aGlyph.CodePoints().SaveToStream(aStream);
  mark(dgColor);
  SaveColorDataToStreamCB(aGlyph, aStream);
  mark(dgSVG);
  aGlyph.ColorSVGDocumentToStreamEx(aStream);
  const int64_t end = aStream.Position();
  // Returns to the reserved header, now that the size and offsets are known, and then to the
  // record's end for the next writer.
  aStream.SetPosition(start);
  WriteInteger(aStream, static_cast<int32_t>(end - start));
  for (int32_t offset : offsets) WriteInteger(aStream, offset);
  aStream.SetPosition(end);
}

// The record is copied out whole first, so no group reads past its end.
void LoadGlyphDataFromStream(TGlyphContainer& aGlyph, TStream& aStream, TGlyphPropertyFlags aGlyphPropertyFlags,
                             TMetricsPropertyFlags /*aMetricsPropertyFlags*/,
                             TCharacterPropertyFlag aCharacterPropertyFlag) {
  const int64_t start = aStream.Position();
  RequireStreamBytes(aStream, kDataHeaderBytes);
  const int32_t size = ReadInteger(aStream);
  if (size < kDataHeaderBytes || size > aStream.Size() - start) RaiseDataError(u"size", size);
  aStream.SetPosition(start);
  TMemoryStream record;
  record.CopyFrom(aStream, size);
  // Past the size, already read from the stream, to the first group offset.
  record.SetPosition(4);
  const std::array<int32_t, kDataGroups> offsets = ReadGroupOffsets(record, size);
  // Moves the one shared record to a group and returns it. Later reads from the record go on from
  // there, so the fields of a group have to be read before the next call.
  auto at = [&](TDataGroup aGroup) -> TStream& {
    record.SetPosition(offsets[aGroup]);
    return record;
  };
  TGlyphData data;
  if (aGlyphPropertyFlags.Contains(gpfName)) data.Name = ReadString(at(dgName));
  if (aGlyphPropertyFlags.Contains(gpNoteTagExport)) {
    data.Note = ReadString(at(dgNote));
    data.Tag.emplace(&aGlyph.FontContainer()->Tags());
    // The tag and the option word follow the note without offsets of their own; both have to fit
    // before either is read.
    RequireStreamBytes(record, 6 + 2);
    data.Tag->LoadFromStream(record);
    data.ExportOptions = TGlyphExportOptions::FromBits(ReadWord(record) & kExportOptionBits);
  }
  if (aGlyphPropertyFlags.Contains(gpType)) {
    // One byte for the class and two for the ligature component count.
    RequireStreamBytes(at(dgClass), 3);
    const uint8_t type = ReadByte(record);
    if (type > static_cast<uint8_t>(gotAuto)) RaiseDataError(u"OpenType glyph class", type);
    data.OTType = static_cast<TGlyphOpenTypeType>(type);
    data.LigaCompCount = ReadWord(record);
  }
  if (aGlyphPropertyFlags.Contains(gpAllLayers)) {
    RequireStreamBytes(at(dgAutoAttach), 1);
    data.AutoAttach = ReadBoolean(record);
  }
  // Read whatever the character flag says, so a damaged list raises even when cpfNone then ignores
  // it.
  data.Codepoints = ReadCodepoints(at(dgCodepoints));
  if (aGlyphPropertyFlags.Contains(gpExpressions)) CheckExpressions(at(dgExpressions));
  if (aGlyphPropertyFlags.Contains(gpOutlineColor)) {
    CheckColorDataCB(at(dgColor));
    CheckSVGDocument(at(dgSVG));
  }

  // From here on the glyph changes. The name goes through the font first, so the glyph can end up
  // with a name other than the stored one.
  if (data.Name) aGlyph.SetName(aGlyph.FontContainer()->ForceUniqueGlyphName(&aGlyph, *data.Name));
  if (data.Note) {
    aGlyph.SetGlyphNote(*data.Note);
    ApplyTag(aGlyph, *data.Tag);
    aGlyph.SetExportOptions(data.ExportOptions);
  }
  if (data.OTType) {
    aGlyph.SetOTType(*data.OTType);
    aGlyph.SetLigaCompCount(data.LigaCompCount);
  }
  if (data.AutoAttach) aGlyph.SetAutoAttach(*data.AutoAttach);
  // Second read of a group that the first pass walked; at() puts the record back to the group's
  // start.
  if (aGlyphPropertyFlags.Contains(gpExpressions)) aGlyph.LoadExpressionsFromStream(at(dgExpressions));
  ApplyCodepoints(aGlyph, data.Codepoints, aCharacterPropertyFlag);
  if (aGlyphPropertyFlags.Contains(gpOutlineColor)) {
    // Layers are stored by glyph name because an index means nothing in another font. A layer
    // whose name this font doesn't know is left out.
    aGlyph.LoadColorDataFromStreamCB(at(dgColor));
    aGlyph.ColorSVGDocumentFromStreamEx(at(dgSVG));
  }
  // Set from the record's size, so the next record is found whichever groups were read.
  aStream.SetPosition(start + size);
}

}  // namespace glyphtide
