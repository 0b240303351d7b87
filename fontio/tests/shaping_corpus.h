// The shaping corpus check: lines of text shaped through our shaping
// stages with an imported font's own GSUB, GPOS and GDEF, and through
// hb-shape, segment by segment (each segment's script and direction), in
// staged mode (no features asked, HarfBuzz's defaults) and in plain mode
// ('kern', 'liga' and the preparation, HarfBuzz with its other defaults
// off). Compared: glyph ids in visual order and each glyph's pen sum plus
// offset from our CalcPositions at scale 1 on one line, up to one shift of
// the whole segment.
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

// One script segment of a line: what hb-shape is asked to shape, and our
// glyphs in visual order.
struct TCorpusSegment {
  std::string Script;  // OpenType tag
  bool RightToLeft = false;
  std::string Text;  // UTF-8, logical order
  std::vector<TCorpusGlyph> Glyphs;
  bool Changed = false;  // shaping changed glyphs or positions
};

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

  std::vector<TCorpusSegment> Shape(const std::string& aLine, TCorpusMode aMode) const;
  // The glyph of U+25CC, or -1.
  int32_t DottedCircle() const { return fDottedCircle; }

 private:
  std::unique_ptr<TFontContainer> fFont;
  int32_t fDottedCircle = -1;
};

// How a segment compares with HarfBuzz's.
enum class TCorpusVerdict : uint8_t {
  cvSame,
  cvDottedCircle,  // HarfBuzz's glyphs are ours with dotted circles added
  cvPositions,     // the same glyphs, placed otherwise
  cvGlyphs,        // other glyphs
};
const char* VerdictName(TCorpusVerdict aVerdict);
TCorpusVerdict Compare(const TCorpusSegment& aOurs, const std::vector<TCorpusGlyph>& aHarfBuzz, int32_t aDottedCircle);

// The corpus from aOracle (the path of shaping_corpus_oracle.py): every
// source's first aLimit lines (0: all) for every font of its language.
std::vector<TCorpusLine> CorpusLines(const std::string& aOracle, int32_t aLimit);

// One segment for hb-shape.
struct TCorpusJob {
  const std::string* Font = nullptr;
  const TCorpusSegment* Segment = nullptr;
  TCorpusMode Mode = TCorpusMode::cmStaged;
};
// hb-shape's glyphs for each job, in order (raises when the oracle fails).
std::vector<std::vector<TCorpusGlyph>> HarfBuzzShapes(const std::string& aOracle, const std::vector<TCorpusJob>& aJobs);

// One line's outcome: the worst verdict over its segments.
struct TCorpusOutcome {
  const TCorpusLine* Line = nullptr;
  TCorpusMode Mode = TCorpusMode::cmStaged;
  TCorpusVerdict Verdict = TCorpusVerdict::cvSame;
  int32_t Glyphs = 0;        // ours, over the segments
  bool Changed = false;      // ours differ from the line unshaped
  std::string Ours, Theirs;  // the first differing segment's glyphs, for reports
};

// Shapes every line in both modes with both engines; fonts are imported
// once each.
std::vector<TCorpusOutcome> RunCorpus(const std::string& aOracle, const std::vector<TCorpusLine>& aLines);

const char* ModeName(TCorpusMode aMode);
std::string FontName(const std::string& aPath);  // the file name without folder and extension

}  // namespace testing
}  // namespace glyphtide
