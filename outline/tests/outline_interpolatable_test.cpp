// Master matching against fontTools' interpolatable check on DejaVu Sans:
// a copy of each simple glyph, scaled, its contours shuffled, started at
// another point and partly reversed, is matched to the glyph; the check
// finds no problem.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "glyphtide_source_dir.h"
#include "outline/tests/outline_test_font.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Takes glyphs made only of paths, at least two each, and checks that PerformMakeCompatible undoes
// what DisturbedCopy did to them. For each glyph WriteMaster prints two masters, the glyph and
// then its matched copy, into one text file. A Python script then reads that file, and its output
// must be the line "problems 0" and nothing else. One generator with a fixed seed serves all the
// glyphs in turn, so skipping or adding a glyph changes the disturbance of those after it.
constexpr const char* kInterpolatableFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kGlyphs = 400;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadInterpolatableFile(const std::filesystem::path& aPath) {
  std::ifstream in(aPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The scaled, shuffled, rotated and partly reversed copy of aMain.
void DisturbedCopy(const TOutlineElements& aMain, TOutlineElements& aCopy, std::mt19937& aRandom) {
  std::vector<int32_t> order(static_cast<size_t>(aMain.Count()));
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::shuffle(order.begin(), order.end(), aRandom);
  for (const int32_t index : order) {
    const TContour& source = aMain[index]->AsPath()->Contour();
    const int32_t n = source.Count();
    // The modulo needs a contour with at least one point.
    const int32_t start = static_cast<int32_t>(aRandom() % static_cast<uint32_t>(n));
    const bool reversed = aRandom() % 3 == 0;
    TContour& contour = aCopy.AddPath(bcQuadraticTTF)->Contour();
    for (int32_t k = 0; k < n; ++k) {
      // Both directions begin at the start point, as n - 0 wraps to 0: with n = 4 and start = 1,
      // reversed reads points 1, 0, 3, 2.
      const int32_t step = reversed ? n - k : k;
      const TTrueTypePoint& p = *source[(start + step) % n];
      contour.AddNewPointDouble(p.Coordinate.X * 1.1 + 7, p.Coordinate.Y * 1.1 - 3, p.OnCurve);
    }
  }
}

void WriteMaster(std::ostream& aOut, const TOutlineElements& aElements) {
  aOut << "master\n";
  for (int32_t i = 0; i < aElements.Count(); ++i) {
    const TContour& contour = aElements[i]->AsPath()->Contour();
    aOut << "c";
    for (int32_t k = 0; k < contour.Count(); ++k)
      aOut << " " << contour[k]->Coordinate.X << " " << contour[k]->Coordinate.Y << " " << (contour[k]->OnCurve ? 1 : 0);
    aOut << "\n";
  }
}

TEST(MakeCompatibleFontTools, ADisturbedScaledCopyMatchesEveryGlyph) {
  const testing::TGlyfFile file(kInterpolatableFont);
  testing::TTestFont font;
  testing::LoadGlyfFont(file, font);
  std::mt19937 random(11);
  testing::TempDir dir;
  const auto outlines = dir.path() / "outlines.txt";
  std::ofstream out(outlines);
  // Seventeen digits bring a double back exactly when the script parses it.
  out.precision(17);
  int32_t glyphs = 0;
  for (int32_t gid = 0; gid < font.GlyphCount() && glyphs < kGlyphs; ++gid) {
    const TOutlineElements& main = font[gid].fOutline.Elements();
    bool paths = main.Count() >= 2;
    // DisturbedCopy and WriteMaster use AsPath() unchecked, so one element of another kind rules
    // the glyph out.
    for (int32_t i = 0; paths && i < main.Count(); ++i) paths = main[i]->AsPath() != nullptr;
    if (!paths) continue;
    ++glyphs;
    TOutlineElements copy(nullptr);
    DisturbedCopy(main, copy, random);
    copy.PerformMakeCompatible(main);
    ASSERT_EQ(copy.Count(), main.Count()) << gid;
    out << "glyph g" << gid << "\n";
    WriteMaster(out, main);
    WriteMaster(out, copy);
  }
  // Flushes the buffered text before another process reads the file.
  out.close();
  EXPECT_EQ(glyphs, kGlyphs);
  // The script runs as source text, so its argument is set by a line put in front of it.
  const std::string script = "import sys\nsys.argv = ['', r'" + outlines.string() + "']\n" +
                             ReadInterpolatableFile(GLYPHTIDE_TEST_DATA + "/interpolatable_oracle.py");
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output.substr(0, 2000);
  std::vector<std::string> lines = testing::SplitLines(output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "problems 0");
  lines.pop_back();
  EXPECT_EQ(lines, std::vector<std::string>{});
}

}  // namespace
}  // namespace glyphtide
