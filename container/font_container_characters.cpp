/*
 * Keeps the mapping from codepoints to glyphs: it adds and removes characters, looks glyphs up and
 * converts the whole mapping when the font changes between symbol and Unicode. Removal by
 * codepoint and conversion both go through RemoveCharacter, which decides how long a removed
 * character lives. SetIsSymbol stores the new state before it starts the conversion.
 */
#include "container/font_container.h"
#include "fontdata/code_page_conversion.h"
#include "fontdata/glyph_name_lookup.h"
#include "fontdata/unicode_mapping.h"
#include "fontdata/unicode_names.h"

namespace glyphtide {

void TFontContainer::AddCharacter(int64_t aCodepoint, int32_t aGlyphIndex) { fCharacters->Add(aCodepoint, aGlyphIndex); }

void TFontContainer::AddCharacters(const TIntegerList& aCodepoints, int32_t aGlyphIndex) {
  for (int32_t codepoint : aCodepoints) AddCharacter(codepoint, aGlyphIndex);
}

TGlyphContainer* TFontContainer::AddCharacterEx(int32_t aCodepoint) {
  TGlyphContainer* glyph = AddGlyph();
  if (fIsSymbol) {
    // At least four hex digits in lower case: 0x41 becomes "u0041".
    glyph->SetName(u"u" + LowerCase(SafeFormat(u"%.4x", {aCodepoint})));
  } else {
    glyph->SetName(DefaultGlyphNameEx(aCodepoint, u""));
    const TUnicodeNames* names = UnicodeNames();
    // Without a names table or an entry for the codepoint, the glyph keeps the type and width it
    // got from AddGlyph. A nonspacing mark gets no default advance width.
    if (const TUnicodeMapping* info = names != nullptr ? names->GetUnicodeCodePointInfo(aCodepoint) : nullptr) {
      if (info->GeneralCategory == gcNonspacingMark) {
        glyph->SetOTType(gotMark);
      } else {
        glyph->SetOTType(gotBase);
        InitDefaultAdvanceWidth(*glyph);
      }
    }
  }
  // Relies on AddGlyph having appended the glyph, so that the last index is the new one.
  AddCharacter(aCodepoint, Count() - 1);
  return glyph;
}

// Inside a bracket the character waits in the holder, as listeners of the
// report may still refer to it; outside one it is freed at once.
void TFontContainer::RemoveCharacter(TCharacterContainer* aCharacterContainer) {
  aCharacterContainer->SetCodepoint(-1);
  std::unique_ptr<TCharacterContainer> character = fCharacters->Extract(aCharacterContainer);
  if (character && fDeletedCharacters) fDeletedCharacters->Add(std::move(character));
}

void TFontContainer::DeleteCharactersByCodepoint(const TIntegerList& aCodepoints) {
  for (int32_t codepoint : aCodepoints) {
    int32_t index = 0;
    // Codepoints that are not mapped are passed over.
    if (fCharacters->Find(codepoint, index)) RemoveCharacter(fCharacters->Items(index));
  }
}

void TFontContainer::DeleteByGlyph(TGlyphContainer* aGlyph) {
  // Marks first and deletes after the loop, so the indexes do not shift during the walk.
  for (int32_t i = 0; i < fCharacters->Count(); ++i)
    if (fCharacters->Items(i)->Glyph() == aGlyph) fCharacters->Items(i)->MarkForDeletion();
  aGlyph->CodePoints().Clear();
  fCharacters->DeleteMarkedForDeletion();
}

bool TFontContainer::GlyphByCodepoint(int64_t aCodePoint, TGlyphContainer*& aGlyph) {
  aGlyph = nullptr;
  // Brings the indexes up to date before the search, as callers such as GlyphIndexByCodepoint read
  // the glyph's index right after it.
  UpdateIndexes();
  int32_t index = 0;
  const bool found = fCharacters->Find(aCodePoint, index);
  if (found) aGlyph = fCharacters->Items(index)->Glyph();
  return found;
}

int32_t TFontContainer::GlyphIndexByCodepoint(int64_t aCodepoint) {
  TGlyphContainer* glyph = nullptr;
  return GlyphByCodepoint(aCodepoint, glyph) ? glyph->GlyphIndex() : -1;
}

void TFontContainer::SetIsSymbol(bool aValue) {
  // Setting the same state again must not convert codepoints that are already converted.
  if (aValue == fIsSymbol) return;
  fIsSymbol = aValue;
  fHaveGlyphIndexesChanged = true;
  if (aValue)
    ConvertToSymbol();
  else
    ConvertToUnicode();
}

namespace {

template <class Convert>
void ConvertCodepoints(TFontContainer& aFont, Convert aConvert) {
  TCharacterList& characters = aFont.Characters();
  // Runs backwards because RemoveCharacter takes entries out of the list being walked.
  for (int32_t i = characters.Count() - 1; i >= 0; --i) {
    TCharacterContainer* character = characters[i];
    const int32_t value = aConvert(character->Codepoint());
    // A result of zero or less counts as having no counterpart, and the character is dropped.
    if (value <= 0)
      aFont.RemoveCharacter(character);
    else
      character->SetCodepoint(value);
  }
  aFont.EncodingChanged();
  // The codepoints were rewritten in place, so the old order no longer holds. Two sources may also
  // have met on one value, which the last step cleans up.
  characters.SetUnsorted();
  characters.RemoveDuplicates();
}

}  // namespace

void TFontContainer::ConvertToSymbol() {
  ConvertCodepoints(*this, [](int64_t c) { return UnicodeToSymbolCode(static_cast<int32_t>(c)); });
}

void TFontContainer::ConvertToUnicode() {
  ConvertCodepoints(*this, [](int64_t c) { return AnsiCodeToUnicode(c); });
}

}  // namespace glyphtide
