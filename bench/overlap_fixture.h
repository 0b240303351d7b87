// The glyph outlines of the overlap fixture of the geometry tests
// (geometry/tests/data/overlap_glyphs.txt), for the bench programs.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "geometry/outline_contours.h"
#include "glyphtide_source_dir.h"

namespace glyphtide {

struct TFixtureOutline {
  std::string Name;
  TBezierCurve Kind = bcQuadraticTTF;
  struct TPoint {
    double X, Y;
    bool On;
  };
  std::vector<std::vector<TPoint>> Contours;
};

// The fixture's text form: "glyph <name> <q|c> <n>", "contour <n>", "x y on".
inline std::vector<TFixtureOutline> LoadFixtureOutlines() {
  std::ifstream file(std::string(GLYPHTIDE_SOURCE_DIR) + "/geometry/tests/data/overlap_glyphs.txt");
  std::vector<TFixtureOutline> glyphs;
  std::string word, name, kind;
  int count = 0;
  while (file >> word) {
    if (word == "glyph") {
      file >> name >> kind >> count;
      glyphs.push_back({name, kind == "c" ? bcCubicCFF : bcQuadraticTTF, {}});
    } else if (word == "contour" && !glyphs.empty()) {
      file >> count;
      std::vector<TFixtureOutline::TPoint> points(count > 0 ? static_cast<size_t>(count) : 0);
      for (TFixtureOutline::TPoint& p : points) {
        int on = 0;
        file >> p.X >> p.Y >> on;
        p.On = on != 0;
      }
      glyphs.back().Contours.push_back(std::move(points));
    }
  }
  return glyphs;
}

// Appends the glyph's contours moved by (aDX, aDY).
inline void AddFixtureContours(const TFixtureOutline& aGlyph, TOutlineContours& aContours, double aDX, double aDY) {
  for (const auto& points : aGlyph.Contours) {
    auto contour = std::make_unique<TContour>(aGlyph.Kind);
    for (const TFixtureOutline::TPoint& p : points) contour->AddNewPointDouble(p.X + aDX, p.Y + aDY, p.On);
    aContours.Add(std::move(contour));
  }
}

}  // namespace glyphtide
