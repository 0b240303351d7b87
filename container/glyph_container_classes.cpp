// A glyph's OpenType glyph class, its mark tests and its script.
#include "container/complex_glyph_name.h"
#include "container/font_container.h"
#include "container/font_layout.h"
#include "container/glyph_container.h"
#include "fontdata/ot_scripts.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_scripts.h"

namespace glyphtide {

namespace {

// Names built from other glyphs' names nest only a few levels in practice.
constexpr int32_t kMaxClassNameDepth = 16;
// Stands in twice in CalcScriptEnum: for a component name that finds no glyph, and for a final
// result whose Signature is still 0.
constexpr TOpenTypeScriptTag kScriptWithoutTag{TOpenTypeScript(4)};

// Returns null for a negative code point and when the names table is not available, so callers
// test the result before reading a category.
const TUnicodeMapping* CodepointInfo(int32_t aCodepoint) {
  const TUnicodeNames* names = UnicodeNames();
  return names != nullptr && aCodepoint >= 0 ? names->GetUnicodeCodePointInfo(aCodepoint) : nullptr;
}

bool HasCategory(int32_t aCodepoint, std::initializer_list<TGeneralCategory> aCategories) {
  const TUnicodeMapping* info = CodepointInfo(aCodepoint);
  if (info == nullptr) return false;
  for (TGeneralCategory category : aCategories)
    if (info->GeneralCategory == category) return true;
  return false;
}

// The general category decides first and the bidi class only settles what is left. The digit 5 is
// no letter but has bidi class European number, so it becomes gotBase; a space matches neither
// switch and stays gotUnassigned.
TGlyphOpenTypeType UnicodeClass(int32_t aCodepoint) {
  const TUnicodeMapping* info = CodepointInfo(aCodepoint);
  if (info == nullptr) return gotUnassigned;
  switch (info->GeneralCategory) {
    case gcNonspacingMark:
      return gotMark;
    case gcUppercaseLetter:
    case gcLowercaseLetter:
    case gcTitlecaseLetter:
    case gcModifierLetter:
    case gcOtherLetter:
      return gotBase;
    default:
      break;
  }
  // A spacing mark such as U+0903 also arrives here, since only nonspacing marks return gotMark
  // above; its left-to-right class makes it gotBase.
  switch (info->BidiClass) {
    case bcLeftToRight:
    case bcRightToLeft:
    case bcArabicLetter:
    case bcEuropeanNumber:
    case bcArabicNumber:
      return gotBase;
    default:
      return gotUnassigned;
  }
}

TOpenTypeScriptTag CodepointScript(int32_t aCodepoint) {
  const TUnicodeScripts* scripts = UnicodeScripts();
  return scripts != nullptr && aCodepoint >= 0 ? scripts->GetScript(aCodepoint) : TOpenTypeScriptTag();
}

// Blocks whose characters serve more than their own script.
struct TSharedScriptBlock {
  uint32_t Script;
  int32_t First, Last;
};
// Both ends of a range are inclusive, and a script may have several rows. U+0301 lies in 0x0300 to
// 0x036F and so counts for latn, cyrl and grek alike.
constexpr TSharedScriptBlock kSharedScriptBlocks[] = {
    {OTSignature("latn"), 0x0300, 0x036F}, {OTSignature("cyrl"), 0x0300, 0x036F},
    {OTSignature("grek"), 0x0300, 0x036F}, {OTSignature("latn"), 0x1AB0, 0x1AFF},
    {OTSignature("cyrl"), 0x1AB0, 0x1AFF}, {OTSignature("grek"), 0x1AB0, 0x1AFF},
    {OTSignature("cyrl"), 0x0400, 0x052F}, {OTSignature("hebr"), 0x0590, 0x05FF},
    {OTSignature("arab"), 0x0600, 0x06FF}, {OTSignature("syrc"), 0x0700, 0x074F},
    {OTSignature("thaa"), 0x0780, 0x07BF}, {OTSignature("nko "), 0x07C0, 0x07FF},
    {OTSignature("samr"), 0x0800, 0x083F},
};

// A name the glyph-name grammar reads as at most one ligature component
// without script or suffix: no separator, quote, blank or control character.
bool IsSingleComponentName(TTextView aName) {
  // An empty name passes this loop and gives true, which is why InitOTTypeCalc tests for an empty
  // name before its lookup.
  for (const char16_t c : aName)
    if (c <= u' ' || c == u'.' || c == u'-' || c == u'_' || c == u'"') return false;
  return true;
}

}  // namespace

// Judges by the first code point alone and ignores the class stored in the glyph; an unmapped
// glyph is never a mark here.
bool TGlyphContainer::IsMark() const {
  const int32_t first = FirstCodePoint();
  return first > 0 && HasCategory(first, {gcNonspacingMark});
}

// Wider than IsMark: the class in use is enough, even without a code point, and the preferred code
// point may also be a modifier symbol.
bool TGlyphContainer::IsMarkOrModifer() {
  return OTTypeUsed() == gotMark || HasCategory(PreferredCodePoint(), {gcNonspacingMark, gcModifierSymbol});
}

TOpenTypeScriptTag TGlyphContainer::GetScriptEnum() {
  // The cached script is recalculated after a change of code points or name, or while its
  // Signature is 0. Both change markers are cleared only after the calculation, so code that
  // alters the name has to set fNameChanged for the new name to count.
  if (fCodepoints.Changed() || fNameChanged || fScriptEnum.Signature == 0) {
    fScriptEnum = CalcScriptEnum();
    fCodepoints.ResetChanges();
    fNameChanged = false;
  }
  return fScriptEnum;
}

TOpenTypeScriptTag TGlyphContainer::CalcScriptEnum() {
  TOpenTypeScriptTag script = CodepointScript(PreferredCodePoint());
  // The script of the glyph's own code point wins, and the name is parsed only without one. For a
  // ligature of f and i, each component's glyph is looked up and the scripts of their preferred
  // code points are combined in order.
  if (script.Signature == 0) {
    const TComplexGlyphName parsed(fName);
    for (int32_t i = 0; i < static_cast<int32_t>(parsed.Ligatures().size()); ++i) {
      TGlyphContainer* component = nullptr;
      const TOpenTypeScriptTag componentScript =
          fFontContainer->GlyphByName(parsed.LigatureWithoutSuffix(i), component)
              ? CodepointScript(component->PreferredCodePoint())
              : kScriptWithoutTag;
      script = CombineScripts(script, componentScript);
    }
  }
  return script.Signature == 0 ? kScriptWithoutTag : script;
}

bool TGlyphContainer::UsedWithScript(TOpenTypeScriptTag aScript) {
  const int32_t codepoint = PreferredCodePoint();
  if (CodepointScript(codepoint) == aScript) return true;
  // The first test accepts only the code point's own script. The table then admits shared blocks,
  // so U+0301 is accepted for grek whatever script the Unicode data gives it. A negative code
  // point falls in no block.
  for (const TSharedScriptBlock& block : kSharedScriptBlocks)
    if (block.Script == aScript.Signature && codepoint >= block.First && codepoint <= block.Last) return true;
  return false;
}

// The component count is reset on every call, but the class is worked out only when aRecalcOTType
// is set. Sources are tried in order, each only while the type is still gotUnassigned: Unicode
// data, related glyph names, then mark anchors.
void TGlyphContainer::InitOTTypeCalc(bool aRecalcOTType) {
  fLigaCompCountCalc = 0;
  if (!aRecalcOTType) return;
  const int32_t first = FirstCodePoint();
  TGlyphOpenTypeType type = UnicodeClass(first);
  if (type == gotUnassigned && IsSingleComponentName(fName)) {
    // Its one component is the name itself: the lookup with and without
    // the script is the same.
    TGlyphContainer* other = nullptr;
    if (!fName.empty() && fFontContainer->GlyphByName(fName, other)) type = other->OTTypeCalc();
  } else if (type == gotUnassigned) {
    // The name without its suffix is tried first, so a suffixed form of a takes the class of a.
    // The first ligature component is asked only if that gave nothing, and its lookup without the
    // script precedes the one with it.
    const TComplexGlyphName parsed(fName);
    TGlyphContainer* other = nullptr;
    if (!parsed.SuffixList().empty() && fFontContainer->GlyphByName(parsed.GlyphNameWithoutSuffix(), other))
      type = other->OTTypeCalc();
    if (type == gotUnassigned && !parsed.Ligatures().empty()) {
      if (fFontContainer->GlyphByName(parsed.LigatureWithoutSuffix(0), other) ||
          fFontContainer->GlyphByName(parsed.Ligatures().front(), other))
        type = other->OTTypeCalc();
    }
  }
  // An unmapped glyph with mark anchors counts as a mark.
  if (type == gotUnassigned && first < 0 && fFontContainer->Layout().GlyphHasMarkAnchors(*this)) type = gotMark;
  SetOTTypeCalc(type);
}

TGlyphOpenTypeType TGlyphContainer::OTTypeComplex() const { return OTTypeComplex(0); }

// An explicit base, ligature or mark class wins over Unicode data. Other stored values, gotAuto
// among them, fall through to the code point and then to the first component of the name.
TGlyphOpenTypeType TGlyphContainer::OTTypeComplex(int32_t aDepth) const {
  if (fOTType == gotBase || fOTType == gotLigature || fOTType == gotMark) return fOTType;
  TGlyphOpenTypeType type = UnicodeClass(FirstCodePoint());
  // The depth limit ends a chain of names that leads back to itself: at depth 16 the answer is the
  // Unicode class, here gotUnassigned, without another lookup.
  if (type != gotUnassigned || aDepth >= kMaxClassNameDepth) return type;
  const TComplexGlyphName parsed(fName);
  // With a single component there is nothing to split, so the type stays gotUnassigned.
  if (parsed.Ligatures().size() <= 1) return type;
  TGlyphContainer* component = nullptr;
  if (fFontContainer->GlyphByName(parsed.LigatureWithSuffix(0), component))
    type = component->OTTypeComplex(aDepth + 1);
  if (fFontContainer->GlyphByName(parsed.LigatureWithoutSuffix(0), component))
    type = component->OTTypeComplex(aDepth + 1);
  return type;
}

// Derives class and component count from the main outline's members. Three base members give
// gotBase, then gotLigature with 2, then 3; if the third is itself counted as 2 components, the
// total is 4. A glyph without members keeps its present class and count.
void TGlyphContainer::SetOTType2BasedOnCompositeMembers() {
  TOutlineBase* main = MainOutline();
  if (main == nullptr) return;
  TOutlineComponents& members = main->Elements().OutlineComponents();
  if (members.Count() == 0) return;
  SetOTType(gotAuto);
  SetLigaCompCount(0);
  for (int32_t i = 0; i < members.Count(); ++i) {
    const auto* glyph = dynamic_cast<const TGlyphContainer*>(members.Items(i)->Glyph());
    // Members that are not bases, such as accents, are passed over, so a base followed by a mark
    // remains gotBase.
    if (glyph == nullptr || glyph->OTTypeComplex() != gotBase) continue;
    // Only the member at index 0 can start the count. If it is no base, fOTType stays gotAuto and
    // later bases match neither branch below.
    if (i == 0) {
      SetOTType(gotBase);
    } else if (fOTType == gotBase) {
      SetOTType(gotLigature);
      SetLigaCompCount(2);
    } else if (fOTType == gotLigature) {
      const int32_t used = glyph->LigaCompCountUsed();
      SetLigaCompCount(fLigaCompCount + (used >= 2 ? used : 1));
    }
  }
}

}  // namespace glyphtide
