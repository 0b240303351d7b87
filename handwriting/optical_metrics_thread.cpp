/*
 * Computes side bearings for the character sets of a font by letting one set supply the average
 * for the next: an average bearing on one side feeds the calculation of the facing side, and the
 * results gather in the shared metrics list. Both ways of running first install their own progress
 * and stop callbacks on the engine and then go through the same sequence. Corrections follow
 * unless the run was stopped, and writing the list into the font is a separate call.
 */
#include "handwriting/optical_metrics_thread.h"

#include <cmath>

#include "container/font_container.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_scripts.h"
#include "foundation/rounding.h"

namespace glyphtide {

namespace {

// The basic lists hold A to Z and a to z as far as the font has them; the other lists hold further
// Latin-script letters.
struct TLetterLists {
  TCharList BasicUpper, BasicLower, BasicLetters, OtherUpper, OtherLower;
};

TLetterLists CollectLetters(TFontContainer& aFont) {
  TLetterLists lists;
  const TUnicodeScripts* scripts = UnicodeScripts();
  const TUnicodeNames* names = UnicodeNames();
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    // A glyph is sorted by its first code point alone, and one without a positive code point is
    // left out.
    const int32_t cp = aFont.Glyph(i)->FirstCodePoint();
    if (cp <= 0) continue;
    if (cp >= 'A' && cp <= 'Z') {
      lists.BasicUpper.push_back(cp);
      lists.BasicLetters.push_back(cp);
    } else if (cp >= 'a' && cp <= 'z') {
      lists.BasicLower.push_back(cp);
      lists.BasicLetters.push_back(cp);
    } else if (scripts && names && scripts->GetScript(cp).ToString() == u"latn") {
      const TUnicodeMapping* info = names->GetUnicodeCodePointInfo(cp);
      if (!info) continue;
      // A Latin character of another category, such as a titlecase letter, enters neither list.
      if (info->GeneralCategory == gcUppercaseLetter) lists.OtherUpper.push_back(cp);
      if (info->GeneralCategory == gcLowercaseLetter) lists.OtherLower.push_back(cp);
    }
  }
  return lists;
}

TCharList Punctuation() {
  TCharList list('!', '/');
  list.AddRange(':', '@');
  list.AddRange(0xA9, 0xA9);
  list.AddRange(0x20AC, 0x20AC);
  return list;
}

}  // namespace

TOpticalMetricsThread::TOpticalMetricsThread() : TProgressThreadEx(u"TOpticalMetricsThread") {}

// The flag is set before the base class acts, so IsAborted() already answers true while the base
// Abort() runs.
void TOpticalMetricsThread::Abort() {
  fAborted = true;
  TProgressThreadEx::Abort();
}

void TOpticalMetricsThread::ExecuteByGlyphtide(TProgressSink aProgress, TStopQuery aStopped) {
  TOpticalMetrics& engine = *OpticalMetrics;
  engine.ProgressEvent = [aProgress](TOpticalMetrics&, TTextView aAction, double aPercent) {
    if (aProgress) aProgress(aAction, RoundToInt(aPercent));
  };
  // An empty stop function means the run is not asked to end. The callbacks hold copies of the
  // caller's functions, not references to the parameters.
  engine.CheckTerminatedEvent = [aStopped](TOpticalMetrics&, bool& aDoTerminate) {
    aDoTerminate = aStopped && aStopped();
  };
  CalculateAllSideBearings(aStopped);
}

void TOpticalMetricsThread::DoExecute() {
  TOpticalMetrics& engine = *OpticalMetrics;
  engine.ProgressEvent = [this](TOpticalMetrics&, TTextView aAction, double aPercent) {
    UpdateProgress(aAction, RoundToInt(aPercent));
  };
  engine.CheckTerminatedEvent = [this](TOpticalMetrics&, bool& aDoTerminate) { aDoTerminate = Terminated(); };
  CalculateAllSideBearings([this] { return Terminated(); });
}

void TOpticalMetricsThread::CalculateAllSideBearings(const TStopQuery& aStopped) {
  TOpticalMetrics& m = *OpticalMetrics;
  TCharMetricsObjectList& list = *vCharMetricsList;
  m.SetRasterHeight(100);
  m.SetRasterHeight(400);
  m.Clear();
  const TLetterLists letters = CollectLetters(m.FontContainer());
  const TCharList lower('a', 'z'), upper('A', 'Z'), digits('0', '9');
  TCharList upperLower('A', 'Z');
  upperLower.AddRange('a', 'z');
  TCharList lowerUpper('a', 'z');
  lowerUpper.AddRange('A', 'Z');
  const TCharList punctuation = Punctuation();

  // Lower case starts from an average right bearing taken from kern metrics. That yields left
  // bearings, whose average then yields the right ones, so these four calls cannot change places.
  const int32_t a1 = m.CalcAvgRSBByKernMetrics(list, lower, lower, 0, 15);
  m.CalcFreqLSB(list, lower, lower, a1, 15, 20);
  const int32_t a2 = TOpticalMetrics::CalcAvgLSB(list, lower);
  m.CalcFreqRSB(list, lower, lower, a2, 20, 30);
  // Capitals go the other way round: right bearings first, against both cases, and then left
  // bearings from their average.
  const int32_t a3 = m.CalcAvgRSBByKernMetrics(list, upper, upper, 30, 35);
  m.CalcRSB(list, upper, upperLower, a3, 35, 45);
  const int32_t a4 = TOpticalMetrics::CalcAvgRSB(list, upper);
  m.CalcLSB(list, upper, upper, a4, 45, 50);
  // Figures 2 leaves the digits out, 0 adds the tabular pass after the proportional one, and other
  // values stop at the proportional result.
  if (m.Figures != 2) {
    const int32_t a5 = m.CalcAvgRSBByKernMetrics(list, digits, digits, 50, 55);
    m.CalcLSB(list, digits, digits, a5, 55, 60);
    const int32_t a6 = TOpticalMetrics::CalcAvgLSB(list, digits);
    m.CalcRSB(list, digits, digits, a6, 60, 65);
    if (m.Figures == 0) m.CalculateTabularFigures(list);
  }
  // The first set stands left in the pair and the second right, so punctuation gets its left
  // bearing after a letter and its right bearing before one.
  const int32_t a7 = m.CalcAvgRSBByKernMetrics(list, lowerUpper, punctuation, 65, 70);
  m.CalcLSB(list, lowerUpper, punctuation, a7, 65, 70);
  const int32_t a8 = TOpticalMetrics::CalcAvgLSB(list, lowerUpper);
  m.CalcRSB(list, punctuation, lowerUpper, a8, 70, 75);
  // From here the averages come from basic letters present in the font. They were spaced above,
  // which is why the other Latin letters come last.
  const int32_t a9 = TOpticalMetrics::CalcAvgRSB(list, letters.BasicUpper);
  m.CalcLSB(list, letters.BasicUpper, letters.OtherUpper, a9, 75, 80);
  const int32_t a10 = TOpticalMetrics::CalcAvgLSB(list, letters.BasicLetters);
  m.CalcRSB(list, letters.OtherUpper, letters.BasicLetters, a10, 80, 85);
  const int32_t a11 = TOpticalMetrics::CalcAvgRSB(list, letters.BasicLetters);
  m.CalcLSB(list, letters.BasicLetters, letters.OtherLower, a11, 85, 90);
  const int32_t a12 = TOpticalMetrics::CalcAvgLSB(list, letters.BasicLower);
  m.CalcRSB(list, letters.OtherLower, letters.BasicLower, a12, 90, 100);
  // A stopped run leaves the list without corrections, since it may hold unfinished values.
  if (!(aStopped && aStopped())) FinalCorrections(m, list);
}

void TOpticalMetricsThread::FinalCorrections(TOpticalMetrics& m, TCharMetricsObjectList& list) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    TCharMetrics& entry = list[i];
    const int32_t glyph = m.FontContainer().GlyphIndexByCodepoint(entry.CodePoint);
    const TCharacterRaster* raster = glyph >= 0 ? m.FindRaster(glyph) : nullptr;
    if (!raster) continue;
    const double w = raster->OutlineWidth();
    // For an outline 600 wide the limit is 450. Bearings of -300 and -200 overhang by 500
    // together, so both become 50.
    if (-entry.lsb - entry.rsb > kMaxOverhang * w) {
      entry.lsb = entry.rsb = kCorrectedBearing;
    } else {
      // A positive bearing can hide an overhang in the sum: -460 and 100 give only 360, yet the
      // left side alone exceeds 450 and becomes 50.
      if (entry.lsb < 0 && -entry.lsb > kMaxOverhang * w) entry.lsb = kCorrectedBearing;
      if (entry.rsb < 0 && -entry.rsb > kMaxOverhang * w) entry.rsb = kCorrectedBearing;
    }
    // The mean is taken after the correction, so an implausible value cannot leak into it: 50 and
    // 100 give 75 on both sides.
    if (raster->Symmetric() > kSymmetricScore) entry.lsb = entry.rsb = (entry.lsb + entry.rsb) / 2;
  }
}

// An entry without a mapped glyph or without default metrics is skipped, and glyphs that are not
// in the list keep their bearings.
void ApplyCharMetrics(TFontContainer& aFont, const TCharMetricsObjectList& aList) {
  for (int32_t i = 0; i < aList.Count(); ++i) {
    TGlyphContainer* glyph = nullptr;
    if (!aFont.GlyphByCodepoint(aList[i].CodePoint, glyph)) continue;
    TOutlineMetrics* metrics = glyph->DefaultMetrics();
    if (!metrics) continue;
    metrics->ClearExpressions();
    metrics->InitSB(aList[i].lsb, aList[i].rsb);
  }
}

}  // namespace glyphtide
