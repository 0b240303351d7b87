/*
 * Turns a header and a list of entries into the lines of a translation file and writes them out.
 * The entries arrive by value and are sorted in that copy before the entry lines are made. Meta
 * lines and entry lines alike pass through CanonicalLangLine, which normalizes the key and escapes
 * the value. WriteLangFile adds the encoding and line-break settings and leaves the writing to
 * TSystemUtils.
 */
#include "services/lang_file_writer.h"

#include <algorithm>
#include <utility>

#include "foundation/system_utils.h"
#include "services/lang_file_format.h"

namespace glyphtide {

namespace {

bool IsGlobal(const TLangFileEntry& aEntry) { return StartsWith(aEntry.fElement, u"Globals."); }

// The text is the default property and gets no suffix, so an empty property and "Text" give the
// same key. A hint of "Form.Button" becomes "Form.Button.Hint".
TText EntryKey(const TLangFileEntry& aEntry) {
  if (aEntry.fProperty.empty() || aEntry.fProperty == u"Text") return aEntry.fElement;
  return aEntry.fElement + u"." + aEntry.fProperty;
}

// The place of a property within its element: the text, prompt and hint,
// then list entries by their index (Items[10] after Items[9]).
std::pair<int, long long> PropertyRank(TTextView aProperty) {
  if (aProperty.empty() || aProperty == u"Text") return {0, 0};
  if (aProperty == u"TextPrompt") return {1, 0};
  if (aProperty == u"Hint") return {2, 0};
  const size_t open = aProperty.find(u'[');
  long long index = 0;
  // Without a bracket the loop starts at the end and the index stays 0. "Items[12]" reads 1, then
  // 12, and stops at the closing bracket.
  for (size_t i = open == TTextView::npos ? aProperty.size() : open + 1; i < aProperty.size(); ++i) {
    if (aProperty[i] < u'0' || aProperty[i] > u'9') break;
    // The cap of 2^40 leaves room for the next multiplication by ten, so a long run of digits
    // cannot overflow.
    index = std::min(index * 10 + (aProperty[i] - u'0'), 1LL << 40);
  }
  // Items and Forms share this rank: Items[1] and Forms[1] of one element compare equal, and the
  // stable sort keeps them in the order given.
  return {3, index};
}

// "Globals." first, then the others; each group ordinal by element.
void SortEntries(std::vector<TLangFileEntry>& aEntries) {
  std::stable_sort(aEntries.begin(), aEntries.end(), [](const TLangFileEntry& a, const TLangFileEntry& b) {
    // Decides just when one of the two is global; otherwise the comparison must go on, or entries
    // within a group would lose their order.
    if (IsGlobal(a) != IsGlobal(b)) return IsGlobal(a);
    if (a.fElement != b.fElement) return a.fElement < b.fElement;
    return PropertyRank(a.fProperty) < PropertyRank(b.fProperty);
  });
}

}  // namespace

TText CanonicalLangLine(TTextView aKey, TTextView aValue) {
  return NormalizeLangKey(aKey) + u" = \"" + EscapeLangText(aValue) + u"\";";
}

TStringList CanonicalLangLines(const TLangFileHeader& aHeader, std::vector<TLangFileEntry> aEntries) {
  TStringList lines;
  lines.Add(CanonicalLangLine(u"_meta.for", aHeader.fApplication));
  lines.Add(CanonicalLangLine(u"_meta.author", aHeader.fAuthor));
  if (!aHeader.fContributors.empty()) lines.Add(CanonicalLangLine(u"_meta.contributors", aHeader.fContributors));
  lines.Add(CanonicalLangLine(u"_meta.contribute", u"Please send an email to " + aHeader.fSupportEmail +
                                                        u" if you want to contribute."));
  lines.Add(CanonicalLangLine(u"_meta.language", aHeader.fDescription));
  lines.Add(CanonicalLangLine(u"_meta.locale", aHeader.fLocale));
  if (aHeader.fPluralForms != TPluralForms::Form2a) {
    lines.Add(CanonicalLangLine(u"_meta.pluralforms", PluralFormsToName(aHeader.fPluralForms)));
  }
  // Added directly, since CanonicalLangLine would turn an empty key and value into an entry line.
  lines.Add({});
  SortEntries(aEntries);
  for (const TLangFileEntry& entry : aEntries) lines.Add(CanonicalLangLine(EntryKey(entry), entry.fText));
  return lines;
}

void WriteLangFile(const std::filesystem::path& aFileName, const TLangFileHeader& aHeader,
                   std::vector<TLangFileEntry> aEntries) {
  TStringList lines = CanonicalLangLines(aHeader, std::move(aEntries));
  // Both settings must be in place before SaveToBytes builds the bytes. The file then ends with
  // the semicolon of its last entry.
  lines.WriteBOM = false;
  lines.TrailingLineBreak = false;
  TSystemUtils::WriteFileSafely(aFileName, lines.SaveToBytes(teUTF8));
}

}  // namespace glyphtide
