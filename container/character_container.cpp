/*
 * Keeps one code point and its glyph's CodePoints list in step, and classifies the code point on
 * demand. The classification is cached: UpdateStates recomputes it only after SetCodepoint or
 * InvalidateStates, so a change of the font's IsSymbol() does not show until one of them is
 * called.
 */
#include "container/character_container.h"

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_scalar.h"

namespace glyphtide {

namespace {

// Control codes that are not reported as undefined, whatever the block table says.
bool NeverUndefined(int64_t c) { return c == 0x00 || c == 0x08 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0x1D; }

void RemoveFirst(TCharacterSelection& aList, int64_t aCodepoint) {
  const int32_t index = aList.IndexOf(static_cast<int32_t>(aCodepoint));
  if (index >= 0) aList.Delete(index);
}

}  // namespace

TCharacterContainer::TCharacterContainer(int64_t aCodepoint, TGlyphContainer* aGlyph)
    : fCodepoint(aCodepoint), fGlyph(aGlyph) {
  fGlyph->CodePoints().Add(static_cast<int32_t>(aCodepoint));
  fGlyph->DoStateChange({gsPropertyChanged}, {});
}

TCharacterContainer::~TCharacterContainer() {
  if (fCodepoint >= 0) RemoveFirst(fGlyph->CodePoints(), fCodepoint);
}

void TCharacterContainer::SetCodepoint(int64_t aCodepoint) {
  if (aCodepoint == fCodepoint) return;
  // Removes one occurrence only, so another character with the same code point on this glyph keeps
  // its entry.
  RemoveFirst(fGlyph->CodePoints(), fCodepoint);
  fCodepoint = aCodepoint;
  if (aCodepoint >= 0) fGlyph->CodePoints().Add(static_cast<int32_t>(aCodepoint));
  fGlyph->DoStateChange({gsPropertyChanged}, {});
  fUpdateRequired = true;
}

void TCharacterContainer::UpdateStates() {
  if (!fUpdateRequired) return;
  fUpdateRequired = false;
  fIsNonVisualChar = false;
  fIsInvalid = false;
  fIsUndefined = false;
  const TFontContainer* font = fGlyph->FontContainer();
  // In a symbol font only 0xF000 to 0xF0FF is valid, so 0x41 is invalid there. The Unicode tables
  // are not consulted and fIsUndefined stays false.
  if (font != nullptr && font->IsSymbol()) {
    if (fCodepoint < 0xF000 || fCodepoint > 0xF0FF)
      fIsInvalid = true;
    else
      fIsNonVisualChar = fCodepoint == 0xF020;
    return;
  }
  fIsInvalid = IsNoncharacterOrSurrogate(fCodepoint);
  const TUnicodeBlocks* blocks = UnicodeBlocks();
  // Without a block table no code point counts as undefined.
  fIsUndefined = !NeverUndefined(fCodepoint) && blocks != nullptr && blocks->IsUndefinedCodepoint(fCodepoint, UnicodeNames());
  fIsNonVisualChar = IsInvisibleCodepoint(fCodepoint);
}

bool TCharacterContainer::IsNonVisualChar() {
  UpdateStates();
  return fIsNonVisualChar;
}

bool TCharacterContainer::IsIncomplete() {
  const TGlyphLayers* layers = fGlyph->Layers();
  // Without layers the glyph is incomplete even for an invisible character; otherwise missing
  // outlines matter only for visible ones.
  if (layers == nullptr) return true;
  if (layers->HasDefaultLayer() && layers->DefaultHasOutlines()) return false;
  return !IsNonVisualChar();
}

bool TCharacterContainer::IsOvercomplete() {
  const TGlyphLayers* layers = fGlyph->Layers();
  const bool notEmpty = layers != nullptr && layers->HasDefaultLayer() && layers->DefaultIsNotEmpty();
  return notEmpty && IsNonVisualChar();
}

bool TCharacterContainer::IsInvalid() {
  UpdateStates();
  return fIsInvalid;
}

bool TCharacterContainer::IsUndefined() {
  UpdateStates();
  return fIsUndefined;
}

}  // namespace glyphtide
