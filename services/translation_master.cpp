/*
 * Keeps the collected items in memory and brings them up to date as elements and snippets are
 * reported. Each report finds or adds its item by a case-folded name, counts a touch, and on the
 * first touch writes the current English texts into the item's properties. Texts that are gone are
 * marked Unused instead of being removed, so their translations survive until the text returns.
 * The name index stores positions in the item list, so items may be appended but never reordered
 * or erased. The state names and language code checks here also serve the master file and the
 * translator files.
 */
#include "services/translation_master.h"

#include <array>

#include "foundation/format.h"
#include "services/lang_file_format.h"

namespace glyphtide {

namespace {

// Number snippets always get the properties Forms[0] to Forms[5], whatever plural rule a language
// uses.
constexpr int kFormCount = 6;

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The index key: element names are ASCII as a rule, folded without the
// C library; others as SameText folds them.
TText Folded(TTextView aName) {
  TText folded(aName);
  for (char16_t& c : folded) {
    if (c >= 0x80) return LowerCase(aName);
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return folded;
}

}  // namespace

// Used gives an empty name, which lets the master file leave the state attribute out; reading the
// missing attribute gives Used again.
TText ItemStateToName(TItemState aState) {
  switch (aState) {
    case TItemState::Unused:
      return u"unused";
    case TItemState::Ignored:
      return u"ignored";
    case TItemState::Used:
      break;
  }
  return {};
}

TItemState ItemStateFromName(TTextView aName) {
  if (aName == u"unused") return TItemState::Unused;
  if (aName == u"ignored") return TItemState::Ignored;
  return TItemState::Used;
}

TText LangSetStateToName(TLangSetState aState) {
  // Indexed by the enum's value, so the names must stay in the order in which TLangSetState
  // declares its states.
  static constexpr std::array<const char16_t*, 4> kNames = {u"default", u"included", u"excluded", u"dangling"};
  return kNames[static_cast<size_t>(aState)];
}

TLangSetState LangSetStateFromName(TTextView aName) {
  if (aName == u"default") return TLangSetState::Default;
  if (aName == u"excluded") return TLangSetState::Excluded;
  if (aName == u"dangling") return TLangSetState::Dangling;
  return TLangSetState::Included;
}

// Accepts "de", "pt-BR" and "zh-Hans-CN"; rejects "x" (one letter), "en_US" (wrong separator) and
// "en-" (empty part). Since dots and slashes cannot pass, "lang." plus the code stays a single
// file name.
bool IsSafeLanguageCode(TTextView aCode) {
  size_t i = 0;
  while (i < aCode.size() && IsLetter(aCode[i])) ++i;
  if (i < 2 || i > 3) return false;
  while (i < aCode.size()) {
    if (aCode[i++] != u'-') return false;
    const size_t start = i;
    while (i < aCode.size() && (IsLetter(aCode[i]) || IsDigit(aCode[i]))) ++i;
    if (i - start < 2 || i - start > 8) return false;
  }
  return true;
}

// Codes are compared exactly, so "pt-BR" and "pt-br" would be two sets.
void TLangTextSets::ForceSet(TTextView aLang, TTextView aText) {
  for (TLangTextSet& set : fSets) {
    if (set.fLang == aLang) {
      set.fText = TText(aText);
      return;
    }
  }
  AddSet(aLang, aText);
}

const TLangTextSet* TLangTextSets::FindByLang(TTextView aLang) const {
  for (const TLangTextSet& set : fSets) {
    if (set.fLang == aLang) return &set;
  }
  return nullptr;
}

TItemProperty& TItemProperties::ForceProperty(TTextView aName) {
  for (const auto& property : fItems) {
    if (property->fName == aName) return *property;
  }
  // Each property has its own allocation, so references handed out earlier stay valid when the
  // vector grows.
  fItems.push_back(std::make_unique<TItemProperty>());
  fItems.back()->fName = TText(aName);
  return *fItems.back();
}

const TItemProperty* TItemProperties::Find(TTextView aName) const {
  for (const auto& property : fItems) {
    if (property->fName == aName) return property.get();
  }
  return nullptr;
}

void TItemProperties::ForceUsed(TTextView aName, TTextView aText) {
  TItemProperty& property = ForceProperty(aName);
  property.fText = TText(aText);
  property.fItemState = TItemState::Used;
}

void TItemProperties::ForceUsed(TTextView aName, const std::vector<TText>& aList) {
  // Marking the whole list first handles a list that got shorter: going from five entries to
  // three, Items[0] to Items[2] become Used again below, while Items[3] and Items[4] stay Unused
  // with their translations.
  MarkUnused(aName);
  for (size_t i = 0; i < aList.size(); ++i) {
    ForceUsed(Format(u"%s[%d]", {TText(aName), static_cast<long long>(i)}), aList[i]);
  }
}

// English fills forms 0 and 1 only. The others are stored with empty text so that languages with
// more plural forms have a property to translate; ExportTodo drops the indexes a language does not
// need.
void TItemProperties::ForceUsed(TTextView aName, TTextView aForm0, TTextView aForm1) {
  for (int i = 0; i < kFormCount; ++i) {
    const TTextView text = i == 0 ? aForm0 : i == 1 ? aForm1 : TTextView();
    ForceUsed(TText(aName) + u"[" + IntToText(i) + u"]", text);
  }
}

void TItemProperties::MarkUnused(TTextView aName) {
  for (const auto& property : fItems) {
    const bool matches = aName == u"Items" ? StartsWith(property->fName, u"Items") : property->fName == aName;
    if (matches) property->fItemState = TItemState::Unused;
  }
}

TLangSet* TLangSets::Find(TTextView aLang) {
  for (const auto& set : fItems) {
    if (set->fLang == aLang) return set.get();
  }
  return nullptr;
}

const TLangSet* TLangSets::Find(TTextView aLang) const { return const_cast<TLangSets*>(this)->Find(aLang); }

// Does not look for a duplicate code, so callers test with Find first. The set lives on the heap
// and its address survives later additions.
TLangSet& TLangSets::Add(TLangSet aSet) {
  fItems.push_back(std::make_unique<TLangSet>(std::move(aSet)));
  return *fItems.back();
}

// fCreated calls fClock, which works because fClock is declared, and therefore initialised, before
// it.
TTranslationMaster::TTranslationMaster(TClock aClock) : fClock(std::move(aClock)), fCreated(fClock()) {}

TTranslationMasterItem* TTranslationMaster::FindByName(TTextView aName) {
  const auto found = fIndex.find(Folded(aName));
  return found == fIndex.end() ? nullptr : fItems[found->second].get();
}

TTranslationMasterItem& TTranslationMaster::FindOrAdd(TTextView aName) {
  if (TTranslationMasterItem* item = FindByName(aName)) return *item;
  fItems.push_back(std::make_unique<TTranslationMasterItem>());
  fItems.back()->fName = TText(aName);
  // The index value is the position of the item just appended, so this must follow the push_back.
  fIndex.emplace(Folded(aName), fItems.size() - 1);
  return *fItems.back();
}

TTranslationMasterItem& TTranslationMaster::TouchFound(TTranslationMasterItem& aItem) {
  aItem.Touched(fClock());
  // An exclusion outlives being seen in the running program; only the other states turn to Used.
  if (aItem.fItemState != TItemState::Ignored) aItem.fItemState = TItemState::Used;
  return aItem;
}

TTranslationMasterItem& TTranslationMaster::TouchItem(TTextView aName) { return TouchFound(FindOrAdd(aName)); }

// Adds unknown names too, so an element excluded before it first appears is already Ignored when
// it is collected. This does not count as a touch.
TTranslationMasterItem& TTranslationMaster::Exclude(TTextView aName) {
  TTranslationMasterItem& item = FindOrAdd(aName);
  item.fItemState = TItemState::Ignored;
  return item;
}

void TTranslationMaster::Collect(TTextView aElement, const TLangProperties& aProperties) {
  const TItemPropertyTypes found = aProperties.Found();
  using enum TItemPropertyType;
  // Elements without any translatable property never become items; a width alone is not enough.
  if (!found.Contains(Text) && !found.Contains(TextPrompt) && !found.Contains(Hint) && !found.Contains(Items)) return;
  TTranslationMasterItem& item = FindOrAdd(aElement);
  // The item may have been created from a file with different case. The program's spelling wins,
  // and the index stays right because both spellings fold to the same key.
  if (item.fName != aElement) item.fName = TText(aElement);
  TouchFound(item);
  // Only the first touch refreshes the contents; later ones just update the count and the time.
  // The count is not read from the master file, so a loaded item is still refreshed once.
  if (item.fTouched != 1) return;
  // A width of 0 means no limit, and ExportNoFit passes over such items.
  item.fWidth = found.Contains(Size) ? aProperties.Width() : 0;
  const auto textual = [&](TItemPropertyType aType, TTextView aName, const TText& aText) {
    if (found.Contains(aType)) {
      item.fProperties.ForceUsed(aName, aText);
    } else {
      item.fProperties.MarkUnused(aName);
    }
  };
  textual(Text, u"Text", aProperties.Text());
  textual(TextPrompt, u"TextPrompt", aProperties.TextPrompt());
  textual(Hint, u"Hint", aProperties.Hint());
  if (found.Contains(Items)) {
    item.fProperties.ForceUsed(u"Items", aProperties.Items());
  } else {
    item.fProperties.MarkUnused(u"Items");
  }
}

void TTranslationMaster::CollectSnippet(const TSnippetRec& aSnippet) {
  TTranslationMasterItem& item = TouchItem(u"Snippets." + NormalizeLangKey(aSnippet.Name));
  if (item.fTouched == 1) item.fProperties.ForceUsed(u"Text", aSnippet.Text);
}

void TTranslationMaster::CollectNumberSnippet(const TNumberSnippetRec& aSnippet) {
  TTranslationMasterItem& item = TouchItem(u"NumberSnippets." + NormalizeLangKey(aSnippet.Name));
  if (item.fTouched == 1) item.fProperties.ForceUsed(u"Forms", aSnippet.Text0, aSnippet.Text1);
}

std::vector<const TLangSet*> TTranslationMaster::FileSafeSets(bool aWithDefault) const {
  std::vector<const TLangSet*> sets;
  for (const auto& set : fLangSets.Items()) {
    const bool wanted =
        set->fState == TLangSetState::Included || (aWithDefault && set->fState == TLangSetState::Default);
    // Tested before the code check, so sets that are not wanted cause no warning.
    if (!wanted) continue;
    if (IsSafeLanguageCode(set->fLang)) {
      sets.push_back(set.get());
    } else {
      Warn(u"Skipped the language code \"" + set->fLang + u"\": it cannot name a file");
    }
  }
  return sets;
}

void TTranslationMaster::Warn(const TText& aMessage) const {
  // Calling an empty std::function would throw, so without a handler the warning is dropped.
  if (fWarning) fWarning(aMessage);
}

}  // namespace glyphtide
