/*
 * Names glyphs from their code point, position, members or layout substitutions, and makes names
 * unique or valid for PostScript. AutoNameGlyphs is the full run: it hands the glyphs to a
 * TNewNames list, clears their names, gives out the basic names, and then lets the layout suggest
 * names for the glyphs still unnamed. ApplySubstitutionNames repeats its passes until no more
 * names come out of them, because a new name can be the base of another. Glyphs left over at the
 * end fall back to their original name.
 */
#include <cmath>
#include <memory>
#include <set>

#include "container/font_container.h"
#include "container/font_layout.h"
#include "container/glyph_name_data.h"
#include "container/new_names.h"
#include "fontdata/glyph_name_lookup.h"
#include "fontdata/name_text_helpers.h"
#include "fontdata/postscript_names.h"
#include "fontdata/valid_names.h"
#include "foundation/garbage_collector.h"

namespace glyphtide {

namespace {

// An empty or overlong name is refused here, which sends the callers on to their next source for a
// name.
bool UsableName(TTextView aName) { return !aName.empty() && aName.size() <= kMaxUniqueNameLength; }

// Pads to three digits: index 7 gives Glyph.007, index 1234 gives Glyph.1234.
TText NumberedGlyphName(int32_t aIndex) { return u"Glyph." + SafeFormat(u"%.3d", {aIndex}); }

// aName, else aName + "." + 1, 2, ... until the set does not hold it.
TText UniqueInSet(const std::set<TText>& aNames, const TText& aName) {
  if (aNames.count(aName) == 0) return aName;
  // The number is added to the whole name, so a second a.1 becomes a.1.1 and not a.2.
  for (int32_t n = 1;; ++n) {
    TText candidate = aName + u"." + IntToText(n);
    if (aNames.count(candidate) == 0) return candidate;
  }
}

}  // namespace

void TFontContainer::ClearGlyphNames() {
  for (TGlyphContainer* glyph : *this) glyph->SetName(u"");
}

namespace {

// GenerateGlyphNameBasic as a view of a literal or of the derived list.
TTextView BasicGlyphName(TFontContainer& aFont, int32_t aIndex) {
  TGlyphContainer& glyph = *aFont.Items(aIndex);
  const int32_t codepoint = glyph.PreferredCodePoint();
  const TGlyphLayers* layers = glyph.Layers();
  // Names by position are for unmapped glyphs only; a mapped glyph at index 0 is named after its
  // code point.
  if (layers != nullptr && layers->HasDefaultLayer() && codepoint == -1) {
    if (aIndex == 0) return u".notdef";
    // Glyphs 1 and 2 get their special names only while they are blank. The first needs an advance
    // that rounds to zero, such as 0.4, the second one above zero.
    if (!layers->DefaultHasOutlines()) {
      const double advance = layers->DefaultAdvanceWidth();
      if (aIndex == 1 && std::nearbyint(advance) == 0) return u".null";
      if (aIndex == 2 && advance > 0) return u"nonmarkingreturn";
    }
  }
  if (codepoint >= 0) return DefaultGlyphNameView(codepoint);
  return {};
}

}  // namespace

TText TFontContainer::GenerateGlyphNameBasic(int32_t aIndex) { return TText(BasicGlyphName(*this, aIndex)); }

// The members' names joined as ligature components.
TText TFontContainer::GenerateGlyphNameBasicCo(int32_t aIndex) {
  TGlyphContainer& glyph = *Items(aIndex);
  const TGlyphLayers* layers = glyph.Layers();
  // An empty result means there is nothing to join: the glyph is mapped or has no default layer.
  if (glyph.PreferredCodePoint() != -1 || layers == nullptr || !layers->HasDefaultLayer()) return {};
  return layers->MainOutline()->Elements().GenerateGlyphName();
}

// Works in two passes because a name joined from members needs the members' names first. The first
// pass settles glyphs with a usable own or basic name, the second takes the rest. Both draw on the
// same unique list, so a name from the second pass cannot repeat one from the first.
void TFontContainer::ForceBasicUniqueGlyphNames() {
  TUniqueNameList unique;
  std::vector<int32_t> secondPass;
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphContainer& glyph = *Items(i);
    glyph.SetName(Trim(glyph.Name()));
    TText candidate = glyph.Name();
    if (!UsableName(candidate)) candidate = GenerateGlyphNameBasic(i);
    if (UsableName(candidate)) glyph.SetName(unique.ForceUniqueName(candidate));
    else secondPass.push_back(i);
  }
  for (const int32_t i : secondPass) {
    TGlyphContainer& glyph = *Items(i);
    TText candidate = GenerateGlyphNameBasicCo(i);
    if (!UsableName(candidate)) {
      // Last resort before a plain numbered name. It is cut to the limit here because UsableName
      // is not asked again.
      candidate = glyph.ReleaseName();
      if (candidate.size() > kMaxUniqueNameLength) candidate.resize(kMaxUniqueNameLength);
    }
    if (candidate.empty()) candidate = u"glyph" + IntToText(i);
    glyph.SetName(unique.ForceUniqueName(candidate));
  }
}

// Only returns a name and stores nothing, so the caller has to set it before asking for the next
// glyph; otherwise both may get the same answer.
TText TFontContainer::ForceUniqueGlyphName(TGlyphContainer* aGlyph, TTextView aName) const {
  TText name = aName.empty() ? NumberedGlyphName(aGlyph->GlyphIndex()) : TText(aName);
  TGlyphContainer* other = nullptr;
  if (!GlyphByNameEx(name, other, aGlyph)) return name;
  TText base;
  int32_t number = 0;
  // A name that already ends in a number counts on from it: base a with number 2 tries a.003 next.
  // Other names start at .001.
  if (!TrySplitNumberSuffix(name, base, number)) {
    base = name;
    number = 0;
  }
  do {
    ++number;
    name = base + u"." + SafeFormat(u"%.3d", {number});
  } while (GlyphByName(name, other));
  return name;
}

// Filters the names of the whole font before making them unique, because filtering can turn two
// different names into the same one.
void TFontContainer::ForceValidNames() {
  for (TGlyphContainer* glyph : *this) {
    TText name = FilterPostScriptName(glyph->Name());
    glyph->StoreName(name.empty() ? NumberedGlyphName(glyph->GlyphIndex()) : std::move(name));
  }
  std::set<TText> names;
  // Mapped glyphs choose first and so keep the plain name. If unmapped glyph 3 and mapped glyph 9
  // are both called A, glyph 9 stays A and glyph 3 becomes A.1.
  for (const bool mapped : {true, false}) {
    for (TGlyphContainer* glyph : *this) {
      if (glyph->IsMapped() != mapped) continue;
      TText name = UniqueInSet(names, glyph->Name());
      names.insert(name);
      glyph->StoreName(std::move(name));
    }
  }
  fLayout->ForceValidNames();
}

void TFontContainer::ForceValidPostScriptNames(bool aAsCFF, bool aOwnNames) {
  std::set<TText> names;
  std::vector<TText> chosen;
  chosen.reserve(static_cast<size_t>(Count()));
  int32_t counter = 1;
  bool notdefSeen = false;
  for (TGlyphContainer* glyph : *this) {
    TText candidate;
    // Only the first .notdef is kept as it is; a later one takes the same route as other glyphs
    // and has to be made unique.
    if (!notdefSeen && glyph->Name() == u".notdef") {
      notdefSeen = true;
      candidate = u".notdef";
    } else if (aOwnNames) {
      candidate = glyph->Name();
    } else if (fIsSymbol) {
      candidate = MakeValidGlyphName(glyph->Name());
    } else {
      candidate = glyph->ReleaseName();
    }
    if (aAsCFF) candidate = FilterPostScriptName(candidate);
    // The counter moves only when a name came out empty, so these run _1, _2 and so on without
    // gaps for the glyphs between.
    if (candidate.empty()) candidate = u"_" + IntToText(counter++);
    candidate = UniqueInSet(names, candidate);
    names.insert(candidate);
    chosen.push_back(std::move(candidate));
  }
  // Stored only now, so that each name was chosen while the glyphs still carried their old ones.
  // Entries match glyphs by position, so the list must not change between the two loops.
  for (int32_t i = 0; i < Count(); ++i) Items(i)->StoreName(std::move(chosen[static_cast<size_t>(i)]));
}

void TFontContainer::AutoNameGlyphs() {
  // Names are filed by glyph index below, so the indexes must match the positions first.
  UpdateIndexes();
  auto names = std::make_unique<TNewNames>();
  names->Reserve(static_cast<size_t>(Count()));
  names->UniqueNames().Reserve(static_cast<size_t>(Count()));
  // Must come before ClearGlyphNames, which wipes the names the glyphs still have at this point.
  for (TGlyphContainer* glyph : *this) names->AddFromGlyph(glyph);
  ClearGlyphNames();
  for (int32_t i = 0; i < Count(); ++i)
    if (const TTextView basic = BasicGlyphName(*this, i); !basic.empty()) names->SetNewNameSmart(i, basic);
  names->ProcessSmartOnes();
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->Name().empty()) names->SetNewAsOriginal(i);
  auto nameData = std::make_unique<std::vector<std::unique_ptr<TGlyphNameData>>>();
  TGlyphNameSuggestionIndex suggestions;  // the layout stays as it is while the glyphs ask
  for (TGlyphContainer* glyph : *this) {
    if (!glyph->Name().empty()) continue;
    auto data = std::make_unique<TGlyphNameData>(names.get(), &suggestions);
    data->Glyph = glyph;
    fLayout->SuggestGlyphName(*data);
    nameData->push_back(std::move(data));
  }
  ApplySubstitutionNames(*names, *nameData);
  for (const auto& data : *nameData)
    if (data->Glyph->Name().empty())
      names->SetNewName(data->Glyph->GlyphIndex(), names->Items(data->Glyph->GlyphIndex()).OriginalName());
  // Goes before names, because each entry was built with a raw pointer to that list.
  TGarbageCollector::Collect(std::move(nameData), cmOwnerThread);
  TGarbageCollector::Collect(std::move(names), cmOwnerThread);
}

// Single-substitution passes, then ligature passes, while names propagate.
void TFontContainer::ApplySubstitutionNames(TNewNames& aNames,
                                            std::vector<std::unique_ptr<TGlyphNameData>>& aNameData) {
  // Runs one finder over the entries again and again until a full round finds nothing. The call
  // stands left of the or, so an earlier hit in the round does not keep later entries from being
  // tried.
  const auto pass = [&aNameData](bool (TGlyphNameData::*aFind)()) {
    bool found = true;
    while (found) {
      found = false;
      for (const auto& data : aNameData) found = ((*data).*aFind)() || found;
    }
  };
  const auto apply = [&]() {
    bool applied = false;
    for (const auto& data : aNameData) {
      if (data->ReboundStatus != rsFound && data->ReboundStatus != rsReboundFound) continue;
      // Moving the status on before naming makes sure that a find is applied once; otherwise apply
      // would report progress forever.
      data->ReboundStatus = data->ReboundStatus == rsFound ? rsDone : rsReboundDone;
      TText base = data->GeneratedBase;
      const TText& suffix = data->GeneratedSuffix;
      if (suffix == u"c2sc" || suffix == u"c2pc") {
        const TGlyphNameExtendedInfo info = GetGlyphNameInfo(base);
        // These suffixes start from capitals, so the name is built on the lowercase partner: base
        // A with c2sc gives a.c2sc when both letters have mapped glyphs. Lower and mixed bases
        // stay as they are.
        if (info.GNCase == gncUndefined || info.GNCase == gncUpper) base = info.GNOtherCase;
      }
      aNames.SetNewNameSmart(data->Glyph->GlyphIndex(), suffix.empty() ? base : base + u"." + suffix);
      applied = true;
    }
    return applied;
  };
  bool applied = true;
  while (applied) {
    pass(&TGlyphNameData::NameFromSubstitute);
    applied = apply();
    // Ligatures get their turn only when substitutions yield nothing. A ligature name that is
    // applied starts the loop again with substitutions.
    if (!applied) {
      pass(&TGlyphNameData::NameFromLigature);
      applied = apply();
    }
    if (!applied) applied = apply();
  }
}

}  // namespace glyphtide
