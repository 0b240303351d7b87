// Outlines of a real variable font (Inter) computed from its gvar headers
// beside FreeType's at the named instances and at seeded locations: every
// point of every simple glyph, every member offset and every advance.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include "container/glyph_layers.h"
#include "container/glyph_variation_layers.h"
#include "container/tests/gvar_test_font.h"
#include "geometry/contour.h"
#include "outline/composite_member.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "variations/tuple_variation_headers.h"

namespace glyphtide {
namespace {

// A location in the units of the font's own axes. The order wght, slnt is also the order of the
// FreeType coordinates and of the tuple Normalised returns.
struct TDesignLocation {
  double wght, slnt;
};

// Inter's axes: wght 100..400..900, slnt -10..0..0, no avar.
TVarTuple Normalised(const TDesignLocation& aLocation) {
  // Each side of 400 has its own scale, as the default is not the middle of the axis: 250 gives
  // -150 / 300 = -0.5 and 650 gives 250 / 500 = 0.5.
  const double wght = aLocation.wght < 400 ? (aLocation.wght - 400) / 300 : (aLocation.wght - 400) / 500;
  return TVarTuple{wght, aLocation.slnt / 10};
}

class TFreeTypeFace {
 public:
  explicit TFreeTypeFace(const char* aPath) {
    // A failure is not reported here; it leaves fFace null, which the test asserts against before
    // it uses the face.
    if (FT_Init_FreeType(&fLibrary) == 0) FT_New_Face(fLibrary, aPath, 0, &fFace);
  }
  ~TFreeTypeFace() {
    // The face goes before the library, since FT_Done_FreeType also destroys the faces that still
    // belong to it.
    if (fFace) FT_Done_Face(fFace);
    if (fLibrary) FT_Done_FreeType(fLibrary);
  }
  FT_Face Face() const { return fFace; }
  bool SetLocation(const TDesignLocation& aLocation) {
    // FreeType takes 16.16 fixed point, so a weight of 650 becomes 650 * 65536 = 42598400.
    FT_Fixed coords[2] = {static_cast<FT_Fixed>(std::lround(aLocation.wght * 65536)),
                          static_cast<FT_Fixed>(std::lround(aLocation.slnt * 65536))};
    // The location stays set on the face, so the glyphs loaded afterwards are varied to it until
    // the next call.
    return FT_Set_Var_Design_Coordinates(fFace, 2, coords) == 0;
  }

 private:
  FT_Library fLibrary = nullptr;
  FT_Face fFace = nullptr;
};

// A failure text for glyph aIndex at the location, or "".
std::string CompareGlyph(TFreeTypeFace& aFace, int32_t aIndex, IVariationGlyphLayer& aOurs) {
  // NO_SCALE keeps the values in font units, and NO_RECURSE leaves a composite as a list of
  // members instead of one flattened outline. FreeType returns zero on success.
  if (FT_Load_Glyph(aFace.Face(), static_cast<FT_UInt>(aIndex), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_RECURSE))
    return "FreeType cannot load it";
  const FT_GlyphSlot slot = aFace.Face()->glyph;
  // Our values may keep fractions where FreeType gives whole units, hence the tolerance of one
  // unit here and below.
  if (std::fabs(aOurs.Metrics().ValueAW() - static_cast<double>(slot->advance.x)) > 1)
    return "advance " + std::to_string(aOurs.Metrics().ValueAW()) + " vs " + std::to_string(slot->advance.x);
  // A composite is compared by its member offsets and returns before the contour comparison.
  if (slot->format == FT_GLYPH_FORMAT_COMPOSITE) {
    TOutlineComponents& members = aOurs.Outline().Elements().OutlineComponents();
    // Equal counts are needed before the loop, which uses k as an index on both sides.
    if (members.Count() != static_cast<int32_t>(slot->num_subglyphs)) return "member count";
    for (int32_t k = 0; k < members.Count(); ++k) {
      FT_Int index, arg1, arg2;
      FT_UInt flags;
      FT_Matrix matrix;
      FT_Get_SubGlyph_Info(slot, static_cast<FT_UInt>(k), &index, &flags, &arg1, &arg2, &matrix);
      if (std::fabs(members.Items(k)->offsetX - arg1) > 1 || std::fabs(members.Items(k)->offsetY - arg2) > 1)
        return "member " + std::to_string(k);
    }
    return "";
  }
  // FreeType keeps the points of all contours in one array, so ours are flattened in contour order
  // to give both sides the same index.
  std::vector<TCoordinatePoint> points;
  for (const TContour* contour : aOurs.Outline().Elements().OutlineContours())
    for (const TTrueTypePoint* p : *contour) points.push_back(p->Coordinate);
  const FT_Outline& outline = slot->outline;
  // This check also keeps the loop below inside outline.points.
  if (static_cast<size_t>(outline.n_points) != points.size())
    return "points " + std::to_string(points.size()) + " vs " + std::to_string(outline.n_points);
  for (size_t k = 0; k < points.size(); ++k)
    if (std::fabs(points[k].X - outline.points[k].x) > 1 || std::fabs(points[k].Y - outline.points[k].y) > 1)
      return "point " + std::to_string(k) + " (" + std::to_string(points[k].X) + ", " + std::to_string(points[k].Y) +
             ") vs (" + std::to_string(outline.points[k].x) + ", " + std::to_string(outline.points[k].y) + ")";
  return "";
}

TEST(GlyphVariationsFreeType, InterpolatedOutlinesMatchFreeType) {
  TFontContainer font;
  testing::TGvarFont gvar;
  testing::LoadGvarFont(testing::kInterVariable, gvar, font);
  ASSERT_EQ(font.Count(), 2548);
  TFreeTypeFace face(testing::kInterVariable);
  ASSERT_NE(face.Face(), nullptr);
  std::vector<TDesignLocation> locations;
  // Nine weights at two slants give 18 locations; the 20 random ones below bring the total to 38.
  for (double wght = 100; wght <= 900; wght += 100)
    for (double slnt : {0.0, -10.0}) locations.push_back({wght, slnt});
  // The fixed seed makes a failing location come up again on the next run with the same standard
  // library.
  std::mt19937 random(2026);
  std::uniform_real_distribution<double> weights(100, 900), slants(-10, 0);
  for (int i = 0; i < 20; ++i) locations.push_back({weights(random), slants(random)});
  ASSERT_EQ(locations.size(), 38u);

  std::vector<std::unique_ptr<TGlyphVariationLayers>> layers;
  std::vector<std::unique_ptr<TTupleVariationHeaders>> headers;
  for (int32_t i = 0; i < font.Count(); ++i) {
    // The headers keep a plain pointer to this object. Holding it by unique_ptr leaves its address
    // unchanged when the vector grows.
    layers.push_back(std::make_unique<TGlyphVariationLayers>(*font.Items(i)->Layers()));
    headers.push_back(std::make_unique<TTupleVariationHeaders>(layers.back().get()));
    TFontReader record = gvar.Record(i);
    // A glyph without a record keeps an empty header list and is still compared below, as its
    // default outline.
    if (record.Size() > 0) headers.back()->LoadFromStream(record, gvar.fShared);
  }
  int32_t failures = 0, compared = 0;
  for (const TDesignLocation& location : locations) {
    // The face must be moved before the glyph loop, since CompareGlyph loads glyphs at whatever
    // location is set.
    ASSERT_TRUE(face.SetLocation(location));
    const TVarTuple tuple = Normalised(location);
    for (int32_t i = 0; i < font.Count(); ++i) {
      // Each comparison starts from a new layer, so the deltas of one location are not added on
      // top of another's. The headers themselves are read once and reused.
      TGlyphLayerVariationView ours(std::make_unique<TGlyphLayerInterpolated>(*font.Items(i)->Layers(), tuple));
      ASSERT_TRUE(headers[static_cast<size_t>(i)]->InterpolateFromDeltas(ours, false));
      const std::string difference = CompareGlyph(face, i, ours);
      ++compared;
      // Only a difference advances the counter, and the first nine are printed; the total is still
      // checked at the end.
      if (!difference.empty() && ++failures < 10)
        ADD_FAILURE() << "glyph " << i << " at wght " << location.wght << " slnt " << location.slnt << ": " << difference;
    }
  }
  EXPECT_EQ(failures, 0);
  // The count shows that no glyph or location was left out of the loops.
  EXPECT_EQ(compared, 38 * 2548);
}

}  // namespace
}  // namespace glyphtide
