#include <algorithm>
#include <sstream>

#include "fontdata/integer_list.h"
#include "fontdata/tests/character_data_support.h"
#include "fontdata/unicode_names.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

std::vector<int32_t> Reordered(std::vector<int32_t> aCodes, void (*aReorder)(TIntegerList&, const TUnicodeNames*)) {
  TIntegerList list;
  for (int32_t c : aCodes) list.Add(c);
  list.ResetChanges();
  aReorder(list, &testing::LoadedFontData().Names());
  return list.Values();
}

std::vector<int32_t> NFC(std::vector<int32_t> aCodes) { return Reordered(std::move(aCodes), &NFCReorder); }
std::vector<int32_t> Arabic(std::vector<int32_t> aCodes) { return Reordered(std::move(aCodes), &ReorderArabicMarks); }

TEST(NFCReorder, SortsByCombiningClassKeepingEqualClassesInOrder) {
  // a, dot below (220), acute (230), cedilla (202), grave (230), horn (216)
  EXPECT_EQ(NFC({0x61, 0x323, 0x301, 0x327, 0x300, 0x31B}),
            (std::vector<int32_t>{0x61, 0x327, 0x31B, 0x323, 0x301, 0x300}));
  EXPECT_EQ(NFC({0x61, 0x300, 0x301}), (std::vector<int32_t>{0x61, 0x300, 0x301}));
  EXPECT_EQ(NFC({}), std::vector<int32_t>{});
  // A code point without an entry (an ideograph inside its range) stops the marks.
  EXPECT_EQ(NFC({0x301, 0x4E01, 0x323}), (std::vector<int32_t>{0x301, 0x4E01, 0x323}));
  EXPECT_EQ(NFC({0x301, 0x323, 0x4E01, 0x301, 0x323}), (std::vector<int32_t>{0x323, 0x301, 0x4E01, 0x323, 0x301}));

  TIntegerList ordered;
  ordered.Add(0x61);
  ordered.Add(0x301);
  ordered.ResetChanges();
  NFCReorder(ordered);
  EXPECT_FALSE(ordered.Changed());
  TIntegerList unordered;
  unordered.Add(0x301);
  unordered.Add(0x323);
  unordered.ResetChanges();
  NFCReorder(unordered);
  EXPECT_TRUE(unordered.Changed());
}

// Decomposes fully with the database's canonical mappings (and the Hangul
// syllable arithmetic, which has no per-character entries).
void Decompose(const TUnicodeNames& aNames, int32_t aCode, std::vector<int32_t>& aOut) {
  constexpr int32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7, kTCount = 28, kNCount = 588;
  if (aCode >= kSBase && aCode < kSBase + 11172) {
    const int32_t s = aCode - kSBase;
    aOut.push_back(kLBase + s / kNCount);
    aOut.push_back(kVBase + (s % kNCount) / kTCount);
    if (s % kTCount) aOut.push_back(kTBase + s % kTCount);
    return;
  }
  const TUnicodeMapping* m = aNames.GetUnicodeCodePointInfo(aCode);
  if (!m || m->DecompositionType != dtCanonical || m->DecompositionMapping1 <= 0) {
    aOut.push_back(aCode);
    return;
  }
  for (int32_t part :
       {m->DecompositionMapping1, m->DecompositionMapping2, m->DecompositionMapping3, m->DecompositionMapping4}) {
    if (part > 0) Decompose(aNames, part, aOut);
  }
}

// Reorders each run of a starter and its marks on its own.
std::vector<int32_t> ReorderRuns(const TUnicodeNames& aNames, const std::vector<int32_t>& aCodes) {
  std::vector<int32_t> result;
  size_t start = 0;
  const auto flush = [&](size_t aEnd) {
    TIntegerList run;
    for (size_t i = start; i < aEnd; ++i) run.Add(aCodes[i]);
    NFCReorder(run, &aNames);
    result.insert(result.end(), run.Values().begin(), run.Values().end());
    start = aEnd;
  };
  for (size_t i = 1; i < aCodes.size(); ++i) {
    const TUnicodeMapping* m = aNames.GetUnicodeCodePointInfo(aCodes[i]);
    if (!m || m->CanonicalCombiningClass == 0) flush(i);
  }
  flush(aCodes.size());
  return result;
}

std::vector<int32_t> ReadCodes(const std::string& aText) {
  std::istringstream in(aText);
  std::vector<int32_t> codes;
  int32_t code;
  while (in >> std::hex >> code) codes.push_back(code);
  return codes;
}

// Every line of NormalizationTest.txt: the source decomposed and put into
// canonical order gives the NFD column; the NFD column with each run's marks
// put into descending class order (equal classes kept in order) comes back
// to itself.
TEST(NFCReorder, AgreesWithTheCanonicalOrderOfNormalizationTest) {
  const std::string script = R"PY(
import bz2
for line in bz2.open("/usr/share/unicode/NormalizationTest.txt.bz2", "rt", encoding="utf-8"):
    line = line.split("#")[0].strip()
    if line and not line.startswith("@"):
        fields = line.split(";")
        print(fields[0] + "|" + fields[2])
)PY";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  const TUnicodeNames& names = testing::LoadedFontData().Names();
  std::istringstream lines(output);
  std::string line;
  int count = 0, reordered = 0;
  while (std::getline(lines, line)) {
    const size_t bar = line.find('|');
    const std::vector<int32_t> source = ReadCodes(line.substr(0, bar));
    const std::vector<int32_t> nfd = ReadCodes(line.substr(bar + 1));
    std::vector<int32_t> decomposed;
    for (int32_t c : source) Decompose(names, c, decomposed);
    const std::vector<int32_t> ours = ReorderRuns(names, decomposed);
    reordered += ours != decomposed;
    ASSERT_EQ(ours, nfd) << "line: " << line;

    std::vector<int32_t> shuffled = nfd;
    size_t runStart = 0;
    for (size_t i = 0; i <= shuffled.size(); ++i) {
      const TUnicodeMapping* m = i < shuffled.size() ? names.GetUnicodeCodePointInfo(shuffled[i]) : nullptr;
      if (i == shuffled.size() || !m || m->CanonicalCombiningClass == 0) {
        std::stable_sort(shuffled.begin() + static_cast<std::ptrdiff_t>(std::min(runStart + 1, i)),
                         shuffled.begin() + static_cast<std::ptrdiff_t>(i), [&](int32_t a, int32_t b) {
                           return names.GetUnicodeCodePointInfo(a)->CanonicalCombiningClass >
                                  names.GetUnicodeCodePointInfo(b)->CanonicalCombiningClass;
                         });
        runStart = i;
      }
    }
    ASSERT_EQ(ReorderRuns(names, shuffled), nfd) << "shuffled marks of line: " << line;
    ++count;
  }
  EXPECT_GT(count, 19000);
  EXPECT_GT(reordered, 100);
}

TEST(ReorderArabicMarks, ShaddaFirst) {
  // base, kasra (32), shadda (33)
  EXPECT_EQ(Arabic({0x628, 0x650, 0x651}), (std::vector<int32_t>{0x628, 0x651, 0x650}));
  // Two shaddas keep their order in front of the other marks.
  EXPECT_EQ(Arabic({0x628, 0x64E, 0x651, 0x650, 0x651}), (std::vector<int32_t>{0x628, 0x651, 0x651, 0x64E, 0x650}));
  EXPECT_EQ(Arabic({0x628}), (std::vector<int32_t>{0x628}));
}

TEST(ReorderArabicMarks, ModifierMarksGoToTheFrontOfTheirRun) {
  // base, fatha (30), hamza above (230, modifier), small high seen (230, modifier), maddah (230)
  EXPECT_EQ(Arabic({0x628, 0x64E, 0x654, 0x6DC, 0x653}), (std::vector<int32_t>{0x628, 0x654, 0x6DC, 0x64E, 0x653}));
  // A mark of class 230 that is no modifier stops the run: the one after it stays.
  EXPECT_EQ(Arabic({0x628, 0x64E, 0x653, 0x654}), (std::vector<int32_t>{0x628, 0x64E, 0x653, 0x654}));
  // Class 220: hamza below (modifier) moves before the kasra.
  EXPECT_EQ(Arabic({0x628, 0x650, 0x655}), (std::vector<int32_t>{0x628, 0x655, 0x650}));
  // The modifier marks of 230 come before the shadda moved to the front.
  EXPECT_EQ(Arabic({0x628, 0x651, 0x654}), (std::vector<int32_t>{0x628, 0x654, 0x651}));
  // Unknown code points count as class 0.
  EXPECT_EQ(Arabic({0x628, 0x4E01, 0x654}), (std::vector<int32_t>{0x628, 0x654, 0x4E01}));
  EXPECT_TRUE(IsArabicModifierMark(0x8F3));
  EXPECT_FALSE(IsArabicModifierMark(0x653));
}

}  // namespace
}  // namespace glyphtide
