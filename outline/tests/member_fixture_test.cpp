// Composite members of a font built by fontTools (scales, a two-by-two
// transform, matched points past 255, nesting) placed as fontTools'
// getCoordinates places them.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "fontdata/warning_collector.h"
#include "geometry/outline_contours.h"
#include "glyphtide_source_dir.h"
#include "outline/tests/outline_test_font.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Compares flattened composite glyphs with the coordinates that a Python script prints for the
// same font. The script writes the font to a temporary path and prints one line per glyph; the
// test then loads that file and turns each outline into simple contours. Members placed by
// matching points must first be converted to offsets, after their original state has been checked
// and before the outlines are flattened.
std::string ReadScript(const char* aName) {
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/" + aName);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MemberFixture, MembersLandWhereFontToolsPutsThem) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "members.ttf").string();
  std::string output;
  ASSERT_EQ(testing::RunPython(ReadScript("member_fixture.py"), {path}, output), 0) << output;
  const std::vector<std::string> lines = testing::SplitLines(output);
  const testing::TGlyfFile file(path);
  ASSERT_EQ(file.GlyphCount(), static_cast<int32_t>(lines.size()));

  testing::TTestFont font;
  // Must exist before the font is loaded, since the counted warnings come from loading.
  TWarningCapture warnings;
  testing::LoadGlyfFont(file, font);
  // Two matched members, and the rare two-by-two.
  EXPECT_EQ(warnings.Count(), 3u);
  EXPECT_TRUE(warnings.Contains(u"no flagXYValues"));
  EXPECT_TRUE(warnings.Contains(u"Composite glyph member with rare scale (0.30, -0.20)"));

  const TOutlineElements& matched = font[5].fOutline.Elements();
  ASSERT_EQ(matched.Count(), 3);
  // A point number above 255 does not fit the byte form of a member's arguments, so this covers
  // the word form.
  EXPECT_EQ(matched[1]->AsComponent()->Component().Match1, 280);
  EXPECT_FALSE(matched[1]->AsComponent()->Component().AreXYValues);
  for (int32_t i = 0; i < font.GlyphCount(); ++i) font[i].fOutline.FixAllNotAreXYValues();
  EXPECT_TRUE(matched[1]->AsComponent()->Component().AreXYValues);
  EXPECT_EQ(font[6].fOutline.NumberOfComponentDepth(), 2);

  // The line number is the glyph id, which the earlier check of equal counts makes safe to index.
  for (int32_t gid = 0; gid < font.GlyphCount(); ++gid) {
    const std::vector<std::string> words = testing::SplitWords(lines[static_cast<size_t>(gid)]);
    TOutlineContours contours;
    font[gid].fOutline.ConvertToSimple(contours);
    std::vector<double> ours;
    for (int32_t c = 0; c < contours.Count(); ++c)
      for (const TTrueTypePoint* p : *contours[c]) ours.insert(ours.end(), {p->Coordinate.X, p->Coordinate.Y, double(p->OnCurve)});
    // Everything after the word "p" is a run of x, y and on-curve values. A line without it
    // expects a glyph with no points.
    const auto p = std::find(words.begin(), words.end(), "p");
    std::vector<double> expected;
    if (p != words.end())
      for (auto w = p + 1; w != words.end(); ++w) expected.push_back(std::stod(*w));
    // Has to stop the test on a difference, because the loop below indexes both lists by the same
    // i.
    ASSERT_EQ(ours.size(), expected.size()) << words[2];
    for (size_t i = 0; i < ours.size(); ++i) EXPECT_NEAR(ours[i], expected[i], 1e-9) << words[2] << " value " << i;
  }
}

}  // namespace
}  // namespace glyphtide
