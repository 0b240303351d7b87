/*
 * Turns textual glyph definitions into glyphs. CheckGlyphDefinitions expands a list and counts
 * entries by whether their glyph exists; DoAddGlyphByDefinition creates or refills one glyph and
 * looks up its components through GlyphFromDefinition, which tries the text as a name first and as
 * a code point second. A new glyph may also receive a code point through its name.
 */
#include <cstdint>

#include "container/font_container.h"
#include "container/glyph_definition_list.h"
#include "container/glyph_layers.h"
#include "container/ligature_definition.h"
#include "fontdata/glyph_name_lookup.h"
#include "foundation/integer_text.h"
#include "foundation/rounding.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"

namespace glyphtide {

namespace {

bool IsHexDigits(TTextView aText) {
  for (char16_t c : aText)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  // An empty text has no digits and is refused.
  return !aText.empty();
}

int64_t HexValue(TTextView aText) {
  int64_t value = 0;
  // Expects text that passed IsHexDigits. Setting bit 0x20 makes a letter lower case, so "1F"
  // gives 1 * 16 + 15 = 31.
  for (char16_t c : aText) value = value * 16 + (c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10);
  return value;
}

// The code point the text names, or -1.
int64_t DefinitionCodepoint(TTextView aText) {
  int64_t codepoint = GlyphNameToSingleCodepoint(aText);
  if (codepoint >= 0) return codepoint;
  codepoint = AglfnGlyphNameToCodepoint(aText);
  if (codepoint >= 0) return codepoint;
  TIntegerTextFormat format;
  format.Min = 0;
  if (TryParseIntegerText(aText, format, codepoint)) return codepoint;
  // Exactly four digits: "uni0041" gives 65.
  if (aText.size() == 7 && aText.substr(0, 3) == u"uni" && IsHexDigits(aText.substr(3))) return HexValue(aText.substr(3));
  // Four to six digits after the u: "u1F600" gives 128512.
  if (aText.size() >= 5 && aText.size() <= 7 && aText[0] == u'u' && IsHexDigits(aText.substr(1)))
    return HexValue(aText.substr(1));
  return -1;
}

bool IsScalarValue(int64_t aCodepoint) {
  // Leaves out the surrogates D800 to DFFF, and also the -1 that stands for no code point.
  return (aCodepoint >= 0 && aCodepoint <= 0xD7FF) || (aCodepoint >= 0xE000 && aCodepoint <= 0x10FFFF);
}

// A glyph named like a listed code point that no glyph has yet takes that
// code point and its default name.
void MapToNamedCodepoint(TFontContainer& aFont, TGlyphContainer& aGlyph, int32_t aIndex) {
  const TGlyphNames* names = DerivedGlyphNames();
  const int32_t codepoint = names != nullptr ? names->GetUnicodeValue(aGlyph.Name()) : -1;
  // A code point that already has a glyph keeps it, and the new glyph keeps its name.
  if (codepoint < 0 || aFont.GlyphIndexByCodepoint(codepoint) >= 0) return;
  aGlyph.SetName(DefaultGlyphNameEx(codepoint, aGlyph.Name()));
  aFont.AddCharacter(codepoint, aIndex);
}

}  // namespace

int32_t TFontContainer::CheckGlyphDefinitions(TStringList& aStrings, bool aUpdateInput, bool aKeepMissing,
                                              bool /*aRanges*/) {
  TStringList definitions;
  if (!ExpandGlyphDefinitions(aStrings, definitions) && aUpdateInput)
    aStrings.SetText(CompactGlyphDefinitions(definitions));
  int32_t count = 0;
  for (const TText& text : definitions) {
    const TLigatureDefinition definition(text);
    TGlyphContainer* glyph = nullptr;
    // With aKeepMissing the names without a glyph are counted, otherwise those that have one; an
    // empty name counts either way.
    if (definition.GlyphName().empty() || GlyphByName(definition.GlyphName(), glyph) != aKeepMissing) ++count;
  }
  return count;
}

void TFontContainer::DoAddGlyphByDefinition(TTextView aDefinition, int32_t aIndex, bool aNew) {
  const TLigatureDefinition definition(aDefinition);
  TGlyphContainer* glyph = nullptr;
  if (aNew) {
    glyph = InsertGlyph(aIndex);
    glyph->SetName(definition.GlyphName());
    // Only a glyph made from components is attached automatically.
    glyph->SetAutoAttach(!definition.Components().empty());
    MapToNamedCodepoint(*this, *glyph, aIndex);
  } else {
    glyph = Glyph(aIndex);
  }
  if (TOutlineBase* outline = glyph->MainOutline()) {
    // Old components go first, so an existing glyph ends up with just those of the definition.
    outline->Elements().ClearComponents();
    if (!definition.Components().empty()) {
      for (const TText& component : definition.Components()) {
        TGlyphContainer* member = nullptr;
        // A component that cannot be found is left out and the others are still added.
        if (GlyphFromDefinition(component, member)) outline->AddGlyphMember(member);
      }
      // Needs the complete member list, so it follows the loop.
      glyph->SetOTType2BasedOnCompositeMembers();
      glyph->DoPositionGlyphMembers();
    }
  }
  const TOutlineBase* outline = glyph->MainOutline();
  // A glyph with components gets no default width here.
  if (outline == nullptr || outline->NumberOfComponentsElements() > 0) return;
  glyph->InitOTTypeCalc(true);
  const TGlyphOpenTypeType type = glyph->OTTypeUsed();
  // Only base and ligature glyphs get the width of 0.8 em, which is 800 at 1000 units per em.
  if (type == gotBase || type == gotLigature)
    glyph->DefaultMetrics()->InitAW(RoundHalfEven(fGlobalMetrics->UnitsPerEm() * 0.8));
}

bool TFontContainer::GlyphFromDefinition(TTextView aText, TGlyphContainer*& aGlyph) {
  aGlyph = nullptr;
  const TText text = Trim(aText);
  if (text.empty()) return false;
  // A name wins over a code point, so a glyph whose name looks like a number is still found by it.
  if (GlyphByName(text, aGlyph)) return true;
  const int64_t codepoint = DefinitionCodepoint(text);
  if (!IsScalarValue(codepoint)) return false;
  return GlyphByCodepoint(codepoint, aGlyph) && aGlyph != nullptr;
}

}  // namespace glyphtide
