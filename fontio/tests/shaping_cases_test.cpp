// Lines that once shaped otherwise than HarfBuzz does, each shaped and laid
// out by our run and by libraqm with HarfBuzz (the corpus oracle of
// shaping_corpus.h): numbers in right-to-left text, letters typed
// decomposed, the join controls, Devanagari clusters.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fontio/tests/shaping_corpus.h"
#include "glyphtide_source_dir.h"

namespace glyphtide {
namespace {

using testing::TCorpusMode;
using testing::TCorpusVerdict;

// The oracle script is located through the data folder macro, so the tests do not depend on the
// directory they are started from.
const std::string kOracle = std::string(GLYPHTIDE_TEST_DATA) + "/shaping_corpus_oracle.py";
constexpr const char* kArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
constexpr const char* kDevanagari = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
// Hebrew letters and digits in one font.
constexpr const char* kHebrew = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One line to shape. What appears just in the failure message, and Text has to be UTF-8, because
// TCorpusFont::Shape decodes it with FromUtf8.
struct TShapingCase {
  const char* Font;  // path
  const char* Text;
  const char* What;
};

// Every case in both modes agrees with HarfBuzz, glyphs and positions.
void ExpectSameAsHarfBuzz(const std::vector<TShapingCase>& aCases) {
  // TCorpusJob holds pointers to std::string, so both vectors are filled completely before an
  // address is taken from them. A push_back after that could move the strings and leave the jobs
  // pointing at freed memory.
  std::vector<std::string> fonts, texts;
  for (const TShapingCase& c : aCases) {
    fonts.push_back(c.Font);
    texts.push_back(c.Text);
  }
  // Keyed by path, so cases that share a font import it once per call. The slot starts null and is
  // filled on first use, since TCorpusFont cannot be copied.
  std::map<std::string, std::unique_ptr<testing::TCorpusFont>> imported;
  std::vector<testing::TCorpusShape> ours;
  std::vector<testing::TCorpusJob> jobs;
  std::vector<int32_t> circles;
  // ours, jobs and circles grow in step, two entries per case with staged first. Entry k therefore
  // belongs to case k / 2: entries 6 and 7 are both case 3.
  for (size_t k = 0; k < aCases.size(); ++k) {
    auto& slot = imported[fonts[k]];
    if (slot == nullptr) slot = std::make_unique<testing::TCorpusFont>(fonts[k]);
    const testing::TCorpusFont& font = *slot;
    for (TCorpusMode mode : {TCorpusMode::cmStaged, TCorpusMode::cmPlain}) {
      ours.push_back(font.Shape(texts[k], mode));
      jobs.push_back({&fonts[k], &texts[k], mode});
      circles.push_back(font.DottedCircle());
    }
  }
  // The jobs go to the oracle in one run. HarfBuzzShapes throws when the number of answers differs
  // from the number of jobs, so theirs[k] exists for each k below.
  const std::vector<std::vector<testing::TCorpusGlyph>> theirs = testing::HarfBuzzShapes(kOracle, jobs);
  for (size_t k = 0; k < jobs.size(); ++k) {
    const TShapingCase& c = aCases[k / 2];
    // Just cvSame passes, so a line that differs merely by HarfBuzz's dotted circles fails here
    // too. EXPECT lets the remaining cases report as well.
    EXPECT_EQ(testing::Compare(ours[k].Glyphs, theirs[k], circles[k]), TCorpusVerdict::cvSame)
        << c.What << " (" << testing::FontName(c.Font) << ", " << testing::ModeName(jobs[k].Mode) << ": " << c.Text << ")"
        << "\n  ours:     " << testing::GlyphsText(ours[k].Glyphs) << "\n  HarfBuzz: " << testing::GlyphsText(theirs[k]);
  }
}

// Digits keep their left-to-right order inside a right-to-left line: in the first case 1 2 3 stand
// to the left of the two letters, still reading 1 2 3. The Unicode bidi rules treat European
// digits after an Arabic letter as Arabic numbers but leave them European after a Hebrew one, so
// the two scripts exercise different rules.
TEST(ShapingCases, NumbersInRightToLeftTextReadLeftToRightInTheirPlace) {
  ExpectSameAsHarfBuzz({
      {kArabic, "\u0628\u0628 \u0661\u0662\u0663", "Arabic-Indic digits after letters"},
      {kArabic, "\u0661\u0662\u0663 \u0628\u0628", "Arabic-Indic digits before letters"},
      {kArabic, "\u0628\u0628 \u06F1\u06F2\u06F3 \u0628", "Persian digits between words"},
      {kArabic, "\u0628\u0628 \u0661\u066B\u0665 \u0628", "a decimal separator in a number"},
      {kArabic, "\u0628\u0628 123", "European digits after Arabic letters"},
      {kArabic, "\u0628\u0628 123 \u0628\u0628", "European digits between Arabic words"},
      {kHebrew, "\u05E9\u05DC\u05D5\u05DD 2024", "European digits after Hebrew letters"},
  });
}

// A blank between opposite directions takes the line's direction, but digits count as
// right-to-left neighbours for this rule. In "abc", Hebrew word, "123", the second blank thus
// belongs to the right-to-left part, and 123 is displayed between abc and the Hebrew word.
TEST(ShapingCases, BlanksBetweenDirectionsTakeTheLinesDirection) {
  ExpectSameAsHarfBuzz({
      {kHebrew, "\u05E9\u05DC\u05D5\u05DD abc", "Latin after Hebrew"},
      {kHebrew, "\u05E9\u05DC\u05D5\u05DD abc \u05E2\u05D5\u05DC\u05DD", "Latin between Hebrew words"},
      {kHebrew, "abc \u05E9\u05DC\u05D5\u05DD def", "Hebrew between Latin words"},
      {kHebrew, "abc \u05E9\u05DC\u05D5\u05DD 123", "digits after Hebrew in a Latin line"},
      {kHebrew, "\u05E9\u05DC\u05D5\u05DD 123 \u05E2\u05D5\u05DC\u05DD", "digits between Hebrew words"},
  });
}

// Yeh plus U+0654 is canonically U+0626, which joins on both sides, and alef plus U+0653 is
// U+0622, which joins just to the letter before it. The last beh of the second case therefore
// stays unjoined.
TEST(ShapingCases, LettersTypedDecomposedJoinAsTheComposedLetters) {
  ExpectSameAsHarfBuzz({
      {kArabic, "\u0628\u064A\u0654\u0631", "yeh with hamza above between beh and reh"},
      {kArabic, "\u0628\u0627\u0653\u0628", "alef with madda after beh"},
  });
}

// ZWNJ splits the join, so the yeh before it takes its final form and the khah after it an initial
// one. ZWJ makes a beh followed by a blank take a joining form. Compare counts glyphs, so a
// control kept by one side and dropped by the other gives cvGlyphs.
TEST(ShapingCases, JoinControlsAreInvisibleAndKeepTheirJoiningEffect) {
  ExpectSameAsHarfBuzz({
      {kArabic, "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645", "ZWNJ in a Persian word"},
      {kArabic, "\u0628\u200D \u0628", "ZWJ after a letter"},
      {kArabic, "\u0628\u200D\u0628", "ZWJ between letters"},
  });
}

// Clusters of the Hindi corpus lines that differed from HarfBuzz.
TEST(ShapingCases, DevanagariClustersShapeAsHarfBuzzShapesThem) {
  // Vowel sign i (U+093F) is typed after its consonant but drawn before it, so glyph order differs
  // from text order. U+095B decomposes canonically to U+091C U+093C and is excluded from
  // recomposition, which is why both spellings are tried.
  ExpectSameAsHarfBuzz({
      {kDevanagari, "\u0905\u0932\u094D\u092C\u0947\u0928\u093F\u092F\u0928\u094D",
       "vowel sign i before its consonant, a word-final halant without half form"},
      {kDevanagari, "\u0905\u092B\u093C\u094D\u0917\u093E\u0928\u093F\u0938\u094D\u0924\u093E\u0928",
       "nukta and half form, vowel sign i"},
      {kDevanagari, "\u0905\u091C\u093C\u0930\u092C\u0948\u0902\u091C\u093E\u0928\u0940",
       "consonant and nukta stay two characters"},
      {kDevanagari, "\u0905\u095B\u0930", "a consonant with nukta typed as one character"},
      {kDevanagari, "\u0915\u0930\u094D \u0915\u0930", "ra and halant at a word's end take no reph form"},
      {kDevanagari, "\u092A\u094D\u0930\u0915\u093E\u0930 \u0915\u094D\u0937\u092E\u093E",
       "rakar and a conjunct"},
      {kDevanagari, "\u0938\u094D\u0924\u094D\u0930\u0940 \u0939\u093F\u0928\u094D\u0926\u0940",
       "three-consonant cluster, half form before a consonant"},
  });
}

// A reph stands behind the syllable it opens (its consonants and matras,
// before a vowel modifier), where the font's presentation forms then see
// it; plain, without half forms, vowel sign i stands behind the last halant.
TEST(ShapingCases, DevanagariRephsAndVowelSignIAfterHalants) {
  // In the case with the next syllable, ra and halant open the syllable of U+0915. Their reph has
  // to stop behind that consonant and not pass the sign i that was moved in front of the following
  // U+091F.
  ExpectSameAsHarfBuzz({
      {kDevanagari, "\u0930\u094D\u0915", "a reph behind its consonant"},
      {kDevanagari, "\u0930\u094D\u0915\u093E", "a reph behind the vowel sign aa"},
      {kDevanagari, "\u0930\u094D\u0915\u0902", "a reph before the anusvara"},
      {kDevanagari, "\u0930\u094D\u0915\u093F", "a reph and vowel sign i of one syllable"},
      {kDevanagari, "\u0905\u0902\u091F\u093E\u0930\u094D\u0915\u091F\u093F\u0915\u093E",
       "a reph before the next syllable's vowel sign i"},
      {kDevanagari, "\u0930\u094D\u0915\u094D\u0937", "a reph behind a conjunct"},
      {kDevanagari, "\u0930\u094D\u091C\u0947", "a reph and vowel sign e make one glyph"},
      {kDevanagari, "\u0905\u0930\u094D\u091C\u0947\u0923\u094D\u091F\u0940\u0928\u093E",
       "a reph and vowel sign e before a half form"},
      {kDevanagari, "\u0938\u094D\u0925\u093F", "vowel sign i after a two-consonant cluster"},
      {kDevanagari, "\u0938\u094D\u0924\u094D\u0930\u093F", "vowel sign i after a three-consonant cluster"},
  });
}

}  // namespace
}  // namespace glyphtide
