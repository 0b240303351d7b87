// Layer checks against outside references: Python's Unicode categories for
// the advance-width rules, and DejaVu Sans outlines (the geometry tests'
// fixture) for overlap removal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "container/tests/layers_test_support.h"
#include "geometry/contour.h"
#include "glyphtide_source_dir.h"

namespace glyphtide {
namespace {

using testing::TLayersFont;

// Every code point is tried with an advance of 0 and of 300, and the layer's verdict is compared
// with a rule built from the category that Python reports.
TEST(LayerOracles, AdvanceRulesAgreeWithPythonsCategories) {
  const std::vector<int32_t> codepoints = {0x20,  0x41,  0x61,   0x30,  0x2D,  0x28,   0x2B,  0x24,  0xA9,
                                           0x301, 0x65F, 0x93F,  0x903, 0x200B, 0x5D0, 0x16EE, 0x2160, 0xBD,
                                           0x5F,  0xAB,  0xBB,   0x20DD, 0x1F600, 0xE9, 0x3000, 0xAD, 0x21, 0x5E};
  std::string list;
  for (int32_t c : codepoints) list += std::to_string(c) + ",";
  // The line break after the import is needed because a Python for statement cannot follow a
  // semicolon on the same line. The list's trailing comma is valid Python. Error output is
  // discarded, so a missing interpreter shows only as missing results.
  const std::string script = "/usr/bin/python3 -c \"import unicodedata\nfor c in [" + list +
                             "]: print(c, unicodedata.category(chr(c)))\" 2>/dev/null";
  FILE* pipe = popen(script.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::map<int32_t, std::string> categories;
  // Seven characters and the terminator, matching the %7s of the read below.
  char category[8];
  int32_t c = 0;
  while (std::fscanf(pipe, "%d %7s", &c, category) == 2) categories[c] = category;
  pclose(pipe);
  // Fails when Python gave no output or stopped early. The map holds a code point once, so a
  // duplicate in the list would fail here too.
  ASSERT_EQ(categories.size(), codepoints.size());
  // Letters, spacing marks, numbers, punctuation but "Po", symbols but "Sk", spaces.
  const std::set<std::string> positive = {"Lu", "Ll", "Lt", "Lo", "Mc", "Nd", "Nl", "No", "Pc",
                                          "Pd", "Ps", "Pe", "Pi", "Pf", "Sm", "Sc", "So", "Zs"};
  for (const auto& [codepoint, cat] : categories) {
    for (double aw : {0.0, 300.0}) {
      TLayersFont f;
      TGlyphContainer& glyph = f.Glyph(u"g");
      f.font.AddCharacter(codepoint, glyph.GlyphIndex());
      TGlyphLayerMaster& main = TLayersFont::Main(glyph);
      testing::AddSquare(main.Outline(), 0, 0, 250);
      main.Metrics().InitAW(aw);
      // A nonspacing mark must have no advance, and the categories in the set must have one.
      // U+0301 is "Mn" and is reported at 300 but not at 0; "A" is "Lu" and is reported at 0 but
      // not at 300. Categories outside both rules, such as "Po" for the exclamation mark, are
      // never expected to be reported.
      const bool zeroRule = cat == "Mn" && aw != 0;
      const bool positiveRule = positive.count(cat) > 0 && aw == 0;
      const bool expected = zeroRule || positiveRule;
      EXPECT_EQ(main.HasOutlineMetricsIssues(), expected) << std::hex << codepoint << " " << cat << " aw " << aw;
      glyph.ClearCodePoints();
    }
  }
}

struct TFixtureGlyph {
  std::string name;
  std::vector<std::vector<TTrueTypePoint>> contours;
};

// Reads the text word by word and returns the named glyphs of kind "q". A file that cannot be
// opened gives an empty map, which the caller's size check catches.
std::map<std::string, TFixtureGlyph> ReadFixture(const std::set<std::string>& aNames) {
  std::ifstream file(std::string(GLYPHTIDE_SOURCE_DIR) + "/geometry/tests/data/overlap_glyphs.txt");
  std::map<std::string, TFixtureGlyph> result;
  std::string word, name, kind;
  TFixtureGlyph* current = nullptr;
  while (file >> word) {
    if (word == "glyph") {
      int contours = 0;
      file >> name >> kind >> contours;
      // Null marks a glyph to be skipped; its points are still read so that the next keyword is
      // found. The pointer stays valid as more glyphs are inserted, because a std::map does not
      // move its elements.
      current = aNames.count(name) && kind == "q" ? &result[name] : nullptr;
      if (current) current->name = name;
    } else if (word == "contour") {
      int points = 0;
      file >> points;
      std::vector<TTrueTypePoint> contour;
      for (int i = 0; i < points; ++i) {
        double x = 0, y = 0;
        int on = 0;
        file >> x >> y >> on;
        contour.emplace_back(TCoordinatePoint{x, y}, on != 0);
      }
      if (current) current->contours.push_back(std::move(contour));
    }
  }
  return result;
}

// Each glyph is laid over a copy of itself moved by 173 and about 57.67 units, which makes
// overlaps certain and gives the copy fractional coordinates.
TEST(LayerOracles, RemoveOverlapOfShiftedDejaVuGlyphsLeavesNoOverlap) {
  const std::set<std::string> names = {"A", "O", "a", "e", "eight", "ampersand", "g", "s", "percent", "B"};
  const auto glyphs = ReadFixture(names);
  ASSERT_EQ(glyphs.size(), names.size());
  for (const auto& [name, fixture] : glyphs) {
    TLayersFont f;
    TGlyphLayerMaster& main = TLayersFont::Main(f.Glyph(u"g"));
    for (double shift : {0.0, 173.0}) {
      for (const auto& points : fixture.contours) {
        TContour& contour = main.Outline().Elements().AddPath(bcQuadraticTTF)->Contour();
        for (const TTrueTypePoint& p : points)
          contour.AddNewPointDouble(p.Coordinate.X + shift, p.Coordinate.Y + shift / 3, p.OnCurve);
      }
    }
    main.Outline().Changed();
    TElementSelection before;
    main.ContoursOverlapping(before);
    // Without an overlap to begin with, the check after the removal would prove nothing.
    ASSERT_FALSE(before.Empty()) << name;
    EXPECT_TRUE(main.RemoveOverlap()) << name;
    TElementSelection after;
    main.ContoursOverlapping(after);
    EXPECT_TRUE(after.Empty()) << name << " keeps " << after.Count();
    // An outline emptied by the removal would have no overlap either, so some contours must
    // remain.
    EXPECT_GT(main.Outline().NumberOfContours(), 0) << name;
  }
}

}  // namespace
}  // namespace glyphtide
