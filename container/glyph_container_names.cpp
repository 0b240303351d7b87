// The release name of a glyph: from its code point, its ligature
// components or its composite members, else its own name made valid.
#include "container/complex_glyph_name.h"
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/glyph_name_lookup.h"
#include "fontdata/unicode_scalar.h"
#include "fontdata/valid_names.h"

namespace glyphtide {

namespace {

// Bounds the nesting of ComponentReleaseName on one thread; at this depth it gives up with an
// empty name.
constexpr int32_t kMaxComponentNameDepth = 16;

// The private use area U+E000..U+F8FF counts as unnamed, so such a glyph takes its name from its
// components or its own name.
bool IsNamedScalar(int64_t c) { return IsUnicodeScalarValue(c) && !(c >= 0xE000 && c <= 0xF8FF); }

// Upper-case hexadecimal digits, at least four.
TText Hex4(int64_t c) { return SafeFormat(u"%.4x", {static_cast<int32_t>(c)}); }

// Empty for a value without a name, which tells the callers to try another source. A code point
// outside the AGLFN list becomes "uni0915" up to U+FFFF and "u1F600" above.
TText CodepointName(int64_t c) {
  if (!IsNamedScalar(c)) return {};
  TText name = AglfnGlyphName(static_cast<int32_t>(c));
  if (!name.empty()) return name;
  return (c > 0xFFFF ? u"u" : u"uni") + Hex4(c);
}

void AppendPart(TText& aResult, TTextView aPart) {
  if (!aResult.empty()) aResult += u"_";
  aResult += aPart;
}

}  // namespace

// Tries the sources in order of preference; each returns an empty text when it can't name the
// glyph.
TText TGlyphContainer::ReleaseName() {
  TText result = IsMapped() ? CodepointName(PreferredCodePoint()) : UnmappedReleaseName();
  if (result.empty()) {
    result = ComponentReleaseName();
    // A component name has to be shorter than the glyph's own name to be used; an unnamed glyph
    // takes it at any length.
    if (!fName.empty() && result.size() >= fName.size()) result.clear();
  }
  if (result.empty()) result = MakeValidGlyphName(fName);
  return result;
}

// Splits the own name into ligature components and names each by its code point. One unresolved
// component voids the whole name. Neighbouring four-digit codes share one "uni" prefix: "a",
// U+0915 and U+0937 give "a_uni09150937".
TText TGlyphContainer::UnmappedReleaseName() {
  const TComplexGlyphName parsed(fName);
  TText result;
  bool allResolved = true;
  bool inUniRun = false;
  for (int32_t i = 0; i < static_cast<int32_t>(parsed.Ligatures().size()); ++i) {
    const TText component = parsed.LigatureWithoutSuffix(i);
    int64_t c = -1;
    TGlyphContainer* glyph = nullptr;
    // The font's glyph of that name decides first, then the component's name without its suffix,
    // then with it.
    if (fFontContainer->GlyphByNameEx(component, glyph, this)) c = glyph->PreferredCodePoint();
    if (!IsUnicodeScalarValue(c)) c = GlyphNameToSingleCodepoint(component);
    if (!IsUnicodeScalarValue(c)) c = GlyphNameToSingleCodepoint(parsed.Ligatures()[static_cast<size_t>(i)]);
    if (!IsNamedScalar(c)) {
      allResolved = false;
      continue;
    }
    // A list name of more than five characters gives way to the hexadecimal form: "ampersand"
    // becomes "uni0026".
    const TText aglfn = AglfnGlyphName(static_cast<int32_t>(c));
    if (!aglfn.empty() && aglfn.size() <= 5) {
      AppendPart(result, aglfn);
      inUniRun = false;
    } else if (c <= 0xFFFF) {
      if (!inUniRun) AppendPart(result, u"uni");
      result += Hex4(c);
      inUniRun = true;
    } else {
      AppendPart(result, u"u" + Hex4(c));
      inUniRun = false;
    }
  }
  if (!allResolved) return {};
  if (!result.empty()) result = TComplexGlyphName::ToGlyphName(result, u"", parsed.Suffixes());
  return result;
}

TText TGlyphContainer::ComponentReleaseName() {
  // Members of members are named through their release names; a cycle of
  // composites read from a file ends here.
  static thread_local int32_t depth = 0;
  if (depth >= kMaxComponentNameDepth) return {};
  struct TDepth {
    TDepth() { ++depth; }
    ~TDepth() { --depth; }
  } guard;
  // The guard stands after the depth test, so the early return above doesn't count down what was
  // never counted up.
  if (!fLayers.HasDefaultLayer()) return {};
  const std::vector<TGlyphContainer*> members = fLayers.DefaultCompositeMembers();
  if (members.empty()) return {};
  TText names;
  TText uni = u"uni";
  // The joined "uni" form needs two or more members, all with a named code point of at most four
  // digits.
  bool uniPossible = members.size() > 1;
  for (TGlyphContainer* member : members) {
    const int32_t c = member->PreferredCodePoint();
    TText part;
    if (IsNamedScalar(c)) {
      part = u"u" + Hex4(c);
      if (c <= 0xFFFF)
        uni += Hex4(c);
      else
        uniPossible = false;
    } else {
      part = TComplexGlyphName(member->ReleaseName()).GlyphNameWithoutSuffix();
      uniPossible = false;
    }
    AppendPart(names, part);
  }
  // On equal length the "uni" form wins: U+0041 with U+0301 gives "uni00410301" over
  // "u0041_u0301", 11 characters each. A single member gets ".alt", as its plain name belongs to
  // the member itself.
  TText result = uniPossible && uni.size() <= names.size() ? uni : names;
  if (members.size() == 1) result += u".alt";
  return result;
}

}  // namespace glyphtide
