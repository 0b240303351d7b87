/*
 * Times our complete shaping path against HarfBuzz on Latin, Arabic and Devanagari text, and can
 * write our results to a file instead. TextsOf gets a sample's text with the help of a Python
 * child, ImportFont loads its font, and TParagraphShaper takes each text through the same five
 * steps on one reused run. RunParagraphs times single and repeated passes, RunGrowth follows the
 * cost per character as a run gets longer, and DumpParagraphs writes records and trace trees.
 * Texts that differ from HarfBuzz's result are reported here but do not stop a run.
 */
#include "bench/shape_bench_paragraphs.h"

#include <hb.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/double_rect.h"
#include "fontio/opentype_importer.h"
#include "foundation/text.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/ot_feature_tag_list.h"
#include "layout/shaping/feature_stages.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/otlf_debug.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "harfbuzz_shaper.h"

namespace glyphtide::bench {

namespace {

// The script in kTexts opens the same path. Both must be changed together, or the English
// paragraphs and lines would come from different texts.
constexpr const char* kGpl = "/usr/share/common-licenses/GPL-3";
// TextsOf joins this many catalog names into one paragraph, and the last paragraph takes what is
// left: 45 names give paragraphs of 20, 20 and 5.
constexpr size_t kNamesPerParagraph = 20;
// Whole paragraphs: this many of each sample, spread over it, each shaped
// kRepeats times in a row by one engine, then by the other.
constexpr size_t kRepeatedParagraphs = 8;
constexpr int kRepeats = 200;
// The position in this list is the step number used in TParagraphShaper::Shape, so adding or
// moving a step means changing this list, TSteps and Shape together.
constexpr const char* kStepNames[] = {"ClearAndInit", "AddString", "Prepare", "ApplyToRun", "CalcPositions"};
using TSteps = std::array<double, 5>;
// The dump's lines shaped with the trace on.
constexpr size_t kTracedLines = 60;

// GPL-3's paragraphs (blank-line separated, lines joined by a space), or a
// language's catalog names (iso_3166-1, then iso_639-3, msgids sorted).
constexpr const char* kTexts = R"(
import gettext, sys
language = sys.argv[1]
if language == "en":
    for paragraph in open("/usr/share/common-licenses/GPL-3", encoding="utf-8").read().split("\n\n"):
        words = " ".join(l.strip() for l in paragraph.split("\n") if l.strip())
        if words:
            print(words)
else:
    for catalog in ("iso_3166-1", "iso_639-3"):
        with open("/usr/share/locale/%s/LC_MESSAGES/%s.mo" % (language, catalog), "rb") as f:
            entries = gettext.GNUTranslations(f)._catalog
        for key in sorted(k for k in entries if isinstance(k, str) and k):
            if entries[key].strip() and "\n" not in entries[key]:
                print(entries[key])
)";

struct TSample {
  const char* Name;
  const char* Language;
  const char* Font;
  hb_script_t Script;
  hb_direction_t Direction;
};

// Language has three uses: it picks the text in kTexts, it is matched against the language given
// on the command line, and it is passed to HarfBuzz with the script and direction.
const TSample kSamples[] = {
    {"Latin, DejaVu Sans", "en", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", HB_SCRIPT_LATIN, HB_DIRECTION_LTR},
    {"Arabic, Noto Sans Arabic", "ar", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", HB_SCRIPT_ARABIC,
     HB_DIRECTION_RTL},
    {"Devanagari, Noto Sans Devanagari", "hi", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
     HB_SCRIPT_DEVANAGARI, HB_DIRECTION_LTR},
};

struct TTexts {
  std::vector<std::u16string> Paragraphs, Lines;
};

TTexts TextsOf(const TSample& aSample) {
  std::vector<std::u16string> rows;
  for (const std::string& row : TPythonPeer::Script(kTexts, {aSample.Language}).ReadLines())
    rows.push_back(FromUtf8(row));
  TTexts texts;
  // English has running text, so its paragraphs come from the script and its lines straight from
  // the file, without those that are empty or hold only spaces. For the other languages each
  // catalog name is a line, and the paragraphs are put together from them.
  if (std::string(aSample.Language) == "en") {
    texts.Paragraphs = rows;
    std::ifstream in(kGpl);
    for (std::string line; std::getline(in, line);)
      if (line.find_first_not_of(' ') != std::string::npos) texts.Lines.push_back(FromUtf8(line));
    return texts;
  }
  texts.Lines = rows;
  for (size_t i = 0; i < rows.size(); i += kNamesPerParagraph) {
    std::u16string paragraph;
    for (size_t k = i; k < rows.size() && k < i + kNamesPerParagraph; ++k)
      paragraph += (paragraph.empty() ? u"" : u" ") + rows[k];
    texts.Paragraphs.push_back(paragraph);
  }
  return texts;
}

std::unique_ptr<TFontContainer> ImportFont(const char* aPath) {
  RegisterLookupClasses();
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter(*font).ImportFromFile(aPath);
  return font;
}

// Our shaping as a caller does it: one run reused, the text added,
// prepared, shaped per segment and laid out on one line at scale 1.
class TParagraphShaper {
 public:
  TParagraphShaper(TFontContainer& aFont, bool aStaged, bool aTrace = false)
      : fFont(aFont), fStaged(aStaged), fRun(aFont) {
    fRun.SetTraceEnabled(aTrace);
    // Staged shaping goes on with an empty tag list; only plain shaping needs the features named
    // here.
    if (aStaged) return;
    fTags.AddFeature(TOpenTypeFeatureTagRec(OTSignature("kern")));
    fTags.AddFeature(TOpenTypeFeatureTagRec(OTSignature("liga")));
    fTags.AddFeature(TOpenTypeFeatureTagRec(kNormalizeFeatureTag));
  }

  // The steps' seconds are added to aSteps when given.
  void Shape(const std::u16string& aText, TSteps* aSteps = nullptr) {
    // As long as aSteps is null no clock is read, so the comparison with HarfBuzz carries no timer
    // cost inside our steps.
    auto step = [&](size_t aIndex, auto&& aWork) {
      if (aSteps == nullptr) return aWork();
      (*aSteps)[aIndex] += SecondsOf(aWork);
    };
    const TFontMaster& master = *fFont.FontMasters().DefaultMaster();
    step(0, [&] { fRun.ClearAndInit(false); });
    step(1, [&] { fRun.AddString(aText, master); });
    step(2, [&] { fRun.Prepare(0); });
    step(3, [&] {
      for (int32_t s = 0; s < fRun.Count(); ++s) {
        // Each segment gets a fresh copy of the tags, so a change made to the list while shaping
        // one segment cannot reach the next segment or text.
        TOpenTypeFeatureTagRecList tags;
        tags.Assign(fTags);
        ApplyToRun(fFont.FeatureSet(), fRun.Segment(s), tags, 0, fStaged);
      }
    });
    step(4, [&] {
      fRun.CalcPositions(TDoubleRect{0, 0, 1e9, 1e9}, 1.0, TPointF{0, 0}, true, false, master.Metrics(), false, true,
                         gdmMonochrome);
    });
  }

  // Glyph ids and advances, each segment in visual order.
  std::vector<int32_t> GlyphsAndAdvances() const {
    std::vector<int32_t> out;
    for (int32_t s = 0; s < fRun.Count(); ++s) {
      const TGlyphRunSegment& segment = fRun.Segment(s);
      std::vector<int32_t> part;
      for (int32_t i = 0; i < segment.Count(); ++i) {
        // HarfBuzz returns right-to-left glyphs in visual order, so the records of such a segment
        // are read from the end: with 3 records, i = 0 takes k = 2.
        const int32_t k = segment.LTR() ? i : segment.Count() - 1 - i;
        part.insert(part.end(), {segment.Record(k).Glyph()->GlyphIndex(),
                                 segment.Record(k).AdvanceWidth() + segment.Record(k).XAdvance()});
      }
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  // One line per record: segment, glyph, code point, adjustments, ligature
  // numbers, attachments (record indexes) and the laid-out place.
  // The trace tree, a node per line: depth, step number, name.
  void WriteTrace(std::FILE* aOut) const { WriteNode(aOut, fRun.DebugRoot(), 0); }

  // Attachments are written as record indexes, with -1 for none, and places with four decimals, so
  // that two dumps can be compared as text.
  void Write(std::FILE* aOut) const {
    for (int32_t s = 0; s < fRun.Count(); ++s) {
      const TGlyphRunSegment& segment = fRun.Segment(s);
      for (int32_t i = 0; i < segment.Count(); ++i) {
        const TGlyphPositioning& r = segment.Record(i);
        const TGlyphPositioning* pair = r.PlacementGlyphAdjkPos();
        const TGlyphPositioning* mark = r.PlacementGlyphMarkPos();
        std::fprintf(aOut, "%d %d %d  %d %d %d %d %d  %d %d %d  %d %d  %.4f %.4f\n", s, r.Glyph()->GlyphIndex(),
                     r.OriginalCodepoint(), r.XAdvance(), r.YAdvance(), r.XPlacementVal(), r.XPlacementMrk(),
                     r.YPlacement(), r.LigatureIndex(), r.ComponentIndex(), int(r.IncludeGSUB),
                     pair != nullptr ? segment.IndexOf(pair) : -1, mark != nullptr ? segment.IndexOf(mark) : -1,
                     r.Left(), r.Base());
      }
    }
  }

 private:
  // Writes a node before its children. The depth in front of each line is what keeps the tree's
  // shape in a flat file. Only TOTLFDebugActions nodes are followed further down; others end their
  // branch.
  static void WriteNode(std::FILE* aOut, const TOTLFDebugBase& aNode, int aDepth) {
    std::fprintf(aOut, "%d %d %s\n", aDepth, aNode.InternalIndex(), ToUtf8(aNode.DisplayName()).c_str());
    if (const auto* actions = dynamic_cast<const TOTLFDebugActions*>(&aNode))
      for (int32_t i = 0; i < actions->Count(); ++i) WriteNode(aOut, actions->Child(i), aDepth + 1);
  }

  TFontContainer& fFont;
  bool fStaged;
  TOpenTypeFeatureTagRecList fTags;
  TGlyphRun fRun;
};

// Brings HarfBuzz's result into the layout of GlyphsAndAdvances so that the two compare with ==:
// glyphs 5 and 9 with advances 600 and 550 become 5, 600, 9, 550.
std::vector<int32_t> HarfBuzzGlyphsAndAdvances(const THarfBuzzShaper& aShaper) {
  const std::vector<int32_t> glyphs = aShaper.Glyphs(), advances = aShaper.XAdvances();
  std::vector<int32_t> out;
  for (size_t i = 0; i < glyphs.size(); ++i) out.insert(out.end(), {glyphs[i], advances[i]});
  return out;
}

void TimeTexts(const char* aWhat, const std::vector<std::u16string>& aTexts, TParagraphShaper& aOurs,
               THarfBuzzShaper& aTheirs, int aRounds) {
  size_t characters = 0, same = 0;
  for (const auto& text : aTexts) {
    characters += text.size();
    // This untimed pass counts the texts on which both engines agree, and it also lets both touch
    // every text and their font data once before the first timed round.
    aOurs.Shape(text);
    aTheirs.Shape(text);
    same += aOurs.GlyphsAndAdvances() == HarfBuzzGlyphsAndAdvances(aTheirs);
  }
  std::vector<double> ours, theirs;
  for (int round = 0; round < aRounds; ++round) {
    double tOurs = 0, tTheirs = 0;
    for (size_t i = 0; i < aTexts.size(); ++i) {
      auto one = [&] { tOurs += SecondsOf([&] { aOurs.Shape(aTexts[i]); }); };
      auto other = [&] { tTheirs += SecondsOf([&] { aTheirs.Shape(aTexts[i]); }); };
      // The engine that goes first changes with each text and, for one text, with each round, so
      // the advantage of coming second is shared between both over the rounds.
      if ((i + size_t(round)) % 2 == 0) {
        one();
        other();
      } else {
        other();
        one();
      }
    }
    ours.push_back(tOurs);
    theirs.push_back(tTheirs);
  }
  std::printf("  %-10s %4zu texts, %6zu characters, %4zu as HarfBuzz's: ours median %8.2f ms min %8.2f ms, "
              "HarfBuzz median %7.2f ms min %7.2f ms, %6.2fx\n",
              aWhat, aTexts.size(), characters, same, Median(ours) * 1e3, Minimum(ours) * 1e3, Median(theirs) * 1e3,
              Minimum(theirs) * 1e3, Median(ours) / Median(theirs));
}

// Every paragraph kRepeats times in a row per engine, as a caller shaping
// one text over and over would.
void TimeRepeated(const std::vector<std::u16string>& aParagraphs, TParagraphShaper& aOurs, THarfBuzzShaper& aTheirs,
                  int aRounds) {
  std::vector<std::u16string> chosen;
  // Spreads the choice over the sample: 100 paragraphs give a step of 12 and the indexes 0, 12 and
  // so on up to 84, where the size limit stops the loop. With fewer than 8 paragraphs the step is
  // 1 and all are taken.
  const size_t step = std::max<size_t>(1, aParagraphs.size() / kRepeatedParagraphs);
  for (size_t i = 0; i < aParagraphs.size() && chosen.size() < kRepeatedParagraphs; i += step)
    chosen.push_back(aParagraphs[i]);
  size_t characters = 0;
  for (const auto& text : chosen) characters += text.size();
  std::vector<double> ours, theirs;
  for (int round = 0; round < aRounds; ++round) {
    double tOurs = 0, tTheirs = 0;
    for (size_t i = 0; i < chosen.size(); ++i) {
      auto one = [&] {
        // The clock is read around the whole block of repeats, so its own cost is spread over
        // kRepeats shapings.
        tOurs += SecondsOf([&] {
          for (int k = 0; k < kRepeats; ++k) aOurs.Shape(chosen[i]);
        });
      };
      auto other = [&] {
        tTheirs += SecondsOf([&] {
          for (int k = 0; k < kRepeats; ++k) aTheirs.Shape(chosen[i]);
        });
      };
      if ((i + size_t(round)) % 2 == 0) {
        one();
        other();
      } else {
        other();
        one();
      }
    }
    // Dividing by the repeats gives the time of one pass over the chosen texts.
    ours.push_back(tOurs / kRepeats);
    theirs.push_back(tTheirs / kRepeats);
  }
  std::printf("  %-10s %4zu texts, %6zu characters, each %d times in a row: per pass ours median %8.3f ms min "
              "%8.3f ms, HarfBuzz median %7.3f ms min %7.3f ms, %6.2fx\n",
              "repeated", chosen.size(), characters, kRepeats, Median(ours) * 1e3, Minimum(ours) * 1e3,
              Median(theirs) * 1e3, Minimum(theirs) * 1e3, Median(ours) / Median(theirs));
  // Where our time goes, over one more pass of kRepeats.
  TSteps steps{};
  for (const auto& text : chosen)
    for (int k = 0; k < kRepeats; ++k) aOurs.Shape(text, &steps);
  // The percentages refer to the sum of the five steps in this extra pass, not to the medians
  // above, which were taken without step timers.
  double sum = 0;
  for (double s : steps) sum += s;
  std::printf("  %-10s", "steps");
  for (size_t s = 0; s < steps.size(); ++s) std::printf(" %s %.0f%%", kStepNames[s], 100 * steps[s] / sum);
  std::printf("\n");
}

}  // namespace

int RunParagraphs(int aRounds, const std::string& aLanguage) {
  std::printf("\nWhole paragraphs and single lines, staged, trace off, %d rounds (per round every text once per "
              "engine, in turns):\n",
              aRounds);
  for (const TSample& sample : kSamples) {
    // An empty language keeps every sample.
    if (!aLanguage.empty() && aLanguage != sample.Language) continue;
    const TTexts texts = TextsOf(sample);
    // The shaper holds a reference to the font, so the font is declared first and destroyed after
    // it.
    std::unique_ptr<TFontContainer> font = ImportFont(sample.Font);
    TParagraphShaper ours(*font, true);
    THarfBuzzShaper theirs(sample.Font, {}, {sample.Script, sample.Direction, sample.Language});
    std::printf("%s\n", sample.Name);
    // A round here shapes each chosen text kRepeats times, so a fifth of the rounds is used, but
    // at least one: 15 rounds become 3, and 4 become 1.
    TimeRepeated(texts.Paragraphs, ours, theirs, std::max(1, aRounds / 5));
    TimeTexts("paragraphs", texts.Paragraphs, ours, theirs, aRounds);
    TimeTexts("lines", texts.Lines, ours, theirs, aRounds);
  }
  return 0;
}

// Shows whether our time grows in step with the text. If it does, the last factor printed stays
// near 1 for 10 and 100 paragraphs. With paragraphs of similar length, quadratic cost would bring
// it near 10 at 10 paragraphs.
int RunGrowth(int aRounds) {
  std::printf("\nOne run of 1, 10 and 100 paragraphs (the sample's, over again) joined by spaces, staged, trace off, %d rounds interleaved: "
              "cost per character\n",
              aRounds);
  for (const TSample& sample : kSamples) {
    // This leaves the two samples whose paragraphs are built from catalog names.
    if (std::string(sample.Language) == "en") continue;
    const TTexts texts = TextsOf(sample);
    std::unique_ptr<TFontContainer> font = ImportFont(sample.Font);
    TParagraphShaper ours(*font, true);
    THarfBuzzShaper theirs(sample.Font, {}, {sample.Script, sample.Direction, sample.Language});
    std::printf("%s\n", sample.Name);
    double firstPerChar = 0;
    for (const size_t count : {size_t(1), size_t(10), size_t(100)}) {
      std::u16string text;
      // The modulo starts again at the first paragraph when the sample has fewer than count.
      for (size_t i = 0; i < count; ++i)
        text += (text.empty() ? u"" : u" ") + texts.Paragraphs[i % texts.Paragraphs.size()];
      ours.Shape(text);
      theirs.Shape(text);
      const bool same = ours.GlyphsAndAdvances() == HarfBuzzGlyphsAndAdvances(theirs);
      // Short texts are shaped several times per figure.
      const int repeats = int(std::max<size_t>(1, 20000 / text.size()));
      // Gives a function that measures seconds per character. A text of 400 characters is shaped
      // 20000 / 400 = 50 times for one figure, one of 30000 characters once. The shaper and the
      // text are captured by reference, so the function must not outlive this pass of the loop.
      const auto timed = [&](auto& aShaper) {
        return [&] {
          return SecondsOf([&] {
                   for (int k = 0; k < repeats; ++k) aShaper.Shape(text);
                 }) /
                 double(repeats) / double(text.size());
        };
      };
      const std::vector<std::vector<double>> figures = RunInterleaved(aRounds, {timed(ours), timed(theirs)});
      const double perChar = Median(figures[0]);
      // The count 1 must stay first in the list: the factor printed below divides by this value,
      // which is 0 until then.
      if (count == 1) firstPerChar = perChar;
      std::printf("  %3zu paragraphs %6zu characters%s: ours median %7.3f us min %7.3f us, HarfBuzz median %7.3f us "
                  "min %7.3f us per character, %5.2fx; ours %5.2fx the 1-paragraph cost\n",
                  count, text.size(), same ? ", as HarfBuzz's" : ", unlike HarfBuzz's", perChar * 1e6,
                  Minimum(figures[0]) * 1e6, Median(figures[1]) * 1e6, Minimum(figures[1]) * 1e6,
                  perChar / Median(figures[1]), perChar / firstPerChar);
    }
  }
  return 0;
}

// Writes our results only, without HarfBuzz and without timing, so that the files of two builds
// can be compared. An existing file is overwritten.
int DumpParagraphs(const std::string& aPath) {
  std::FILE* out = std::fopen(aPath.c_str(), "w");
  if (out == nullptr) throw std::runtime_error("cannot write " + aPath);
  for (const TSample& sample : kSamples) {
    const TTexts texts = TextsOf(sample);
    std::unique_ptr<TFontContainer> font = ImportFont(sample.Font);
    // Both ways of shaping are dumped, each with a shaper of its own, because the mode is fixed
    // when the shaper is built.
    for (bool staged : {true, false}) {
      TParagraphShaper ours(*font, staged);
      for (const auto* list : {&texts.Paragraphs, &texts.Lines})
        for (size_t i = 0; i < list->size(); ++i) {
          ours.Shape((*list)[i]);
          // This heading names language, mode, kind and index, so a difference between two dumps
          // can be traced back to its text.
          std::fprintf(out, "%s %s %s %zu\n", sample.Language, staged ? "staged" : "plain",
                       list == &texts.Paragraphs ? "paragraph" : "line", i);
          ours.Write(out);
        }
      // With the trace on, the first lines' records and trace trees.
      TParagraphShaper traced(*font, staged, true);
      // The trace is also set when a shaper is built, hence the second one. A text with fewer than
      // kTracedLines lines is traced whole.
      for (size_t i = 0; i < texts.Lines.size() && i < kTracedLines; ++i) {
        traced.Shape(texts.Lines[i]);
        std::fprintf(out, "%s %s traced line %zu\n", sample.Language, staged ? "staged" : "plain", i);
        traced.Write(out);
        traced.WriteTrace(out);
      }
    }
  }
  std::fclose(out);
  std::printf("wrote %s\n", aPath.c_str());
  return 0;
}

}  // namespace glyphtide::bench
