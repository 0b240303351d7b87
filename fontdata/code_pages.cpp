/*
 * Works out which code-page bits a font may claim by counting how much of each repertoire it maps.
 * SetCodePageArchive publishes the archive; CoversCodePage then fetches a repertoire through a
 * shared cache, which parses the archive entry into a TCodePageList on first use, and asks the
 * font for the glyph of each code point. The two range functions gather these answers into bit
 * masks. The cache is guarded by a mutex and the archive pointer is atomic, but the archive itself
 * must outlive the look-ups that use it.
 */
#include "fontdata/code_pages.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "fontdata/data_file_text.h"
#include "foundation/file_streams.h"

namespace glyphtide {

namespace {

std::atomic<const TqvcResourceGroupInline*> gCodePageArchive{nullptr};

constexpr std::array<int32_t, 27> kWindows1252High = {
    0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x0192, 0x02C6, 0x02DC, 0x2013, 0x2014, 0x2018, 0x2019,
    0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122};

// Leaves out the control characters, the surrogates and the private use area E000..F8FF.
bool IsAcceptedCodepoint(int32_t aValue) {
  return (aValue >= 32 && aValue <= 126) || (aValue >= 160 && aValue <= 0xD7FF) ||
         (aValue >= 0xF900 && aValue <= 0x10FFFF);
}

constexpr uint32_t Bit(int aBit) { return uint32_t{1} << aBit; }

struct TRangeBit {
  int fBit;
  const char16_t* fKey;
};

// Bits decided by coverage alone. Bits with further conditions are handled one by one in
// CalculatedCodePageRange1.
constexpr std::array<TRangeBit, 9> kPlainRange1Bits = {{{1, u"MSWC1250"},
                                                        {2, u"MSWC1251"},
                                                        {3, u"MSWC1253"},
                                                        {4, u"MSWC1254"},
                                                        {7, u"MSWC1257"},
                                                        {8, u"MSWC1258"},
                                                        {16, u"MSWC874"},
                                                        {29, u"MCROMAN"},
                                                        {30, u"OEM"}}};

// The position is the meaning: the key at index i decides bit 16 + i, from MSWC869 at bit 16 to
// MSWC437 at bit 31. Reordering the keys would move the bits.
constexpr std::array<const char16_t*, 16> kRange2Keys = {
    u"MSWC869", u"MSWC866", u"MSWC865", u"MSWC864", u"MSWC863", u"MSWC862", u"MSWC861", u"MSWC860",
    u"MSWC857", u"MSWC855", u"MSWC852", u"MSWC775", u"MSWC737", u"MSWC708", u"MSWC850", u"MSWC437"};

// The parsed repertoires of one archive: an export asks for some 26 of them,
// each parsed once. Publishing an archive empties it (a new archive may
// take a freed one's address), and a look-up for another archive than the
// one it holds starts it afresh.
class TRepertoireCache {
 public:
  std::shared_ptr<const TCodePageList> Find(const TqvcResourceGroupInline& aArchive, TTextView aKey) {
    // Held while loading and parsing too, so a second thread that wants the same repertoire waits
    // and then finds it parsed.
    const std::lock_guard<std::mutex> lock(fLock);
    if (fArchive != &aArchive) {
      fLists.clear();
      fArchive = &aArchive;
    }
    const auto found = fLists.find(aKey);
    if (found != fLists.end()) return found->second;
    TMemoryStream data;
    aArchive.SaveResourceToStream(TText(aKey) + u".dat", data);
    // The list keeps its default of leaving out Windows-1252 characters, so letters shared with
    // Latin fonts do not count towards another code page.
    auto list = std::make_shared<TCodePageList>();
    list->LoadFromStream(data);
    // An entry that cannot be parsed is kept as an empty list until the archive changes. An
    // exception from SaveResourceToStream leaves before this point, so nothing is stored and the
    // next look-up tries again.
    fLists.emplace(TText(aKey), list);
    // Shared ownership lets the caller go on reading the list after the lock is released, even
    // when Clear drops it meanwhile.
    return list;
  }

  void Clear() {
    const std::lock_guard<std::mutex> lock(fLock);
    fLists.clear();
    fArchive = nullptr;
  }

 private:
  std::mutex fLock;
  const TqvcResourceGroupInline* fArchive = nullptr;
  // std::less<> lets find take the TTextView key without building a TText first.
  std::map<TText, std::shared_ptr<const TCodePageList>, std::less<>> fLists;
};

// Never destroyed: the data module publishes its last archive (none) from
// its own destructor at exit.
TRepertoireCache& Repertoires() {
  static TRepertoireCache* const cache = new TRepertoireCache;
  return *cache;
}

}  // namespace

bool IsWindows1252Character(int32_t aCodepoint) {
  if ((aCodepoint >= 0 && aCodepoint <= 0x7F) || (aCodepoint >= 0xA0 && aCodepoint <= 0xFF)) return true;
  for (int32_t v : kWindows1252High) {
    if (v == aCodepoint) return true;
  }
  return false;
}

void TCodePageList::LoadFromFile(const std::filesystem::path& aFilename) {
  fItems.clear();
  try {
    std::error_code error;
    // The overload with an error code reports a missing path as false instead of throwing.
    if (!std::filesystem::is_regular_file(aFilename, error)) return;
    TFileStream data(aFilename, fmOpenRead);
    ParseCodePageList(ReadDataFileLines(data));
  } catch (const std::exception&) {
    // Drops a partly read list, since a shortened repertoire would be easier to cover than the
    // real one.
    fItems.clear();
  }
}

void TCodePageList::LoadFromStream(TStream& aStream) {
  fItems.clear();
  try {
    // The stream may stand at its end, as it can when it has just been written.
    aStream.SetPosition(0);
    ParseCodePageList(ReadDataFileLines(aStream));
  } catch (const std::exception&) {
    fItems.clear();
  }
}

void TCodePageList::ParseCodePageList(const std::vector<TText>& aLines) {
  fItems.clear();
  for (const TText& line : aLines) {
    TTextView rest = line;
    // The first field only decides whether the line counts: empty or starting with "#" skips it.
    // The second is the code point in hexadecimal, so "A1;0104" adds U+0104.
    const TTextView index = CutDataField(rest, u';');
    if (index.empty() || index.front() == u'#') continue;
    const auto value = DataFieldHex(TrimDataField(CutDataField(rest, u';')));
    if (!value || !IsAcceptedCodepoint(*value)) continue;
    if (fIgnoreLatin1 && IsWindows1252Character(*value)) continue;
    fItems.push_back(*value);
  }
}

bool TCodePageList::HasUnicodeValue(int32_t aUnicodeValue) const {
  for (int32_t v : fItems) {
    if (v == aUnicodeValue) return true;
  }
  return false;
}

void SetCodePageArchive(const TqvcResourceGroupInline* aArchive) {
  // The pointer changes before the cache is emptied. In the other order, a look-up in between
  // could fill the cache again from the outgoing archive.
  gCodePageArchive = aArchive;
  Repertoires().Clear();
}

const TqvcResourceGroupInline* CodePageArchive() { return gCodePageArchive; }

bool TCodePages::CoversCodePage(TTextView aKey, const ICodePageFont& aFontContainerList) {
  // Read once, so the whole check uses one archive even when another is published meanwhile.
  const TqvcResourceGroupInline* archive = gCodePageArchive;
  if (!archive) return false;
  try {
    const std::shared_ptr<const TCodePageList> list = Repertoires().Find(*archive, aKey);
    const int32_t n = list->Count();
    if (n == 0) return false;
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) {
      // Glyph 0, the missing-glyph shape, counts as unmapped, just like -1.
      if (aFontContainerList.GlyphIndexByCodepoint(list->GetUnicodeValue(i)) > 0) ++m;
    }
    // 200 characters need 164 mapped and 5000 need 700. The limit is not rounded: 120 characters
    // give 98.4, so 99 must be mapped.
    const double needed = n < 1000 ? n * 82.0 / 100.0 : n * 14.0 / 100.0;
    return m > 0 && m >= needed;
  } catch (const std::exception&) {
    return false;
  }
}

uint32_t TCodePages::CalculatedCodePageRange1(const ICodePageFont& aFontContainerList, uint32_t aCurrenTCodePageRange) {
  if (aFontContainerList.IsSymbolFont()) return Bit(31);
  const auto covers = [&](const char16_t* aKey) { return CoversCodePage(aKey, aFontContainerList); };
  const auto present = [&](int aBit) { return (aCurrenTCodePageRange & Bit(aBit)) != 0; };

  // Bit 0 is set for every font that is not a symbol font, without a check.
  uint32_t range = Bit(0);
  for (const TRangeBit& bit : kPlainRange1Bits) {
    if (covers(bit.fKey)) range |= Bit(bit.fBit);
  }
  // For bits 5 and 6 either test is enough; the repertoire is looked up only when the range test
  // fails.
  if (aFontContainerList.SupportsCharacterRange(0x0590, 0x05FF) || covers(u"MSWC1255")) range |= Bit(5);
  if (aFontContainerList.SupportsCharacterRange(0x0600, 0x06FF) || covers(u"MSWC1256")) range |= Bit(6);
  // A bit 17 already present is kept unchecked. It is newly given only when bits 18, 19 and 20 are
  // all absent and the repertoire is covered.
  if (present(17) || (!present(18) && !present(19) && !present(20) && covers(u"MSWC932"))) range |= Bit(17);
  // Bits 18, 19 and 20 are never added here: each stays only if it was present and its repertoire
  // is covered. Bit 21 is carried over as it was.
  if (present(18) && covers(u"MSWC936")) range |= Bit(18);
  if (present(19) && covers(u"MSWC949")) range |= Bit(19);
  if (present(20) && covers(u"MSWC950")) range |= Bit(20);
  if (present(21)) range |= Bit(21);
  return range;
}

uint32_t TCodePages::CalculatedCodePageRange2(const ICodePageFont& aFontContainerList) {
  if (aFontContainerList.IsSymbolFont()) return 0;
  uint32_t range = 0;
  for (size_t i = 0; i < kRange2Keys.size(); ++i) {
    if (CoversCodePage(kRange2Keys[i], aFontContainerList)) range |= Bit(static_cast<int>(16 + i));
  }
  return range;
}

TCodePageRanges TCodePages::CalculatedCodePageRanges(const ICodePageFont& aFontContainerList) {
  return {CalculatedCodePageRange1(aFontContainerList, aFontContainerList.CodePageRange1()),
          CalculatedCodePageRange2(aFontContainerList)};
}

int32_t WindowsEncodingCodePage(int32_t aPlatformID, int32_t aEncodingID) {
  if (aPlatformID != 3) return 0;
  switch (aEncodingID) {
    case 3:
      return 936;
    case 4:
      return 950;
    case 5:
      return 949;
    default:
      return 0;
  }
}

}  // namespace glyphtide
