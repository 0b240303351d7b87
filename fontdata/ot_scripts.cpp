/*
 * Translates Unicode script names to script values, and script values to names, directions and
 * combinations. A name is first reduced to a key and looked up in the script registry, then looked
 * up in its original spelling among the exceptions. Tag lookups share one linear search of the
 * registry. The small codes for neutral, tagless and mixed text travel in the same type as real
 * tags, so callers must expect them wherever a script value is returned.
 */
#include "fontdata/ot_scripts.h"

#include <array>
#include <utility>

namespace glyphtide {

namespace {

// Name keeps the underscores and letter case of the Unicode spelling, since it is compared with
// the caller's text and not with the upper-case key.
struct TUnicodeScriptException {
  TTextView Name;
  TOpenTypeScriptTag Script;
};

// Unicode script names that match no registry row, compared with letter case
// significant. "Canadian_Aboriginal" and "Cuneiform" give the value of a
// script without a tag, although the registry lists 'cans' and 'xsux': the
// derived glyph names of their characters rest on it. Names without an
// entry ("Kawi", "Nag_Mundari") give 0.
constexpr std::array<TUnicodeScriptException, 13> cUnicodeScriptExceptions{{
    {u"Common", cScriptCommon},
    {u"Oriya", TOpenTypeScriptTag(OTSignature("orya"))},
    {u"Canadian_Aboriginal", cScriptWithoutOTTag},
    {u"Han", TOpenTypeScriptTag(OTSignature("hani"))},
    {u"Inherited", cScriptInherited},
    {u"Ugaritic", TOpenTypeScriptTag(OTSignature("ugar"))},
    {u"Cypriot", TOpenTypeScriptTag(OTSignature("cprt"))},
    {u"Old_Persian", TOpenTypeScriptTag(OTSignature("xpeo"))},
    {u"Kharoshthi", TOpenTypeScriptTag(OTSignature("khar"))},
    {u"Cuneiform", cScriptWithoutOTTag},
    {u"Meetei_Mayek", TOpenTypeScriptTag(OTSignature("mtei"))},
    {u"Old_Turkic", TOpenTypeScriptTag(OTSignature("orkh"))},
    {u"Mandaic", TOpenTypeScriptTag(OTSignature("mand"))},
}};

// Pairs of old tag and v.2 tag. No v.2 tag appears in the first column, so converting a value
// twice gives the same result as converting it once.
constexpr std::array<std::pair<uint32_t, uint32_t>, 10> cIndicV2Tags{{
    {OTSignature("beng"), OTSignature("bng2")},
    {OTSignature("deva"), OTSignature("dev2")},
    {OTSignature("gujr"), OTSignature("gjr2")},
    {OTSignature("guru"), OTSignature("gur2")},
    {OTSignature("knda"), OTSignature("knd2")},
    {OTSignature("mlym"), OTSignature("mlm2")},
    {OTSignature("mymr"), OTSignature("mym2")},
    {OTSignature("orya"), OTSignature("ory2")},
    {OTSignature("taml"), OTSignature("tml2")},
    {OTSignature("telu"), OTSignature("tel2")},
}};

// The name with every "_" removed, in upper case.
TText ScriptNameKey(TTextView aScriptName) {
  // Dropping "_" matches the registry's run-together words: "Old_Italic" becomes "OLDITALIC".
  TText key;
  key.reserve(aScriptName.size());
  for (const char16_t c : aScriptName) {
    if (c != u'_') key.push_back(AsciiUpper(c));
  }
  return key;
}

// Expects aKey in upper case already, as ScriptNameKey makes it; only the registry side is raised
// here. The length test keeps both indexes in range and rules out matches on a mere prefix.
bool MatchesKey(std::string_view aMatchName, TTextView aKey) {
  if (aMatchName.size() != aKey.size()) return false;
  for (size_t i = 0; i < aKey.size(); ++i) {
    if (AsciiUpper(char16_t(aMatchName[i])) != aKey[i]) return false;
  }
  return true;
}

// The first row wins, so 'kana', which stands twice, resolves to the earlier of its rows. The
// result points into the registry and is null when no row has the tag.
const TOpenTypeScriptDesc* FindScriptRow(TOpenTypeScriptTag aScriptTag) {
  for (const auto& row : ScriptRegistry()) {
    if (row.Script == aScriptTag) return &row;
  }
  return nullptr;
}

}  // namespace

TOpenTypeScriptTag UnicodeScriptToOTScriptTag(TTextView aScriptName) {
  const TText key = ScriptNameKey(aScriptName);
  // The registry goes first and ignores letter case and underscores; an exception is reached only
  // when no row matches.
  for (const auto& row : ScriptRegistry()) {
    if (MatchesKey(row.MatchName, key)) return IndicScriptTagToV2(row.Script);
  }
  for (const auto& exception : cUnicodeScriptExceptions) {
    if (exception.Name == aScriptName) return exception.Script;
  }
  return cScriptNone;
}

TOpenTypeScriptTag IndicScriptTagToV2(TOpenTypeScriptTag aScriptTag) {
  for (const auto& [old, v2] : cIndicV2Tags) {
    if (aScriptTag.Signature == old) return TOpenTypeScriptTag(v2);
  }
  return aScriptTag;
}

TText ScriptTagToName(TOpenTypeScriptTag aScriptTag) {
  const TOpenTypeScriptDesc* row = FindScriptRow(aScriptTag);
  return row ? TText(row->Name) : TText(u"Unknown");
}

TText OTTagToTrimmedString(TOpenTypeScriptTag aScriptTag) { return Trim(aScriptTag.ToString()); }

bool ScriptTagExists(TOpenTypeScriptTag aScriptTag) { return FindScriptRow(aScriptTag) != nullptr; }

bool IsKnownScriptTag(TOpenTypeScriptTag aScriptTag) { return ScriptTagExists(aScriptTag); }

bool IsNeutralScript(TOpenTypeScriptTag aScript) {
  return aScript == cScriptNone || aScript == cScriptCommon || aScript == cScriptInherited;
}

// The values form a ranking: none gives way to inherited, inherited to common, and common to
// everything else. Two different values above common give mixed, which then stays mixed whatever
// is added, so the result for a run of pieces doesn't depend on the order of combining. The code
// for a script without a tag counts as a real script here: with 'latn' it gives mixed.
TOpenTypeScriptTag CombineScripts(TOpenTypeScriptTag a, TOpenTypeScriptTag b) {
  if (a == cScriptNone) return b;
  if (b == cScriptNone) return a;
  if (a == cScriptInherited) return b;
  if (b == cScriptInherited) return a;
  if (a == cScriptCommon) return b;
  if (b == cScriptCommon) return a;
  if (a != b) return cScriptMixed;
  return a;
}

bool IsRightToLeftScript(TOpenTypeScriptTag aScriptTag) {
  // Signatures are compared whole, so a three-letter tag needs its padding blank, as in 'nko '.
  switch (aScriptTag.Signature) {
    case OTSignature("adlm"):
    case OTSignature("arab"):
    case OTSignature("hebr"):
    case OTSignature("mand"):
    case OTSignature("nko "):
    case OTSignature("samr"):
    case OTSignature("syrc"):
    case OTSignature("thaa"):
      return true;
    default:
      return false;
  }
}

bool ScriptMatchesDirection(TOpenTypeScriptTag aScriptTag, uint8_t aDirection) {
  switch (aDirection) {
    case 0:
      // Whatever isn't listed as right to left counts as left to right, including the neutral
      // codes; common text therefore matches direction 0 but not 1.
      return !IsRightToLeftScript(aScriptTag);
    case 1:
      return IsRightToLeftScript(aScriptTag);
    default:
      return true;
  }
}

}  // namespace glyphtide
