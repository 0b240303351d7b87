// golden_outputs [overlap|conversion|all]
// golden_outputs pictures FILE...
// golden_outputs trace FOLDER...
// golden_outputs pages PAGE...
// golden_outputs template FILE.xml
//
// Prints, in exact hexadecimal floating point, the results of the hot paths
// on fixed inputs, so that a change meant to keep every result can be
// checked by comparing two runs byte for byte (bench/golden_hot_paths.sh
// draws the inputs and runs them all):
//   overlap     the union of every glyph of the overlap fixture alone, with
//               a shifted copy of itself and overlaid with other glyphs
//   conversion  every cubic of the fixture's cubic glyphs and of seeded
//               random cubics as quadratic pieces at several tolerances
//   pictures    size and a 64-bit hash of the pixels of every frame of the
//               files, decoded alone and loaded as a page (over white)
//   trace       the contours of every PBM and PNG cell of the folders,
//               traced as the cells-to-glyphs step does with one unit per
//               pixel
//   pages       the glyph contours of every cell of the pages of the
//               built-in template, through the whole page stage
//   template    writes the built-in template for draw_template_page.py
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/quiet_generation_run.h"
#include "foundation/exceptions.h"
#include "geometry/contour_msi_manager.h"
#include "geometry/cubic_to_quadratic.h"
#include "geometry/outline_contours.h"
#include "handwriting/bitmap_to_contours.h"
#include "handwriting/font_templates.h"
#include "handwriting/generation_run.h"
#include "handwriting/page_analysis.h"
#include "handwriting/page_cells.h"
#include "handwriting/page_images.h"
#include "handwriting/wic_image.h"
#include "overlap_fixture.h"
#include "trace_cells_io.h"

namespace glyphtide {
namespace {

using TGlyph = TFixtureOutline;

// The contour and union modes all end in this format, so changing it makes older outputs useless
// for comparison. %a writes a double without rounding: 0.5 appears as 0x1p-1, and a change in the
// last bit shows up in the text.
void PrintContour(const TContour& aContour) {
  std::printf(" contour %d\n", aContour.Count());
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    const TTrueTypePoint* p = aContour.Items(i);
    std::printf("  %a %a %d\n", p->Coordinate.X, p->Coordinate.Y, p->OnCurve ? 1 : 0);
  }
}

// The outcome is printed even when TryOverlapAdd returns false, so ok=0 and whatever contours the
// manager then holds are part of the compared output too.
void PrintUnion(const std::string& aTitle, TBezierCurve aKind, TOutlineContours& aSource) {
  for (TMSIOperation operation : {TMSIOperation::opUnion}) {
    TContourMSIManager manager(aKind, 0);
    const bool ok = manager.TryOverlapAdd(aSource, operation);
    std::printf("union %s ok=%d count=%d\n", aTitle.c_str(), ok ? 1 : 0, manager.OutlineContours->Count());
    for (int32_t i = 0; i < manager.OutlineContours->Count(); ++i) PrintContour(*manager.OutlineContours->Items(i));
  }
}

// Returns the first glyph that matches both name and curve kind, or null if there is none. The
// pointer leads into aGlyphs, so it holds only while that vector stays unchanged.
const TGlyph* Find(const std::vector<TGlyph>& aGlyphs, const std::string& aName, TBezierCurve aKind) {
  for (const TGlyph& glyph : aGlyphs)
    if (glyph.Name == aName && glyph.Kind == aKind) return &glyph;
  return nullptr;
}

void Overlap(const std::vector<TGlyph>& aGlyphs) {
  for (const TGlyph& glyph : aGlyphs) {
    // The suffix keeps titles apart when the fixture has one name in both kinds: "A/c" is the
    // cubic outline and "A/q" the quadratic one.
    const std::string title = glyph.Name + (glyph.Kind == bcCubicCFF ? "/c" : "/q");
    // Each union gets its own newly filled source, because PrintUnion hands it on by non-const
    // reference and a reused one might carry changes into the next result.
    TOutlineContours alone;
    AddFixtureContours(glyph, alone, 0, 0);
    PrintUnion(title, glyph.Kind, alone);
    // The copy moves by (45, 27) for cubic glyphs and (90, 54) for quadratic ones, as the vertical
    // shift is 0.6 of the horizontal.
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
      // A pair missing from the fixture in this kind is passed over without a line, so the output
      // depends on which glyphs the fixture holds.
      if (!first || !second) continue;
      TOutlineContours source;
      AddFixtureContours(*first, source, 0, 0);
      AddFixtureContours(*second, source, kind == bcCubicCFF ? 20 : 40, 0);
      PrintUnion(std::string(pair[0]) + "+" + pair[1] + (kind == bcCubicCFF ? "/c" : "/q"), kind, source);
    }
}

// The piece count comes from a call of its own, apart from the conversion that fills the contour,
// so a change in either function shows in the output.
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
      // Slides a window of four points around the closed contour. The modulo joins the end to the
      // start: with 12 points and i = 11 the window is 11, 0, 1, 2. An empty contour never enters
      // the loop, so there is no division by zero.
      for (size_t i = 0; i < n; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % n];
        const auto& c = points[(i + 2) % n];
        const auto& d = points[(i + 3) % n];
        // Only the pattern on, off, off, on is a cubic. Windows that begin on a control point or
        // contain a straight edge are skipped, so each curve is taken once, from its starting
        // point.
        if (!a.On || b.On || c.On || !d.On) continue;
        const TBezierCubic cubic{{a.X, a.Y}, {b.X, b.Y}, {c.X, c.Y}, {d.X, d.Y}};
        for (double tolerance : tolerances) PrintConversion(cubic, tolerance);
      }
    }
  }
  // The fixed seed repeats the same cubics on each run. The engine's sequence is set by the C++
  // standard but the distribution's is not, so compare runs built with the same standard library.
  std::mt19937 engine(7);
  std::uniform_real_distribution<double> coordinate(-500, 500);
  // The braces matter: a braced list is evaluated from left to right, so x is drawn before y.
  // Function arguments in parentheses would have no such fixed order.
  const auto point = [&] { return TCoordinatePoint{coordinate(engine), coordinate(engine)}; };
  for (int k = 0; k < 400; ++k) {
    // All four points are drawn before any special case overwrites some, so changing a case leaves
    // the later cubics as they were. Each of the four cases takes 40 of the 400 cubics, and 240
    // stay as drawn.
    TBezierCubic cubic{point(), point(), point(), point()};
    if (k % 10 == 1) cubic.PointB = cubic.PointA;                   // a control point on its end
    if (k % 10 == 2) cubic.PointC = cubic.PointB;                   // both controls together
    if (k % 10 == 3) cubic.PointD = cubic.PointA;                   // a loop back to the start
    if (k % 10 == 4) cubic = {cubic.PointA, cubic.PointA, cubic.PointA, cubic.PointA};  // a point
    for (double tolerance : {0.0, 0.05, 0.5, 1.0, 10.0}) PrintConversion(cubic, tolerance);
  }
}


// --- pictures and tracing ----------------------------------------------------

uint64_t PixelHash(const TBitmap32& aBitmap) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a over the pixel bytes
  const auto* bytes = reinterpret_cast<const uint8_t*>(aBitmap.Bits());
  // Widening before multiplying keeps the byte count of a large picture from overflowing int. The
  // hash runs over the colours as they lie in memory, so it depends on the machine's byte order.
  const size_t count = size_t(aBitmap.Width()) * size_t(aBitmap.Height()) * sizeof(TColor32);
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

void PrintBitmap(const char* aWhat, uint32_t aFrame, const TBitmap32& aBitmap) {
  // The hash is padded to 16 digits, so leading zeros are kept; the cast matches %llx where
  // uint64_t is unsigned long.
  std::printf(" %s %u %dx%d %016llx\n", aWhat, aFrame, aBitmap.Width(), aBitmap.Height(),
              static_cast<unsigned long long>(PixelHash(aBitmap)));
}

// Turns an exception into an output line, so a file that fails to decode becomes part of the
// comparison and the files after it still run. Exceptions of other types than these two pass
// through.
template <class TAction>
void PrintFailure(const char* aWhat, uint32_t aFrame, TAction aAction) {
  try {
    aAction();
  } catch (const Exception& e) {
    std::printf(" %s %u error %s\n", aWhat, aFrame, ToUtf8(e.Message()).c_str());
  } catch (const std::exception& e) {
    std::printf(" %s %u error %s\n", aWhat, aFrame, e.what());
  }
}

int Pictures(const std::vector<std::filesystem::path>& aFiles) {
  for (const std::filesystem::path& file : aFiles) {
    std::printf("picture %s\n", file.filename().string().c_str());
    TWICImageEx image;
    PrintFailure("load", 0, [&] { image.LoadFromFile(file); });
    for (uint32_t i = 0; i < image.FrameCount(); ++i) {
      TBitmap32 frame;
      // Frame and page are guarded separately: if decoding the frame throws, the page is still
      // tried. The frame comes from the image loaded above, while LoadPageImage is given the file
      // itself.
      PrintFailure("frame", i, [&] {
        image.GetFrame(frame, i);
        PrintBitmap("frame", i, frame);
      });
      TBitmap32 page;
      PrintFailure("page", i, [&] {
        LoadPageImage(page, file, int32_t(i));
        PrintBitmap("page", i, page);
      });
    }
  }
  return 0;
}

void PrintContours(const TOutlineContours& aContours) {
  std::printf(" contours %d\n", aContours.Count());
  for (int32_t i = 0; i < aContours.Count(); ++i) PrintContour(*aContours.Items(i));
}

int Trace(const std::vector<std::filesystem::path>& aFolders) {
  for (const std::filesystem::path& folder : aFolders) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".pbm" || entry.path().extension() == ".png") files.push_back(entry.path());
    // A directory is iterated in no specified order; without the sort two runs could list the same
    // cells differently.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
      TBitmap32 cell;
      if (file.extension() == ".pbm")
        LoadPbmPicture(cell, file);
      else
        LoadPageImage(cell, file, 0);
      // A new tracer for each cell, set up before its picture is assigned, keeps settings and
      // contours of one cell out of the next.
      TBitmapToContours tracer;
      ConfigureForCells(tracer);
      tracer.ConversionBitmapOrg() = cell;
      tracer.ExecuteWithoutMultiThreadingEx();
      std::printf("cell %s/%s\n", folder.filename().string().c_str(), file.filename().string().c_str());
      PrintContours(tracer.Contours());
    }
  }
  return 0;
}

// Gives null if the list has no template of this name, which both callers turn into exit code 1.
// They also keep the list alive for as long as they use the result.
TFontTemplate* BuiltInTemplate(const TFontTemplates& aList) {
  return bench::FindTemplate(aList, u"Basic and Extended Characters");
}

class TPrintingTarget : public ICellGlyphTarget {
 public:
  // Takes ownership of the contours and frees them on return, so nothing is kept from cell to
  // cell.
  void AddCellGlyph(int32_t aCodepoint, std::unique_ptr<TOutlineContours> aContours) override {
    std::printf("glyph U+%04X\n", unsigned(aCodepoint));
    PrintContours(*aContours);
  }
};

int Pages(const std::vector<std::filesystem::path>& aPages) {
  TFontTemplates list;
  list.AddBuiltInTemplates();
  const TFontTemplate* tmpl = BuiltInTemplate(list);
  if (!tmpl) return 1;
  for (size_t p = 0; p < aPages.size(); ++p) {
    std::printf("page %s\n", aPages[p].filename().string().c_str());
    TBitmap32 page;
    LoadPageImage(page, aPages[p], 0);
    // Pages are numbered from 1 in the order of the arguments, so the files must be given in the
    // template's page order. Errors reported by the run are printed among the results.
    bench::TQuietGenerationRun run(*tmpl, int32_t(p) + 1, false, [](int32_t aCode, TTextView aMessage) {
      std::printf(" error %d %s\n", aCode, ToUtf8(aMessage).c_str());
    });
    // Must come before the frame search, which derives its own threshold from run.Threshold().
    run.SetThreshold(DetectPageThreshold(page));
    TBlackAndWhiteGrid mask;
    mask.SetSize(page.Width(), page.Height());
    // Works on a mask of the page's size, which FindFrameCorners then searches and ProcessCells
    // receives as well; the three steps depend on this order.
    FindTemplateFrame(page, mask, BlackThresholdCorners(run.Threshold()));
    const TFrameRecord corners = FindFrameCorners(mask, tmpl->PageHeader());
    std::printf(" threshold %d frame %d\n", run.Threshold(), corners.Valid ? 1 : 0);
    // A page without a usable frame ends here, after its threshold line, and the next page goes
    // on.
    if (!corners.Valid || !CellAreaUsable(corners, tmpl->TableRows)) continue;
    TPrintingTarget target;
    TPageCells(run, target, stNone, 100).ProcessCells(page, mask, corners);
  }
  return 0;
}

int WriteTemplate(const std::filesystem::path& aFile) {
  TFontTemplates list;
  list.AddBuiltInTemplates();
  TFontTemplate* tmpl = BuiltInTemplate(list);
  if (!tmpl) return 1;
  tmpl->SaveToFile(aFile);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "all";
  // With no arguments argc is 1 and the range is argv + 1 to argv + 1, thus empty; otherwise it
  // starts after the mode word. Without the min it would start past its own end.
  const std::vector<std::filesystem::path> arguments(argv + std::min(argc, 2), argv + argc);
  if (what == "pictures") return glyphtide::Pictures(arguments);
  if (what == "trace") return glyphtide::Trace(arguments);
  if (what == "pages") return glyphtide::Pages(arguments);
  if (what == "template" && arguments.size() == 1) return glyphtide::WriteTemplate(arguments[0]);
  // Reached only by modes that did not return above, so pictures, trace and pages work without the
  // fixture file.
  const std::vector<glyphtide::TGlyph> glyphs = glyphtide::LoadFixtureOutlines();
  if (glyphs.empty()) {
    std::fprintf(stderr, "overlap_glyphs.txt is missing\n");
    return 1;
  }
  if (what == "overlap" || what == "all") glyphtide::Overlap(glyphs);
  if (what == "conversion" || what == "all") glyphtide::Conversion(glyphs);
  return 0;
}
