// The issue lists against FontForge's glyph validation (python3-fontforge,
// glyph.validate) on parts of DejaVu Sans, Liberation Sans and FreeSans:
// glyph by glyph, FontForge's intersection, direction and missing-extremum
// flags agree with our lists, but for differences of rule, each explained
// by a cause that the glyph is checked to have. FontForge runs once per font
// for the whole suite.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glyphtide_source_dir.h"
#include "outline/outline_issues.h"
#include "outline/tests/outline_test_font.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

constexpr uint32_t kIntersecting = 0x4, kWrongDirection = 0x8, kMissingExtremum = 0x20;

struct TOracleCase {
  const char* Path;
  std::vector<std::pair<int32_t, int32_t>> Ranges;  // glyph ids, end excluded
};

// Composites with touching, nested and self-crossing members, simple glyphs
// with repeated points, extremes on long and short curve pieces and at
// implied points, wrongly drawn contours, a two-point path.
const TOracleCase kCases[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {{128, 900}, {3685, 3705}}},
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", {{128, 500}, {2040, 2240}}},
    {"/usr/share/fonts/truetype/freefont/FreeSans.ttf", {{1600, 1700}}},
};

std::string ReadFile(const std::filesystem::path& aPath) {
  std::ifstream in(aPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lists of one glyph's own outline, with every extreme counted as
// FontForge does (the extremes setting's local mode).
struct TOurFlags {
  bool Intersecting = false, WrongDirection = false, MissingExtremum = false;
};

TOurFlags OurFlags(const TOutlineBase& aOutline) {
  TOutlineIssues issues([&]() -> const TOutlineBase& { return aOutline; });
  const bool local = TOutlineIssues::ExtremesLocal;
  TOutlineIssues::ExtremesLocal = true;
  const bool extremum = issues.OffCurveExtremePoints().Count() > 0;
  TOutlineIssues::ExtremesLocal = local;
  return {!issues.IntersectingElements().Empty() || !issues.IntersectingComponents().Empty(),
          !issues.ContoursWrongDirection().Empty(), extremum};
}

struct TOracleFont {
  std::string Name;
  testing::TTestFont Font;
  std::map<int32_t, uint32_t> Flags;  // FontForge's, by glyph id; members too
  std::map<int32_t, TOurFlags> Ours;  // the glyphs of the ranges
  double UnitsPerEm = 0;
};

bool InRanges(const TOracleCase& aCase, int32_t aGid) {
  for (const auto& [first, end] : aCase.Ranges)
    if (aGid >= first && aGid < end) return true;
  return false;
}

void RunFontForge(const TOracleCase& aCase, TOracleFont& aFont) {
  std::string arguments = "'" + std::string(aCase.Path) + "'";
  for (const auto& [first, end] : aCase.Ranges)
    arguments += ", '" + std::to_string(first) + "', '" + std::to_string(end) + "'";
  const std::string script =
      "import sys\nsys.argv = ['', " + arguments + "]\n" + ReadFile(GLYPHTIDE_TEST_DATA + "/validate_oracle.py");
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output.substr(0, 2000);
  for (const std::string& line : testing::SplitLines(output)) {
    const std::vector<std::string> words = testing::SplitWords(line);
    if (words.size() == 2 && words[0] == "em") aFont.UnitsPerEm = std::stod(words[1]);
    if (words.size() != 3 || words[0] != "v") continue;
    const int32_t gid = std::stoi(words[1]);
    aFont.Flags[gid] = static_cast<uint32_t>(std::stoul(words[2], nullptr, 16));
    if (InRanges(aCase, gid)) aFont.Ours[gid] = {};
  }
}

class OutlineChecksFontForge : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sFonts = new std::vector<std::unique_ptr<TOracleFont>>;
    for (const TOracleCase& oracleCase : kCases) {
      auto font = std::make_unique<TOracleFont>();
      font->Name = std::filesystem::path(oracleCase.Path).stem().string();
      RunFontForge(oracleCase, *font);
      const testing::TGlyfFile file(oracleCase.Path);
      testing::LoadGlyfFont(file, font->Font);
      for (auto& [gid, flags] : font->Ours) flags = OurFlags(font->Font[gid].fOutline);
      sFonts->push_back(std::move(font));
    }
  }
  static void TearDownTestSuite() {
    delete sFonts;
    sFonts = nullptr;
  }

  static std::vector<std::unique_ptr<TOracleFont>>* sFonts;
};

std::vector<std::unique_ptr<TOracleFont>>* OutlineChecksFontForge::sFonts = nullptr;

uint32_t FontForgeFlags(const TOracleFont& aFont, int32_t aGid) {
  const auto found = aFont.Flags.find(aGid);
  return found == aFont.Flags.end() ? 0 : found->second;
}

// A reason FontForge and our lists judge a glyph differently, and the test
// that the glyph has it.
struct TCause {
  const char* Text;
  std::function<bool(TOracleFont&, int32_t)> Holds;
};

// Tallies the agreements and the differences of one flag, each difference
// by the first cause that holds for the glyph. A cause is a rule: where it
// holds and the glyph has no reason of the other side, FontForge judges as
// the cause says, so an agreement whose glyph has such a cause fails.
class TComparison {
 public:
  TComparison(std::vector<TCause> aTheirsOnly, std::vector<TCause> aOursOnly)
      : fTheirsOnly(std::move(aTheirsOnly)), fOursOnly(std::move(aOursOnly)) {}

  void Add(TOracleFont& aFont, int32_t aGid, bool aOurs, bool aTheirs) {
    const std::string glyph = aFont.Name + ":" + std::to_string(aGid);
    const TCause* cause = FirstHolding(aOurs ? fOursOnly : fTheirsOnly, aFont, aGid);
    if (aOurs == aTheirs) {
      ++(aOurs ? fBothFlag : fNeitherFlags);
      if (cause) fContradicted.push_back(glyph + ": " + cause->Text);
    } else if (cause) {
      fExplained[cause->Text].push_back(glyph);
    } else {
      fUnexplained.push_back(glyph + (aOurs ? " ours only" : " FontForge only"));
    }
  }

  // Every difference explained, and every listed cause seen.
  void Check() const {
    EXPECT_GT(fBothFlag, 0);
    EXPECT_GT(fNeitherFlags, 0);
    EXPECT_TRUE(fUnexplained.empty()) << ::testing::PrintToString(fUnexplained);
    EXPECT_TRUE(fContradicted.empty()) << ::testing::PrintToString(fContradicted);
    for (const std::vector<TCause>* causes : {&fTheirsOnly, &fOursOnly})
      for (const TCause& cause : *causes) {
        const auto found = fExplained.find(cause.Text);
        EXPECT_TRUE(found != fExplained.end()) << "no glyph differs by: " << cause.Text;
        if (found != fExplained.end())
          std::printf("%zu glyphs: %s (%s ...)\n", found->second.size(), cause.Text, found->second.front().c_str());
      }
    std::printf("%d glyphs flagged by both, %d by neither\n", fBothFlag, fNeitherFlags);
  }

 private:
  static const TCause* FirstHolding(const std::vector<TCause>& aCauses, TOracleFont& aFont, int32_t aGid) {
    for (const TCause& cause : aCauses)
      if (cause.Holds(aFont, aGid)) return &cause;
    return nullptr;
  }

  std::vector<TCause> fTheirsOnly, fOursOnly;
  int32_t fBothFlag = 0, fNeitherFlags = 0;
  std::map<std::string, std::vector<std::string>> fExplained;
  std::vector<std::string> fUnexplained, fContradicted;
};

const TOutlineElements& ElementsOf(TOracleFont& aFont, int32_t aGid) { return aFont.Font[aGid].fOutline.Elements(); }

// aHolds for the glyph or any glyph its members name, at any depth.
bool GlyphOrMember(TOracleFont& aFont, int32_t aGid, const std::function<bool(int32_t)>& aHolds, int32_t aDepth = 0) {
  if (aHolds(aGid)) return true;
  if (aDepth > 8) return false;
  const TOutlineElements& elements = ElementsOf(aFont, aGid);
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (const TOutlineComponent* member = elements[i]->AsComponent()) {
      const int32_t memberGid = aFont.Font.GlyphIndexOf(member->Component().Glyph());
      if (memberGid >= 0 && GlyphOrMember(aFont, memberGid, aHolds, aDepth + 1)) return true;
    }
  return false;
}

// Two neighbouring on-curve points of a path at the same place: a line of
// no length.
bool RepeatsAPoint(TOracleFont& aFont, int32_t aGid) {
  const TOutlineElements& elements = ElementsOf(aFont, aGid);
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (const TOutlinePath* path = elements[i]->AsPath()) {
      const TContour& contour = path->Contour();
      for (int32_t k = 0; k + 1 < contour.Count(); ++k)
        if (contour[k]->OnCurve && contour[k + 1]->OnCurve && contour[k]->Coordinate == contour[k + 1]->Coordinate)
          return true;
    }
  return false;
}

// Two paths whose outlines meet without crossing.
bool PathsTouch(TOracleFont& aFont, int32_t aGid) {
  const TOutlineElements& elements = ElementsOf(aFont, aGid);
  for (int32_t i = 0; i < elements.Count(); ++i)
    for (int32_t j = i + 1; j < elements.Count(); ++j) {
      const TOutlinePath* a = elements[i]->AsPath();
      const TOutlinePath* b = elements[j]->AsPath();
      if (a == nullptr || b == nullptr) continue;
      TCoordinateList touching;
      if (!a->Contour().OverlapsWithContourInternaly(b->Contour(), false, nullptr, &touching) && touching.Count() > 0)
        return true;
    }
  return false;
}

// A path of fewer than three points among the crossing elements.
bool ShortPathCrosses(TOracleFont& aFont, int32_t aGid) {
  const TOutlineBase& outline = aFont.Font[aGid].fOutline;
  TElementSelection crossing, members, shortPaths;
  TCoordinateList points, memberPoints;
  outline.CheckIntersectingElements(crossing, members, points, memberPoints);
  outline.NeedsRemoveContoursWithOneAndTwoPoints(shortPaths);
  for (int32_t i = 0; i < crossing.Count(); ++i)
    if (shortPaths.SelectionExists(crossing[i])) return true;
  return false;
}

// The path's contour with every implied on-curve point (the midpoint of two
// off-curve points) made a point of its own, as FontForge reads it.
std::unique_ptr<TContour> ExplicitCopy(const TContour& aContour) {
  auto copy = std::make_unique<TContour>(aContour.BezierCurve());
  copy->Assign(aContour);
  for (int32_t i = copy->Count() - 1; i >= 0 && copy->Count() > 1; --i) {
    const TTrueTypePoint& a = *(*copy)[i];
    const TTrueTypePoint& b = *(*copy)[(i + 1) % copy->Count()];
    if (a.OnCurve || b.OnCurve) continue;
    copy->InsertNewPointDouble(i + 1, (a.Coordinate.X + b.Coordinate.X) / 2, (a.Coordinate.Y + b.Coordinate.Y) / 2,
                               true);
  }
  return copy;
}

// The extremes the explicit copy of each path reports, every extreme counted.
struct TReportedExtremes {
  std::unique_ptr<TContour> Contour;
  std::vector<TCoordinatePoint> Positions;
};

std::vector<TReportedExtremes> ReportedExtremes(TOracleFont& aFont, int32_t aGid) {
  std::vector<TReportedExtremes> reported;
  const TOutlineElements& elements = ElementsOf(aFont, aGid);
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (const TOutlinePath* path = elements[i]->AsPath()) {
      TReportedExtremes extremes{ExplicitCopy(path->Contour()), {}};
      TCoordinateList positions;
      extremes.Contour->InsertOnCurveExtremePoints(false, &positions, true, true, TDoubleRect{});
      extremes.Positions.assign(positions.begin(), positions.end());
      if (!extremes.Positions.empty()) reported.push_back(std::move(extremes));
    }
  return reported;
}

bool ExtremesOnlyAtImpliedPoints(TOracleFont& aFont, int32_t aGid) { return ReportedExtremes(aFont, aGid).empty(); }

// The chord of the quadratic piece (on, off, on) of aContour whose curve
// passes through aPosition at one of its extremes; -1 when there is none.
double ChordOfPieceAt(const TContour& aContour, const TCoordinatePoint& aPosition) {
  const int32_t n = aContour.Count();
  for (int32_t i = 0; i < n; ++i) {
    const TTrueTypePoint& p = *aContour[i];
    const TTrueTypePoint& a = *aContour[(i + n - 1) % n];
    const TTrueTypePoint& b = *aContour[(i + 1) % n];
    if (p.OnCurve || !a.OnCurve || !b.OnCurve) continue;
    for (const bool horizontal : {true, false}) {
      const double pa = horizontal ? a.Coordinate.X : a.Coordinate.Y, pp = horizontal ? p.Coordinate.X : p.Coordinate.Y;
      const double pb = horizontal ? b.Coordinate.X : b.Coordinate.Y;
      const double denominator = pa - 2 * pp + pb;
      if (denominator == 0) continue;
      const double t = (pa - pp) / denominator;
      if (t <= 0 || t >= 1) continue;
      const double x = (1 - t) * (1 - t) * a.Coordinate.X + 2 * t * (1 - t) * p.Coordinate.X + t * t * b.Coordinate.X;
      const double y = (1 - t) * (1 - t) * a.Coordinate.Y + 2 * t * (1 - t) * p.Coordinate.Y + t * t * b.Coordinate.Y;
      if (std::hypot(x - aPosition.X, y - aPosition.Y) < 0.5)
        return std::hypot(b.Coordinate.X - a.Coordinate.X, b.Coordinate.Y - a.Coordinate.Y);
    }
  }
  return -1;
}

// Every extreme the explicit copy reports lies on a piece shorter than
// 1/32 em. FontForge passes extremes on small pieces; in these fonts 1/32 em
// parts the pieces it flags from those it passes.
bool ExtremesOnlyOnShortPieces(TOracleFont& aFont, int32_t aGid) {
  for (const TReportedExtremes& extremes : ReportedExtremes(aFont, aGid))
    for (const TCoordinatePoint& position : extremes.Positions) {
      const double chord = ChordOfPieceAt(*extremes.Contour, position);
      if (chord < 0 || chord >= aFont.UnitsPerEm / 32) return false;
    }
  return true;
}

TEST_F(OutlineChecksFontForge, IntersectionsAgreeButForTheListedCauses) {
  TComparison comparison(
      {
          {"a path repeats an on-curve point in place, which FontForge counts as a crossing",
           [](TOracleFont& f, int32_t g) {
             return GlyphOrMember(f, g, [&](int32_t m) { return RepeatsAPoint(f, m); });
           }},
          {"a member's own contours cross or touch, which FontForge judges in the composite",
           [](TOracleFont& f, int32_t g) {
             return GlyphOrMember(f, g,
                                  [&](int32_t m) { return m != g && (FontForgeFlags(f, m) & kIntersecting) != 0; });
           }},
          {"paths meet without crossing, which FontForge counts as a crossing", PathsTouch},
      },
      {
          {"a path of fewer than three points crosses another, which FontForge passes", ShortPathCrosses},
      });
  for (const auto& font : *sFonts)
    for (const auto& [gid, ours] : font->Ours)
      comparison.Add(*font, gid, ours.Intersecting, (FontForgeFlags(*font, gid) & kIntersecting) != 0);
  comparison.Check();
}

TEST_F(OutlineChecksFontForge, WrongDirectionsAgree) {
  TComparison comparison({}, {});
  for (const auto& font : *sFonts)
    for (const auto& [gid, ours] : font->Ours)
      comparison.Add(*font, gid, ours.WrongDirection, (FontForgeFlags(*font, gid) & kWrongDirection) != 0);
  comparison.Check();
}

TEST_F(OutlineChecksFontForge, MissingExtremesAgreeButForTheListedCauses) {
  TComparison comparison({},
                         {
                             {"the extremes lie at implied on-curve points, which FontForge makes points of their own",
                              ExtremesOnlyAtImpliedPoints},
                             {"the extremes lie on curve pieces shorter than 1/32 em, which FontForge lets pass",
                              ExtremesOnlyOnShortPieces},
                         });
  for (const auto& font : *sFonts)
    for (const auto& [gid, ours] : font->Ours)
      comparison.Add(*font, gid, ours.MissingExtremum, (FontForgeFlags(*font, gid) & kMissingExtremum) != 0);
  comparison.Check();
}

}  // namespace
}  // namespace glyphtide
