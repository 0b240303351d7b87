// golden_outputs [overlap|conversion|all]
//
// Prints, in exact hexadecimal floating point, the results of the geometry
// hot paths on fixed inputs, so that a change meant to keep every result
// can be checked by comparing two runs byte for byte:
//   overlap     the union of every glyph of the overlap fixture alone, with
//               a shifted copy of itself and overlaid with other glyphs
//   conversion  every cubic of the fixture's cubic glyphs and of seeded
//               random cubics as quadratic pieces at several tolerances
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "geometry/contour_msi_manager.h"
#include "geometry/cubic_to_quadratic.h"
#include "geometry/outline_contours.h"
#include "overlap_fixture.h"

namespace glyphtide {
namespace {

using TGlyph = TFixtureOutline;

void PrintContour(const TContour& aContour) {
  std::printf(" contour %d\n", aContour.Count());
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    const TTrueTypePoint* p = aContour.Items(i);
    std::printf("  %a %a %d\n", p->Coordinate.X, p->Coordinate.Y, p->OnCurve ? 1 : 0);
  }
}

void PrintUnion(const std::string& aTitle, TBezierCurve aKind, TOutlineContours& aSource) {
  for (TMSIOperation operation : {TMSIOperation::opUnion}) {
    TContourMSIManager manager(aKind, 0);
    const bool ok = manager.TryOverlapAdd(aSource, operation);
    std::printf("union %s ok=%d count=%d\n", aTitle.c_str(), ok ? 1 : 0, manager.OutlineContours->Count());
    for (int32_t i = 0; i < manager.OutlineContours->Count(); ++i) PrintContour(*manager.OutlineContours->Items(i));
  }
}

const TGlyph* Find(const std::vector<TGlyph>& aGlyphs, const std::string& aName, TBezierCurve aKind) {
  for (const TGlyph& glyph : aGlyphs)
    if (glyph.Name == aName && glyph.Kind == aKind) return &glyph;
  return nullptr;
}

void Overlap(const std::vector<TGlyph>& aGlyphs) {
  for (const TGlyph& glyph : aGlyphs) {
    const std::string title = glyph.Name + (glyph.Kind == bcCubicCFF ? "/c" : "/q");
    TOutlineContours alone;
    AddFixtureContours(glyph, alone, 0, 0);
    PrintUnion(title, glyph.Kind, alone);
    const double shift = glyph.Kind == bcCubicCFF ? 45 : 90;
    TOutlineContours shifted;
    AddFixtureContours(glyph, shifted, 0, 0);
    AddFixtureContours(glyph, shifted, shift, shift * 0.6);
    PrintUnion(title + "+shifted", glyph.Kind, shifted);
  }
  const char* pairs[][2] = {{"o", "x"}, {"A", "V"}, {"n", "u"}, {"B", "eight"}, {"e", "c"}};
  for (TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF})
    for (const auto& pair : pairs) {
      const TGlyph* first = Find(aGlyphs, pair[0], kind);
      const TGlyph* second = Find(aGlyphs, pair[1], kind);
      if (!first || !second) continue;
      TOutlineContours source;
      AddFixtureContours(*first, source, 0, 0);
      AddFixtureContours(*second, source, kind == bcCubicCFF ? 20 : 40, 0);
      PrintUnion(std::string(pair[0]) + "+" + pair[1] + (kind == bcCubicCFF ? "/c" : "/q"), kind, source);
    }
}

void PrintConversion(const TBezierCubic& aCubic, double aTolerance) {
  TContour converted(bcQuadraticTTF);
  ApproximateCubicWithQuadratics(converted, aCubic, aTolerance);
  std::printf("cubic %a %a %a %a %a %a %a %a tol %a pieces %d\n", aCubic.PointA.X, aCubic.PointA.Y, aCubic.PointB.X,
              aCubic.PointB.Y, aCubic.PointC.X, aCubic.PointC.Y, aCubic.PointD.X, aCubic.PointD.Y, aTolerance,
              CubicQuadraticPieceCount(aCubic, aTolerance));
  PrintContour(converted);
}

void Conversion(const std::vector<TGlyph>& aGlyphs) {
  const double tolerances[] = {0.05, 0.5, 1.0, 2.5};
  for (const TGlyph& glyph : aGlyphs) {
    if (glyph.Kind != bcCubicCFF) continue;
    for (const auto& points : glyph.Contours) {
      const size_t n = points.size();
      for (size_t i = 0; i < n; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % n];
        const auto& c = points[(i + 2) % n];
        const auto& d = points[(i + 3) % n];
        if (!a.On || b.On || c.On || !d.On) continue;
        const TBezierCubic cubic{{a.X, a.Y}, {b.X, b.Y}, {c.X, c.Y}, {d.X, d.Y}};
        for (double tolerance : tolerances) PrintConversion(cubic, tolerance);
      }
    }
  }
  std::mt19937 engine(7);
  std::uniform_real_distribution<double> coordinate(-500, 500);
  const auto point = [&] { return TCoordinatePoint{coordinate(engine), coordinate(engine)}; };
  for (int k = 0; k < 400; ++k) {
    TBezierCubic cubic{point(), point(), point(), point()};
    if (k % 10 == 1) cubic.PointB = cubic.PointA;                   // a control point on its end
    if (k % 10 == 2) cubic.PointC = cubic.PointB;                   // both controls together
    if (k % 10 == 3) cubic.PointD = cubic.PointA;                   // a loop back to the start
    if (k % 10 == 4) cubic = {cubic.PointA, cubic.PointA, cubic.PointA, cubic.PointA};  // a point
    for (double tolerance : {0.0, 0.05, 0.5, 1.0, 10.0}) PrintConversion(cubic, tolerance);
  }
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "all";
  const std::vector<glyphtide::TGlyph> glyphs = glyphtide::LoadFixtureOutlines();
  if (glyphs.empty()) {
    std::fprintf(stderr, "overlap_glyphs.txt is missing\n");
    return 1;
  }
  if (what == "overlap" || what == "all") glyphtide::Overlap(glyphs);
  if (what == "conversion" || what == "all") glyphtide::Conversion(glyphs);
  return 0;
}
