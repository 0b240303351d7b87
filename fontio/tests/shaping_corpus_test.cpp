// A few hundred corpus lines (the first lines of each source, every font of
// its language) shaped by us and by hb-shape in staged and plain mode: every
// line agrees, or its difference is one the list data/shaping_corpus_differences.txt
// names with its cause and count. The whole corpus is swept by
// bench/shaping_corpus_compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "fontio/tests/shaping_corpus.h"
#include "glyphtide_source_dir.h"

namespace glyphtide {
namespace {

using testing::TCorpusMode;
using testing::TCorpusOutcome;
using testing::TCorpusVerdict;

constexpr int32_t kLinesPerSource = 12;
const std::string kCorpusOracle = std::string(GLYPHTIDE_TEST_DATA) + "/shaping_corpus_oracle.py";

// font, language, mode, verdict
using TDifferenceKey = std::tuple<std::string, std::string, std::string, std::string>;

struct TKnownDifference {
  int32_t Count = 0;
  std::string Cause;
};

// "<font> <language> <mode> <verdict with '_' for blanks> <count> <cause...>"; '#' starts a comment.
std::map<TDifferenceKey, TKnownDifference> KnownDifferences() {
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/shaping_corpus_differences.txt");
  std::map<TDifferenceKey, TKnownDifference> known;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string font, language, mode, verdict;
    TKnownDifference difference;
    fields >> font >> language >> mode >> verdict >> difference.Count;
    std::getline(fields >> std::ws, difference.Cause);
    for (char& c : verdict)
      if (c == '_') c = ' ';
    known[{font, language, mode, verdict}] = difference;
  }
  return known;
}

TEST(ShapingCorpus, TheComparisonTellsShiftsDottedCirclesPositionsAndGlyphsApart) {
  const std::vector<testing::TCorpusGlyph> ours = {{5, 100, 0}, {7, 600, 0}, {9, 650, 120}};
  const struct {
    std::vector<testing::TCorpusGlyph> HarfBuzz;
    TCorpusVerdict Verdict;
  } cases[] = {
      {{{5, 0, 0}, {7, 500, 0}, {9, 550, 120}}, TCorpusVerdict::cvSame},  // one shift of the line
      {{{9, 550, 120}, {7, 500, 0}, {5, 0, 0}}, TCorpusVerdict::cvSame},  // listed right to left
      {{{7, 0, 0}, {5, 500, 0}, {9, 550, 120}}, TCorpusVerdict::cvPositions},  // two glyphs swap places
      {{{5, 0, 0}, {3, 500, 0}, {7, 500, 0}, {9, 550, 120}}, TCorpusVerdict::cvDottedCircle},
      {{{5, 0, 0}, {7, 500, 0}, {9, 550, 100}}, TCorpusVerdict::cvPositions},
      {{{5, 0, 0}, {7, 510, 0}, {9, 550, 120}}, TCorpusVerdict::cvPositions},
      {{{5, 0, 0}, {8, 500, 0}, {9, 550, 120}}, TCorpusVerdict::cvGlyphs},
      {{{5, 0, 0}, {7, 500, 0}}, TCorpusVerdict::cvGlyphs},
  };
  for (const auto& c : cases) EXPECT_EQ(testing::Compare(ours, c.HarfBuzz, 3), c.Verdict);
  EXPECT_EQ(testing::Compare(ours, cases[3].HarfBuzz, -1), TCorpusVerdict::cvGlyphs);
}

TEST(ShapingCorpus, EveryLineAgreesWithHarfBuzzOrHasAListedCause) {
  std::vector<testing::TCorpusLine> lines = testing::CorpusLines(kCorpusOracle, kLinesPerSource);
  ASSERT_GT(lines.size(), 300u);
  // Lines of the whole corpus that differ for a listed cause (line -1).
  lines.push_back({"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", "th", -1,
                   "\u0E40\u0E22\u0E2D\u0E23\u0E21\u0E31\u0E19\u0E15\u0E48\u0E33"});
  const std::vector<TCorpusOutcome> outcomes = testing::RunCorpus(kCorpusOracle, lines);
  const std::map<TDifferenceKey, TKnownDifference> known = KnownDifferences();

  std::map<TDifferenceKey, int32_t> seen;
  std::map<std::string, int32_t> agreeing, changed;  // lines per language
  for (const TCorpusOutcome& outcome : outcomes) {
    changed[outcome.Line->Language] += outcome.Changed;
    const std::string font = testing::FontName(outcome.Line->Font);
    if (outcome.Verdict == TCorpusVerdict::cvSame) {
      ++agreeing[outcome.Line->Language];
      continue;
    }
    const TDifferenceKey key{font, outcome.Line->Language, testing::ModeName(outcome.Mode),
                             testing::VerdictName(outcome.Verdict)};
    ++seen[key];
    if (known.count(key) == 0)
      ADD_FAILURE() << font << ' ' << testing::ModeName(outcome.Mode) << " line " << outcome.Line->Index << " ("
                    << outcome.Line->Text << "): " << testing::VerdictName(outcome.Verdict)
                    << "\n  ours:     " << outcome.Ours << "\n  HarfBuzz: " << outcome.Theirs;
  }
  for (const auto& [key, difference] : known) {
    const auto& [font, language, mode, verdict] = key;
    EXPECT_EQ(seen[key], difference.Count)
        << font << ' ' << language << ' ' << mode << ' ' << verdict << " (" << difference.Cause << ")";
  }
  // Every language has lines that agree, and lines that shaping changed.
  for (const char* language : {"en", "el", "ru", "vi", "ar", "he", "th", "hi"}) {
    EXPECT_GT(agreeing[language], 0) << language;
    EXPECT_GT(changed[language], 0) << language;
    std::printf("%s: %d of %d shaped lines agree, %d changed by shaping\n", language, agreeing[language],
                int32_t(std::count_if(outcomes.begin(), outcomes.end(),
                                      [&](const TCorpusOutcome& o) { return o.Line->Language == language; })),
                changed[language]);
  }
}

// The lines of a Devanagari or Arabic font that agree one by one, joined
// into one run of thousands of characters: shaping a long run (records
// inserted and removed far from its start, sequence marks of context
// rules) gives what HarfBuzz gives.
TEST(ShapingCorpus, LongRunsOfAgreeingLinesAgreeWithHarfBuzz) {
  std::vector<testing::TCorpusLine> lines = testing::CorpusLines(kCorpusOracle, kLinesPerSource);
  std::erase_if(lines, [](const testing::TCorpusLine& aLine) { return aLine.Language != "hi" && aLine.Language != "ar"; });
  const std::vector<TCorpusOutcome> outcomes = testing::RunCorpus(kCorpusOracle, lines);
  std::map<std::pair<std::string, TCorpusMode>, std::string> runs;
  for (const TCorpusOutcome& outcome : outcomes)
    if (outcome.Verdict == TCorpusVerdict::cvSame) {
      std::string& run = runs[{outcome.Line->Font, outcome.Mode}];
      for (int k = 0; k < 8; ++k) run += (run.empty() ? "" : " ") + outcome.Line->Text;
    }
  ASSERT_GE(runs.size(), 4u);  // two modes of at least one font per script
  std::vector<testing::TCorpusJob> jobs;
  for (const auto& [key, text] : runs) jobs.push_back({&key.first, &text, key.second});
  const std::vector<std::vector<testing::TCorpusGlyph>> theirs = testing::HarfBuzzShapes(kCorpusOracle, jobs);
  size_t k = 0;
  for (const auto& [key, text] : runs) {
    const testing::TCorpusFont font(key.first);
    const std::vector<testing::TCorpusGlyph> ours = font.Shape(text, key.second).Glyphs;
    EXPECT_GT(ours.size(), 1000u) << testing::FontName(key.first);
    EXPECT_EQ(testing::Compare(ours, theirs[k], font.DottedCircle()), TCorpusVerdict::cvSame)
        << testing::FontName(key.first) << ' ' << testing::ModeName(key.second) << ", " << text.size() << " bytes";
    ++k;
  }
}

}  // namespace
}  // namespace glyphtide
