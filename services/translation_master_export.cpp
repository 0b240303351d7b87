// The translator files of the collector: "lang." deployment, "todo."
// requests, "done." answers, the exclusion list and the "lang.nofit" report.
#include <algorithm>
#include <filesystem>
#include <map>

#include "foundation/format.h"
#include "foundation/string_list.h"
#include "foundation/string_list_files.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/lang_file_format.h"
#include "services/lang_file_writer.h"
#include "services/translation_master.h"

namespace glyphtide {

namespace {

constexpr char16_t kSupportEmail[] = u"support@quorvane.com";

TText ElementOf(const TTranslationMasterItem& aItem, const TItemProperty& aProperty) {
  // The main text goes by the bare item name, other properties add theirs: item "Main.Open" gives
  // "Main.Open" for Text and "Main.Open.Hint" for Hint.
  return aProperty.fName == u"Text" ? aItem.fName : aItem.fName + u"." + aProperty.fName;
}

// The plural form index of a "Forms[i]" property, -1 for other names.
int FormIndex(TTextView aName) {
  // "Forms[3]" has exactly eight characters with its digit at index 6, so an index of two digits
  // gives -1.
  if (!StartsWith(aName, u"Forms[") || !EndsWith(aName, u"]") || aName.size() != 8) return -1;
  const char16_t digit = aName[6];
  return digit >= u'0' && digit <= u'9' ? digit - u'0' : -1;
}

// Calls aVisit for every Used property of every Used item.
template <class TVisit>
void ForEachUsed(const std::vector<std::unique_ptr<TTranslationMasterItem>>& aItems, TVisit aVisit) {
  for (const auto& item : aItems) {
    // The item's state overrides those of its properties: a Used property of an Ignored or Unused
    // item is not visited.
    if (item->fItemState != TItemState::Used) continue;
    for (const auto& property : item->fProperties.Items()) {
      if (property->fItemState == TItemState::Used) aVisit(*item, *property);
    }
  }
}

void WriteLines(const std::filesystem::path& aFileName, TStringList& aLines) {
  // Both flags shape the bytes SaveToBytes makes, so they are set before it. They stay changed in
  // the caller's list.
  aLines.WriteBOM = false;
  aLines.TrailingLineBreak = false;
  TSystemUtils::WriteFileSafely(aFileName, aLines.SaveToBytes(teUTF8));
}

void DeleteIfPresent(const std::filesystem::path& aFileName) {
  // The error_code overload keeps remove from throwing; a missing file is the normal case here.
  std::error_code error;
  std::filesystem::remove(aFileName, error);
}

}  // namespace

// Writes one "lang." file for each Included set and for the Default one. The Default set takes the
// English texts themselves; the others hold only properties that have a translation, so
// untranslated texts are simply absent from their files.
void TTranslationMaster::Deploy(const std::filesystem::path& aFolder) const {
  for (const TLangSet* set : FileSafeSets(true)) {
    std::vector<TLangFileEntry> entries;
    const bool english = set->fState == TLangSetState::Default;
    ForEachUsed(fItems, [&](const TTranslationMasterItem& aItem, const TItemProperty& aProperty) {
      if (english) {
        entries.push_back({aItem.fName, aProperty.fName, aProperty.fText});
      } else if (const TLangTextSet* translation = aProperty.fTranslations.FindByLang(set->fLang)) {
        entries.push_back({aItem.fName, aProperty.fName, translation->fText});
      }
    });
    const TLangFileHeader header{fApplication,       fAuthor,    set->fContributors, kSupportEmail,
                                 set->Description(), set->fLang, set->fPluralForms};
    WriteLangFile(aFolder / ToPath(u"lang." + set->fLang), header, std::move(entries));
  }
}

// Writes, for each Included language, the Used texts it has no translation for yet. The Default
// set is left out because its texts are the source.
void TTranslationMaster::ExportTodo(const std::filesystem::path& aFolder) const {
  for (const TLangSet* set : FileSafeSets(false)) {
    std::vector<std::pair<TText, TText>> entries;
    const int forms = PluralFormCount(set->fPluralForms);
    ForEachUsed(fItems, [&](const TTranslationMasterItem& aItem, const TItemProperty& aProperty) {
      // A set with an empty text still counts as translated; only a missing set leads to a
      // request.
      if (aProperty.fTranslations.FindByLang(set->fLang)) return;
      // With three plural forms, Forms[0] to Forms[2] are asked for and Forms[3] to Forms[5]
      // skipped. Other property names give -1 and are never skipped here.
      if (StartsWith(aItem.fName, u"NumberSnippets") && FormIndex(aProperty.fName) >= forms) return;
      entries.emplace_back(ElementOf(aItem, aProperty), aProperty.fText);
    });
    const std::filesystem::path todo = aFolder / ToPath(u"todo." + set->fLang);
    // Once nothing is left to translate, a request from an earlier export is removed so that it
    // does not ask for finished work.
    if (entries.empty()) {
      DeleteIfPresent(todo);
      continue;
    }
    // Sorting by element makes the file independent of the order in which items were collected.
    std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.first < b.first; });
    TStringList lines;
    lines.Add(CanonicalLangLine(u"_meta.author", fAuthor));
    lines.Add(CanonicalLangLine(u"_meta.for", fApplication));
    lines.Add(CanonicalLangLine(u"_meta.contribute",
                                TText(u"Please send an email to ") + kSupportEmail + u" if you want to contribute."));
    lines.Add(CanonicalLangLine(u"_meta.language", set->Description()));
    lines.Add(CanonicalLangLine(u"_meta.locale", set->fLang));
    lines.Add({});
    lines.Add(u"Can you please translate the text in between all double quotes to " +
              EscapeLangText(set->Description()) + u", while keeping the same format?");
    lines.Add({});
    for (const auto& [element, text] : entries) lines.Add(CanonicalLangLine(element, text));
    WriteLines(todo, lines);
    const std::filesystem::path done = aFolder / ToPath(u"done." + set->fLang);
    std::error_code error;
    // An empty answer file is created only when none is there, so answers already filled in are
    // never overwritten. Using symlink_status makes a link count as present even if its target is
    // missing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(done, error))) TSystemUtils::WriteFileSafely(done, {});
  }
}

// Reads "done." files for the language sets of every state, unlike the exports, and replaces
// translations that are already stored.
void TTranslationMaster::ImportDone(const std::filesystem::path& aFolder) {
  for (const auto& set : fLangSets.Items()) {
    if (!IsSafeLanguageCode(set->fLang)) {
      Warn(u"Skipped the language code \"" + set->fLang + u"\": it cannot name a file");
      continue;
    }
    const std::filesystem::path done = aFolder / ToPath(u"done." + set->fLang);
    std::error_code error;
    if (!std::filesystem::is_regular_file(done, error)) continue;
    TStringList lines;
    LoadFromFileUTF8(lines, done);
    for (const TText& line : lines) {
      const TLangLine parsed = ParseLangLine(line);
      // The "_meta." lines describe the file and are no answers; lines that do not parse are
      // skipped without stopping the import.
      if (!parsed.fOk || StartsWith(parsed.fElement, u"_meta.")) continue;
      TTranslationMasterItem* item = FindByName(parsed.fElement);
      // Answers for elements the master list does not know are dropped; an import adds no items.
      if (!item) continue;
      // An element without a suffix means the main text, the reverse of ElementOf.
      TItemProperty& property = item->fProperties.ForceProperty(parsed.fSuffix.empty() ? u"Text" : parsed.fSuffix);
      property.fTranslations.ForceSet(set->fLang, parsed.fValue);
    }
  }
}

// Run this after LoadFromMasterFile, which sets every item's state from the file and would undo
// the exclusions.
void TTranslationMaster::LoadExcludesFromFile(const std::filesystem::path& aFileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(aFileName, error)) return;
  TStringList lines;
  LoadFromFileUTF8(lines, aFileName);
  for (const TText& raw : lines) {
    const TText line = Trim(raw);
    if (StartsWith(line, u"_meta.") || IsLangComment(line)) continue;
    const size_t equals = line.find(u'=');
    // Accepts bare names as well as lines copied from a language file: "Main.Open = "Open""
    // excludes Main.Open, since only the part before the first equals sign counts.
    const TText name = equals == TText::npos ? line : Trim(TTextView(line).substr(0, equals));
    if (!name.empty()) Exclude(name);
  }
}

void TTranslationMaster::ExportNoFit(const std::filesystem::path& aFolder) const {
  struct TNoFit {
    TText fText;
    int fWidth = 0;
    std::vector<TText> fLines;
  };
  std::map<TText, TNoFit> entries;  // ordinal by element
  ForEachUsed(fItems, [&](const TTranslationMasterItem& aItem, const TItemProperty& aProperty) {
    // Only main texts of items with a known width are measured. Without a measuring function
    // nothing is recorded, and the report is then removed like an empty one.
    if (aItem.fWidth <= 0 || aProperty.fName != u"Text" || !fTextWidth) return;
    for (const TLangTextSet& translation : aProperty.fTranslations.Sets()) {
      const int width = fTextWidth(translation.fText);
      // A text exactly as wide as the item still fits: with a width of 80, 80 passes and 81 is
      // reported.
      if (width <= aItem.fWidth) continue;
      auto [entry, added] = entries.try_emplace(aItem.fName);
      // The first translation that is too wide fills in the English text and the width; further
      // languages only add their line.
      if (added) {
        entry->second.fText = aProperty.fText;
        entry->second.fWidth = aItem.fWidth;
      }
      entry->second.fLines.push_back(Format(
          u"%s %d -> %s", {translation.fLang, static_cast<long long>(width), EscapeLangText(translation.fText)}));
    }
  });
  const std::filesystem::path report = aFolder / "lang.nofit";
  if (entries.empty()) {
    // No entries means everything fits or nothing could be measured, so an old report must not
    // remain.
    DeleteIfPresent(report);
    return;
  }
  TStringList lines;
  for (const auto& [element, entry] : entries) {
    lines.Add(CanonicalLangLine(element, entry.fText));
    lines.Add(
        Format(u"// %s %d -> %s", {TText(u"en"), static_cast<long long>(entry.fWidth), EscapeLangText(entry.fText)}));
    for (const TText& line : entry.fLines) lines.Add(u"// " + line);
    lines.Add({});
  }
  WriteLines(report, lines);
}

}  // namespace glyphtide
