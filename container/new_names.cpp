/*
 * Hands out unique glyph names and carries a base glyph's new name over to its suffixed variants.
 * The unique list is an open-addressing hash table whose texts live in blocks that stay put. Each
 * item copies its glyph's name when added, and a glyph takes a new name just while its current one
 * is empty, so a glyph's old name has to be cleared between the two steps. Once names are set, the
 * smart items pass theirs on through an index of suffixed originals, which is built on demand.
 */
#include "container/new_names.h"

#include <algorithm>

#include "container/glyph_container.h"
#include "fontdata/glyph_name_lookup.h"
#include "fontdata/number_list.h"

namespace glyphtide {

namespace {

// In characters. A longer name gets a block of exactly its own length.
constexpr size_t kTextBlock = 4096;

}  // namespace

void TUniqueNameList::Reserve(size_t aCount) {
  // Doubling keeps the size a power of two, which FindSlot's mask relies on. For 100 names, 16
  // slots become 256, the first doubling that reaches 200.
  size_t size = fSlots.size();
  while (size < 2 * aCount) size *= 2;
  if (size > fSlots.size()) Grow(size);
}

// Probes forward from the hash's slot and wraps at the end. The loop ends because the table is at
// most half used, so an empty slot is always met; the hash is compared first to spare text
// comparisons.
size_t TUniqueNameList::FindSlot(TTextView aName, size_t aHash) const {
  const size_t mask = fSlots.size() - 1;
  size_t at = aHash & mask;
  for (; fSlots[at].Name.data() != nullptr; at = (at + 1) & mask)
    if (fSlots[at].Hash == aHash && fSlots[at].Name == aName) break;
  return at;
}

// Slots are placed anew with their stored hashes, as the mask has changed. The texts do not move,
// so views handed out earlier remain valid. Slot indices taken before the call do not.
void TUniqueNameList::Grow(size_t aSize) {
  std::vector<TSlot> old(aSize);
  old.swap(fSlots);
  for (const TSlot& slot : old)
    if (slot.Name.data() != nullptr) fSlots[FindSlot(slot.Name, slot.Hash)] = slot;
}

TTextView TUniqueNameList::Keep(TTextView aName) {
  // The empty name needs a place too: a slot's data marks it as used.
  const size_t length = std::max<size_t>(aName.size(), 1);
  if (length > fTextLeft) {
    fTextLeft = std::max(length, kTextBlock);
    fText.emplace_back(new char16_t[fTextLeft]);
    fTextNext = fText.back().get();
  }
  char16_t* at = fTextNext;
  std::copy(aName.begin(), aName.end(), at);
  fTextNext += length;
  fTextLeft -= length;
  return {at, aName.size()};
}

TTextView TUniqueNameList::Add(size_t aSlot, TTextView aName, size_t aHash) {
  const TTextView kept = Keep(aName);
  // Filled before any growth, because Grow makes aSlot meaningless. With 16 slots the ninth name
  // doubles the table, since 18 exceeds 16.
  fSlots[aSlot] = {aHash, kept, 0};
  ++fCount;
  if (2 * static_cast<size_t>(fCount) > fSlots.size()) Grow(2 * fSlots.size());
  return kept;
}

// A new name is stored as given, whatever its length. Asking for "a" three times gives "a", "a.1"
// and "a.2"; if "a.1" was already taken as a name of its own, the number moves on past it.
TTextView TUniqueNameList::ForceUniqueName(TTextView aName) {
  const size_t hash = HashText(aName);
  const size_t existing = FindSlot(aName, hash);
  if (fSlots[existing].Name.data() == nullptr) return Add(existing, aName, hash);
  int32_t number = fSlots[existing].Number;
  TText candidate;
  size_t candidateHash = 0, free = 0;
  do {
    ++number;
    const TText tail = u"." + IntToText(number);
    // A 62-character name with ".1" would make 64, so its stem is cut to 61 and the result is 63
    // long.
    const size_t stem = aName.size() + tail.size() >= kMaxUniqueNameLength + 1 ? kMaxUniqueNameLength - tail.size()
                                                                               : aName.size();
    candidate.assign(aName.substr(0, stem)).append(tail);
    candidateHash = HashText(candidate);
    free = FindSlot(candidate, candidateHash);
  } while (fSlots[free].Name.data() != nullptr);
  // Stored before Add, which may grow the table and leave the existing index pointing elsewhere.
  // The next request for this name continues from this number.
  fSlots[existing].Number = number;
  return Add(free, candidate, candidateHash);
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
  // Without a suffix the start is the name's end, so Original() yields an empty suffix.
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
  // Adding may move the items, and the suffix index holds pointers to them and views of their
  // names, so it has to be rebuilt before its next use.
  fSuffixedBuilt = false;
}

namespace {

// One view of base and script that tells apart what the pair tells apart:
// the base alone without a script, else the name's text from the base to the
// script's end (its first hyphen marks where the script starts).
TTextView BaseScriptKey(const TGlyphNameParts& aName) {
  if (aName.Script.empty()) return aName.Base;
  return {aName.Base.data(), static_cast<size_t>(aName.Script.data() + aName.Script.size() - aName.Base.data())};
}

}  // namespace

void TNewNames::BuildSuffixed() {
  fSuffixed.clear();
  for (TNewName& item : fItems) {
    const TGlyphNameParts original = item.Original();
    if (!original.Suffix.empty()) fSuffixed.push_back({&item, BaseScriptKey(original), -1});
  }
  const auto keyOf = [this](size_t aAt) { return fSuffixed[aAt].Key; };
  fSuffixedIndex.Build(fSuffixed.size(), keyOf);
  // Chains each first entry of a key to the later ones, in glyph order.
  std::vector<int32_t> head(fSuffixed.size(), -1);
  // Going backwards lets each later entry be put in front of its key's chain, which leaves the
  // chain in glyph order. For entries 0, 2 and 5 of one key, 5 gets -1, 2 gets 5, and 0, the
  // first, gets 2.
  for (size_t at = fSuffixed.size(); at-- > 0;) {
    const auto first = static_cast<size_t>(fSuffixedIndex.Find(fSuffixed[at].Key, keyOf));
    if (first == at) {
      fSuffixed[at].Next = head[at];
      continue;
    }
    fSuffixed[at].Next = head[first];
    head[first] = static_cast<int32_t>(at);
  }
  fSuffixedBuilt = true;
}

int32_t TNewNames::FirstSuffixedOf(const TGlyphNameParts& aName) {
  if (!fSuffixedBuilt) BuildSuffixed();
  return fSuffixedIndex.Find(BaseScriptKey(aName), [this](size_t aAt) { return fSuffixed[aAt].Key; });
}

void TNewNames::SetNewNameAs(int32_t aIndex, TTextView aGlyphName, bool aSmart) {
  TNewName& item = Items(aIndex);
  // The first name given wins. A later call changes neither the name nor the Smart mark.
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
  // When the ligature parts cannot be expanded the glyph stays unnamed, so another naming step can
  // still name it.
  if (parsed.ExpandLigatures()) SetNewName(aIndex, parsed.GlyphName());
}

void TNewNames::ProcessSmartOnes() {
  for (const TNewName& item : fItems)
    if (item.Smart) SetBase(item.OriginalName(), item.NewName());
}

// Needs both names without a suffix and does nothing otherwise. When base a becomes b, an unnamed
// variant of a with suffix sc gets the name built from b and sc, made unique; variants that
// already have a name are passed over.
void TNewNames::SetBase(TTextView aOld, TTextView aNew) {
  if (aOld == aNew) return;
  const TGlyphNameParts oldName = TGlyphNameParts::Split(aOld);
  if (!oldName.Suffix.empty()) return;
  const int32_t first = FirstSuffixedOf(oldName);
  if (first < 0) return;
  const TGlyphNameParts newName = TGlyphNameParts::Split(aNew);
  if (!newName.Suffix.empty()) return;
  for (int32_t at = first; at >= 0; at = fSuffixed[static_cast<size_t>(at)].Next) {
    TNewName* item = fSuffixed[static_cast<size_t>(at)].Item;
    if (!item->Glyph()->Name().empty()) continue;
    item->SetNewName(TGlyphNameBaseSuffix::ToGlyphName(newName.Base, newName.Script, item->Original().Suffix));
  }
}

}  // namespace glyphtide
