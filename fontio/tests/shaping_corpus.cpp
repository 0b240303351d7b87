/*
 * Shapes lines of text with an imported font and with an external Python oracle, then classifies
 * how the two results differ. Shape builds a glyph run, lays it out, applies the features to each
 * segment and lays it out again, while HarfBuzzShapes sends the same lines to the oracle as a job
 * file. Both sides end up as glyph lists sorted by position, which Compare judges up to one
 * horizontal shift. RunCorpus ties this together, pairing results with jobs purely by index, so
 * the order of both must stay the same.
 */
#include "fontio/tests/shaping_corpus.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/double_rect.h"
#include "fontdata/font_data_module.h"
#include "fontio/opentype_importer.h"
#include "foundation/rounding.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/shaping/feature_stages.h"
#include "layout/shaping/glyph_run.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide::testing {

namespace {

// Runs the oracle through runpy as __main__ with sys.argv set, so it sees an ordinary command
// line: {"texts", "12"} arrives as the script path, 'texts' and '12'. A nonzero result becomes an
// exception carrying the captured output.
std::string RunCorpusOracle(const std::string& aOracle, const std::vector<std::string>& aArguments) {
  std::string script = "import sys, runpy\nsys.argv = ['" + aOracle + "'";
  for (const std::string& argument : aArguments) script += ", r'''" + argument + "'''";
  script += "]\nrunpy.run_path(sys.argv[0], run_name='__main__')\n";
  std::string output;
  if (RunPython(script, output) != 0) throw std::runtime_error("the shaping corpus oracle failed: " + output);
  return output;
}

// Staged mode asks for no features and returns an empty list; the separate staged flag that Shape
// passes to ApplyToRun tells the modes apart there.
TOpenTypeFeatureTagRecList FeaturesOf(TCorpusMode aMode) {
  TOpenTypeFeatureTagRecList tags;
  if (aMode == TCorpusMode::cmPlain) {
    tags.AddFeature(TOpenTypeFeatureTagRec(OTSignature("kern")));
    tags.AddFeature(TOpenTypeFeatureTagRec(OTSignature("liga")));
    tags.AddFeature(TOpenTypeFeatureTagRec(kNormalizeFeatureTag));
  }
  return tags;
}

// Every record of the run at its laid-out place, by position.
std::vector<TCorpusGlyph> PlacedGlyphs(const TGlyphRun& aRun) {
  std::vector<TCorpusGlyph> glyphs;
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    const TGlyphRunSegment& segment = aRun.Segment(s);
    for (int32_t i = 0; i < segment.Count(); ++i) {
      const TGlyphPositioning& record = segment.Record(i);
      // The layout's vertical axis is negated because TCorpusGlyph counts y upwards: a Base of
      // -120 becomes Y 120. Rounding gives whole units that can be compared exactly.
      glyphs.push_back({record.Glyph()->GlyphIndex(), RoundToInt(record.Left()), RoundToInt(-record.Base())});
    }
  }
  SortByPosition(glyphs);
  return glyphs;
}

// One line at scale 1, aligned by the direction of its first letter as
// the preview aligns it (a right-to-left line ends at the rectangle's right).
void LayOut(TGlyphRun& aRun, const TFontMaster& aMaster) {
  // With a right-aligned line, X lies near 1e8, which still fits int32_t. Compare and GlyphsText
  // remove that offset.
  aRun.CalcPositions(TDoubleRect{0, 0, 1e8, 1e8}, 1.0, TPointF{0, 0}, true, false, aMaster.Metrics(), false, false,
                     gdmMonochrome);
}

}  // namespace

TCorpusFont::TCorpusFont(const std::string& aPath) : fFont(std::make_unique<TFontContainer>()) {
  // The global font data is set up by the first font and reused by later ones.
  if (GlobalDataModule() == nullptr) InitFontData();
  RegisterLookupClasses();
  TOpenTypeImporter(*fFont).ImportFromFile(aPath);
  TGlyphContainer* circle = nullptr;
  // A font without U+25CC leaves fDottedCircle at -1, which Compare takes as "no such glyph".
  if (fFont->GlyphByCodepoint(0x25CC, circle) && circle != nullptr) fDottedCircle = circle->GlyphIndex();
}

// Defined here, where TFontContainer is complete; the header just forward-declares it, and
// unique_ptr needs the full type to delete it.
TCorpusFont::~TCorpusFont() = default;

TCorpusShape TCorpusFont::Shape(const std::string& aLine, TCorpusMode aMode) const {
  const TFontMaster& master = *fFont->FontMasters().DefaultMaster();
  TGlyphRun run(*fFont);
  run.SetTraceEnabled(false);
  run.ClearAndInit(false);
  run.AddString(FromUtf8(aLine), master);
  run.Prepare(0);
  // The line before shaping, laid out the same way.
  LayOut(run, master);
  // This copy has to be taken before ApplyToRun alters the run, or there would be nothing to
  // measure Changed against.
  const std::vector<TCorpusGlyph> unshaped = PlacedGlyphs(run);
  TOpenTypeFeatureTagRecList tags = FeaturesOf(aMode);
  for (int32_t s = 0; s < run.Count(); ++s)
    ApplyToRun(fFont->FeatureSet(), run.Segment(s), tags, 0, aMode == TCorpusMode::cmStaged);
  // Shaping can replace glyphs and alter their positioning, so the places from the first layout no
  // longer hold.
  LayOut(run, master);
  TCorpusShape shape;
  shape.Glyphs = PlacedGlyphs(run);
  // Absolute positions are compared, which works because both layouts used the same rectangle and
  // alignment.
  shape.Changed = shape.Glyphs != unshaped;
  return shape;
}

// The glyph id breaks ties, so glyphs at one point get a fixed order: glyph 3 at (500, 0) comes
// before glyph 7 at (500, 0).
void SortByPosition(std::vector<TCorpusGlyph>& aGlyphs) {
  std::sort(aGlyphs.begin(), aGlyphs.end(), [](const TCorpusGlyph& a, const TCorpusGlyph& b) {
    return std::tie(a.X, a.Y, a.Glyph) < std::tie(b.X, b.Y, b.Glyph);
  });
}

std::string GlyphsText(const std::vector<TCorpusGlyph>& aGlyphs) {
  std::ostringstream out;
  // Expects sorted glyphs, so the front one is leftmost. {5, 100, 0}, {7, 600, 0} prints as "5@0,0
  // 7@500,0 ".
  const int32_t shift = aGlyphs.empty() ? 0 : aGlyphs.front().X;
  for (const TCorpusGlyph& g : aGlyphs) out << g.Glyph << '@' << g.X - shift << ',' << g.Y << ' ';
  return out.str();
}

// These words are also keys in the list of known differences, which writes "dotted circle" as
// dotted_circle. Changing one here means changing the list.
const char* VerdictName(TCorpusVerdict aVerdict) {
  switch (aVerdict) {
    case TCorpusVerdict::cvSame:
      return "same";
    case TCorpusVerdict::cvDottedCircle:
      return "dotted circle";
    case TCorpusVerdict::cvPositions:
      return "positions";
    case TCorpusVerdict::cvGlyphs:
      return "glyphs";
  }
  return "?";
}

const char* ModeName(TCorpusMode aMode) { return aMode == TCorpusMode::cmStaged ? "staged" : "plain"; }

std::string FontName(const std::string& aPath) {
  const size_t slash = aPath.find_last_of('/');
  std::string name = slash == std::string::npos ? aPath : aPath.substr(slash + 1);
  // The folder is cut off first, so a dot in a folder name does no harm. Without a dot,
  // find_last_of gives npos and the whole name stays.
  return name.substr(0, name.find_last_of('.'));
}

// Checks the glyph ids first and the places only if the ids match. The lists are taken by value
// because they are sorted here.
TCorpusVerdict Compare(std::vector<TCorpusGlyph> aOurs, std::vector<TCorpusGlyph> aHarfBuzz, int32_t aDottedCircle) {
  SortByPosition(aOurs);
  SortByPosition(aHarfBuzz);
  const std::vector<TCorpusGlyph>& ours = aOurs;
  // The same glyphs, wherever they stand.
  auto sameIds = [](const std::vector<TCorpusGlyph>& a, const std::vector<TCorpusGlyph>& b) {
    // Sorted ids are compared with their repeats, so a glyph occurring twice on one side and once
    // on the other counts as different.
    std::vector<int32_t> x, y;
    for (const TCorpusGlyph& g : a) x.push_back(g.Glyph);
    for (const TCorpusGlyph& g : b) y.push_back(g.Glyph);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
  };
  if (!sameIds(ours, aHarfBuzz)) {
    if (aDottedCircle < 0) return TCorpusVerdict::cvGlyphs;
    std::vector<TCorpusGlyph> without;
    for (const TCorpusGlyph& g : aHarfBuzz)
      if (g.Glyph != aDottedCircle) without.push_back(g);
    // With ours 5 7 9, HarfBuzz's 5 3 7 9 and circle 3, dropping the 3 leaves equal ids, hence
    // cvDottedCircle; positions are not looked at. If our line holds a circle itself, the verdict
    // is cvGlyphs.
    const bool oursHaveNone =
        std::none_of(ours.begin(), ours.end(), [&](const TCorpusGlyph& g) { return g.Glyph == aDottedCircle; });
    return oursHaveNone && sameIds(ours, without) ? TCorpusVerdict::cvDottedCircle : TCorpusVerdict::cvGlyphs;
  }
  // Equal ids mean both lists are empty here, and front() below needs an element.
  if (ours.empty()) return TCorpusVerdict::cvSame;
  // The leftmost glyphs are aligned: ours at 100 and 600 against 0 and 500 gives shift 100, and
  // 600 - 100 matches 500. Y gets no shift and there is no tolerance, so 510 against 500 is
  // cvPositions.
  const int32_t shift = ours.front().X - aHarfBuzz.front().X;
  for (size_t i = 0; i < ours.size(); ++i)
    if (ours[i].Glyph != aHarfBuzz[i].Glyph || ours[i].X - shift != aHarfBuzz[i].X || ours[i].Y != aHarfBuzz[i].Y)
      return TCorpusVerdict::cvPositions;
  return TCorpusVerdict::cvSame;
}

std::vector<TCorpusLine> CorpusLines(const std::string& aOracle, int32_t aLimit) {
  std::istringstream output(RunCorpusOracle(aOracle, {"texts", std::to_string(aLimit)}));
  std::vector<TCorpusLine> lines;
  for (std::string row; std::getline(output, row);) {
    std::istringstream fields(row);
    TCorpusLine line;
    std::string index;
    std::getline(fields, line.Font, '\t');
    std::getline(fields, line.Language, '\t');
    std::getline(fields, index, '\t');
    // Reads to the end of the row without a tab delimiter, so tabs inside the text survive.
    std::getline(fields, line.Text);
    line.Index = std::stoi(index);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::vector<TCorpusGlyph>> HarfBuzzShapes(const std::string& aOracle,
                                                      const std::vector<TCorpusJob>& aJobs) {
  // The folder has to outlive the oracle run that reads the job file from it.
  TempDir folder;
  const std::filesystem::path jobs = folder.path() / "jobs.txt";
  {
    // The inner scope closes the stream, so the file is flushed before the oracle opens it. JSON
    // escapes line breaks within a text, which keeps one job on one row.
    std::ofstream out(jobs);
    for (const TCorpusJob& job : aJobs)
      out << nlohmann::json{{"font", *job.Font}, {"plain", job.Mode == TCorpusMode::cmPlain}, {"text", *job.Text}}
                 .dump()
          << '\n';
  }
  std::istringstream output(RunCorpusOracle(aOracle, {"shape", jobs.string()}));
  std::vector<std::vector<TCorpusGlyph>> shapes;
  for (std::string row; std::getline(output, row);) {
    std::vector<TCorpusGlyph> glyphs;
    for (const auto& g : nlohmann::json::parse(row))
      glyphs.push_back({g[0].get<int32_t>(), g[1].get<int32_t>(), g[2].get<int32_t>()});
    SortByPosition(glyphs);
    shapes.push_back(std::move(glyphs));
  }
  // Callers index the answers by job number, so a differing count must not get through.
  if (shapes.size() != aJobs.size()) throw std::runtime_error("the oracle answered too few lines");
  return shapes;
}

// The outcomes point into aLines, so the caller has to keep that vector alive and unchanged while
// using them.
std::vector<TCorpusOutcome> RunCorpus(const std::string& aOracle, const std::vector<TCorpusLine>& aLines) {
  std::vector<TCorpusOutcome> outcomes;
  std::vector<TCorpusShape> shaped;
  std::map<std::string, std::unique_ptr<TCorpusFont>> fonts;
  for (const TCorpusLine& line : aLines) {
    auto& font = fonts[line.Font];
    if (font == nullptr) font = std::make_unique<TCorpusFont>(line.Font);
    for (TCorpusMode mode : {TCorpusMode::cmStaged, TCorpusMode::cmPlain}) {
      TCorpusOutcome outcome;
      outcome.Line = &line;
      outcome.Mode = mode;
      outcomes.push_back(std::move(outcome));
      shaped.push_back(font->Shape(line.Text, mode));
    }
  }
  std::vector<TCorpusJob> jobs;
  for (const TCorpusOutcome& outcome : outcomes) jobs.push_back({&outcome.Line->Font, &outcome.Line->Text, outcome.Mode});
  // Done after the shaping loop, so one oracle run serves the whole corpus.
  const std::vector<std::vector<TCorpusGlyph>> theirs = HarfBuzzShapes(aOracle, jobs);
  for (size_t k = 0; k < outcomes.size(); ++k) {
    TCorpusOutcome& outcome = outcomes[k];
    outcome.Glyphs = int32_t(shaped[k].Glyphs.size());
    outcome.Changed = shaped[k].Changed;
    outcome.Verdict = Compare(shaped[k].Glyphs, theirs[k], fonts[outcome.Line->Font]->DottedCircle());
    outcome.Ours = GlyphsText(shaped[k].Glyphs);
    outcome.Theirs = GlyphsText(theirs[k]);
  }
  return outcomes;
}

}  // namespace glyphtide::testing
