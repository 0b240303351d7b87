#include "container/new_names.h"

#include "container/glyph_container.h"
#include "fontdata/glyph_name_lookup.h"
#include "fontdata/number_list.h"

namespace glyphtide {

const TText& TUniqueNameList::ForceUniqueName(TTextView aName) {
  const auto existing = fNames.find(aName);
  if (existing == fNames.end()) return fNames.emplace(TText(aName), 0).first->first;
  int32_t number = existing->second;
  TText candidate;
  do {
    ++number;
    const TText tail = u"." + IntToText(number);
    const size_t stem = aName.size() + tail.size() >= kMaxUniqueNameLength + 1 ? kMaxUniqueNameLength - tail.size()
                                                                               : aName.size();
    candidate.assign(aName.substr(0, stem)).append(tail);
  } while (fNames.find(candidate) != fNames.end());
  existing->second = number;
  return fNames.emplace(std::move(candidate), 0).first->first;
}

TNewName::TNewName(TNewNames* aParent, TGlyphContainer* aGlyph)
    : fParent(aParent), fGlyph(aGlyph), fOriginalName(aGlyph->Name()) {
  const TGlyphNameParts parts = TGlyphNameParts::Split(fOriginalName);
  const auto offset = [this](TTextView aPart) { return static_cast<uint32_t>(aPart.data() - fOriginalName.data()); };
  fBaseEnd = static_cast<uint32_t>(parts.Base.size());
  if (!parts.Script.empty()) {
    fScriptStart = offset(parts.Script);
    fScriptEnd = fScriptStart + static_cast<uint32_t>(parts.Script.size());
  }
  fSuffixStart = parts.Suffix.empty() ? static_cast<uint32_t>(fOriginalName.size()) : offset(parts.Suffix);
}

TGlyphNameParts TNewName::Original() const {
  const TTextView name = fOriginalName;
  return {name.substr(0, fBaseEnd), name.substr(fScriptStart, fScriptEnd - fScriptStart), name.substr(fSuffixStart)};
}

const TText& TNewName::NewName() const { return fGlyph->Name(); }

void TNewName::SetNewName(TTextView aName) {
  TUniqueNameList& unique = fParent->UniqueNames();
  fGlyph->SetName(aName.empty() ? unique.ForceUniqueName(u"glyph" + IntToText(fGlyph->GlyphIndex()))
                                : unique.ForceUniqueName(aName));
}

TNewName& TNewNames::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count())
    RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return const_cast<TNewName&>(fItems[static_cast<size_t>(aIndex)]);
}

void TNewNames::AddFromGlyph(TGlyphContainer* aGlyph) {
  fItems.emplace_back(this, aGlyph);
  fSuffixed.clear();
  fSuffixedBuilt = false;
}

const std::vector<TNewName*>* TNewNames::SuffixedOf(const TGlyphNameParts& aName) {
  if (!fSuffixedBuilt) {
    for (TNewName& item : fItems) {
      const TGlyphNameParts original = item.Original();
      if (!original.Suffix.empty()) fSuffixed[{original.Base, original.Script}].push_back(&item);
    }
    fSuffixedBuilt = true;
  }
  const auto found = fSuffixed.find({aName.Base, aName.Script});
  return found == fSuffixed.end() ? nullptr : &found->second;
}

void TNewNames::SetNewNameAs(int32_t aIndex, TTextView aGlyphName, bool aSmart) {
  TNewName& item = Items(aIndex);
  if (!item.Glyph()->Name().empty()) return;
  item.SetNewName(aGlyphName);
  item.Smart = aSmart;
}

void TNewNames::SetNewName(int32_t aIndex, TTextView aGlyphName) { SetNewNameAs(aIndex, aGlyphName, false); }

void TNewNames::SetNewNameSmart(int32_t aIndex, TTextView aGlyphName) { SetNewNameAs(aIndex, aGlyphName, true); }

void TNewNames::SetNewAsOriginal(int32_t aIndex) {
  TText original = Items(aIndex).OriginalName();
  if (original.empty()) return;
  if (TText modern = LegacyToNewGlyphName(original); !modern.empty()) original = std::move(modern);
  TComplexGlyphName parsed(original);
  if (parsed.ExpandLigatures()) SetNewName(aIndex, parsed.GlyphName());
}

void TNewNames::ProcessSmartOnes() {
  for (const TNewName& item : fItems)
    if (item.Smart) SetBase(item.OriginalName(), item.NewName());
}

void TNewNames::SetBase(TTextView aOld, TTextView aNew) {
  if (aOld == aNew) return;
  const TGlyphNameParts oldName = TGlyphNameParts::Split(aOld);
  if (!oldName.Suffix.empty()) return;
  const std::vector<TNewName*>* suffixed = SuffixedOf(oldName);
  if (suffixed == nullptr) return;
  const TGlyphNameParts newName = TGlyphNameParts::Split(aNew);
  if (!newName.Suffix.empty()) return;
  for (TNewName* item : *suffixed) {
    if (!item->Glyph()->Name().empty()) continue;
    item->SetNewName(TGlyphNameBaseSuffix::ToGlyphName(newName.Base, newName.Script, item->Original().Suffix));
  }
}

}  // namespace glyphtide
