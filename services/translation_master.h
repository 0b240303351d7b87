// The translators' collector: the master list of every text the running
// program shows, with each language's translations, and the translator
// files made from it (master file, "lang." deployment, "todo." requests,
// "done." answers, exclusions and the "lang.nofit" report).
//   translation_master.cpp         collecting and the item lists
//   translation_master_file.cpp    the XML master file
//   translation_master_export.cpp  deployment, todo, done, exclusions, no-fit
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/date_time.h"
#include "services/plural_forms.h"
#include "services/translation_collector.h"

namespace glyphtide {

enum class TItemState { Used, Unused, Ignored };
enum class TLangSetState { Default, Included, Excluded, Dangling };

// "unused", "ignored", "" for Used; anything else reads as Used.
TText ItemStateToName(TItemState aState);
TItemState ItemStateFromName(TTextView aName);
// "default", "included", "excluded", "dangling"; anything else is Included.
TText LangSetStateToName(TLangSetState aState);
TLangSetState LangSetStateFromName(TTextView aName);

// A language code that may name output files: [A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*.
bool IsSafeLanguageCode(TTextView aCode);

struct TLangTextSet {
  TText fLang;
  TText fText;
};

class TLangTextSets {
 public:
  // Replaces the text of aLang or appends a set.
  void ForceSet(TTextView aLang, TTextView aText);
  void AddSet(TTextView aLang, TTextView aText) { fSets.push_back({TText(aLang), TText(aText)}); }
  const TLangTextSet* FindByLang(TTextView aLang) const;
  void MarkOutdated() {}
  const std::vector<TLangTextSet>& Sets() const { return fSets; }

 private:
  std::vector<TLangTextSet> fSets;
};

struct TItemProperty {
  TText fName;  // "Text", "TextPrompt", "Hint", "Items[i]", "Forms[i]"
  TText fText;  // English
  TLangTextSets fTranslations;
  TItemState fItemState = TItemState::Used;
};

class TItemProperties {
 public:
  TItemProperty& ForceProperty(TTextView aName);
  void ForceUsed(TTextView aName, TTextView aText);
  void ForceUsed(TTextView aName, const std::vector<TText>& aList);
  void ForceUsed(TTextView aName, TTextView aForm0, TTextView aForm1);
  // "Items": every property starting with "Items"; otherwise that property.
  void MarkUnused(TTextView aName);
  const TItemProperty* Find(TTextView aName) const;
  const std::vector<std::unique_ptr<TItemProperty>>& Items() const { return fItems; }

 private:
  std::vector<std::unique_ptr<TItemProperty>> fItems;
};

struct TTranslationMasterItem {
  TText fName;
  int fWidth = 0;
  TDateTime fLastSeen = 0;
  int fTouched = 0;
  TItemState fItemState = TItemState::Used;
  TItemProperties fProperties;

  void Touched(TDateTime aNow) {
    fLastSeen = aNow;
    ++fTouched;
  }
};

struct TLangSet {
  TText fLang;
  TText fDescription;
  TPluralForms fPluralForms = TPluralForms::Form2a;
  TText fContributors;
  TLangSetState fState = TLangSetState::Included;
  const TText& Description() const { return fDescription.empty() ? fLang : fDescription; }
};

class TLangSets {
 public:
  TLangSet* Find(TTextView aLang);
  const TLangSet* Find(TTextView aLang) const;
  TLangSet& Add(TLangSet aSet);
  const std::vector<std::unique_ptr<TLangSet>>& Items() const { return fItems; }

 private:
  std::vector<std::unique_ptr<TLangSet>> fItems;
};

class TTranslationMaster : public ITranslationCollector {
 public:
  // The pixel width of a text in the font the report measures with.
  using TTextWidth = std::function<int(TTextView aText)>;
  // Warnings of the file operations (skipped language codes).
  using TWarning = std::function<void(const TText& aMessage)>;
  using TClock = std::function<TDateTime()>;

  explicit TTranslationMaster(TClock aClock = NowUTC);

  void RegisterSnippet(const TSnippetRec& aSnippet) override { fSnippetRecs.push_back(aSnippet); }
  void RegisterNumberSnippet(const TNumberSnippetRec& aSnippet) override { fNumberSnippetRecs.push_back(aSnippet); }
  void Collect(TTextView aElement, const TLangProperties& aProperties) override;
  void CollectSnippet(const TSnippetRec& aSnippet) override;
  void CollectNumberSnippet(const TNumberSnippetRec& aSnippet) override;

  // The first item whose name equals aName ignoring case, or nullptr.
  TTranslationMasterItem* FindByName(TTextView aName);
  TTranslationMasterItem& TouchItem(TTextView aName);
  TTranslationMasterItem& Exclude(TTextView aName);

  // File operations; missing input files are skipped, unwritable output
  // raises EInOutError.
  void LoadFromMasterFile(const std::filesystem::path& aFileName);
  void SaveToMasterFile(const std::filesystem::path& aFileName) const;
  void LoadExcludesFromFile(const std::filesystem::path& aFileName);
  void Deploy(const std::filesystem::path& aFolder) const;
  void ExportTodo(const std::filesystem::path& aFolder) const;
  void ImportDone(const std::filesystem::path& aFolder);
  void ExportNoFit(const std::filesystem::path& aFolder) const;

  void SetTextWidth(TTextWidth aTextWidth) { fTextWidth = std::move(aTextWidth); }
  void SetWarning(TWarning aWarning) { fWarning = std::move(aWarning); }

  const std::vector<std::unique_ptr<TTranslationMasterItem>>& Items() const { return fItems; }
  TLangSets& LangSets() { return fLangSets; }
  const TLangSets& LangSets() const { return fLangSets; }
  TDateTime Created() const { return fCreated; }
  const TText& Version() const { return fVersion; }
  const TText& Application() const { return fApplication; }
  const TText& Author() const { return fAuthor; }
  void SetApplication(TText aApplication) { fApplication = std::move(aApplication); }
  void SetAuthor(TText aAuthor) { fAuthor = std::move(aAuthor); }

 private:
  TTranslationMasterItem& FindOrAdd(TTextView aName);
  TTranslationMasterItem& TouchFound(TTranslationMasterItem& aItem);
  // The language sets whose codes may name files; others give a warning.
  std::vector<const TLangSet*> FileSafeSets(bool aWithDefault) const;
  void Warn(const TText& aMessage) const;

  TClock fClock;
  std::vector<std::unique_ptr<TTranslationMasterItem>> fItems;
  std::unordered_map<TText, size_t> fIndex;  // case-folded name to the first item
  TDateTime fCreated;
  TText fVersion = u"1.0";
  TText fApplication;
  TText fAuthor;
  TLangSets fLangSets;
  std::vector<TSnippetRec> fSnippetRecs;
  std::vector<TNumberSnippetRec> fNumberSnippetRecs;
  TTextWidth fTextWidth;
  TWarning fWarning;
};

}  // namespace glyphtide
