/*
 * Reads script ranges from semicolon-separated lines and finds the range of a code point by binary
 * search. LoadFromFile passes through LoadFromStream to ParseScripts, which replaces the earlier
 * entries and sorts the new ones by start. GetScriptBlock depends on that order, and GetScript on
 * GetScriptBlock.
 */
#include "fontdata/unicode_scripts.h"

#include <algorithm>

#include "fontdata/data_file_text.h"
#include "fontdata/ot_scripts.h"
#include "foundation/file_streams.h"

namespace glyphtide {

namespace {

TText DisplayName(TTextView aScriptName) {
  // Tested before the general replacement, which would put a blank where this name takes a hyphen.
  if (aScriptName == u"Phags_Pa") return u"Phags-Pa";
  TText name(aScriptName);
  std::replace(name.begin(), name.end(), u'_', u' ');
  return name;
}

}  // namespace

void TUnicodeScripts::LoadFromFile(const std::filesystem::path& aFilename) {
  std::error_code error;
  // With the error code a failed check does not throw but counts as a missing file, and the
  // entries loaded earlier stay.
  if (!std::filesystem::is_regular_file(aFilename, error)) return;
  TFileStream data(aFilename, fmOpenRead);
  LoadFromStream(data);
}

void TUnicodeScripts::LoadFromStream(TStream& aData) { ParseScripts(ReadDataFileLines(aData)); }

void TUnicodeScripts::ParseScripts(const std::vector<TText>& aLines) {
  fItems.clear();
  fScripts.clear();
  TText lastName;
  TOpenTypeScriptTag lastScript;
  for (const TText& line : aLines) {
    TTextView rest = line;
    TTextView codes = CutDataField(rest, u';');
    if (codes.empty() || codes.front() == u'#') continue;
    const size_t dots = codes.find(u"..");
    const auto start = DataFieldHex(TrimDataField(codes.substr(0, dots)));
    // A line without dots is a range of one: 00AA gives 0xAA for both ends, while 0041..005A gives
    // 0x41 and 0x5A.
    const auto end = dots == TTextView::npos ? start : DataFieldHex(TrimDataField(codes.substr(dots + 2)));
    if (!start || !end || *end < *start) continue;
    const TTextView name = TrimDataField(CutDataField(rest, u'#'));

    auto script = std::make_unique<TUnicodeScript>();
    script->StartCode = *start;
    script->EndCode = *end;
    script->Name = DisplayName(name);
    // Neighbouring lines with the same name share one tag lookup. The test for an empty list
    // forces the lookup on the first entry, even if its name is empty like the initial lastName.
    if (name != lastName || fItems.empty()) {
      lastName = TText(name);
      lastScript = UnicodeScriptToOTScriptTag(name);
    }
    script->Script = lastScript;
    AddScriptTag(script->Script);
    fItems.push_back(std::move(script));
  }
  // Sorting after the loop leaves fScripts in file order.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a->StartCode < b->StartCode; });
}

void TUnicodeScripts::AddScriptTag(TOpenTypeScriptTag aScript) {
  for (const auto& item : fScripts) {
    if (item->Script == aScript) return;
  }
  auto item = std::make_unique<TUnicodeScriptItem>();
  item->Script = aScript;
  fScripts.push_back(std::move(item));
}

const TUnicodeScript* TUnicodeScripts::GetScriptBlock(int64_t aCharMapping) const {
  // Finds the first range starting after the code point, so the one before it has the nearest
  // start. With 0x41..0x5A and 0x61..0x7A, 0x5B reaches the first range and fails its end check.
  const auto it = std::upper_bound(fItems.begin(), fItems.end(), aCharMapping,
                                   [](int64_t v, const auto& script) { return v < script->StartCode; });
  if (it == fItems.begin()) return nullptr;
  const TUnicodeScript& script = **std::prev(it);
  return aCharMapping <= script.EndCode ? &script : nullptr;
}

TOpenTypeScriptTag TUnicodeScripts::GetScript(int64_t aCharMapping) const {
  const TUnicodeScript* script = GetScriptBlock(aCharMapping);
  return script ? script->Script : TOpenTypeScriptTag();
}

}  // namespace glyphtide
