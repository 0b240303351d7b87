// Snippets, number snippets and message-box captions of TLanguageManager.
#include "services/lang_file_format.h"
#include "services/language_manager.h"

namespace glyphtide {

namespace {

constexpr TTextView kShowSourceCode = u"[--]";

}  // namespace

// fCollector is used without a null test: the constructor and SetCollector put the null collector
// there when no other is given.
void TLanguageManager::RegisterSnippet(const TSnippetRec& aSnippet) {
  if (fCollect) fCollector->RegisterSnippet(aSnippet);
}

void TLanguageManager::RegisterNumberSnippet(const TNumberSnippetRec& aSnippet) {
  if (fCollect) fCollector->RegisterNumberSnippet(aSnippet);
}

void TLanguageManager::TouchSnippet(const TSnippetRec& aSnippet) {
  if (fCollect) fCollector->CollectSnippet(aSnippet);
}

bool TLanguageManager::TryGetSnippet(TTextView aCode, const TSnippetRec& aSnippet, TText& aText) {
  // Comes before the lookup, so the snippet reaches the collector even when no translation has it.
  TouchSnippet(aSnippet);
  const TText key = u"Snippets." + NormalizeLangKey(aSnippet.Name);
  if (aCode == kShowSourceCode) {
    const TTranslation* english = English();
    const TTranslationItemEx* item = english ? english->FindTranslation(key) : nullptr;
    // Shows where the text comes from: "[Open]" when English has an entry, "!Open!" with the
    // declared text when it has none.
    aText = item ? u"[" + item->Text() + u"]" : u"!" + aSnippet.Text + u"!";
    return true;
  }
  // The count of -1 asks LookupText for the plain text instead of a plural form.
  return LookupText(aCode, key, -1, aText);
}

bool TLanguageManager::TryGetNumberSnippet(TTextView aCode, const TNumberSnippetRec& aSnippet, long long aCount,
                                           TText& aText) {
  RegisterNumberSnippet(aSnippet);
  if (aCode == kShowSourceCode) {
    // Unlike TryGetSnippet, this looks up no English entry and shows the first declared form
    // whatever the count is.
    aText = u"!" + aSnippet.Text0 + u"!";
    return true;
  }
  // A negative count has no plural form (LookupText would answer the plain text).
  if (aCount < 0) return false;
  return LookupText(aCode, u"NumberSnippets." + NormalizeLangKey(aSnippet.Name), aCount, aText);
}

TText TLanguageManager::GetSnippet(const TSnippetRec& aSnippet) {
  TText text;
  return TryGetSnippet(fLang, aSnippet, text) ? text : aSnippet.Text;
}

TText TLanguageManager::GetSnippet(TTextView aCategory, TTextView aName) {
  // The name doubles as the fallback text: "Menu" and "Open" look up "Snippets.Menu.Open" and give
  // "Open" when nothing is found.
  return GetSnippet(TSnippetRec{TText(aCategory) + u"." + TText(aName), TText(aName)});
}

TText TLanguageManager::GetNumberSnippet(const TNumberSnippetRec& aSnippet, long long aCount) {
  TText text;
  if (TryGetNumberSnippet(fLang, aSnippet, aCount, text)) return text;
  // The declared texts know two forms: a count of 1 takes Text0, while 0, 2 and negative counts
  // take Text1.
  return aCount == 1 ? aSnippet.Text0 : aSnippet.Text1;
}

TText TLanguageManager::GetButtonCaption(TMsgDlgBtn aButton) {
  const int kind = static_cast<int>(aButton);
  // A number outside the enum gives an empty caption; without this test the table access in
  // ButtonSnippet would throw.
  if (kind < 0 || kind >= kMsgDlgBtnCount) return {};
  return GetSnippet(ButtonSnippet(aButton));
}

TButtonCaptions TLanguageManager::GetCustomButtonCaptions(TMsgDlgButtons aButtons) {
  TButtonCaptions captions;
  // Members() yields kind order, the same order TranslatedMessageDlg uses for its buttons, so
  // captions and buttons match by position.
  for (const TMsgDlgBtn button : aButtons.Members()) captions.push_back(GetButtonCaption(button));
  return captions;
}

TText TranslateSnippet(const TSnippetRec& aSnippet) { return LanguageManager().GetSnippet(aSnippet); }

// A translated text may hold placeholders that do not fit the arguments. If formatting it throws,
// the declared text is tried, and then a fixed word is returned, so a faulty translation does not
// stop the caller.
TText TranslateSnippetFmt(const TSnippetRec& aSnippet, const TFormatArgs& aArgs) {
  const TText text = TranslateSnippet(aSnippet);
  try {
    return Format(text, aArgs);
  } catch (const std::exception&) {
  }
  try {
    return Format(aSnippet.Text, aArgs);
  } catch (const std::exception&) {
  }
  return u"FormatError";
}

// Goes through LanguageManager(), so a registration that comes before the start-up service creates
// the manager.
void RegisterSnippet(const TSnippetRec& aSnippet) { LanguageManager().RegisterSnippet(aSnippet); }

void RegisterNumberSnippet(const TNumberSnippetRec& aSnippet) {
  LanguageManager().RegisterNumberSnippet(aSnippet);
}

}  // namespace glyphtide
