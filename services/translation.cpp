/*
 * Loads a translation file and answers lookups in it. A file's bytes are split into lines,
 * comments are skipped, and each remaining line either sets a property of the language or adds a
 * text to the item of its element. Items live in fItems in the order of first appearance, while
 * fDataByName finds them by name, so both must be extended together. Loading adds to what is
 * already held and does not clear it first.
 */
#include "services/translation.h"

#include <system_error>

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "foundation/string_list.h"
#include "foundation/text_paths.h"
#include "services/lang_file_format.h"

namespace glyphtide {

// Marks the property as available even when the text is empty, so Has tells an empty translation
// from a missing one.
void TTranslationItemEx::AddText(TText aText) {
  fText = std::move(aText);
  fAvailableProperties.Include(TItemPropertyType::Text);
}

void TTranslationItemEx::AddTextPrompt(TText aText) {
  fTextPrompt = std::move(aText);
  fAvailableProperties.Include(TItemPropertyType::TextPrompt);
}

void TTranslationItemEx::AddHint(TText aText) {
  fHint = std::move(aText);
  fAvailableProperties.Include(TItemPropertyType::Hint);
}

// Appends, unlike the other setters, which overwrite: repeated calls build the list in the order
// of the lines.
void TTranslationItemEx::AddItem(TText aText) {
  fItems.push_back(std::move(aText));
  fAvailableProperties.Include(TItemPropertyType::Items);
}

// The element name stays, so the item remains valid under its key in the translation.
void TTranslationItemEx::Clear() {
  fAvailableProperties = {};
  fText.clear();
  fTextPrompt.clear();
  fHint.clear();
  fItems.clear();
}

// aSource must be another object, because Clear runs before anything is read from it. Properties
// that aSource lacks stay unavailable here instead of becoming "[]".
void TTranslationItemEx::AssignWithBrackets(const TTranslationItemEx& aSource) {
  Clear();
  const auto bracketed = [](const TText& aText) { return u"[" + aText + u"]"; };
  if (aSource.Has(TItemPropertyType::Text)) AddText(bracketed(aSource.Text()));
  if (aSource.Has(TItemPropertyType::TextPrompt)) AddTextPrompt(bracketed(aSource.TextPrompt()));
  if (aSource.Has(TItemPropertyType::Hint)) AddHint(bracketed(aSource.Hint()));
  if (aSource.Has(TItemPropertyType::Items)) {
    for (const TText& item : aSource.Items()) AddItem(bracketed(item));
  }
}

void TTranslation::LoadFromFile(const std::filesystem::path& aFileName) {
  // Only regular files: a FIFO would block the start, a folder fail late.
  std::error_code error;
  // status follows symbolic links, so a link to a regular file is accepted.
  const auto status = std::filesystem::status(aFileName, error);
  if (error || !std::filesystem::is_regular_file(status)) {
    RaiseErrorAs<EFOpenError>(u"Cannot open file \"" + FromPath(aFileName) + u"\"");
  }
  // Checks the size before reading so that an oversized file is never loaded into memory.
  const uintmax_t size = std::filesystem::file_size(aFileName, error);
  if (error || size > kMaxFileSize) {
    RaiseError(u"File \"" + FromPath(aFileName) + u"\" is too large for a translation");
  }
  const std::vector<uint8_t> bytes = ReadFileBytes(aFileName);
  // The file may have grown between the size query and the read, so the bytes actually read are
  // checked again.
  if (bytes.size() > kMaxFileSize) RaiseError(u"File \"" + FromPath(aFileName) + u"\" is too large for a translation");
  LoadFromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TTranslation::LoadFromBytes(std::string_view aBytes) {
  TStringList lines;
  lines.DefaultEncoding = teUTF8;
  lines.LoadFromBytes(aBytes);
  for (const TText& line : lines) {
    if (!IsLangComment(line)) ApplyLine(line);
  }
}

void TTranslation::ApplyLine(TTextView aLine) {
  TLangLine entry = ParseLangLine(aLine);
  // A line that cannot be parsed is skipped without an error, so one bad line does not cost the
  // rest of the file.
  if (!entry.fOk) return;
  // Meta entries return before ForceItem and therefore never count as items, which keeps Count
  // usable for measuring progress. Unknown "_meta." names are ignored.
  if (StartsWith(entry.fElement, u"_meta.")) {
    if (entry.fElement == u"_meta.locale") {
      fLocale = std::move(entry.fValue);
    } else if (entry.fElement == u"_meta.language") {
      fDescription = std::move(entry.fValue);
    } else if (entry.fElement == u"_meta.pluralforms") {
      fPluralForms = PluralFormsFromName(entry.fValue);
    }
    return;
  }
  TTranslationItemEx& item = ForceItem(entry.fElement);
  const TText& suffix = entry.fSuffix;
  if (suffix.empty() || suffix == u"Text") {
    item.AddText(std::move(entry.fValue));
  } else if (suffix == u"TextPrompt") {
    item.AddTextPrompt(std::move(entry.fValue));
  } else if (suffix == u"Hint") {
    item.AddHint(std::move(entry.fValue));
  } else {
    // Every other suffix lands here, and the suffix itself is not stored: the position in Items
    // comes from the order of lines alone.
    item.AddItem(std::move(entry.fValue));
  }
}

// With locale "de" and description "Deutsch" this gives "Deutsch (de)"; without a description it
// gives "de (de)".
TText TTranslation::Description() const {
  return (fDescription.empty() ? fLocale : fDescription) + u" (" + fLocale + u")";
}

const TTranslationItemEx* TTranslation::FindTranslation(TTextView aElement) const {
  const auto found = fDataByName.find(TText(aElement));
  return found == fDataByName.end() ? nullptr : found->second;
}

// For base "Main" and name "Close" it tries "Main.Close" and then "Globals.Close", so a specific
// text overrides the shared one. An empty base goes straight to the shared one.
const TTranslationItemEx* TTranslation::FindTranslation(TTextView aBasePath, TTextView aName) const {
  if (!aBasePath.empty()) {
    TText key(aBasePath);
    key += u'.';
    key += aName;
    if (const TTranslationItemEx* item = FindTranslation(key)) return item;
  }
  return FindTranslation(u"Globals." + TText(aName));
}

TTranslationItemEx& TTranslation::ForceItem(TTextView aElement) {
  TText key(aElement);
  if (const auto found = fDataByName.find(key); found != fDataByName.end()) return *found->second;
  // The map stores plain pointers. They survive growth of fItems because each item is allocated on
  // its own and only the owning pointers move.
  fItems.push_back(std::make_unique<TTranslationItemEx>(key));
  TTranslationItemEx* item = fItems.back().get();
  fDataByName.emplace(std::move(key), item);
  return *item;
}

int TTranslation::DeterminePluralIndex(long long aCount) const {
  // The qualification is needed: unqualified, the name would find this member instead of the free
  // function.
  return glyphtide::DeterminePluralIndex(fPluralForms, aCount);
}

}  // namespace glyphtide
