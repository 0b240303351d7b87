// The four-character tags of the OpenType layout data: script,
// language-system and feature tags, with their text forms.
//
// A tag is four 8-bit characters in reading order, blank-padded on the right
// ('lao ', 'yi  '). Its Signature holds the same bytes read as one
// little-endian number, so the first character is the least significant byte
// ('kern' is 0x6E72656B). This is not the big-endian value of the font-data
// TTag; the two meet only through their characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "fontdata/ot_tag_enums.h"
#include "foundation/text.h"

namespace glyphtide {

// The Signature of a four-character tag literal: OTSignature("latn").
constexpr uint32_t OTSignature(const char (&aTag)[5]) {
  return uint32_t(uint8_t(aTag[0])) | uint32_t(uint8_t(aTag[1])) << 8 | uint32_t(uint8_t(aTag[2])) << 16 |
         uint32_t(uint8_t(aTag[3])) << 24;
}


// The kind of feature parameters a feature tag carries.
enum class TFeatureParamGroup { fpgUndefined, fpgOpticalSize, fpgStylisticSet, fpgCharacterVariants };

// What the three tag kinds share: the Signature and the character view.
struct TOpenTypeTagValue {
  uint32_t Signature = 0;

  constexpr TOpenTypeTagValue() = default;
  constexpr explicit TOpenTypeTagValue(uint32_t aSignature) : Signature(aSignature) {}

  // The character at aIndex (0 to 3) in reading order.
  constexpr char Char(int aIndex) const { return char((Signature >> (8 * aIndex)) & 0xFF); }
  // The four characters in reading order.
  std::array<char, 4> Tag() const { return {Char(0), Char(1), Char(2), Char(3)}; }
  // The four characters as 8-bit text and as Unicode text (Latin-1).
  std::string CharsAsAnsi() const;
  TText CharsAsWide() const;
};

struct TOpenTypeScriptTag : TOpenTypeTagValue {
  using TOpenTypeTagValue::TOpenTypeTagValue;
  constexpr TOpenTypeScriptTag() = default;
  constexpr explicit TOpenTypeScriptTag(TOpenTypeScript aScript) : TOpenTypeTagValue(uint32_t(aScript)) {}

  constexpr TOpenTypeScript Script() const { return TOpenTypeScript(Signature); }
  constexpr bool IsSame(TOpenTypeScriptTag aScriptTag) const { return Signature == aScriptTag.Signature; }
  std::string ToAnsiString2() const { return CharsAsAnsi(); }
  TText ToString() const { return CharsAsWide(); }

  friend constexpr bool operator==(TOpenTypeScriptTag a, TOpenTypeScriptTag b) { return a.Signature == b.Signature; }
};

struct TOpenTypeLanguageTag : TOpenTypeTagValue {
  using TOpenTypeTagValue::TOpenTypeTagValue;
  constexpr TOpenTypeLanguageTag() = default;
  constexpr explicit TOpenTypeLanguageTag(TOpenTypeLanguage aLanguage) : TOpenTypeTagValue(uint32_t(aLanguage)) {}

  constexpr TOpenTypeLanguage Language() const { return TOpenTypeLanguage(Signature); }
  constexpr bool IsSame(TOpenTypeLanguageTag aLanguageTag) const { return Signature == aLanguageTag.Signature; }
  constexpr bool IsDefault() const { return Signature == 0; }
  // The default language system gives "DFLT".
  std::string ToAnsiString() const;
  TText ToWideString() const;

  friend constexpr bool operator==(TOpenTypeLanguageTag a, TOpenTypeLanguageTag b) {
    return a.Signature == b.Signature;
  }
};

struct TOpenTypeFeatureTagRec : TOpenTypeTagValue {
  using TOpenTypeTagValue::TOpenTypeTagValue;
  constexpr TOpenTypeFeatureTagRec() = default;
  constexpr explicit TOpenTypeFeatureTagRec(TOpenTypeFeatureEnum aFeature) : TOpenTypeTagValue(uint32_t(aFeature)) {}

  constexpr TOpenTypeFeatureEnum Feature() const { return TOpenTypeFeatureEnum(Signature); }
  std::string ToAnsiString() const { return CharsAsAnsi(); }
  TText ToWideString() const { return CharsAsWide(); }
  TFeatureParamGroup FeatureParamGroup() const;
  // The number written by the third and fourth characters ('cv07' gives 7),
  // -1 when they are not two digits.
  int TagIndex() const;

  friend constexpr bool operator==(TOpenTypeFeatureTagRec a, TOpenTypeFeatureTagRec b) {
    return a.Signature == b.Signature;
  }
};

static_assert(sizeof(TOpenTypeScriptTag) == 4 && sizeof(TOpenTypeLanguageTag) == 4 &&
              sizeof(TOpenTypeFeatureTagRec) == 4);

// The default language system: the language tag whose Signature is 0.
inline constexpr TOpenTypeLanguageTag cDefaultLanguageTag{};

// True when the text can be a tag: 1 to 4 characters, each from 32 to 126,
// not all blanks.
bool IsValidTagString(TTextView aText);

// A valid text becomes the blank-padded tag (leading blanks stay: " ab" gives
// ' ab '); an invalid one gives false and leaves aTag alone.
bool StringToTag(TTextView aText, TOpenTypeTagValue& aTag);

}  // namespace glyphtide
