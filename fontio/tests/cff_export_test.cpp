// CFF outlines through the font import and export: a CFF font keeps its
// charset names; DejaVu Sans and Liberation Sans written as CFF-flavoured
// OpenType pass ots-sanitize, fontTools reads our DICT values and widths,
// FreeType draws every glyph as it draws the TrueType export, and the
// import reads back the contours that were written.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/rounding.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

const fs::path kFreeSansOtf = "/usr/share/fonts/opentype/freefont/FreeSans.otf";

TEST(CFFImport, CharsetNamesWhenPostHasNone) {
  ASSERT_TRUE(fs::exists(kFreeSansOtf));
  const std::string post = testing::RunFontTools(kFreeSansOtf, "from fontTools.ttLib import TTFont\n"
                                                               "f = TTFont(FONT)\n"
                                                               "print(f['post'].formatType)\n"
                                                               "print(' '.join(f.getGlyphOrder()))\n");
  const std::vector<std::string> lines = testing::SplitLines(post);
  ASSERT_EQ(lines.size(), 2u) << post;
  EXPECT_EQ(lines[0], "3.0");  // no names in post
  TFontContainer font;
  TOpenTypeImporter importer(font);
  importer.SetFixGlyphNames(fgnAuto);  // a CFF font is never named automatically
  importer.ImportFromFile(kFreeSansOtf);
  EXPECT_TRUE(importer.FontWasCFF());
  std::string names;
  for (TGlyphContainer* glyph : font) names += (names.empty() ? "" : " ") + ToUtf8(glyph->Name());
  EXPECT_EQ(names, lines[1]);
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(font.GlyphByName(u"a", a));
  EXPECT_GT(a->Layers()->MainOutline()->NumberOfContours(), 0);
}

struct TExported {
  fs::path Otf, Ttf;
  std::unique_ptr<TFontContainer> Source = std::make_unique<TFontContainer>();
  std::unique_ptr<TFontContainer> WrittenCopy = std::make_unique<TFontContainer>();
};

void Export(TFontContainer& aFont, const fs::path& aFile, bool aAsCFF, TFontContainer* aWorkingCopy) {
  TCustomTTFExportOptions options;
  options.ExportAsCFF = aAsCFF;
  options.IncludeGlyphNames = gnsProduction;
  options.IncludeHinting = tsvNever;
  options.ExistingFiles = efaOverwrite;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  exporter.ExportToFile(aFile);
  if (aWorkingCopy != nullptr) aWorkingCopy->AssignTL14(exporter.WorkingCopy());
}

class CFFExport : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    fExported.Otf = fDir.path() / "font.otf";
    fExported.Ttf = fDir.path() / "font.ttf";
    TOpenTypeImporter importer(*fExported.Source);
    importer.ImportFromFile(GetParam());
    Export(*fExported.Source, fExported.Otf, true, fExported.WrittenCopy.get());
    Export(*fExported.Source, fExported.Ttf, false, nullptr);
  }
  testing::TempDir fDir;
  TExported fExported;
};

TEST_P(CFFExport, OtsAcceptsTheFont) { EXPECT_EQ(testing::RunOts(fExported.Otf), "ots 0"); }

TEST_P(CFFExport, FontToolsReadsOurValues) {
  const std::string output = testing::RunFontTools(fExported.Otf, R"(
from fontTools.ttLib import TTFont
from fontTools.misc.psCharStrings import T2WidthExtractor
f = TTFont(FONT)
print(f.sfntVersion == 'OTTO', hex(f['maxp'].tableVersion), 'glyf' in f)
top = f['CFF '].cff.topDictIndex[0]
head = f['head']
print(top.FontBBox == [head.xMin, head.yMin, head.xMax, head.yMax], top.FontMatrix[0] * head.unitsPerEm)
priv = top.Private
print(priv.defaultWidthX)
bad = []
for name in f.getGlyphOrder():
    cs = top.CharStrings[name]
    ext = T2WidthExtractor(getattr(priv, 'Subrs', []), top.GlobalSubrs, priv.nominalWidthX, priv.defaultWidthX)
    ext.execute(cs)
    if ext.width != f['hmtx'][name][0]:
        bad.append('%s %s %s' % (name, ext.width, f['hmtx'][name][0]))
print('widths', len(bad), bad[:5])
print('family', top.FamilyName == f['name'].getDebugName(1), repr(top.FamilyName))
)");
  const std::vector<std::string> lines = testing::SplitLines(output);
  ASSERT_EQ(lines.size(), 5u) << output;
  EXPECT_EQ(lines[0], "True 0x5000 False");
  EXPECT_EQ(lines[1].substr(0, 5), "True ");
  EXPECT_NEAR(std::stod(lines[1].substr(5)), 1.0, 1e-5) << lines[1];
  EXPECT_EQ(lines[2], "200");
  EXPECT_EQ(lines[3], "widths 0 []");
  // The Top DICT's FamilyName is name id 1.
  EXPECT_EQ(lines[4].substr(0, 12), "family True ") << lines[4];
}

// A glyph's outline as FreeType loads it, unscaled, in cubic segments: a
// TrueType conic becomes the cubic it equals, a line stays a line.
struct TSegment {
  bool Curve = false;
  double X[4] = {}, Y[4] = {};  // start, two controls (curves), end
};
using TContourSegments = std::vector<TSegment>;

struct TDecomposition {
  std::vector<TContourSegments> Contours;
  double X = 0, Y = 0;

  void Add(bool aCurve, double aX1, double aY1, double aX2, double aY2, const FT_Vector* aTo) {
    TSegment s;
    s.Curve = aCurve;
    s.X[0] = X, s.Y[0] = Y;
    s.X[1] = aX1, s.Y[1] = aY1;
    s.X[2] = aX2, s.Y[2] = aY2;
    s.X[3] = X = aTo->x, s.Y[3] = Y = aTo->y;
    // A line of no length draws nothing.
    if (aCurve || s.X[0] != s.X[3] || s.Y[0] != s.Y[3]) Contours.back().push_back(s);
  }
};

TDecomposition& Of(void* aUser) { return *static_cast<TDecomposition*>(aUser); }

std::vector<TContourSegments> SegmentsOf(FT_Outline& aOutline) {
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* aTo, void* aUser) {
    Of(aUser).Contours.emplace_back();
    Of(aUser).X = aTo->x, Of(aUser).Y = aTo->y;
    return 0;
  };
  funcs.line_to = [](const FT_Vector* aTo, void* aUser) {
    Of(aUser).Add(false, 0, 0, 0, 0, aTo);
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* aControl, const FT_Vector* aTo, void* aUser) {
    const TDecomposition& d = Of(aUser);
    const double cx = aControl->x, cy = aControl->y;
    Of(aUser).Add(true, d.X + 2.0 / 3 * (cx - d.X), d.Y + 2.0 / 3 * (cy - d.Y), aTo->x + 2.0 / 3 * (cx - aTo->x),
                  aTo->y + 2.0 / 3 * (cy - aTo->y), aTo);
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* aControl1, const FT_Vector* aControl2, const FT_Vector* aTo, void* aUser) {
    Of(aUser).Add(true, aControl1->x, aControl1->y, aControl2->x, aControl2->y, aTo);
    return 0;
  };
  TDecomposition decomposition;
  FT_Outline_Decompose(&aOutline, &funcs, &decomposition);
  std::erase_if(decomposition.Contours, [](const TContourSegments& aContour) { return aContour.empty(); });
  return decomposition.Contours;
}

TSegment Reversed(const TSegment& aSegment) {
  TSegment r = aSegment;
  for (int k = 0; k < 4; ++k) {
    r.X[k] = aSegment.X[3 - k];
    r.Y[k] = aSegment.Y[3 - k];
  }
  return r;
}

// Every point within aTolerance font units.
bool SameSegment(const TSegment& a, const TSegment& b, double aTolerance) {
  if (a.Curve != b.Curve) return false;
  for (int k = 0; k < 4; ++k) {
    if ((k == 1 || k == 2) && !a.Curve) continue;
    if (std::abs(a.X[k] - b.X[k]) > aTolerance || std::abs(a.Y[k] - b.Y[k]) > aTolerance) return false;
  }
  return true;
}

// The same cyclic run of segments, in either direction (CFF contours run
// the other way round).
bool SameContour(const TContourSegments& a, const TContourSegments& b, double aTolerance) {
  if (a.size() != b.size()) return false;
  const size_t n = a.size();
  for (const bool reverse : {false, true}) {
    for (size_t shift = 0; shift < n; ++shift) {
      bool same = true;
      for (size_t k = 0; k < n && same; ++k) {
        const TSegment& other = reverse ? b[(shift + n - k) % n] : b[(shift + k) % n];
        same = SameSegment(a[k], reverse ? Reversed(other) : other, aTolerance);
      }
      if (same) return true;
    }
  }
  return false;
}

class TFace {
 public:
  TFace(FT_Library aLibrary, const fs::path& aFile) {
    EXPECT_EQ(FT_New_Face(aLibrary, aFile.c_str(), 0, &fFace), 0) << aFile;
  }
  ~TFace() {
    if (fFace != nullptr) FT_Done_Face(fFace);
  }
  long Count() const { return fFace != nullptr ? fFace->num_glyphs : 0; }
  // The glyph's contours in font units; empty when it cannot be loaded.
  std::vector<TContourSegments> Contours(unsigned aGlyph) const {
    if (FT_Load_Glyph(fFace, aGlyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return {};
    if (fFace->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return {};
    return SegmentsOf(fFace->glyph->outline);
  }
  long Advance(unsigned aGlyph) const {
    if (FT_Load_Glyph(fFace, aGlyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return -1;
    return fFace->glyph->metrics.horiAdvance;
  }

 private:
  FT_Face fFace = nullptr;
};

// FreeType's outline of every glyph of the CFF export equals that of the
// TrueType export: each conic as its cubic, every point within one unit
// (charstrings hold integers; a conic's cubic controls fall on thirds),
// the same contours in the same order, the same advance.
TEST_P(CFFExport, FreeTypeDrawsTheSameGlyphs) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  {
    const TFace otf(library, fExported.Otf), ttf(library, fExported.Ttf);
    ASSERT_EQ(otf.Count(), ttf.Count());
    ASSERT_GT(otf.Count(), 100);
    std::string differing;
    int count = 0;
    for (long g = 0; g < otf.Count() && count < 10; ++g) {
      const std::vector<TContourSegments> a = otf.Contours(unsigned(g)), b = ttf.Contours(unsigned(g));
      bool same = a.size() == b.size() && otf.Advance(unsigned(g)) == ttf.Advance(unsigned(g));
      for (size_t c = 0; c < a.size() && same; ++c) same = SameContour(a[c], b[c], 1.0);
      if (same) continue;
      differing += " " + std::to_string(g) + " (" + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ")";
      ++count;
    }
    EXPECT_EQ(differing, "");
  }
  FT_Done_FreeType(library);
}

// "x,y,o" of every point of the glyph's contours, each started at an
// on-curve point, rounded, repeated points dropped.
std::string Contours(const TOutlineBase& aOutline) {
  std::string text;
  for (int32_t e = 0; e < aOutline.Elements().Count(); ++e) {
    const TOutlinePath* path = aOutline.Elements()[e]->AsPath();
    if (path == nullptr || path->Contour().Count() == 0) continue;
    TContour contour(bcCubicCFF);
    contour.Assign(path->Contour());
    contour.StartWithON();
    std::string previous;
    std::vector<std::string> points;
    text += "|";
    for (int32_t i = 0; i < contour.Count(); ++i) {
      const TTrueTypePoint& p = *contour.Items(i);
      const std::string point = std::to_string(RoundToInt(p.Coordinate.X)) + "," +
                                std::to_string(RoundToInt(p.Coordinate.Y)) + (p.OnCurve ? "" : "*") + " ";
      if (point != previous) points.push_back(point);
      previous = point;
    }
    // A contour back at its start does not repeat it.
    if (points.size() > 1 && points.back() == points.front()) points.pop_back();
    for (const std::string& point : points) text += point;
  }
  return text;
}

// fontTools' drawing of every charstring in the Contours format, one line
// per glyph: "name contours".
constexpr char kFontToolsContours[] = R"(
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(FONT)
glyphs = f.getGlyphSet()
def text(p, off=False):
    return '%d,%d%s ' % (round(p[0]), round(p[1]), '*' if off else '')
for name in f.getGlyphOrder():
    pen = RecordingPen()
    glyphs[name].draw(pen)
    out, points = '', []
    def close():
        global out, points
        if not points:
            return
        kept = []
        for q in points:
            if not kept or kept[-1] != q:
                kept.append(q)
        if len(kept) > 1 and kept[-1] == kept[0]:
            kept.pop()
        out += '|' + ''.join(kept)
        points = []
    for op, args in pen.value:
        if op == 'moveTo':
            close()
            points = [text(args[0])]
        elif op == 'lineTo':
            points.append(text(args[0]))
        elif op == 'curveTo':
            points += [text(args[0], True), text(args[1], True), text(args[2])]
        elif op in ('closePath', 'endPath'):
            close()
    close()
    print(name, out)
)";

// The reimported contours against fontTools' drawing of the written font.
TEST_P(CFFExport, ReimportGivesTheWrittenContours) {
  TFontContainer reread;
  TOpenTypeImporter importer(reread);
  importer.SetFixGlyphNames(fgnAuto);  // the names the font carries
  importer.ImportFromFile(fExported.Otf);
  const std::vector<std::string> drawn = testing::SplitLines(testing::RunFontTools(fExported.Otf, kFontToolsContours));
  ASSERT_EQ(static_cast<int32_t>(drawn.size()), reread.Count());
  int differing = 0;
  for (int32_t i = 0; i < reread.Count(); ++i) {
    const std::string actual =
        ToUtf8(reread.Glyph(i)->Name()) + " " + Contours(*reread.Glyph(i)->Layers()->MainOutline());
    EXPECT_EQ(actual, drawn[static_cast<size_t>(i)]);
    if (actual != drawn[static_cast<size_t>(i)] && ++differing > 5) break;
  }
}

INSTANTIATE_TEST_SUITE_P(TwoFamilies, CFFExport,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"),
                         [](const auto& aInfo) {
                           return std::string(aInfo.index == 0 ? "DejaVuSans" : "LiberationSans");
                         });

}  // namespace
}  // namespace glyphtide
