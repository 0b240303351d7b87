// Pair subtables whose classes overlap, made at random: our shaping takes
// the first pair of the list that holds a glyph pair; HarfBuzz, shaping
// the subtables the writer makes of it, must give every glyph pair the
// same adjustment.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "layout/lookups/tests/pair_test_font.h"
#include "layout/model/feature_set_lookup.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::TPairMap;
using testing::TPairTestFont;

// Glyph 0 is counted but never used in a pair, which leaves glyphs 1 to 9 and 81 glyph pairs per
// case.
constexpr int32_t kOverlapGlyphs = 10;
constexpr int32_t kOverlapAdvance = 600;
constexpr int32_t kCases = 60;

// Gives one to three different glyphs in ascending order. A glyph drawn twice is drawn again; with
// nine to choose from and at most three wanted, the loop finds enough.
std::vector<int32_t> RandomGlyphs(std::mt19937& aRandom) {
  std::uniform_int_distribution<int32_t> count(1, 3), glyph(1, kOverlapGlyphs - 1);
  std::vector<int32_t> glyphs;
  for (int32_t n = count(aRandom); int32_t(glyphs.size()) < n;) {
    const int32_t g = glyph(aRandom);
    if (std::find(glyphs.begin(), glyphs.end(), g) == glyphs.end()) glyphs.push_back(g);
  }
  std::sort(glyphs.begin(), glyphs.end());
  return glyphs;
}

TEST(PairOverlapShaping, RandomOverlappingSubtablesShapeInHarfBuzzAsInOurShaping) {
  // The fixed seed repeats the same cases on every run, so a case number in a failure can be
  // looked up again.
  std::mt19937 random(20261217);
  testing::TempDir dir;
  const std::string pairs = (dir.path() / "pairs.txt").string();
  {
    // The inner scope closes the file, and so flushes it, before Python reads it.
    std::ofstream out(pairs);
    for (int32_t a = 1; a < kOverlapGlyphs; ++a)
      for (int32_t b = 1; b < kOverlapGlyphs; ++b) out << a << " " << b << "\n";
  }
  std::vector<TPairMap> expected;
  std::ofstream cases(dir.path() / "cases.txt");
  std::uniform_int_distribution<int32_t> items(3, 9);
  for (int32_t c = 0; c < kCases; ++c) {
    TPairTestFont font(kOverlapGlyphs);
    const int32_t count = items(random);
    for (int32_t i = 0; i < count; ++i) {
      const std::vector<int32_t> firsts = RandomGlyphs(random), seconds = RandomGlyphs(random);
      TGlyphClass* first = firsts.size() == 1 ? font.Single(firsts[0]) : font.Class(firsts);
      TGlyphClass* second = seconds.size() == 1 ? font.Single(seconds[0]) : font.Class(seconds);
      // Each pair of a case gets its own value, -10, -20, -30 and so on, so a wrong advance tells
      // which pair was applied instead.
      font.AddPair(font.Sub(), first, second, int16_t(-10 * (i + 1)));
    }
    // Taken before the two prepare calls, so the expected values come from the pairs as added and
    // not from what the export makes of them.
    expected.push_back(testing::ModelMap(font.Sub()));
    font.lookup->PrepareForFontSave();
    font.lookup->PrepareForSave();
    cases << (dir.path() / ("case" + std::to_string(c) + ".ttf")).string() << " " << pairs;
    // The count is read after preparation, which may leave more than one subtable. Their files are
    // listed in lookup order, on the same line as the font and the list of glyph pairs.
    for (int32_t s = 0; s < font.lookup->SubTables().Count(); ++s) {
      const std::string file = (dir.path() / ("case" + std::to_string(c) + "-" + std::to_string(s) + ".bin")).string();
      WriteFileBytes(file, testing::WriteSubTable(font.Sub(s)));
      cases << " " << file;
    }
    cases << "\n";
  }
  // The case list has to be complete on disk before the oracle starts; one Python run then handles
  // all cases.
  cases.close();
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/pair_shaping_oracle.py");
  std::stringstream oracle;
  oracle << in.rdbuf();
  std::string output;
  const int code = testing::RunPython(oracle.str(),
                                      {"batch", std::to_string(kOverlapGlyphs), std::to_string(kOverlapAdvance),
                                       (dir.path() / "cases.txt").string()},
                                      output);
  ASSERT_EQ(code, 0) << "fontTools or hb-shape failed:\n" << output;
  std::istringstream lines(output);
  int32_t shaped = 0, differing = 0, differingCases = 0, lastCase = -1;
  for (int32_t c = 0, a = 0, b = 0, ax = 0; lines >> c >> a >> b >> ax;) {
    ++shaped;
    const auto found = expected.at(size_t(c)).find({a, b});
    // A glyph pair found in no class pair keeps the plain advance of 600; one adjusted by -30
    // should come out as 570.
    const int32_t want = kOverlapAdvance + (found == expected[size_t(c)].end() ? 0 : found->second[2]);
    if (ax == want) continue;
    ++differing;
    // Counts a case when its number changes, which relies on the lines of one case standing
    // together in the output.
    if (c != lastCase) ++differingCases;
    lastCase = c;
    if (differing <= 10) ADD_FAILURE() << "case " << c << ": g" << a << " g" << b << " HarfBuzz " << ax << ", ours " << want;
  }
  // Expects 60 x 81 = 4860 lines. Without this check, output that stopped early would pass as
  // having no differences.
  EXPECT_EQ(shaped, kCases * (kOverlapGlyphs - 1) * (kOverlapGlyphs - 1));
  EXPECT_EQ(differing, 0) << differingCases << " of " << kCases << " subtables shape otherwise";
}

}  // namespace
}  // namespace glyphtide
