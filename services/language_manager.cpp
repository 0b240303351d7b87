/*
 * Loads the translations, selects the current language and answers lookups of elements and texts.
 * Load has to come before TrySetLang, because the selection keeps plain pointers found in the
 * loaded list; StartUp calls them in this order. TrySetLang sets the code and the two pointers
 * that later lookups read, then tells the host and the listeners. Lookups prefer the country
 * translation to the language one, and they differ in whether they end with English.
 */
#include "services/language_manager.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "foundation/locale_info.h"
#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

// Made by ieInitialize or by the first LanguageManager() call, whichever comes first; both test
// for null, so neither replaces the other's manager. A call after ieFinalize makes a new one with
// nothing loaded.
std::unique_ptr<TLanguageManager> gLanguageManager;

bool IsLangFileName(const std::filesystem::path& aPath) {
  return aPath.filename().string().starts_with("lang.");
}

// Reads one file; nullptr when it cannot be read or names no locale.
std::unique_ptr<TTranslation> ReadTranslation(const std::filesystem::path& aFile) {
  auto translation = std::make_unique<TTranslation>();
  try {
    translation->LoadFromFile(aFile);
  } catch (const std::exception&) {
    return nullptr;
  }
  if (translation->Lang().empty()) return nullptr;
  return translation;
}

// Makes "en" selectable when no file was loaded. It is given no entries here; a snippet that is
// not found shows its declared text instead.
std::unique_ptr<TTranslation> BuiltInEnglish() {
  auto english = std::make_unique<TTranslation>();
  english->SetLang(u"en");
  english->SetDescription(u"English");
  return english;
}

}  // namespace

// The collector must exist before the body runs: fCollect is true from the start, so
// RegisterSnippet uses fCollector at once.
TLanguageManager::TLanguageManager() : fCollector(std::make_unique<TNullTranslationCollector>()) {
  fTouchList = {u"Snippets", u"NumberSnippets"};
  for (const TSnippetRec* snippet : ButtonSnippetsInDeclarationOrder()) RegisterSnippet(*snippet);
}

TLanguageManager::~TLanguageManager() = default;

void TLanguageManager::InitializerProc(TInitializerEvent aEvent) {
  switch (aEvent) {
    case ieRegister:
      TUnitInitializer::Process().Register(&InitializerProc, kInitializerPriority);
      break;
    case ieInitialize:
      if (!gLanguageManager) gLanguageManager = std::make_unique<TLanguageManager>();
      break;
    case ieFinalize:
      gLanguageManager.reset();
      break;
  }
}

TLanguageManager& LanguageManager() {
  if (!gLanguageManager) gLanguageManager = std::make_unique<TLanguageManager>();
  return *gLanguageManager;
}

void TLanguageManager::Load(const std::filesystem::path& aFolder) {
  if (!aFolder.empty()) {
    std::error_code error;
    // With the error code, a missing or unreadable folder ends the loop instead of throwing, and
    // translations read so far are kept.
    for (auto it = std::filesystem::directory_iterator(aFolder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
      if (!IsLangFileName(it->path())) continue;
      std::unique_ptr<TTranslation> translation = ReadTranslation(it->path());
      // The first file read for a code wins; a later one that FindByCountry already covers is
      // dropped.
      if (!translation || fTranslations.FindByCountry(translation->Lang())) continue;
      fTranslations.Add(std::move(translation));
    }
  }
  // Tests the whole list and not just this folder's files, so a second Load does not add English
  // again.
  if (fTranslations.IsEmpty()) fTranslations.Add(BuiltInEnglish());
  fTranslations.SortByDescription();
  fTranslations.CalcProgress();
}

void TLanguageManager::StartUp(TTextView aLanguage) {
  std::filesystem::path folder;
  // An empty folder makes Load skip the directory and fall back to the built-in English; clearing
  // discards whatever a failed call may have left in the path.
  if (!TSystemUtils::GetAppResourceFolder(u"Lang", folder)) folder.clear();
  Load(folder);
  TrySetLang(aLanguage);
}

TText TLanguageManager::GetUserLanguage() { return GetUserLanguageCode(); }

bool TLanguageManager::TrySetLang(TTextView aCode) {
  // Keeps the resolved code and not "auto", because lookups compare fLang with real codes. It is
  // stored even when no translation matches; both pointers are then null and the result is false.
  fLang = aCode == u"auto" ? GetUserLanguage() : TText(aCode);
  fCountry = fTranslations.FindByCountry(fLang);
  fLanguage = fTranslations.FindByLanguage(fLang);
  const bool found = fCountry || fLanguage;
  // The code and both pointers are set by now, as the host receives this manager and may look up
  // texts while it re-translates.
  if (fHost) {
    const bool rightToLeft = fLang == u"ar" || fLang == u"he";
    fHost->SetReadingOrder(rightToLeft ? TReadingOrder::RightToLeft : TReadingOrder::LeftToRight);
    fHost->RetranslateOpenWindows(*this);
  }
  NotifyListeners();
  return found;
}

const TTranslationItemEx* TLanguageManager::FindElement(TTextView aBasePath, TTextView aName) {
  if (fLang == u"[--]") {
    const TTranslation* english = English();
    const TTranslationItemEx* item = english ? english->FindTranslation(aBasePath, aName) : nullptr;
    if (!item) return nullptr;
    // One shared item is refilled for each hit in this mode, so a returned pointer shows another
    // element after the next call. Callers must be done with it before then.
    fStealthItem.AssignWithBrackets(*item);
    return &fStealthItem;
  }
  // An element missing from the country translation may still be in the language one, so both are
  // searched.
  for (const TTranslation* translation : {fCountry, fLanguage}) {
    if (!translation) continue;
    if (const TTranslationItemEx* item = translation->FindTranslation(aBasePath, aName)) return item;
  }
  // For "en" the language translation searched above is the English one, so a second search would
  // find nothing new.
  if (fLang == u"en") return nullptr;
  const TTranslation* english = English();
  return english ? english->FindTranslation(aBasePath, aName) : nullptr;
}

bool TLanguageManager::LookupText(TTextView aCode, TTextView aKey, long long aCount, TText& aText) const {
  const TTranslation* translation = nullptr;
  if (aCode != fLang) {
    translation = fTranslations.FindByCountry(aCode);
    if (!translation) translation = fTranslations.FindByLanguage(aCode);
  } else {
    // Picks a single translation. A key missing from the country translation goes straight to
    // English, not to the language translation as in FindElement.
    translation = fCountry ? fCountry : fLanguage;
  }
  if (!translation) return false;
  const TTranslationItemEx* entry = translation->FindTranslation(aKey);
  if (!entry && aCode != u"en") {
    // The translation changes together with the entry, because the plural index below must follow
    // the rules of the language the forms were written in.
    translation = English();
    entry = translation ? translation->FindTranslation(aKey) : nullptr;
  }
  if (!entry) return false;
  if (aCount < 0) {
    aText = entry->Text();
    return true;
  }
  const int index = translation->DeterminePluralIndex(aCount);
  // An entry with two forms accepts the indexes 0 and 1; index 2 gives false and leaves aText as
  // it was, so the caller can use its own text. The test for a negative index must come before the
  // cast.
  if (index < 0 || static_cast<size_t>(index) >= entry->Items().size()) return false;
  aText = entry->Items()[static_cast<size_t>(index)];
  return true;
}

bool TLanguageManager::TryGetText(TTextView aCode, TTextView aElement, TText& aText) const {
  // The current code uses the pointers kept by TrySetLang; other codes are searched anew. There is
  // no English fallback here, and aText is unchanged when nothing is found.
  const TTranslation* country = aCode == fLang ? fCountry : fTranslations.FindByCountry(aCode);
  const TTranslation* language = aCode == fLang ? fLanguage : fTranslations.FindByLanguage(aCode);
  for (const TTranslation* translation : {country, language}) {
    if (!translation) continue;
    if (const TTranslationItemEx* item = translation->FindTranslation(aElement)) {
      aText = item->Text();
      return true;
    }
  }
  return false;
}

void TLanguageManager::Subscribe(const TLangChangeListenerMethod& aListener) {
  // The id tells equal listeners apart, since one may subscribe twice. It counts up and is not
  // handed out again after an Unsubscribe.
  fSubscribers.push_back({fNextSubscriptionId++, aListener});
}

void TLanguageManager::Unsubscribe(const TLangChangeListenerMethod& aListener) {
  const auto found = std::find_if(fSubscribers.begin(), fSubscribers.end(),
                                  [&](const TSubscription& s) { return s.fListener == aListener; });
  if (found != fSubscribers.end()) fSubscribers.erase(found);
}

bool TLanguageManager::IsSubscribed(uint64_t aId) const {
  return std::any_of(fSubscribers.begin(), fSubscribers.end(),
                     [&](const TSubscription& s) { return s.fId == aId; });
}

// From a snapshot: a listener that an earlier one unsubscribed (or freed)
// is not called; one subscribed meanwhile waits for the next switch.
void TLanguageManager::NotifyListeners() {
  const std::vector<TSubscription> snapshot = fSubscribers;
  // A listener may call TrySetLang and change fLang; the rest of this round still receives the
  // code it began with.
  const TText lang = fLang;
  for (const TSubscription& subscription : snapshot) {
    if (IsSubscribed(subscription.fId)) subscription.fListener(lang);
  }
}

void TLanguageManager::SetCollector(std::unique_ptr<ITranslationCollector> aCollector) {
  fCollector = aCollector ? std::move(aCollector) : std::make_unique<TNullTranslationCollector>();
  // The constructor registered the button snippets with the first collector, so a new one has to
  // be given them again. With fCollect off this does nothing.
  for (const TSnippetRec* snippet : ButtonSnippetsInDeclarationOrder()) RegisterSnippet(*snippet);
}

// The list is a set, so touching the same name again changes nothing.
void TLanguageManager::Touch(TTextView aPrefixedName) { fTouchList.emplace(aPrefixedName); }

void TLanguageManager::InitCollect(const std::filesystem::path& aSourceFolder,
                                   const std::filesystem::path& aDeployFolder) {
  fFolderSrc = aSourceFolder;
  fFolderDeploy = aDeployFolder;
}

}  // namespace glyphtide
