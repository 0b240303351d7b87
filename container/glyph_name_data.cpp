/*
 * Proposes a base name and suffix for a glyph from the glyphs it is substituted from. Callers add
 * single or ligature entries, stamp them with a suffix, sort them by preference and then ask for a
 * proposal. The first entry in list order that yields a valid name wins, so sorting must come
 * before asking.
 */
#include "container/glyph_name_data.h"

#include <algorithm>

#include "container/glyph_container.h"
#include "container/new_names.h"

namespace glyphtide {

namespace {

enum TPositionalForm { pfNone, pfInitial, pfMedial, pfFinal };

bool HasPart(const std::vector<TText>& aParts, TTextView aPart) {
  return std::any_of(aParts.begin(), aParts.end(), [&](const TText& p) { return SameText(p, aPart); });
}

// The parts of a name after its first ".", as a positional form.
TPositionalForm PositionalForm(const TGlyphContainer& aGlyph, TTextView aEdgeForm) {
  std::vector<TText> parts;
  TTextView rest = aGlyph.Name();
  for (size_t point = rest.find(u'.'); point != TTextView::npos; point = rest.find(u'.')) {
    // For "beh.init.alt" the passes collect "init" and then "alt"; a name without a point yields
    // no parts.
    rest = rest.substr(point + 1);
    parts.emplace_back(rest.substr(0, rest.find(u'.')));
  }
  // The edge form is tested first, so a name with both it and "medi" counts as the edge form.
  if (HasPart(parts, aEdgeForm)) return aEdgeForm == u"init" ? pfInitial : pfFinal;
  if (HasPart(parts, u"medi")) return pfMedial;
  return pfNone;
}

}  // namespace

// Lower ranks come first: a listed suffix ranks by its index, an unlisted one gets 100, and "aalt"
// goes behind the unlisted ones.
int32_t PreferredPrefixRank(TTextView aSuffix) {
  if (aSuffix == u"aalt") return 10000;
  for (size_t i = 0; i < kPreferredPrefixes.size(); ++i)
    if (aSuffix == kPreferredPrefixes[i]) return static_cast<int32_t>(i);
  return 100;
}

TGlyphNameInfo TGNDSubst::NameFromSingle(TNewNames& /*aNewNames*/) const {
  TGlyphNameInfo info;
  if (Glyphs.size() != 1) return info;
  TGlyphNameBaseSuffix source;
  source.FromGlyphName(Glyphs.front()->Name());
  if (source.Base.empty()) return info;
  // The source glyph's own suffix takes precedence over the one stamped on the entry.
  info.Suffix = source.Suffix.empty() ? Suffix : source.Suffix;
  info.Base = source.Script.empty() ? source.Base : source.Base + u"-" + source.Script;
  info.Valid = true;
  return info;
}

TGlyphNameInfo TGNDSubst::NameFromLigature(TNewNames& /*aNewNames*/) const {
  TGlyphNameInfo info;
  if (Glyphs.size() < 2) return info;
  const TPositionalForm first = PositionalForm(*Glyphs.front(), u"init");
  const TPositionalForm last = PositionalForm(*Glyphs.back(), u"fina");
  TText script, suffix, bases;
  for (size_t i = 0; i < Glyphs.size(); ++i) {
    TGlyphNameBaseSuffix part;
    part.FromGlyphName(Glyphs[i]->Name());
    if (script.empty()) script = part.Script;
    if (suffix.empty()) suffix = part.Suffix;
    // One component without a base makes the whole ligature unusable, so the result goes back
    // without being marked valid.
    if (part.Base.empty()) return info;
    if (i > 0) bases += u"_";
    bases += part.Base;
  }
  if (!script.empty()) bases += u"-" + script;
  // The outer components decide the form of the whole: "init" with "medi" still joins onward and
  // becomes "init", while "init" with "fina" is closed on both sides and becomes "isol". Other
  // pairs keep the first suffix found among the components.
  if (first == pfInitial && last == pfMedial) suffix = u"init";
  else if (first == pfInitial && last == pfFinal) suffix = u"isol";
  else if (first == pfMedial && last == pfFinal) suffix = u"fina";
  if (suffix.empty()) suffix = Suffix;
  info.Base = std::move(bases);
  info.Suffix = std::move(suffix);
  info.Valid = true;
  return info;
}

TGNDSubst& TGlyphNameData::AddFromSingle() { return *fList.emplace_back(std::make_unique<TGNDSubst>(true)); }

TGNDSubst& TGlyphNameData::AddFromLigature() { return *fList.emplace_back(std::make_unique<TGNDSubst>(false)); }

void TGlyphNameData::SetSuffix(TTextView aSuffix) {
  // Only entries added since the previous call are stamped: if that call ended at index 1 and
  // three more were added, 2 to 4 get the suffix. Since the mark is a position, sorting between
  // additions would mix up the entries.
  for (int32_t i = fLastSuffixIndex + 1; i < Count(); ++i) fList[static_cast<size_t>(i)]->Suffix = TText(aSuffix);
  fLastSuffixIndex = Count() - 1;
}

void TGlyphNameData::SortByPreferredPrefix() {
  std::stable_sort(fList.begin(), fList.end(), [](const auto& a, const auto& b) {
    const int32_t rankA = PreferredPrefixRank(a->Suffix), rankB = PreferredPrefixRank(b->Suffix);
    if (rankA != rankB) return rankA < rankB;
    return a->Suffix < b->Suffix;
  });
}

bool TGlyphNameData::AllowNameFrom() const {
  return ReboundStatus == rsRebound || (Glyph->Name().empty() && GeneratedBase.empty());
}

bool TGlyphNameData::TakeProposal(TGlyphNameInfo (TGNDSubst::*aAsk)(TNewNames&) const) {
  if (!AllowNameFrom()) return false;
  for (const auto& entry : fList) {
    const TGlyphNameInfo info = ((*entry).*aAsk)(*fNewNames);
    if (!info.Valid) continue;
    GeneratedBase = info.Base;
    GeneratedSuffix = info.Suffix;
    // The new status and the filled base make AllowNameFrom answer false from now on, so a later
    // ask cannot replace this proposal.
    ReboundStatus = ReboundStatus == rsRebound ? rsReboundFound : rsFound;
    return true;
  }
  return false;
}

bool TGlyphNameData::NameFromSubstitute() { return TakeProposal(&TGNDSubst::NameFromSingle); }

bool TGlyphNameData::NameFromLigature() { return TakeProposal(&TGNDSubst::NameFromLigature); }

}  // namespace glyphtide
