// The pieces of the undo snapshots that the container supplies, and the
// copy of the calculated glyph classes.
#include "container/font_container.h"
#include "container/font_layout.h"
#include "container/project_stream_header.h"
#include "fontdata/font_stream_helper.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

// A null glyph counts as unmarked, so the savers below can pass a character's or sequence's glyph
// without testing it.
bool StoresDataForUndo(const TGlyphContainer* aGlyph) {
  return aGlyph != nullptr && aGlyph->States().Contains(gsStoreDataForUndo);
}

// The count written last into a placeholder at aStart (big-endian).
void WriteCountBE(TStream& aStream, int64_t aStart, int32_t aCount) {
  // Needs a stream that can seek. It returns to the end, not to the position before the call, so
  // the entries counted must be the last thing in the stream.
  aStream.SetPosition(aStart);
  WriteInt32BE(aStream, aCount);
  aStream.Seek(0, soEnd);
}

// Called before any glyph is changed, so a bad count leaves the font as it was. A smaller count is
// allowed: 3 in a font of 5 loads the first three glyphs and leaves the others alone.
void RequireGlyphCount(const TFontContainer& aFont, int32_t aGlyphCount) {
  if (aGlyphCount < 0 || aGlyphCount > aFont.Count())
    throw EArgumentOutOfRangeException(
        SafeFormat(u"Undo stream for %d glyphs of a font with %d", {aGlyphCount, aFont.Count()}));
}

}  // namespace

// Writes a count, then a code point and a glyph index for each marked character, from the last
// character to the first. Two marked characters take 4 + 2 * 8 = 20 bytes.
void TFontContainer::SaveCharactersMarkedForDeletion(TStream& aStream) const {
  const int64_t start = aStream.Position();
  WriteInt32BE(aStream, 0);
  int32_t count = 0;
  for (int32_t i = fCharacters->Count() - 1; i >= 0; --i) {
    const TCharacterContainer& character = *(*fCharacters)[i];
    if (!StoresDataForUndo(character.Glyph())) continue;
    WriteInt32BE(aStream, static_cast<int32_t>(character.Codepoint()));
    // This is the glyph's position at the time of saving, so the marked glyphs must still be in
    // the font.
    WriteInt32BE(aStream, IndexOf(character.Glyph()));
    ++count;
  }
  WriteCountBE(aStream, start, count);
}

// The sequences of the glyphs marked, in list order.
void TFontContainer::SaveUVSMarkedForDeletion(TStream& aStream) const {
  // The count is known only after the loop, so four bytes are reserved here and filled in at the
  // end. Each sequence adds 12 bytes, so two make 28 in all.
  const int64_t start = aStream.Position();
  WriteInt32BE(aStream, 0);
  int32_t count = 0;
  for (const TUniVarSequence& sequence : *fUniVarSequences) {
    if (!StoresDataForUndo(sequence.Glyph)) continue;
    WriteInt32BE(aStream, sequence.Base);
    WriteInt32BE(aStream, sequence.Selector);
    WriteInt32BE(aStream, IndexOf(sequence.Glyph));
    ++count;
  }
  WriteCountBE(aStream, start, count);
}

// Masters, instances, the STAT values, then the layout model's
// feature-variation conditions on the axes marked for deletion.
void TFontContainer::SaveToUndoStreamAxis(TStream& aStream) const {
  // Nothing is written between the sections to tell them apart, so LoadFromUndoStreamAxis must
  // read them in exactly this order.
  fFontMasters->SaveToUndoStreamAxis(aStream);
  fVarInstances->SaveToUndoStreamAxis(aStream);
  fStyleAttributes->StatAxisValues.SaveToUndoStreamAxis(aStream);
  fLayout->SaveToUndoStreamAxis(aStream);
}

void TFontContainer::LoadFromUndoStreamAxis(TStream& aStream) {
  fFontMasters->LoadFromUndoStreamAxis(aStream);
  fVarInstances->LoadFromUndoStreamAxis(aStream);
  fStyleAttributes->StatAxisValues.LoadFromUndoStreamAxis(aStream);
  fLayout->LoadFromUndoStreamAxis(aStream);
}

// The glyphs' master layers, then the layout model's values per master.
void TFontContainer::SaveToUndoStreamMasters(TStream& aStream) const {
  // No glyph count is written here, so loading needs a font with the same number of glyphs in the
  // same order.
  for (int32_t i = 0; i < Count(); ++i) Items(i)->Layers()->SaveToUndoStreamMasters(aStream);
  fLayout->SaveToUndoStreamMasters(aStream);
}

void TFontContainer::LoadFromUndoStreamMasters(TStream& aStream) {
  // The layout model's data starts where the last glyph's ends, so it can be read only after every
  // glyph has taken its share.
  for (int32_t i = 0; i < Count(); ++i) Items(i)->Layers()->LoadFromUndoStreamMasters(aStream);
  fLayout->LoadFromUndoStreamMasters(aStream);
}

void TFontContainer::SaveOTLFMarkedForDeletion(TStream& aStream) const { fLayout->SaveToUndoStream(aStream); }

void TFontContainer::LoadKerningPairsUndo(TStream& aStream) { fLayout->LoadFromUndoStream(aStream); }

void TFontContainer::SaveGlyphOrderToStream(TStream& aStream) const {
  for (int32_t i = 0; i < Count(); ++i) WriteInteger(aStream, Items(i)->GlyphIndex());
}

void TFontContainer::RestoreGlyphOrderFromStream(TStream& aStream) {
  // The size of the whole block is checked before the first index is set: 300 glyphs need 1200
  // bytes.
  RequireStreamBytes(aStream, static_cast<int64_t>(Count()) * 4);
  // The loop only hands each glyph its saved index; it does not itself move glyphs in the list.
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetGlyphReorderIndex(ReadInteger(aStream));
}

void TFontContainer::SaveGlyphNamesToStream(TStream& aStream) const {
  // The names follow glyph order with no index beside them, so they go back by position alone.
  for (int32_t i = 0; i < Count(); ++i) WriteSizedUnicodeBEChecked(aStream, Items(i)->Name());
}

// All names are read before the first is set.
void TFontContainer::LoadGlyphNamesFromStream(TStream& aStream) {
  // A name that fails to read part-way through therefore leaves all the glyphs with their present
  // names.
  std::vector<TText> names;
  names.reserve(static_cast<size_t>(Count()));
  for (int32_t i = 0; i < Count(); ++i) {
    RequireStreamBytes(aStream, 2);
    names.push_back(ReadSizedUnicodeBEStrict(aStream));
  }
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetName(names[static_cast<size_t>(i)]);
}

void TFontContainer::SaveGlyphColorToStream(TStream& aStream) const {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SaveColorDataToStream(aStream);
}

// The save writes no glyph count, so the caller must supply the number of glyphs that the stream
// was made from.
void TFontContainer::LoadGlyphColorFromStream(TStream& aStream, int32_t aGlyphCount) {
  RequireGlyphCount(*this, aGlyphCount);
  for (int32_t i = 0; i < aGlyphCount; ++i) Items(i)->LoadColorDataFromStream(aStream);
  // Runs once all the glyphs of the stream have their colour data, because a colour glyph's layers
  // can refer to glyphs that come later.
  BindPendingColorLayers();
}

void TFontContainer::SaveGlyphColorSVGToStream(TStream& aStream) const {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->ColorSVGDocumentToStreamEx(aStream);
}

void TFontContainer::LoadGlyphColorSVGFromStream(TStream& aStream, int32_t aGlyphCount) {
  RequireGlyphCount(*this, aGlyphCount);
  for (int32_t i = 0; i < aGlyphCount; ++i) Items(i)->ColorSVGDocumentFromStreamEx(aStream);
}

// Glyphs are paired by index, not by name, so the source needs at least as many glyphs as this
// font, in the same order. Further glyphs in the source are ignored.
void TFontContainer::AssignOtherFields(const TFontContainer& aSource) {
  for (int32_t i = 0; i < Count(); ++i) {
    if (i >= aSource.Count())
      throw EArgumentOutOfRangeException(
          SafeFormat(u"Glyph index %d outside the source's %d glyphs", {i, aSource.Count()}));
    Items(i)->SetOTTypeCalc(aSource.Items(i)->OTTypeCalc());
  }
}

}  // namespace glyphtide
