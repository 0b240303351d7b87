// Text with slash escapes: glyphs without characters, line breaks and
// feature settings.
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "layout/model/ot_features.h"
#include "layout/shaping/glyph_run.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

// A space lies outside the range and so ends a name, as do slash, question mark and backslash.
// Control characters are dropped instead: a tab inside a name does not split it.
bool IsNameChar(char32_t c) { return c >= U'!' && c <= U'~' && c != U'/' && c != U'?' && c != U'\\'; }
bool IsDroppedInName(char32_t c) { return c >= 1 && c <= 31; }

// The pseudo-tag that switches on character-level preparation in plain mode.
constexpr uint32_t kNormalizeTag = 0x01010101;

}  // namespace

void TGlyphRun::AddText(TTextView aText, TGlyphContainer* aActiveGlyph, const TBaseLayer& aLayer) {
  const std::u32string text = ToCodepoints(aText);
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == U'/') {
      // AddEscape returns a position behind the slash in each case, so the loop moves on.
      pos = AddEscape(text, pos, aActiveGlyph, aLayer);
      continue;
    }
    if (text[pos] != 0) AddChar(static_cast<int32_t>(text[pos]), nullptr, aLayer);
    ++pos;
  }
}

size_t TGlyphRun::AddEscape(const std::u32string& aText, size_t aPos, TGlyphContainer* aActiveGlyph,
                            const TBaseLayer& aLayer) {
  size_t end = aPos + 1;
  std::u32string name;
  for (; end < aText.size(); ++end) {
    if (IsNameChar(aText[end]))
      name += aText[end];
    else if (!IsDroppedInName(aText[end]))
      break;
  }
  const char32_t ender = end < aText.size() ? aText[end] : 0;
  const TText nameText = FromCodepoints(name);
  if (name.empty() && ender == U'?') {
    if (aActiveGlyph != nullptr)
      AddGlyph(aActiveGlyph, aLayer);
    else
      AddPlaceholderGlyph(nullptr, -1, aLayer);
    return end + 1;
  }
  if (name.empty() && ender == U'/') {
    AddChar('/', nullptr, aLayer);
    return end + 1;
  }
  // Tested before the glyph lookup, so a glyph name beginning with this word is not reached. The
  // 10 is the word's length: /otsettings+liga passes on +liga.
  if (StartsWith(nameText, u"otsettings")) {
    AddFeatureSettings(TTextView(nameText).substr(10));
    return ender == U' ' ? end + 1 : end;
  }
  if (nameText == u"newline") {
    AddChar(10, nullptr, aLayer);
    return ender == U' ' ? end + 1 : end;
  }
  TGlyphContainer* glyph = nullptr;
  if (!name.empty() && fFontContainer.GlyphFromDefinition(nameText, glyph)) {
    // A glyph with a code point is added as that character; only one without is added as a glyph,
    // with -1 for its code.
    const int32_t codepoint = glyph->FirstCodePoint();
    if (codepoint >= 0)
      AddChar(codepoint, nullptr, aLayer);
    else
      AddGlyph(glyph, nullptr, -1, true, aLayer);
    // Only a backslash is swallowed as a separator: /a\b gives a and then b, while /a b keeps the
    // space.
    return ender == U'\\' ? end + 1 : end;
  }
  // An unknown name yields a plain slash, and reading resumes directly behind it, so the name's
  // letters follow as text.
  AddChar('/', nullptr, aLayer);
  return aPos + 1;
}

// The settings go into a segment of their own that holds only tags. It takes script and direction
// from the segment before it, or latn and left-to-right in an empty run.
void TGlyphRun::AddFeatureSettings(TTextView aText) {
  TGlyphRunSegment* last = LastSegment();
  const TOpenTypeScriptTag script = last != nullptr ? last->Script() : TOpenTypeScriptTag(OTSignature("latn"));
  const TBidiClass bidiClass = last != nullptr ? last->BidiClass() : bcLeftToRight;
  const TBaseLayer* layer = fFontContainer.LayerInstance().Layer();
  if (layer == nullptr) RaiseError(u"The font has no current layer for feature settings");
  TGlyphRunSegment& segment = AddSegment(script, bidiClass, *layer);
  segment.SetFeatureTagsOnly(true);
  const TText text = Trim(aText);
  size_t pos = 0;
  while (pos < text.size()) {
    const char16_t op = text[pos];
    size_t end = pos + 1;
    while (end < text.size() && text[end] != u'+' && text[end] != u'-') ++end;
    const TTextView tagText = TTextView(text).substr(pos + 1, end - pos - 1);
    // In =liga+smcp-kern the leading = clears the current tags and includes liga, then smcp is
    // included and kern excluded. Text before the first sign, tags that StringToFeatureTag rejects
    // and -normalize have no effect.
    const bool include = op == u'+' || (op == u'=' && pos == 0);
    const bool exclude = op == u'-';
    if (op == u'=' && pos == 0) segment.SetClearCurrentFeatureTags(true);
    if (include || exclude) {
      TOpenTypeFeatureTagRec tag;
      if (tagText == u"normalize") {
        if (include) segment.FeatureTagsInclude().AddFeature(TOpenTypeFeatureTagRec(kNormalizeTag));
      } else if (StringToFeatureTag(tagText, tag)) {
        (include ? segment.FeatureTagsInclude() : segment.FeatureTagsExclude()).AddFeature(tag);
      }
    }
    pos = end;
  }
}

}  // namespace glyphtide
