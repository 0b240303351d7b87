// Sections of the project stream: the style attributes (STAT axis values),
// the colour palettes, the variation sequences and the raw table lists.
#include "container/font_container.h"
#include "fontdata/font_stream_helper.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

constexpr int64_t kSequenceBytes = 12;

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

void TFontContainer::SaveUVSToStream(TStream& aStream) const { fUniVarSequences->SaveToStream(aStream); }

void TFontContainer::LoadUVSFromStream(TStream& aStream) {
  fUniVarSequences->Clear();
  LoadUVSUndo(aStream);
}

// Appends the sequences; those of glyphs the font lacks are skipped. The
// count is checked against the bytes left before anything is read.
void TFontContainer::LoadUVSUndo(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  const uint32_t count = ReadUInt32BE(aStream);
  RequireStreamBytes(aStream, static_cast<int64_t>(count) * kSequenceBytes);
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t base = ReadInt32BE(aStream);
    const int32_t selector = ReadInt32BE(aStream);
    const int32_t glyph = ReadInt32BE(aStream);
    if (ValidGlyphId(glyph)) fUniVarSequences->AddSequence(base, selector, Glyph(glyph));
  }
}

void TFontContainer::SaveUnknownTablesToStream(TStream& aStream) const { fUnknownTables.SaveToStream(aStream); }
void TFontContainer::LoadUnknownTablesFromStream(TStream& aStream) {
  fUnknownTables.clear();
  fUnknownTables.LoadFromStream(aStream);
}
void TFontContainer::SaveHintingTablesToStream(TStream& aStream) const { fHintingTables.SaveToStream(aStream); }
void TFontContainer::LoadHintingTablesFromStream(TStream& aStream) {
  fHintingTables.clear();
  fHintingTables.LoadFromStream(aStream);
}

}  // namespace glyphtide
