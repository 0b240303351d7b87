/*
 * Answers questions about feature tags from two tables, the registry and a fixed array of default
 * features. Names and the registered and deprecated tests go through one linear row search, and a
 * tag without a row gets a name built from its own characters. The default test looks at the array
 * alone and does not consult the registry.
 */
#include "layout/model/ot_features.h"

#include <algorithm>
#include <array>

namespace glyphtide {

namespace {

// The array has static storage, so the span that DefaultFeatures returns stays valid. Membership
// is tested by linear search and does not depend on the order, but callers that iterate over the
// span see this order.
constexpr std::array<TOpenTypeFeatureTagRec, 32> cDefaultFeatures{{
    TOpenTypeFeatureTagRec(OTSignature("abvf")), TOpenTypeFeatureTagRec(OTSignature("abvm")),
    TOpenTypeFeatureTagRec(OTSignature("abvs")), TOpenTypeFeatureTagRec(OTSignature("blwm")),
    TOpenTypeFeatureTagRec(OTSignature("blws")), TOpenTypeFeatureTagRec(OTSignature("calt")),
    TOpenTypeFeatureTagRec(OTSignature("ccmp")), TOpenTypeFeatureTagRec(OTSignature("clig")),
    TOpenTypeFeatureTagRec(OTSignature("cpsp")), TOpenTypeFeatureTagRec(OTSignature("curs")),
    TOpenTypeFeatureTagRec(OTSignature("fin2")), TOpenTypeFeatureTagRec(OTSignature("fin3")),
    TOpenTypeFeatureTagRec(OTSignature("fina")), TOpenTypeFeatureTagRec(OTSignature("haln")),
    TOpenTypeFeatureTagRec(OTSignature("init")), TOpenTypeFeatureTagRec(OTSignature("isol")),
    TOpenTypeFeatureTagRec(OTSignature("kern")), TOpenTypeFeatureTagRec(OTSignature("liga")),
    TOpenTypeFeatureTagRec(OTSignature("ljmo")), TOpenTypeFeatureTagRec(OTSignature("locl")),
    TOpenTypeFeatureTagRec(OTSignature("mark")), TOpenTypeFeatureTagRec(OTSignature("med2")),
    TOpenTypeFeatureTagRec(OTSignature("medi")), TOpenTypeFeatureTagRec(OTSignature("mkmk")),
    TOpenTypeFeatureTagRec(OTSignature("opbd")), TOpenTypeFeatureTagRec(OTSignature("palt")),
    TOpenTypeFeatureTagRec(OTSignature("pres")), TOpenTypeFeatureTagRec(OTSignature("psts")),
    TOpenTypeFeatureTagRec(OTSignature("rlig")), TOpenTypeFeatureTagRec(OTSignature("size")),
    TOpenTypeFeatureTagRec(OTSignature("tjmo")), TOpenTypeFeatureTagRec(OTSignature("vjmo")),
}};

// Returns the first matching row, as a pointer into the registry's own storage, or null, which
// callers must test before reading a field.
const TOpenTypeFeatureDesc* FindFeatureRow(TOpenTypeFeatureTagRec aFeatureTag) {
  for (const auto& row : FeatureRegistry()) {
    if (row.Feature == aFeatureTag) return &row;
  }
  return nullptr;
}

// The four characters, each byte below 32 or from 127 to 160 as "_".
TText PrintableChars(TOpenTypeFeatureTagRec aFeatureTag) {
  TText text;
  for (int i = 0; i < 4; ++i) {
    // The cast matters where char is signed: byte 233 would otherwise be negative, count as below
    // 32 and turn into "_".
    const uint8_t c = uint8_t(aFeatureTag.Char(i));
    // Byte 160 becomes "_" while 161 is kept as the character of the same code. A space, 32, is
    // kept too, so the result has four characters even for a padded tag.
    text.push_back(c < 32 || (c >= 127 && c <= 160) ? u'_' : char16_t(c));
  }
  return text;
}

}  // namespace

TText FeatureTagToDisplayName(TOpenTypeFeatureTagRec aFeatureTag) {
  const TOpenTypeFeatureDesc* row = FindFeatureRow(aFeatureTag);
  // The bytes 'a', 'b', 1, 'c' give "Unknown_ab_c" when no row has that tag.
  if (!row) return u"Unknown_" + PrintableChars(aFeatureTag);
  TText name(row->Description);
  if (row->Deprecated) name += u" (Deprecated)";
  return name;
}

TText FeatureTagToShortName(TOpenTypeFeatureTagRec aFeatureTag) {
  const TOpenTypeFeatureDesc* row = FindFeatureRow(aFeatureTag);
  // Unlike the display name, this fallback trims the tag and does not replace control bytes.
  if (!row) return u"Unknown_" + FeatureTagToTrimmedString(aFeatureTag);
  TText name(row->ShortName);
  if (row->Deprecated) name += u"_Deprecated";
  return name;
}

TText FeatureTagToTrimmedString(TOpenTypeFeatureTagRec aFeatureTag) { return Trim(aFeatureTag.ToWideString()); }

bool IsRegisteredFeatureTag(TOpenTypeFeatureTagRec aFeatureTag) { return FindFeatureRow(aFeatureTag) != nullptr; }

bool IsDeprecatedFeatureTag(TOpenTypeFeatureTagRec aFeatureTag) {
  const TOpenTypeFeatureDesc* row = FindFeatureRow(aFeatureTag);
  // A tag without a row counts as not deprecated.
  return row && row->Deprecated;
}

bool StringToFeatureTag(TTextView aText, TOpenTypeFeatureTagRec& aFeatureTag) {
  return StringToTag(aText, aFeatureTag);
}

std::span<const TOpenTypeFeatureTagRec> DefaultFeatures() { return cDefaultFeatures; }

bool IsDefaultFeature(TOpenTypeFeatureTagRec aFeatureTag) {
  return std::find(cDefaultFeatures.begin(), cDefaultFeatures.end(), aFeatureTag) != cDefaultFeatures.end();
}

}  // namespace glyphtide
