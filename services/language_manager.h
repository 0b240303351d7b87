// The process-wide language manager: the loaded translations, the current
// language, the texts of elements and snippets in it, and the switch that
// re-translates the open windows and tells the listeners.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "foundation/initializer.h"
#include "services/lang_change_listener.h"
#include "services/message_buttons.h"
#include "services/translation_collector.h"
#include "services/translation_list.h"

namespace glyphtide {

class TLanguageManager;

enum class TReadingOrder { LeftToRight, RightToLeft };

// What the manager needs of the windowing side: the reading order of the
// application and the re-translation of every open form and data module.
class ILocalizationHost {
 public:
  virtual ~ILocalizationHost() = default;
  virtual void SetReadingOrder(TReadingOrder aOrder) = 0;
  virtual void RetranslateOpenWindows(TLanguageManager& aManager) = 0;
};

class TLanguageManager {
 public:
  static constexpr int32_t kInitializerPriority = 8;

  TLanguageManager();
  ~TLanguageManager();
  TLanguageManager(const TLanguageManager&) = delete;
  TLanguageManager& operator=(const TLanguageManager&) = delete;

  static void InitializerProc(TInitializerEvent aEvent);

  const TText& Lang() const { return fLang; }
  const TTranslations& Translations() const { return fTranslations; }
  bool Collect() const { return fCollect; }
  void SetCollect(bool aCollect) { fCollect = aCollect; }

  // Loads every regular file "lang.*" of aFolder (empty: none); unreadable
  // files and files without a locale are skipped. Without any, the built-in
  // English (en) is added.
  void Load(const std::filesystem::path& aFolder);
  // Loads the folder "Lang" of the program's data and selects aLanguage
  // (the stored setting, "auto" by default).
  void StartUp(TTextView aLanguage);
  // Selects a language ("auto": the user's), sets the reading order,
  // re-translates the open windows and notifies the listeners. True when a
  // translation exists for the code or its language part.
  bool TrySetLang(TTextView aCode);
  static TText GetUserLanguage();

  // The entry of aBasePath + "." + aName in the current language chain.
  const TTranslationItemEx* FindElement(TTextView aBasePath, TTextView aName);
  // A count below 0 asks for the text, else the plural form of the count.
  bool LookupText(TTextView aCode, TTextView aKey, long long aCount, TText& aText) const;
  bool TryGetText(TTextView aElement, TText& aText) const { return TryGetText(fLang, aElement, aText); }
  bool TryGetText(TTextView aCode, TTextView aElement, TText& aText) const;

  // Snippets.
  TText GetSnippet(const TSnippetRec& aSnippet);
  TText GetSnippet(TTextView aCategory, TTextView aName);
  TText GetNumberSnippet(const TNumberSnippetRec& aSnippet, long long aCount);
  bool TryGetSnippet(TTextView aCode, const TSnippetRec& aSnippet, TText& aText);
  bool TryGetNumberSnippet(TTextView aCode, const TNumberSnippetRec& aSnippet, long long aCount, TText& aText);
  void RegisterSnippet(const TSnippetRec& aSnippet);
  void RegisterNumberSnippet(const TNumberSnippetRec& aSnippet);

  // Message-box captions in the current language.
  TText GetButtonCaption(TMsgDlgBtn aButton);
  TButtonCaptions GetCustomButtonCaptions(TMsgDlgButtons aButtons);

  // Listeners are called in subscription order; duplicates are allowed.
  void Subscribe(const TLangChangeListenerMethod& aListener);
  // Removes the first equal listener; an unknown one is ignored.
  void Unsubscribe(const TLangChangeListenerMethod& aListener);

  // The windowing side; none (the default) leaves windows alone.
  void SetHost(ILocalizationHost* aHost) { fHost = aHost; }
  ILocalizationHost* Host() const { return fHost; }
  // The collector; an empty one restores the collector that collects nothing.
  void SetCollector(std::unique_ptr<ITranslationCollector> aCollector);
  ITranslationCollector& Collector() { return *fCollector; }
  // Records that a form, frame or data module was translated while collecting.
  void Touch(TTextView aPrefixedName);
  const std::set<TText>& TouchList() const { return fTouchList; }

  void InitCollect(const std::filesystem::path& aSourceFolder, const std::filesystem::path& aDeployFolder);
  void BeginInterception() {}
  void EndInterception() {}

 private:
  struct TSubscription {
    uint64_t fId;
    TLangChangeListenerMethod fListener;
  };

  void NotifyListeners();
  bool IsSubscribed(uint64_t aId) const;
  void TouchSnippet(const TSnippetRec& aSnippet);
  const TTranslation* English() const { return fTranslations.FindByLanguage(u"en"); }

  TTranslations fTranslations;
  TText fLang;
  const TTranslation* fCountry = nullptr;
  const TTranslation* fLanguage = nullptr;
  bool fCollect = true;
  std::unique_ptr<ITranslationCollector> fCollector;
  std::set<TText> fTouchList;
  TTranslationItemEx fStealthItem{u"Stealth"};
  std::vector<TSubscription> fSubscribers;
  uint64_t fNextSubscriptionId = 1;
  ILocalizationHost* fHost = nullptr;
  std::filesystem::path fFolderSrc;
  std::filesystem::path fFolderDeploy;
};

// The one manager, created at the first call or by the start-up service.
TLanguageManager& LanguageManager();

}  // namespace glyphtide
