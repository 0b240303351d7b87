/*
 * Reads semicolon-separated lines into a list sorted by code point and answers lookups by binary
 * search. Both load methods end in ParseArabicShaping, which replaces the earlier entries.
 */
#include "fontdata/arabic_shaping.h"

#include <algorithm>

#include "fontdata/data_file_text.h"
#include "foundation/file_streams.h"

namespace glyphtide {

namespace {

TOpenTypeJoiningTypes JoiningTypeOf(TTextView aText) {
  if (aText == u"R") return OTJTRightJoining;
  if (aText == u"L") return OTJTLeftJoining;
  if (aText == u"D") return OTJTDualJoining;
  if (aText == u"C") return OTJTJoinCausing;
  if (aText == u"U") return OTJTNonJoining;
  if (aText == u"T") return OTJTTransparent;
  return OTJTUndefined;
}

}  // namespace

void TUnicodeArabicShapingEntries::LoadFromFile(const std::filesystem::path& aFilename) {
  std::error_code error;
  // Returning here keeps the entries of an earlier load.
  if (!std::filesystem::is_regular_file(aFilename, error)) return;
  TFileStream data(aFilename, fmOpenRead);
  LoadFromStream(data);
}

void TUnicodeArabicShapingEntries::LoadFromStream(TStream& aData) { ParseArabicShaping(ReadDataFileLines(aData)); }

void TUnicodeArabicShapingEntries::ParseArabicShaping(const std::vector<TText>& aLines) {
  fItems.clear();
  for (const TText& line : aLines) {
    TTextView rest = line;
    const TTextView code = CutDataField(rest, u';');
    if (code.empty() || code.front() == u'#') continue;
    const auto value = DataFieldHex(TrimDataField(code));
    // Lines whose first field is no hexadecimal number are passed over without an error.
    if (!value) continue;
    // Skips the second field; the joining type is in the third. "0628; BEH; D; BEH" is stored as
    // 0628 hex with OTJTDualJoining.
    CutDataField(rest, u';');
    const TTextView joiningType = TrimDataField(CutDataField(rest, u';'));
    fItems.push_back({static_cast<uint32_t>(*value), JoiningTypeOf(joiningType)});
  }
  // The lookup depends on this order, and stability lets the first of several entries for a code
  // point win.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a.CodePoint < b.CodePoint; });
}

TOpenTypeJoiningTypes TUnicodeArabicShapingEntries::GetArabicShapingEntry(int64_t aCharMapping) const {
  if (aCharMapping < 0 || aCharMapping > UINT32_MAX) return OTJTUndefined;
  const auto it = std::lower_bound(fItems.begin(), fItems.end(), aCharMapping,
                                   [](const TQVUnicodeArabicShapingEntry& e, int64_t v) { return e.CodePoint < v; });
  // lower_bound may stop at the next higher code point, so equality must be tested.
  return it != fItems.end() && it->CodePoint == aCharMapping ? it->JoiningType : OTJTUndefined;
}

}  // namespace glyphtide
