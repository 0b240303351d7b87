#include "fontio/tests/shaping_corpus.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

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

std::string RunOracle(const std::string& aOracle, const std::vector<std::string>& aArguments) {
  std::string script = "import sys, runpy\nsys.argv = ['" + aOracle + "'";
  for (const std::string& argument : aArguments) script += ", r'''" + argument + "'''";
  script += "]\nrunpy.run_path(sys.argv[0], run_name='__main__')\n";
  std::string output;
  if (RunPython(script, output) != 0) throw std::runtime_error("the shaping corpus oracle failed: " + output);
  return output;
}

TOpenTypeFeatureTagRecList FeaturesOf(TCorpusMode aMode) {
  TOpenTypeFeatureTagRecList tags;
  if (aMode == TCorpusMode::cmPlain) {
    tags.AddFeature(TOpenTypeFeatureTagRec(OTSignature("kern")));
    tags.AddFeature(TOpenTypeFeatureTagRec(OTSignature("liga")));
    tags.AddFeature(TOpenTypeFeatureTagRec(kNormalizeFeatureTag));
  }
  return tags;
}

// The text hb-shape gets for a segment: its records' characters before shaping.
std::string SegmentText(const TGlyphRunSegment& aSegment) {
  std::u32string text;
  for (int32_t i = 0; i < aSegment.Count(); ++i) text += char32_t(aSegment.Record(i).OriginalCodepoint());
  return ToUtf8(FromCodepoints(text));
}

std::vector<TCorpusGlyph> PlacedGlyphs(const TGlyphRunSegment& aSegment) {
  std::vector<TCorpusGlyph> glyphs;
  for (int32_t i = 0; i < aSegment.Count(); ++i) {
    const TGlyphPositioning& record = aSegment.Record(i);
    glyphs.push_back({record.Glyph()->GlyphIndex(), RoundToInt(record.Left()), RoundToInt(-record.Base())});
  }
  if (!aSegment.LTR()) std::reverse(glyphs.begin(), glyphs.end());
  return glyphs;
}

// One line from the origin at scale 1.
void LayOut(TGlyphRun& aRun, const TFontMaster& aMaster) {
  aRun.CalcPositions(TDoubleRect{0, 0, 1e9, 1e9}, 1.0, TPointF{0, 0}, true, false, aMaster.Metrics(), false, true,
                     gdmMonochrome);
}

std::string GlyphsText(const std::vector<TCorpusGlyph>& aGlyphs) {
  std::ostringstream out;
  const int32_t shift = aGlyphs.empty() ? 0 : aGlyphs.front().X;
  for (const TCorpusGlyph& g : aGlyphs) out << g.Glyph << '@' << g.X - shift << ',' << g.Y << ' ';
  return out.str();
}

}  // namespace

TCorpusFont::TCorpusFont(const std::string& aPath) : fFont(std::make_unique<TFontContainer>()) {
  if (GlobalDataModule() == nullptr) InitFontData();
  RegisterLookupClasses();
  TOpenTypeImporter(*fFont).ImportFromFile(aPath);
  TGlyphContainer* circle = nullptr;
  if (fFont->GlyphByCodepoint(0x25CC, circle) && circle != nullptr) fDottedCircle = circle->GlyphIndex();
}

TCorpusFont::~TCorpusFont() = default;

std::vector<TCorpusSegment> TCorpusFont::Shape(const std::string& aLine, TCorpusMode aMode) const {
  const TFontMaster& master = *fFont->FontMasters().DefaultMaster();
  TGlyphRun run(*fFont);
  run.SetTraceEnabled(false);
  run.ClearAndInit(false);
  run.AddString(FromUtf8(aLine), master);
  run.Prepare(0);
  std::vector<TCorpusSegment> segments;
  for (int32_t s = 0; s < run.Count(); ++s) {
    TCorpusSegment segment;
    segment.Script = run.Segment(s).Script().ToAnsiString2();
    segment.RightToLeft = !run.Segment(s).LTR();
    segment.Text = SegmentText(run.Segment(s));
    segments.push_back(std::move(segment));
  }
  // The segments' glyphs before shaping, laid out the same way.
  std::vector<std::vector<TCorpusGlyph>> unshaped;
  LayOut(run, master);
  for (int32_t s = 0; s < run.Count(); ++s) unshaped.push_back(PlacedGlyphs(run.Segment(s)));
  TOpenTypeFeatureTagRecList tags = FeaturesOf(aMode);
  for (int32_t s = 0; s < run.Count(); ++s)
    ApplyToRun(fFont->FeatureSet(), run.Segment(s), tags, 0, aMode == TCorpusMode::cmStaged);
  LayOut(run, master);
  for (int32_t s = 0; s < run.Count(); ++s) {
    const TGlyphRunSegment& segment = run.Segment(s);
    segments[size_t(s)].Glyphs = PlacedGlyphs(segment);
    segments[size_t(s)].Changed = segments[size_t(s)].Glyphs != unshaped[size_t(s)];
  }
  return segments;
}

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
  return name.substr(0, name.find_last_of('.'));
}

TCorpusVerdict Compare(const TCorpusSegment& aOurs, const std::vector<TCorpusGlyph>& aHarfBuzz, int32_t aDottedCircle) {
  const std::vector<TCorpusGlyph>& ours = aOurs.Glyphs;
  auto sameIds = [](const std::vector<TCorpusGlyph>& a, const std::vector<TCorpusGlyph>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TCorpusGlyph& x, const TCorpusGlyph& y) { return x.Glyph == y.Glyph; });
  };
  if (!sameIds(ours, aHarfBuzz)) {
    if (aDottedCircle < 0) return TCorpusVerdict::cvGlyphs;
    std::vector<TCorpusGlyph> without;
    for (const TCorpusGlyph& g : aHarfBuzz)
      if (g.Glyph != aDottedCircle) without.push_back(g);
    const bool oursHaveNone =
        std::none_of(ours.begin(), ours.end(), [&](const TCorpusGlyph& g) { return g.Glyph == aDottedCircle; });
    return oursHaveNone && sameIds(ours, without) ? TCorpusVerdict::cvDottedCircle : TCorpusVerdict::cvGlyphs;
  }
  if (ours.empty()) return TCorpusVerdict::cvSame;
  const int32_t shift = ours.front().X - aHarfBuzz.front().X;
  for (size_t i = 0; i < ours.size(); ++i)
    if (ours[i].X - shift != aHarfBuzz[i].X || ours[i].Y != aHarfBuzz[i].Y) return TCorpusVerdict::cvPositions;
  return TCorpusVerdict::cvSame;
}

std::vector<TCorpusLine> CorpusLines(const std::string& aOracle, int32_t aLimit) {
  std::istringstream output(RunOracle(aOracle, {"texts", std::to_string(aLimit)}));
  std::vector<TCorpusLine> lines;
  for (std::string row; std::getline(output, row);) {
    std::istringstream fields(row);
    TCorpusLine line;
    std::string index;
    std::getline(fields, line.Font, '\t');
    std::getline(fields, line.Language, '\t');
    std::getline(fields, index, '\t');
    std::getline(fields, line.Text);
    line.Index = std::stoi(index);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::vector<TCorpusGlyph>> HarfBuzzShapes(const std::string& aOracle,
                                                      const std::vector<TCorpusJob>& aJobs) {
  TempDir folder;
  const std::filesystem::path jobs = folder.path() / "jobs.txt";
  {
    std::ofstream out(jobs);
    for (const TCorpusJob& job : aJobs)
      out << nlohmann::json{{"font", *job.Font},
                            {"script", job.Segment->Script},
                            {"direction", job.Segment->RightToLeft ? "rtl" : "ltr"},
                            {"plain", job.Mode == TCorpusMode::cmPlain},
                            {"text", job.Segment->Text}}
                 .dump()
          << '\n';
  }
  std::istringstream output(RunOracle(aOracle, {"shape", jobs.string()}));
  std::vector<std::vector<TCorpusGlyph>> shapes;
  for (std::string row; std::getline(output, row);) {
    std::vector<TCorpusGlyph> glyphs;
    for (const auto& g : nlohmann::json::parse(row))
      glyphs.push_back({g[0].get<int32_t>(), g[1].get<int32_t>(), g[2].get<int32_t>()});
    shapes.push_back(std::move(glyphs));
  }
  if (shapes.size() != aJobs.size()) throw std::runtime_error("the oracle answered too few segments");
  return shapes;
}

std::vector<TCorpusOutcome> RunCorpus(const std::string& aOracle, const std::vector<TCorpusLine>& aLines) {
  struct TShapedLine {
    size_t Outcome;
    std::vector<TCorpusSegment> Segments;
  };
  std::vector<TCorpusOutcome> outcomes;
  std::vector<TShapedLine> shaped;
  std::map<std::string, std::unique_ptr<TCorpusFont>> fonts;
  for (const TCorpusLine& line : aLines) {
    auto& font = fonts[line.Font];
    if (font == nullptr) font = std::make_unique<TCorpusFont>(line.Font);
    for (TCorpusMode mode : {TCorpusMode::cmStaged, TCorpusMode::cmPlain}) {
      TCorpusOutcome outcome;
      outcome.Line = &line;
      outcome.Mode = mode;
      outcomes.push_back(std::move(outcome));
      shaped.push_back({outcomes.size() - 1, font->Shape(line.Text, mode)});
    }
  }
  std::vector<TCorpusJob> jobs;
  for (const TShapedLine& line : shaped)
    for (const TCorpusSegment& segment : line.Segments)
      jobs.push_back({&outcomes[line.Outcome].Line->Font, &segment, outcomes[line.Outcome].Mode});
  const std::vector<std::vector<TCorpusGlyph>> theirs = HarfBuzzShapes(aOracle, jobs);
  size_t next = 0;
  for (const TShapedLine& line : shaped) {
    TCorpusOutcome& outcome = outcomes[line.Outcome];
    const int32_t circle = fonts[outcome.Line->Font]->DottedCircle();
    for (const TCorpusSegment& segment : line.Segments) {
      outcome.Glyphs += int32_t(segment.Glyphs.size());
      outcome.Changed = outcome.Changed || segment.Changed;
      const std::vector<TCorpusGlyph>& hb = theirs[next++];
      const TCorpusVerdict verdict = Compare(segment, hb, circle);
      // The first segment, or the first that differs.
      if (outcome.Ours.empty() || (verdict != TCorpusVerdict::cvSame && outcome.Verdict == TCorpusVerdict::cvSame)) {
        outcome.Ours = GlyphsText(segment.Glyphs);
        outcome.Theirs = GlyphsText(hb);
      }
      outcome.Verdict = std::max(outcome.Verdict, verdict);
    }
  }
  return outcomes;
}

}  // namespace glyphtide::testing
