// Sections of the project stream: the style attributes (STAT axis values),
// the colour palettes, the variation sequences (not kept yet: written in
// their empty form, read when empty; content fails as not supported yet)
// and the raw table lists, kept as bytes and read and written whole.
#include "container/font_container.h"
#include "fontdata/font_stream_helper.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

constexpr int32_t kTableListVersion = 2;
constexpr int64_t kSequenceBytes = 12;
// A raw table entry: its tag and byte count.
constexpr int64_t kMinTableEntryBytes = 8;

[[noreturn]] void RaiseNotSupported(TTextView aWhat) {
  RaiseFontException(u"Reading " + TText(aWhat) + u" from a project stream is not supported yet.");
}

void SaveTableList(TStream& aStream, const std::vector<std::unique_ptr<TTableStream>>& aTables) {
  WriteInteger(aStream, kTableListVersion);
  WriteInteger(aStream, static_cast<int32_t>(aTables.size()));
  for (const auto& table : aTables) {
    WriteTag(aStream, table->TableTag());
    table->SaveToStreamEx(aStream);
  }
}

// Version 1 lists carry no count and no tables.
void LoadTableList(TStream& aStream, std::vector<std::unique_ptr<TTableStream>>& aTables) {
  RequireStreamBytes(aStream, 4);
  const int32_t version = ReadInteger(aStream);
  if (version != 1 && version != kTableListVersion)
    throw EReadError(SafeFormat(u"Unsupported table list version %d", {version}));
  aTables.clear();
  if (version == 1) return;
  const int32_t count = ReadCheckedCount(aStream, kMinTableEntryBytes);
  for (int32_t i = 0; i < count; ++i) {
    RequireStreamBytes(aStream, kMinTableEntryBytes);
    auto table = std::make_unique<TTableStream>(ReadTag(aStream));
    table->LoadFromStreamEx(aStream);
    aTables.push_back(std::move(table));
  }
}

}  // namespace

void TFontContainer::SaveStyleAttributesToStream(TStream& aStream) const {
  fStyleAttributes->SaveToProjectStream(aStream);
}

void TFontContainer::LoadStyleAttributesFromStream(TStream& aStream) { fStyleAttributes->LoadFromProjectStream(aStream); }

void TFontContainer::SavePalettesToStream(TStream& aStream) const { fPalettes->SaveToStream(aStream); }

// A font without palettes keeps its indexes: there is no entry to look for.
void TFontContainer::LoadPalettesFromStream(TStream& aStream, int32_t aVersion) {
  fPalettes->LoadFromStream(aStream, aVersion > 1 ? kPaletteStreamVersion : kPaletteStreamVersion - 1);
  if (fPalettes->Count() > 0) InitPaletteIndexes();
}

void TFontContainer::SaveUVSToStream(TStream& aStream) const { WriteUInt32BE(aStream, 0); }

void TFontContainer::LoadUVSFromStream(TStream& aStream) { LoadUVSUndo(aStream); }

// Sequences of glyphs the font lacks are skipped, as the list would skip them.
void TFontContainer::LoadUVSUndo(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  const uint32_t count = ReadUInt32BE(aStream);
  RequireStreamBytes(aStream, static_cast<int64_t>(count) * kSequenceBytes);
  for (uint32_t i = 0; i < count; ++i) {
    ReadInt32BE(aStream);
    ReadInt32BE(aStream);
    if (ValidGlyphId(ReadInt32BE(aStream))) RaiseNotSupported(u"Unicode variation sequences");
  }
}

void TFontContainer::SaveUnknownTablesToStream(TStream& aStream) const { SaveTableList(aStream, fUnknownTables); }
void TFontContainer::LoadUnknownTablesFromStream(TStream& aStream) { LoadTableList(aStream, fUnknownTables); }
void TFontContainer::SaveHintingTablesToStream(TStream& aStream) const { SaveTableList(aStream, fHintingTables); }
void TFontContainer::LoadHintingTablesFromStream(TStream& aStream) { LoadTableList(aStream, fHintingTables); }

}  // namespace glyphtide
