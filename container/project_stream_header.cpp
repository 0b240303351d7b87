/*
 * Writes and reads the fixed header of a project stream, the fields in one order both ways, and
 * names its sections for error messages. Loading also checks the version and then each offset
 * against the stream's real size, so a cut-off stream is refused before a section is looked for.
 * The strict text reader at the end applies the same idea to a single text: check the bytes left,
 * then read.
 */
#include "container/project_stream_header.h"

#include "fontdata/font_stream_helper.h"
#include "foundation/exceptions.h"

namespace glyphtide {

namespace {

// Version 19 added the variable-font definitions' offset.
constexpr int32_t kFirstVersionWithVariableFonts = 19;

}  // namespace

bool IsOptionalProjectSection(TProjectSection aSection) {
  return aSection == psFontNames || aSection == psDefaultMasterNote || aSection == psVariableFonts;
}

const char16_t* ProjectSectionName(TProjectSection aSection) {
  // Indexed by the enum's value, so the names must keep the order of TProjectSection.
  static const char16_t* const kNames[kProjectSectionCount] = {
      u"axes",          u"masters",          u"instances",           u"style attributes", u"global metrics",
      u"font names",    u"palettes",         u"tags",                u"glyphs",           u"characters",
      u"layout",        u"variation sequences", u"gasp",             u"unknown tables",   u"hinting tables",
      u"default-master note", u"variable-font definitions"};
  return kNames[static_cast<size_t>(aSection)];
}

void TProjectStreamHeader::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, Version);
  WriteCardinal(aStream, FontId);
  WriteBoolean(aStream, IsSymbol);
  WriteBoolean(aStream, IncludesVertical);
  // Two filler bytes bring the fields before the offsets to 12 bytes; 17 offsets of 4 bytes make
  // up the 80. Loading skips them.
  WriteByte(aStream, 0);
  WriteByte(aStream, 0);
  for (int32_t offset : Offsets) WriteInteger(aStream, offset);
}

void TProjectStreamHeader::LoadFromStream(TStream& aStream) {
  const int64_t start = aStream.Position();
  // The version is not known yet, so this asks for the shorter header: with 16 offsets it is 12 +
  // 64 = 76 bytes.
  if (aStream.Remaining() < kProjectHeaderBytes - 4)
    throw EReadError(u"Project stream ends inside its header");
  Version = ReadInteger(aStream);
  if (Version < 1 || Version > kProjectStreamVersion)
    throw EReadError(SafeFormat(u"Unsupported project stream version %d", {Version}));
  FontId = ReadCardinal(aStream);
  IsSymbol = ReadBoolean(aStream);
  IncludesVertical = ReadBoolean(aStream);
  aStream.Seek(2, soCurrent);
  const int32_t count = Version >= kFirstVersionWithVariableFonts ? kProjectSectionCount : kProjectSectionCount - 1;
  // An older header has no variable-font offset; the zero left here then passes below as an absent
  // optional section.
  Offsets.fill(0);
  for (int32_t i = 0; i < count; ++i) Offsets[static_cast<size_t>(i)] = ReadInteger(aStream);
  const int64_t end = aStream.Size() - start;
  const int64_t headerEnd = aStream.Position() - start;
  for (int32_t i = 0; i < kProjectSectionCount; ++i) {
    const auto section = static_cast<TProjectSection>(i);
    const int32_t offset = Offsets[static_cast<size_t>(i)];
    if (offset == 0 && IsOptionalProjectSection(section)) continue;
    // Offsets count from the header's start, not the stream's. With an 80-byte header and 500
    // bytes from there to the end, 80 to 500 pass; 500 itself is allowed, while 0 for a required
    // section or a negative offset raises.
    if (offset < headerEnd || offset > end)
      throw EReadError(SafeFormat(u"Project stream section \"%s\" at offset %d lies outside %d .. %d",
                                  {TText(ProjectSectionName(section)), offset, static_cast<long long>(headerEnd),
                                   static_cast<long long>(end)}));
  }
}

}  // namespace glyphtide

namespace glyphtide {

TText ReadSizedUnicodeBEStrict(TStream& aStream) {
  if (aStream.Remaining() < 2) throw EReadError(u"Stream ends before a text's length");
  const uint16_t length = ReadUInt16BE(aStream);
  if (aStream.Remaining() < length) throw EReadError(u"Stream ends inside a text");
  return ReadUnicodeBE(aStream, length);
}

}  // namespace glyphtide
