// Hit tests and the direction check against fontTools on DejaVu Sans: the
// contours ElementsAtPos selects at 10,000 sampled points are those
// PointInsidePen says hold the point, the innermost first, and the contours
// the direction check reports are those whose AreaPen sign disagrees with
// their nesting, on the font and on a copy with every other contour reversed.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "glyphtide_source_dir.h"
#include "outline/element_selection.h"
#include "outline/tests/outline_test_font.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::SplitLines;
using testing::SplitWords;

// Checks hit testing and contour direction against the text printed by a Python script. Before
// each test the fixture runs the script and loads the same font, so both sides number glyphs and
// contours alike. A line starting with "g" gives the area and nesting depth of a glyph's contours,
// and the other lines give a sampled point with the contours that hold it. The hit test uses both
// kinds and needs a glyph's "g" line before its points; the direction test uses only the "g"
// lines.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string ReadWholeFile(const std::filesystem::path& aPath) {
  std::ifstream in(aPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Facts about one contour, kept at the index of its element in the outline. An even depth means an
// outer contour, an odd one a hole.
struct TContourFacts {
  double Area = 0;
  int32_t Depth = 0;
};

// TrueType outer contours run clockwise: negative area at even depth.
bool WrongByArea(const TContourFacts& aFacts, bool aReversed) {
  // Reversing a contour flips the sign of its area but leaves its nesting as it was.
  const double area = aReversed ? -aFacts.Area : aFacts.Area;
  // A hole at depth 1 needs a positive area, so -1200 there is wrong, and right once reversed. An
  // area of zero is not wrong at either depth.
  return aFacts.Depth % 2 == 0 ? area > 0 : area < 0;
}

class OutlineChecksFontTools : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string output;
    // The tests expect exactly 500 glyph lines and 10,000 points, so those totals must change
    // together with these arguments. A failure here is fatal and keeps the test body from running.
    ASSERT_EQ(testing::RunPython(ReadWholeFile(GLYPHTIDE_TEST_DATA + "/checks_oracle.py"), {kFont, "500", "20", "7"}, output), 0)
        << output.substr(0, 2000);
    fLines = SplitLines(output);
    const testing::TGlyfFile file(kFont);
    // Loaded anew for each test, so the contours reversed in the direction test do not reach the
    // other one.
    testing::LoadGlyfFont(file, fFont);
  }

  std::vector<std::string> fLines;
  testing::TTestFont fFont;
};

TEST_F(OutlineChecksFontTools, ElementsAtPosSelectsTheHoldingContoursInnermostFirst) {
  std::map<int32_t, std::vector<TContourFacts>> facts;
  int32_t points = 0, setMismatches = 0, orderMismatches = 0;
  for (const std::string& line : fLines) {
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty()) continue;
    const int32_t gid = std::stoi(words[1]);
    if (words[0] == "g") {
      std::vector<TContourFacts>& glyph = facts[gid];
      // Area and depth come in pairs from the fourth word on.
      for (size_t i = 3; i + 1 < words.size(); i += 2) glyph.push_back({std::stod(words[i]), std::stoi(words[i + 1])});
      continue;
    }
    ++points;
    const TCoordinatePoint point{std::stod(words[2]), std::stod(words[3])};
    std::set<int32_t> expected;
    // A point outside all contours has no words here and expects no hits.
    for (size_t i = 4; i < words.size(); ++i) expected.insert(std::stoi(words[i]));
    TElementSelection hits;
    fFont[gid].fOutline.Elements().ElementsAtPos(point, 0, hits, {etPath, etComponent});
    std::set<int32_t> found;
    for (int32_t i = 0; i < hits.Count(); ++i) found.insert(hits[i]);
    if (found != expected) {
      // Every mismatch is counted, but only the first five are printed. The order is not checked
      // after one, since hits may be empty.
      if (setMismatches++ < 5)
        ADD_FAILURE() << "glyph " << gid << " at " << words[2] << "," << words[3] << ": " << ::testing::PrintToString(found)
                      << " instead of " << ::testing::PrintToString(expected);
      continue;
    }
    // Both sets are equal from here on, so a non-empty one also means that hits[0] exists.
    if (expected.empty()) continue;
    // The deepest holding contour comes first.
    const std::vector<TContourFacts>& glyph = facts.at(gid);
    int32_t deepest = -1;
    for (const int32_t c : expected) deepest = std::max(deepest, glyph[static_cast<size_t>(c)].Depth);
    // Compares depths rather than indexes, so any of several equally deep contours may come first.
    if (glyph[static_cast<size_t>(hits[0])].Depth != deepest && orderMismatches++ < 5)
      ADD_FAILURE() << "glyph " << gid << " at " << words[2] << "," << words[3] << " puts contour " << hits[0]
                    << " first";
  }
  EXPECT_EQ(points, 10000);
  EXPECT_EQ(setMismatches, 0);
  EXPECT_EQ(orderMismatches, 0);
}

TEST_F(OutlineChecksFontTools, TheDirectionCheckReportsTheContoursAgainstTheirNesting) {
  int32_t glyphs = 0, reported = 0, mismatches = 0;
  for (const std::string& line : fLines) {
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty() || words[0] != "g") continue;
    const int32_t gid = std::stoi(words[1]);
    std::vector<TContourFacts> contours;
    for (size_t i = 3; i + 1 < words.size(); i += 2) contours.push_back({std::stod(words[i]), std::stoi(words[i + 1])});
    TOutlineBase& outline = fFont[gid].fOutline;
    // Contours and elements are matched by index below, so their counts must agree.
    ASSERT_EQ(outline.Elements().Count(), static_cast<int32_t>(contours.size())) << gid;
    ++glyphs;
    // The unreversed round must come first, because the second one reverses the contours in place.
    for (const bool reversed : {false, true}) {
      if (reversed)
        for (int32_t i = 1; i < outline.Elements().Count(); i += 2) outline.Elements()[i]->ChangeContourDirection();
      TElementSelection wrong, overlapping;
      outline.CheckContourDirection(wrong, overlapping);
      // Counted before glyphs with overlaps are skipped, so this total includes their reports too.
      reported += wrong.Count();
      // Contours that cross others are not judged by either side here.
      if (!overlapping.Empty()) continue;
      std::set<int32_t> expected, found;
      for (int32_t i = 0; i < wrong.Count(); ++i) found.insert(wrong[i]);
      for (size_t i = 0; i < contours.size(); ++i) {
        const TContour& contour = outline.Elements()[static_cast<int32_t>(i)]->AsPath()->Contour();
        // Contours with fewer than three points or no clear direction are never expected, so a
        // report of one counts as a mismatch.
        if (contour.Count() < 3 || contour.ContourDirection() == cdUnknown) continue;
        // Only contours with an odd index were reversed, so only their area changes sign.
        if (WrongByArea(contours[i], reversed && i % 2 == 1)) expected.insert(static_cast<int32_t>(i));
      }
      if (found != expected && mismatches++ < 5)
        ADD_FAILURE() << "glyph " << gid << (reversed ? " reversed" : "") << ": " << ::testing::PrintToString(found)
                      << " instead of " << ::testing::PrintToString(expected);
      // Stricter than the comparison above: the font as shipped must give no report, even one that
      // the areas would support.
      if (!reversed) EXPECT_TRUE(found.empty()) << gid;
    }
  }
  EXPECT_EQ(glyphs, 500);
  EXPECT_GT(reported, 0);  // the reversed copies report
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace glyphtide
