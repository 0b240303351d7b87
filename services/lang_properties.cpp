/*
 * Stores the properties found for one item and marks in fFound which ones were set. The text
 * setters ignore placeholders, so a value stored earlier and its mark stay as they were, while a
 * size or a list is taken as it comes.
 */
#include "foundation/rounding.h"
#include "services/translation_collector.h"

namespace glyphtide {

bool TLangProperties::IsPlaceholder(TTextView aText) {
  return aText.empty() || aText == u"\u25BE" || aText == u"...";
}

void TLangProperties::AddSize(double aWidth, double aHeight) {
  fWidth = RoundToInt(aWidth);
  fHeight = RoundToInt(aHeight);
  fFound.Include(TItemPropertyType::Size);
}

void TLangProperties::AddText(TTextView aText) {
  if (IsPlaceholder(aText)) return;
  fText = aText;
  fFound.Include(TItemPropertyType::Text);
}

void TLangProperties::AddTextPrompt(TTextView aText) {
  if (IsPlaceholder(aText)) return;
  fTextPrompt = aText;
  fFound.Include(TItemPropertyType::TextPrompt);
}

void TLangProperties::AddHint(TTextView aText) {
  if (IsPlaceholder(aText)) return;
  fHint = aText;
  fFound.Include(TItemPropertyType::Hint);
}

// An empty list is marked as found too, unlike an empty text.
void TLangProperties::AddItems(std::vector<TText> aItems) {
  fItems = std::move(aItems);
  fFound.Include(TItemPropertyType::Items);
}

}  // namespace glyphtide
