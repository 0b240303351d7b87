// The shaping corpus check: lines of text shaped through our run (its own
// segmentation), shaping stages with an imported font's own GSUB, GPOS and
// GDEF and line layout, and by libraqm (FriBiDi's bidi and script runs,
// each shaped by HarfBuzz with the script and direction libraqm chose), in
// staged mode (no features asked, HarfBuzz's defaults) and in plain mode
// ('kern', 'liga' and the preparation, HarfBuzz with its other defaults
// off). Compared: the whole line's glyphs, each with its position from our
// CalcPositions at scale 1 on one line (HarfBuzz's pen sum plus offset),
// ordered by position, up to one shift of the whole line.
//
// The lines and HarfBuzz's answers come from data/shaping_corpus_oracle.py.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glyphtide {

class TFontContainer;

namespace testing {

enum class TCorpusMode : uint8_t { cmStaged, cmPlain };

struct TCorpusGlyph {
  int32_t Glyph = 0;
  int32_t X = 0, Y = 0;  // font units, y up
  bool operator==(const TCorpusGlyph&) const = default;
};

// A line as we shape and lay it out: its glyphs by position (x, then y,
// then glyph id).
struct TCorpusShape {
  std::vector<TCorpusGlyph> Glyphs;
  bool Changed = false;  // shaping changed glyphs or positions
};
// Orders glyphs by position, as the comparison takes them.
void SortByPosition(std::vector<TCorpusGlyph>& aGlyphs);

// A corpus line: font, language, index among its source's lines, text.
struct TCorpusLine {
  std::string Font;
  std::string Language;
  int32_t Index = 0;
  std::string Text;
};

// A font imported once, shaping lines through the run, the stages and the
// line layout.
class TCorpusFont {
 public:
  explicit TCorpusFont(const std::string& aPath);
  ~TCorpusFont();
  TCorpusFont(const TCorpusFont&) = delete;
  TCorpusFont& operator=(const TCorpusFont&) = delete;

  TCorpusShape Shape(const std::string& aLine, TCorpusMode aMode) const;
  // The glyph of U+25CC, or -1.
  int32_t DottedCircle() const { return fDottedCircle; }

 private:
  std::unique_ptr<TFontContainer> fFont;
  int32_t fDottedCircle = -1;
};

// How a line compares with HarfBuzz's.
enum class TCorpusVerdict : uint8_t {
  cvSame,
  cvDottedCircle,  // HarfBuzz's glyphs are ours with dotted circles added
  cvPositions,     // the same glyphs, placed otherwise
  cvGlyphs,        // other glyphs
};
const char* VerdictName(TCorpusVerdict aVerdict);
// How a line compares with HarfBuzz's, both taken by position, up to one
// shift of the whole line.
TCorpusVerdict Compare(std::vector<TCorpusGlyph> aOurs, std::vector<TCorpusGlyph> aHarfBuzz, int32_t aDottedCircle);

// The corpus from aOracle (the path of shaping_corpus_oracle.py): every
// source's first aLimit lines (0: all) for every font of its language.
std::vector<TCorpusLine> CorpusLines(const std::string& aOracle, int32_t aLimit);

// One line for libraqm and HarfBuzz.
struct TCorpusJob {
  const std::string* Font = nullptr;
  const std::string* Text = nullptr;
  TCorpusMode Mode = TCorpusMode::cmStaged;
};
// HarfBuzz's glyphs for each job, sorted by position (raises when the
// oracle fails).
std::vector<std::vector<TCorpusGlyph>> HarfBuzzShapes(const std::string& aOracle, const std::vector<TCorpusJob>& aJobs);

// One line's outcome.
struct TCorpusOutcome {
  const TCorpusLine* Line = nullptr;
  TCorpusMode Mode = TCorpusMode::cmStaged;
  TCorpusVerdict Verdict = TCorpusVerdict::cvSame;
  int32_t Glyphs = 0;        // ours
  bool Changed = false;      // ours differ from the line unshaped
  std::string Ours, Theirs;  // both lines' glyphs, for reports
};

// Shapes every line in both modes with both engines; fonts are imported
// once each.
std::vector<TCorpusOutcome> RunCorpus(const std::string& aOracle, const std::vector<TCorpusLine>& aLines);

const char* ModeName(TCorpusMode aMode);
// "glyph@x,y " per glyph, x from the first glyph's, for reports.
std::string GlyphsText(const std::vector<TCorpusGlyph>& aGlyphs);
std::string FontName(const std::string& aPath);  // the file name without folder and extension

}  // namespace testing
}  // namespace glyphtide
