/*
 * Parses code point pairs into a sorted vector and finds the mirror of a code point by binary
 * search, which relies on the sort at the end of each load.
 */
#include "fontdata/unicode_mirroring.h"

#include <algorithm>

#include "fontdata/data_file_text.h"
#include "foundation/file_streams.h"

namespace glyphtide {

void TUnicodeOMPL::LoadFromFile(const std::filesystem::path& aFilename) {
  TFileStream data(aFilename, fmOpenRead);
  LoadFromStream(data);
}

void TUnicodeOMPL::LoadFromStream(TStream& aData) { ParseMirroringPairs(ReadDataFileLines(aData)); }

void TUnicodeOMPL::ParseMirroringPairs(const std::vector<TText>& aLines) {
  fItems.clear();
  for (const TText& line : aLines) {
    TTextView rest = line;
    const auto code = DataFieldHex(CutDataField(rest, u';'));
    const auto mirror = DataFieldHex(TrimDataField(CutDataField(rest, u'#')));
    // Lines without two readable codes, comment lines among them, drop out here.
    if (!code || !mirror) continue;
    fItems.push_back({static_cast<uint32_t>(*code), static_cast<uint32_t>(*mirror)});
  }
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TOMPLPair& a, const TOMPLPair& b) { return a.UnicodeValue < b.UnicodeValue; });
}

bool TUnicodeOMPL::Exists(int64_t aCharMapping, uint32_t& aMirror) const {
  if (aCharMapping < 0 || aCharMapping > UINT32_MAX) return false;
  const auto it = std::lower_bound(fItems.begin(), fItems.end(), aCharMapping,
                                   [](const TOMPLPair& p, int64_t v) { return p.UnicodeValue < v; });
  // lower_bound gives the first pair not below the code, so equality must still be tested. aMirror
  // is left alone when nothing is found.
  if (it == fItems.end() || it->UnicodeValue != aCharMapping) return false;
  aMirror = it->Mirror;
  return true;
}

}  // namespace glyphtide
