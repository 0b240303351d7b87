// The script registry and the script values of text runs and glyphs.
//
// A script value is a script tag's Signature or one of the small codes below,
// none of which is a valid tag.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "fontdata/ot_tag.h"
#include "foundation/text.h"

namespace glyphtide {

inline constexpr TOpenTypeScriptTag cScriptNone{0};          // no script (unassigned)
inline constexpr TOpenTypeScriptTag cScriptCommon{1};        // takes the script of its neighbours
inline constexpr TOpenTypeScriptTag cScriptInherited{2};     // takes the script of its base
inline constexpr TOpenTypeScriptTag cScriptWithoutOTTag{4};  // a Unicode script without an OpenType tag
inline constexpr TOpenTypeScriptTag cScriptMixed{8};         // two different real scripts combined

inline constexpr TOpenTypeScriptTag cDefaultScriptTag{OTSignature("DFLT")};

// One row of the script registry. MatchName is the display name's words run
// together, each beginning with a capital letter, letters and digits only.
struct TOpenTypeScriptDesc {
  TTextView Name;
  std::string_view MatchName;
  TOpenTypeScriptTag Script;
};

// The 174 rows in registry order; 'kana' stands twice (Hiragana, Katakana).
std::span<const TOpenTypeScriptDesc> ScriptRegistry();

// The script value of a Unicode script name as written in Scripts.txt
// (words joined by "_"): a registered tag (Indic scripts in their v.2 form),
// 1 for "Common", 2 for "Inherited", 4 for "Canadian_Aboriginal" and
// "Cuneiform", 0 for any other name (also for Unicode scripts without a
// registry row, such as "Kawi").
TOpenTypeScriptTag UnicodeScriptToOTScriptTag(TTextView aScriptName);

// The v.2 tag of an old Indic script tag ('deva' gives 'dev2'); any other
// value unchanged.
TOpenTypeScriptTag IndicScriptTagToV2(TOpenTypeScriptTag aScriptTag);

// The registry's display name, "Unknown" when the tag has no row.
TText ScriptTagToName(TOpenTypeScriptTag aScriptTag);
// The four characters with blanks (and codes below 32) trimmed at both ends.
TText OTTagToTrimmedString(TOpenTypeScriptTag aScriptTag);

bool ScriptTagExists(TOpenTypeScriptTag aScriptTag);
bool IsKnownScriptTag(TOpenTypeScriptTag aScriptTag);

// True for the neutral values 0, 1 and 2.
bool IsNeutralScript(TOpenTypeScriptTag aScript);
// The script of two neighbouring pieces of text taken together.
TOpenTypeScriptTag CombineScripts(TOpenTypeScriptTag a, TOpenTypeScriptTag b);

bool IsRightToLeftScript(TOpenTypeScriptTag aScriptTag);
// aDirection: 0 left to right, 1 right to left, anything else both.
bool ScriptMatchesDirection(TOpenTypeScriptTag aScriptTag, uint8_t aDirection);

}  // namespace glyphtide
