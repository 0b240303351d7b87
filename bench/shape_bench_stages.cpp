/*
 * Shapes the same lines with our shaper and with HarfBuzz in turns, checks the results against
 * each other, and prints times and ratios. A sample's lines go through RunSample, where four
 * TStagesShaper objects on one imported font and two HarfBuzz shapers first give glyph ids and
 * advances to compare, and only then are timed. The kerning run has the same shape: all answers
 * are checked before the first call is timed. A trace that alters a result, or a kerning value
 * unlike HarfBuzz's, throws, so no times are printed for output that failed those checks.
 */
#include "bench/shape_bench_stages.h"

#include <hb.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/double_rect.h"
#include "fontio/opentype_importer.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/ot_feature_tag_list.h"
#include "layout/shaping/feature_stages.h"
#include "layout/shaping/glyph_run.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "harfbuzz_shaper.h"

namespace glyphtide::bench {

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNotoArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
constexpr const char* kGpl = "/usr/share/common-licenses/GPL-3";
// Caps the collected pairs; a text with fewer distinct ones gives a shorter list.
constexpr size_t kKerningPairs = 400;

// The translated names of two iso-codes catalogs, msgids sorted.
constexpr const char* kArabicLines = R"(
import gettext
for catalog in ("iso_3166-1", "iso_639-3"):
    with open("/usr/share/locale/ar/LC_MESSAGES/%s.mo" % catalog, "rb") as f:
        entries = gettext.GNUTranslations(f)._catalog
    for key in sorted(k for k in entries if isinstance(k, str) and k):
        if entries[key].strip() and "\n" not in entries[key]:
            print(entries[key])
)";

// HarfBuzz's other default features, off in plain mode.
constexpr const char* kPlainOff[] = {"-ccmp", "-locl", "-mark", "-mkmk", "-calt", "-clig", "-rlig", "-rclt", "-curs",
                                     "-dist", "-abvm", "-blwm", "-rand", "-rvrn", "-ltra", "-ltrm", "-rtla", "-rtlm",
                                     "-isol", "-init", "-medi", "-fina", "-med2", "-fin2", "-fin3", "-mset", "-stch"};
// Indexed like TSteps: the order must match the step numbers 0 to 3 used in TStagesShaper::Shape,
// or times are printed under the wrong name.
constexpr const char* kStepNames[] = {"AddString", "Prepare", "ApplyToRun", "CalcPositions"};
using TSteps = std::array<double, 4>;

// Two parallel lists, one entry per glyph. Equality needs both to match in length and order, so a
// line with the right glyphs but one different advance counts as different.
struct TShapedLine {
  std::vector<int32_t> Glyphs;
  std::vector<int32_t> Advances;
  bool operator==(const TShapedLine&) const = default;
};

// Drops empty lines and lines of spaces alone, but keeps the indentation of the others, so leading
// spaces are shaped and counted too.
std::vector<std::u16string> GplLines() {
  std::ifstream in(kGpl);
  if (!in) throw std::runtime_error(std::string("cannot read ") + kGpl);
  std::vector<std::u16string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(FromUtf8(line));
  return lines;
}

std::vector<std::u16string> ArabicLines() {
  std::vector<std::u16string> lines;
  for (const std::string& line : TPythonPeer::Script(kArabicLines, {}).ReadLines()) lines.push_back(FromUtf8(line));
  return lines;
}

// The caller owns the container and must keep it alive as long as the shapers built on it, which
// hold a reference.
std::unique_ptr<TFontContainer> ImportFont(const char* aPath) {
  RegisterLookupClasses();
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter(*font).ImportFromFile(aPath);
  return font;
}

class TStagesShaper {
 public:
  // Staged mode leaves the tag list empty; plain mode names its features here, and PlainFeatures
  // has to ask HarfBuzz for the matching set or the two plain results are not comparable.
  TStagesShaper(TFontContainer& aFont, bool aStaged, bool aTrace)
      : fFont(aFont), fStaged(aStaged), fTrace(aTrace), fRun(aFont) {
    if (!aStaged) {
      fTags.AddFeature(TOpenTypeFeatureTagRec(OTSignature("kern")));
      fTags.AddFeature(TOpenTypeFeatureTagRec(OTSignature("liga")));
      fTags.AddFeature(TOpenTypeFeatureTagRec(kNormalizeFeatureTag));
    }
  }

  // The steps' seconds are added to aSteps when given.
  void Shape(const std::u16string& aLine, TSteps* aSteps = nullptr) {
    // Without aSteps the work runs with no clock reading around it, so the whole-line timings
    // don't carry the cost of four inner measurements.
    auto step = [&](size_t aIndex, auto&& aWork) {
      if (aSteps == nullptr) return aWork();
      (*aSteps)[aIndex] += SecondsOf(aWork);
    };
    const TFontMaster& master = *fFont.FontMasters().DefaultMaster();
    // The one run is reused from line to line, so it is cleared before the new text is added.
    fRun.SetTraceEnabled(fTrace);
    fRun.ClearAndInit(false);
    step(0, [&] { fRun.AddString(aLine, master); });
    step(1, [&] { fRun.Prepare(0); });
    step(2, [&] {
      // A fresh copy for this line keeps fTags itself out of the call; the copying is counted in
      // the ApplyToRun step.
      TOpenTypeFeatureTagRecList tags;
      tags.Assign(fTags);
      for (int32_t s = 0; s < fRun.Count(); ++s) ApplyToRun(fFont.FeatureSet(), fRun.Segment(s), tags, 0, fStaged);
    });
    step(3, [&] {
      fRun.CalcPositions(TDoubleRect{0, 0, 1e9, 1e9}, 1.0, TPointF{0, 0}, true, false, master.Metrics(), false, true,
                         gdmMonochrome);
    });
  }

  // Glyph ids and advances, segments in visual order within themselves.
  TShapedLine Result() const {
    TShapedLine shaped;
    for (int32_t s = 0; s < fRun.Count(); ++s) {
      const TGlyphRunSegment& segment = fRun.Segment(s);
      TShapedLine part;
      for (int32_t i = 0; i < segment.Count(); ++i) {
        // Both lists are filled from the same record, and the advance is the glyph's width plus
        // its adjustment: width 600 with adjustment -40 gives 560, comparable to HarfBuzz's x
        // advance.
        part.Glyphs.push_back(segment.Record(i).Glyph()->GlyphIndex());
        part.Advances.push_back(segment.Record(i).AdvanceWidth() + segment.Record(i).XAdvance());
      }
      // HarfBuzz returns right-to-left text in visual order, so glyphs 5, 6, 7 of such a segment
      // become 7, 6, 5. The advances are reversed as well to stay with their glyphs.
      if (!segment.LTR()) {
        std::reverse(part.Glyphs.begin(), part.Glyphs.end());
        std::reverse(part.Advances.begin(), part.Advances.end());
      }
      shaped.Glyphs.insert(shaped.Glyphs.end(), part.Glyphs.begin(), part.Glyphs.end());
      shaped.Advances.insert(shaped.Advances.end(), part.Advances.begin(), part.Advances.end());
    }
    return shaped;
  }

 private:
  TFontContainer& fFont;
  bool fStaged, fTrace;
  TOpenTypeFeatureTagRecList fTags;
  TGlyphRun fRun;
};

// 'kern' and 'liga' on, the rest of kPlainOff switched off. The entries point to string literals,
// so the list may be copied or outlive this call.
std::vector<const char*> PlainFeatures() {
  std::vector<const char*> features{"kern", "liga"};
  features.insert(features.end(), std::begin(kPlainOff), std::end(kPlainOff));
  return features;
}

// Both engines open the font by this path; script, direction and language are handed to HarfBuzz
// only.
struct TSample {
  const char* Name;
  const char* Font;
  hb_script_t Script;
  hb_direction_t Direction;
  const char* Language;
  std::vector<std::u16string> Lines;
};

void RunSample(const TSample& aSample, int aRounds) {
  std::unique_ptr<TFontContainer> font = ImportFont(aSample.Font);
  size_t characters = 0;
  // Counts UTF-16 units, so a character outside the basic plane counts as two in the characters
  // per second.
  for (const auto& line : aSample.Lines) characters += line.size();
  TStagesShaper stagedOn(*font, true, true), stagedOff(*font, true, false), plainOn(*font, false, true),
      plainOff(*font, false, false);
  THarfBuzzShaper hbStaged(aSample.Font, {}, {aSample.Script, aSample.Direction, aSample.Language});
  THarfBuzzShaper hbPlain(aSample.Font, PlainFeatures(), {aSample.Script, aSample.Direction, aSample.Language});

  // Agreement first: glyph ids and advances per line, trace on and off alike.
  size_t sameStaged = 0, samePlain = 0;
  for (const auto& line : aSample.Lines) {
    stagedOn.Shape(line);
    stagedOff.Shape(line);
    plainOn.Shape(line);
    plainOff.Shape(line);
    if (!(stagedOn.Result() == stagedOff.Result()) || !(plainOn.Result() == plainOff.Result()))
      throw std::runtime_error(std::string(aSample.Name) + ": the trace changes a line's glyphs or advances");
    hbStaged.Shape(line);
    hbPlain.Shape(line);
    // A difference from HarfBuzz is only counted, unlike a difference caused by the trace, which
    // ends the run.
    sameStaged += stagedOff.Result() == TShapedLine{hbStaged.Glyphs(), hbStaged.XAdvances()};
    samePlain += plainOff.Result() == TShapedLine{hbPlain.Glyphs(), hbPlain.XAdvances()};
  }
  std::printf(
      "\n%s: %zu lines, %zu characters; glyph ids and advances equal HarfBuzz's on %zu lines staged, "
      "%zu plain; the trace changes none\n",
      aSample.Name, aSample.Lines.size(), characters, sameStaged, samePlain);

  struct TJob {
    const char* Name;
    std::function<void(const std::u16string&)> Shape;
    int Peer;  // index of the HarfBuzz job of its mode
  };
  // The order matters: Peer values 4 and 5 are positions in this list, and the first four entries
  // must stay in step with the array stepped below, which borrows their names.
  const std::vector<TJob> jobs = {
      {"staged, trace on", [&](const std::u16string& l) { stagedOn.Shape(l); }, 4},
      {"staged, trace off", [&](const std::u16string& l) { stagedOff.Shape(l); }, 4},
      {"plain, trace on", [&](const std::u16string& l) { plainOn.Shape(l); }, 5},
      {"plain, trace off", [&](const std::u16string& l) { plainOff.Shape(l); }, 5},
      {"HarfBuzz defaults", [&](const std::u16string& l) { hbStaged.Shape(l); }, 4},
      {"HarfBuzz plain", [&](const std::u16string& l) { hbPlain.Shape(l); }, 5},
  };
  std::vector<std::vector<double>> times(jobs.size());
  for (int round = 0; round < aRounds; ++round) {
    std::vector<double> total(jobs.size(), 0.0);
    for (size_t i = 0; i < aSample.Lines.size(); ++i) {
      const bool forwards = (i + size_t(round)) % 2 == 0;
      for (size_t k = 0; k < jobs.size(); ++k) {
        const size_t j = forwards ? k : jobs.size() - 1 - k;
        total[j] += SecondsOf([&] { jobs[j].Shape(aSample.Lines[i]); });
      }
    }
    // One entry per round, the sum over all lines; medians and minima are therefore of whole
    // passes.
    for (size_t j = 0; j < jobs.size(); ++j) times[j].push_back(total[j]);
  }
  std::printf("%d rounds over all lines, per line in turns:\n", aRounds);
  for (size_t j = 0; j < jobs.size(); ++j)
    std::printf("  %-18s median %8.2f ms  min %8.2f ms  %10.0f characters/s  %6.2fx HarfBuzz's time\n", jobs[j].Name,
                Median(times[j]) * 1e3, Minimum(times[j]) * 1e3, double(characters) / Median(times[j]),
                Median(times[j]) / Median(times[size_t(jobs[j].Peer)]));

  // The steps are measured in a separate single pass, so these figures are sums over one pass, not
  // medians: 0.002 s in a step over 100 lines prints as 20.0 µs/line.
  TStagesShaper* stepped[] = {&stagedOn, &stagedOff, &plainOn, &plainOff};
  for (size_t k = 0; k < 4; ++k) {
    TSteps steps{};
    for (const auto& line : aSample.Lines) stepped[k]->Shape(line, &steps);
    double sum = 0;
    for (double s : steps) sum += s;
    std::printf("  steps, %-17s", jobs[k].Name);
    for (size_t s = 0; s < steps.size(); ++s)
      std::printf(" %s %.1f µs/line (%.0f%%)", kStepNames[s], steps[s] * 1e6 / double(aSample.Lines.size()),
                  100 * steps[s] / sum);
    std::printf("\n");
  }
}

}  // namespace

int RunShapingStages(int aRounds) {
  RunSample({"English, DejaVu Sans", kDejaVu, HB_SCRIPT_LATIN, HB_DIRECTION_LTR, "en", GplLines()}, aRounds);
  RunSample({"Arabic, Noto Sans Arabic", kNotoArabic, HB_SCRIPT_ARABIC, HB_DIRECTION_RTL, "ar", ArabicLines()},
            aRounds);
  return 0;
}

// Failures leave as exceptions; the returned code is 0 once all pairs agree and the times are
// printed.
int RunMemberKerning(int aRounds) {
  std::unique_ptr<TFontContainer> font = ImportFont(kDejaVu);
  const TFontMaster& master = *font->FontMasters().DefaultMaster();
  // Distinct pairs of adjacent letters, in text order.
  std::vector<std::pair<TGlyphContainer*, TGlyphContainer*>> pairs;
  // texts[i] spells pairs[i]; both are appended together so that one index serves both engines.
  std::vector<std::u16string> texts;
  std::set<std::u16string> seen;
  for (const std::u16string& line : GplLines())
    for (size_t i = 0; i + 1 < line.size() && pairs.size() < kKerningPairs; ++i) {
      const std::u16string text = line.substr(i, 2);
      TGlyphContainer *first = nullptr, *second = nullptr;
      // The order of the tests matters: only letter pairs enter seen, and a pair that lacks a
      // glyph stays there, so it is not looked up again.
      if (!std::isalpha(text[0]) || !std::isalpha(text[1]) || !seen.insert(text).second) continue;
      if (!font->GlyphByCodepoint(text[0], first) || !font->GlyphByCodepoint(text[1], second)) continue;
      pairs.emplace_back(first, second);
      texts.push_back(text);
    }
  // Ligatures are off so that two letters such as "fi" stay two glyphs and the first advance still
  // belongs to the first letter.
  std::vector<const char*> kernOnly{"kern", "-liga"};
  kernOnly.insert(kernOnly.end(), std::begin(kPlainOff), std::end(kPlainOff));
  THarfBuzzShaper harfBuzz(kDejaVu, kernOnly);
  size_t kerned = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto ours = font->MemberKerning(*pairs[i].first, *pairs[i].second, master);
    harfBuzz.Shape(texts[i]);
    const TShapedLine theirs{harfBuzz.Glyphs(), harfBuzz.XAdvances()};
    // HarfBuzz adds the kerning to the first glyph's advance, so subtracting the plain width
    // leaves the kern value: 1100 shaped less 1200 plain is -100.
    const int32_t expected = theirs.Advances.at(0) - pairs[i].first->DefaultMetrics()->IntValueAW();
    // An unkerned pair must answer 0; an empty answer counts as a difference too.
    if (!ours.has_value() || ours->XAdvance != expected)
      throw std::runtime_error("MemberKerning differs from HarfBuzz on " + ToUtf8(texts[i]));
    kerned += expected != 0;
  }
  // One entry per call, not per round: 5 rounds of 400 pairs give 2000 times for each engine, and
  // the median runs over all pairs together.
  std::vector<double> oursTimes, theirTimes;
  for (int round = 0; round < aRounds; ++round)
    for (size_t i = 0; i < pairs.size(); ++i) {
      auto ours = [&] {
        oursTimes.push_back(SecondsOf([&] { font->MemberKerning(*pairs[i].first, *pairs[i].second, master); }));
      };
      auto theirs = [&] { theirTimes.push_back(SecondsOf([&] { harfBuzz.Shape(texts[i]); })); };
      // Alternates which engine goes first, by pair and by round, so neither regularly gains from
      // following the other.
      if ((i + size_t(round)) % 2 == 0) {
        ours();
        theirs();
      } else {
        theirs();
        ours();
      }
    }
  std::printf(
      "\nMemberKerning of %zu letter pairs of GPL-3 in DejaVu Sans (%zu kerned): every answer is "
      "HarfBuzz's; %d rounds, per call in turns:\n",
      pairs.size(), kerned, aRounds);
  std::printf("  MemberKerning  median %7.2f µs  min %7.2f µs  %5.2fx hb_shape's median\n", Median(oursTimes) * 1e6,
              Minimum(oursTimes) * 1e6, Median(oursTimes) / Median(theirTimes));
  std::printf("  hb_shape       median %7.2f µs  min %7.2f µs\n", Median(theirTimes) * 1e6, Minimum(theirTimes) * 1e6);
  return 0;
}

}  // namespace glyphtide::bench
