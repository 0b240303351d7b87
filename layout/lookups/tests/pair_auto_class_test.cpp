// AutoClass on every subtable of a pair lookup, not only its last: a class
// subtable answers for every first glyph it covers, so classing a subtable
// ahead of others must not hide their pairs. HarfBuzz shapes every glyph
// pair of the written lookup the same before and after AutoClass, and as
// our shaping's rule gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "glyphtide_source_dir.h"
#include "layout/lookups/tests/pair_test_font.h"
#include "layout/model/feature_set_lookup.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::TPairTestFont;

constexpr int32_t kAutoClassGlyphs = 12;
constexpr int32_t kAdvance = 600;

struct TItem {
  std::vector<int32_t> Firsts, Seconds;
  int16_t Value;
};
using TSubTableItems = std::vector<TItem>;

struct TCase {
  const char* Name;
  std::vector<TSubTableItems> SubTables;
};

const std::vector<TCase>& FixedCases() {
  static const std::vector<TCase> cases{
      // Noto's kern lookup: glyph pairs ahead of a class subtable that
      // covers some of their first glyphs (1 and 2 kern against 8 there).
      {"glyph pairs ahead of classes",
       {{{{1}, {4}, -50}, {{1}, {5}, -50}, {{2}, {4}, -50}, {{2}, {5}, -50}, {{3}, {4}, -50}, {{3}, {5}, -50},
         {{9}, {4}, -50}, {{9}, {5}, -50}, {{1}, {6}, -20}},
        {{{1, 2, 7}, {6, 8}, -70}}}},
      // A class subtable ahead answers for 1 and 2: (1, 6) is not kerned.
      {"classes ahead of glyph pairs", {{{{1, 2}, {4, 5}, -50}}, {{{1}, {6}, -70}, {{3}, {6}, -30}}}},
      // Its classing makes no class pair again (two cells): it stays.
      {"a small class ahead", {{{{1, 2}, {4}, -50}}, {{{1}, {6}, -70}, {{2}, {7}, -30}}}},
      // Three subtables: the middle one's first glyphs partly kerned behind.
      {"three subtables",
       {{{{10}, {4}, -5}},
        {{{1}, {4}, -40}, {{1}, {5}, -40}, {{2}, {4}, -40}, {{2}, {5}, -40}, {{3}, {4}, -40}, {{3}, {5}, -40}},
        {{{3}, {8}, -90}, {{11}, {4}, -15}}}},
  };
  return cases;
}

// Random lookups of two or three subtables of glyph pairs (and now and
// then a class pair) with few values, so that rectangles form.
std::vector<TCase> RandomCases(int32_t aCount) {
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int32_t> subs(2, 3), items(4, 24), glyph(1, kAutoClassGlyphs - 1), value(1, 3), coin(0, 9);
  std::vector<TCase> cases;
  for (int32_t c = 0; c < aCount; ++c) {
    TCase made{"random", {}};
    for (int32_t s = subs(random); s > 0; --s) {
      TSubTableItems sub;
      for (int32_t n = items(random); n > 0; --n) {
        if (coin(random) == 0)
          sub.push_back({{glyph(random), glyph(random)}, {glyph(random), glyph(random)}, int16_t(-7 * value(random))});
        else
          sub.push_back({{glyph(random)}, {glyph(random)}, int16_t(-10 * value(random))});
      }
      made.SubTables.push_back(std::move(sub));
    }
    cases.push_back(std::move(made));
  }
  return cases;
}

// "[1 2]x[4] -50, ... | ..." for a failure's message.
std::string Described(const TCase& aCase) {
  std::string text;
  for (const TSubTableItems& sub : aCase.SubTables) {
    if (!text.empty()) text += " | ";
    for (const TItem& item : sub) {
      text += "[";
      for (const int32_t g : item.Firsts) text += std::to_string(g) + " ";
      text.back() = ']';
      text += "x[";
      for (const int32_t g : item.Seconds) text += std::to_string(g) + " ";
      text.back() = ']';
      text += " " + std::to_string(item.Value) + ", ";
    }
  }
  return text;
}

TGlyphClass* ClassOf(TPairTestFont& aFont, std::vector<int32_t> aIds) {
  std::sort(aIds.begin(), aIds.end());
  aIds.erase(std::unique(aIds.begin(), aIds.end()), aIds.end());
  return aIds.size() == 1 ? aFont.Single(aIds[0]) : aFont.Class(aIds);
}

// Our shaping's answer for every glyph pair of the lookup: the first
// subtable that lists the pair decides; a subtable with a class pair
// (one not held to format 1) stops the search for every first glyph it
// covers; values are the first glyph's XAdvance.
using TLookupMap = std::map<std::pair<int32_t, int32_t>, int32_t>;

TLookupMap LookupModel(TPairTestFont& aFont) {
  TLookupMap result;
  for (int32_t a = 1; a < kAutoClassGlyphs; ++a)
    for (int32_t b = 1; b < kAutoClassGlyphs; ++b)
      for (int32_t s = 0; s < aFont.lookup->SubTables().Count(); ++s) {
        const TGPOSPairLookupSub& sub = aFont.Sub(s);
        const testing::TPairMap pairs = testing::ModelMap(sub);
        if (const auto found = pairs.find({a, b}); found != pairs.end()) {
          result[{a, b}] = found->second[2];
          break;
        }
        bool classes = false, covers = false;
        for (const TGPOSPair* pair : sub.Items()) {
          classes = classes || !pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass();
          covers = covers || pair->ClassFirst()->Glyphs().IndexOf(aFont.font.Items(a)) >= 0;
        }
        if (classes && covers && !sub.PairPosFormat1()) break;
      }
  return result;
}

// The case's lookup, AutoClass on it or not, its subtables written to
// files; the line of the oracle's cases file.
std::string WriteCase(const TCase& aCase, bool aAutoClass, const std::filesystem::path& aStem,
                      const std::string& aPairs, int32_t* aClassPairs, TLookupMap& aModel) {
  TPairTestFont font(kAutoClassGlyphs, int32_t(aCase.SubTables.size()));
  for (size_t s = 0; s < aCase.SubTables.size(); ++s)
    for (const TItem& item : aCase.SubTables[s])
      font.AddPair(font.Sub(int32_t(s)), ClassOf(font, item.Firsts), ClassOf(font, item.Seconds), item.Value);
  if (aAutoClass) font.lookup->AutoClass();
  for (int32_t s = 0; aClassPairs != nullptr && s < font.lookup->SubTables().Count(); ++s)
    for (const TGPOSPair* pair : font.Sub(s).Items())
      if (!pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass()) ++*aClassPairs;
  aModel = LookupModel(font);
  font.lookup->PrepareForFontSave();
  font.lookup->PrepareForSave();
  std::string line = aStem.string() + ".ttf " + aPairs;
  for (int32_t s = 0; s < font.lookup->SubTables().Count(); ++s) {
    const std::string file = aStem.string() + "-" + std::to_string(s) + ".bin";
    WriteFileBytes(file, testing::WriteSubTable(font.Sub(s)));
    line += " " + file;
  }
  return line;
}

TEST(PairAutoClass, ClassingAnySubtableOfALookupChangesNoPairsKerning) {
  testing::TempDir dir;
  const std::string pairs = (dir.path() / "pairs.txt").string();
  {
    std::ofstream out(pairs);
    for (int32_t a = 1; a < kAutoClassGlyphs; ++a)
      for (int32_t b = 1; b < kAutoClassGlyphs; ++b) out << a << " " << b << "\n";
  }
  std::vector<TCase> cases = FixedCases();
  for (TCase& random : RandomCases(60)) cases.push_back(std::move(random));
  int32_t classPairs = 0;
  std::vector<TLookupMap> models(2 * cases.size());
  {
    std::ofstream lines(dir.path() / "cases.txt");
    for (size_t c = 0; c < cases.size(); ++c)
      for (const bool autoClass : {false, true}) {
        const auto stem = dir.path() / ("case" + std::to_string(c) + (autoClass ? "-classed" : "-plain"));
        lines << WriteCase(cases[c], autoClass, stem, pairs, autoClass ? &classPairs : nullptr,
                           models[2 * c + (autoClass ? 1 : 0)])
              << "\n";
      }
  }
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/pair_shaping_oracle.py");
  std::stringstream oracle;
  oracle << in.rdbuf();
  std::string output;
  ASSERT_EQ(testing::RunPython(oracle.str(),
                               {"batch", std::to_string(kAutoClassGlyphs), std::to_string(kAdvance),
                                (dir.path() / "cases.txt").string()},
                               output),
            0)
      << "fontTools or hb-shape failed:\n" << output.substr(0, 2000);
  // Line 2c is case c as given, line 2c + 1 after AutoClass.
  std::map<std::pair<int32_t, std::pair<int32_t, int32_t>>, int32_t> plain;
  std::istringstream shaped(output);
  int32_t compared = 0, differing = 0, kerned = 0, unlikeOurs = 0;
  for (int32_t line = 0, a = 0, b = 0, ax = 0; shaped >> line >> a >> b >> ax;) {
    const int32_t c = line / 2;
    const auto ours = models.at(size_t(line)).find({a, b});
    const int32_t want = kAdvance + (ours == models[size_t(line)].end() ? 0 : ours->second);
    if (ax != want && ++unlikeOurs <= 10)
      ADD_FAILURE() << "case " << c << (line % 2 ? " after" : " before") << " AutoClass: g" << a << " g" << b
                    << " HarfBuzz " << ax << ", our shaping " << want << "; " << Described(cases[size_t(c)]);
    if (line % 2 == 0) {
      plain[{c, {a, b}}] = ax;
      if (ax != kAdvance) ++kerned;
      continue;
    }
    ++compared;
    const int32_t before = plain.at({c, {a, b}});
    if (ax == before) continue;
    if (++differing <= 10)
      ADD_FAILURE() << "case " << c << " (" << cases[size_t(c)].Name << "): g" << a << " g" << b << " advance "
                    << before << " before AutoClass, " << ax << " after; " << Described(cases[size_t(c)]);
  }
  EXPECT_EQ(compared, int32_t(cases.size()) * (kAutoClassGlyphs - 1) * (kAutoClassGlyphs - 1));
  EXPECT_GT(kerned, compared / 10);
  EXPECT_GT(classPairs, int32_t(cases.size()));
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(unlikeOurs, 0) << "glyph pairs HarfBuzz shapes otherwise than our shaping";
}

// Our own shaping's rule as the model holds it: the glyph pairs of first
// glyphs kerned behind went ahead, the rest became a class pair.
TEST(PairAutoClass, GlyphPairsOfFirstGlyphsKernedBehindGoToASubtableAhead) {
  const TCase& noto = FixedCases()[0];
  TPairTestFont font(kAutoClassGlyphs, 2);
  for (size_t s = 0; s < noto.SubTables.size(); ++s)
    for (const TItem& item : noto.SubTables[s])
      font.AddPair(font.Sub(int32_t(s)), ClassOf(font, item.Firsts), ClassOf(font, item.Seconds), item.Value);
  font.lookup->AutoClass();
  ASSERT_EQ(font.lookup->SubTables().Count(), 3);
  std::vector<std::pair<int32_t, int32_t>> ahead;
  for (const TGPOSPair* pair : font.Sub(0).Items()) {
    ASSERT_TRUE(pair->ClassFirst()->IsSingleClass() && pair->ClassSecond()->IsSingleClass());
    ahead.emplace_back(pair->ClassFirst()->PrimaryGlyphIndex(), pair->ClassSecond()->PrimaryGlyphIndex());
  }
  EXPECT_EQ(ahead, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {1, 5}, {1, 6}, {2, 4}, {2, 5}}));
  ASSERT_EQ(font.Sub(1).Items().Count(), 1);
  EXPECT_EQ(font.Sub(1).Items().First()->ClassFirst()->Glyphs().Count(), 2);  // 3 and 9
  // Classing it again moves nothing and makes no further subtable.
  font.lookup->AutoClass();
  EXPECT_EQ(font.lookup->SubTables().Count(), 3);
  EXPECT_EQ(font.Sub(0).Items().Count(), 5);
}

}  // namespace
}  // namespace glyphtide
