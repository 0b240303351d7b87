// A glyph run read from a smart text: one record (or a placeholder) per
// item, linked back to it.
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/smart_text.h"

namespace glyphtide {

TGlyphPositioning* TGlyphRun::AddSmartContent(const TSmartChar& aContent, TSmartChar* aLinkTo, bool aAllowGSUB,
                                              const TBaseLayer& aLayer) {
  switch (aContent.CharType()) {
    case ctChar: {
      const int32_t codepoint = FontCodepoint(aContent.CodePoint());
      TGlyphContainer* glyph = nullptr;
      // The glyph is looked up by the mapped code, but the record is given the item's own code
      // point.
      if (codepoint > 0 && fFontContainer.GlyphByCodepoint(codepoint, glyph) && glyph != nullptr)
        return &AddGlyph(glyph, aLinkTo, aContent.CodePoint(), aAllowGSUB, aLayer);
      AddMissingChar(codepoint);
      return nullptr;
    }
    case ctGlyph: {
      TGlyphContainer* glyph = nullptr;
      if (!fFontContainer.GlyphFromDefinition(aContent.GlyphName(), glyph) || glyph == nullptr) return nullptr;
      return &AddGlyph(glyph, aLinkTo, glyph->PreferredCodePoint(), aAllowGSUB, aLayer);
    }
    case ctNewline:
      return AddChar(10, aLinkTo, aLayer);
    default:
      return nullptr;
  }
}

TGlyphPositioning* TGlyphRun::AddSmartText(TSmartText& aSmartText, const TBaseLayer& aLayer) {
  const int32_t current = aSmartText.Current();
  const TSmartChar* currentItem = aSmartText.CurrentChar();
  // Placeholders repeat the current item's content unless there is no current item or it is itself
  // a placeholder.
  const bool placeholdersTakeCurrent = currentItem != nullptr && currentItem->CharType() != ctPlaceholder;
  TGlyphPositioning* currentRecord = nullptr;
  for (int32_t i = 0; i < aSmartText.Count(); ++i) {
    TSmartChar& item = aSmartText.Item(i);
    const bool isCurrent = i == current;
    if (item.CharType() == ctEmpty) continue;
    TGlyphPositioning* made = nullptr;
    if (item.CharType() == ctPlaceholder) {
      // The content comes from the current item, but the record is linked to the placeholder item
      // it stands for.
      if (!isCurrent && placeholdersTakeCurrent) made = AddSmartContent(*currentItem, &item, true, aLayer);
    } else {
      // Substitution is disallowed for the current item alone; its copies in placeholders allow
      // it.
      made = AddSmartContent(item, &item, !isCurrent, aLayer);
    }
    // Failed lookups, unhandled types and unfilled placeholders end up here, so an item other than
    // ctEmpty does not drop out of the run unnoticed.
    if (made == nullptr) made = AddPlaceholderGlyph(&item, -1, aLayer);
    if (isCurrent && made != nullptr) {
      made->SetIsCurrent(true);
      currentRecord = made;
    }
  }
  // Null if the current index matches no item or an empty one.
  return currentRecord;
}

}  // namespace glyphtide
