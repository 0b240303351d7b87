/*
 * Turns the measured gaps of character pairs into side bearings. A gap is taken as the left
 * character's right bearing plus the right character's left bearing, so a character's mean gap
 * less the average bearing of its partners gives its own. CalcAvgRSBByKernMetrics can supply a
 * first average without known bearings; CalcAvgLSB and CalcAvgRSB take theirs from bearings
 * already in the metrics list. The pair loops first have the pairs measured ahead, then read them
 * back one by one with progress and a stop question.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "container/font_container.h"
#include "foundation/rounding.h"
#include "handwriting/optical_metrics.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

TText CharacterText(int32_t aCodePoint) {
  TText text;
  if (aCodePoint >= 0x10000 && aCodePoint <= 0x10FFFF) {
    const int32_t v = aCodePoint - 0x10000;
    // Characters above U+FFFF need two UTF-16 units: U+1F600 leaves 0xF600, whose upper bits give
    // 0xD83D and lower ten bits 0xDE00.
    text += static_cast<char16_t>(0xD800 + (v >> 10));
    text += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
  } else {
    text += static_cast<char16_t>(aCodePoint);
  }
  return text;
}

// Maps a step into the caller's share of the progress: step 3 of 12 between 10 and 50 gives 20.
// aSteps must not be 0; the loops here call it only when both lists have entries.
double Progress(double aStart, double aEnd, int64_t aStep, int64_t aSteps) {
  return aStart + (aEnd - aStart) * static_cast<double>(aStep) / static_cast<double>(aSteps);
}

// Truncates toward zero, so -7 / 2 gives -3; callers rule out a zero divisor.
int32_t Div(int64_t a, int64_t b) { return static_cast<int32_t>(a / b); }

int32_t Clamped(int64_t aValue) { return static_cast<int32_t>(std::clamp<int64_t>(aValue, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t TOpticalMetrics::CalcAvgRSBByKernMetrics(TCharMetricsObjectList& /*aCharMetricsList*/,
                                                  const TCharList& aCharsLeft, const TCharList& aCharsRight,
                                                  double aProgressStart, double aProgressEnd) {
  const int64_t nLeft = aCharsLeft.Count(), nRight = aCharsRight.Count();
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int64_t i = 0; i < nLeft; ++i)
    for (int64_t j = 0; j < nRight; ++j) pairs.emplace_back(aCharsLeft[i], aCharsRight[j]);
  // Only fills the cache. Pairs left out, as under PlainMeasurement, are measured by
  // KernValueOfChars in the loop below.
  MeasureCharPairsAhead(pairs);
  int64_t sum = 0, count = 0;
  for (int64_t i = 0; i < nLeft; ++i)
    for (int64_t j = 0; j < nRight; ++j) {
      NotifyProgress(u"Analyzing character: " + CharacterText(aCharsLeft[i]),
                     Progress(aProgressStart, aProgressEnd, nRight * i + j, nRight * nLeft));
      // A stop gives 0, which the caller cannot tell from a run without any found pair.
      if (AskTerminated()) return 0;
      const TKernPair* pair = KernValueOfChars(aCharsLeft[i], aCharsRight[j]);
      if (!pair || !pair->Found) continue;
      sum += pair->Value;
      ++count;
    }
  // Half the mean gap, as if both sides shared it equally: gaps of 100, 120 and 131 give 351 / 6 =
  // 58.
  return count == 0 ? 0 : Div(sum, 2 * count);
}

// Sets one bearing per target: the mean of its gaps to the partners, taken again without values
// two standard deviations or more away, less aAverage. For gaps of five times 100 and once 160 the
// mean is 110 and the deviation about 22.4, so 160 drops out and the mean becomes 100; with an
// average of 55 the bearing is 45.
void TOpticalMetrics::CalcSide(TCharMetricsObjectList& aCharMetricsList, const TCharList& aTargets,
                               const TCharList& aPartners, TSide aSide, int32_t aAverage, bool aPrecise,
                               double aProgressStart, double aProgressEnd) {
  const int64_t nOuter = aTargets.Count(), nInner = aPartners.Count();
  std::vector<std::pair<int32_t, int32_t>> pairs;
  // The target stands second when its left bearing is sought, because that is the side facing the
  // partner.
  for (int32_t target : aTargets)
    for (int32_t partner : aPartners)
      pairs.push_back(aSide == TSide::sdLeft ? std::pair(partner, target) : std::pair(target, partner));
  MeasureCharPairsAhead(pairs);
  std::vector<int32_t> values;
  for (int64_t i = 0; i < nOuter; ++i) {
    const int32_t target = aTargets[i];
    const TText action = u"Processing character: " + CharacterText(target);
    values.clear();
    for (int64_t k = 0; k < nInner; ++k) {
      NotifyProgress(action, Progress(aProgressStart, aProgressEnd, nInner * i + k, nInner * nOuter));
      // Targets finished before the stop keep their new bearings; this one and the later ones are
      // not set.
      if (AskTerminated()) return;
      const TKernPair* pair =
          aSide == TSide::sdLeft ? KernValueOfChars(aPartners[k], target) : KernValueOfChars(target, aPartners[k]);
      if (pair && pair->Found) values.push_back(pair->Value);
    }
    // Without a single measured gap the target's entry is left as it was.
    if (values.empty()) continue;
    const int64_t count = static_cast<int64_t>(values.size());
    int64_t sum = 0;
    for (int32_t v : values) sum += v;
    int32_t result = 0;
    if (aPrecise) {
      double mean = static_cast<double>(sum) / count;
      if (count > 1) {
        double squares = 0;
        for (int32_t v : values) squares += (v - mean) * (v - mean);
        const double sd = std::sqrt(squares / count);
        double kept = 0;
        int64_t keptCount = 0;
        for (int32_t v : values)
          if (std::abs(mean - v) < 2 * sd) kept += v, ++keptCount;
        // Equal values have a deviation of 0, and the strict comparison then keeps none of them;
        // the first mean stands.
        if (keptCount > 0) mean = kept / keptCount;
      }
      result = RoundToInt(mean) - aAverage;
    } else {
      // Whole-number means drop the fraction where the precise form rounds once at the end: 100,
      // 101 and 101 give 100 here, 101 there.
      int32_t mean = Div(sum, count);
      if (count > 1) {
        double squares = 0;
        // The cast makes the product a double, so large deviations cannot overflow an int.
        for (int32_t v : values) squares += static_cast<double>(v - mean) * (v - mean);
        const double sd = std::sqrt(squares / count);
        int64_t kept = 0, keptCount = 0;
        for (int32_t v : values)
          if (std::abs(mean - v) < 2 * sd) kept += v, ++keptCount;
        if (keptCount > 0) mean = Div(kept, keptCount);
      }
      result = mean - aAverage;
    }
    if (aSide == TSide::sdLeft)
      aCharMetricsList.SetLSB(target, result);
    else
      aCharMetricsList.SetRSB(target, result);
  }
}

void TOpticalMetrics::CalcLSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                              const TCharList& aCharsRight, int32_t aAvgRSB, double aProgressStart,
                              double aProgressEnd) {
  // The right-hand characters are the targets, since a pair shows their left side.
  CalcSide(aCharMetricsList, aCharsRight, aCharsLeft, TSide::sdLeft, aAvgRSB, false, aProgressStart, aProgressEnd);
}

void TOpticalMetrics::CalcRSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                              const TCharList& aCharsRight, int32_t aAvgLSB, double aProgressStart,
                              double aProgressEnd) {
  CalcSide(aCharMetricsList, aCharsLeft, aCharsRight, TSide::sdRight, aAvgLSB, false, aProgressStart, aProgressEnd);
}

void TOpticalMetrics::CalcFreqLSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                                  const TCharList& aCharsRight, int32_t aAvgRSB, double aProgressStart,
                                  double aProgressEnd) {
  CalcSide(aCharMetricsList, aCharsRight, aCharsLeft, TSide::sdLeft, aAvgRSB, true, aProgressStart, aProgressEnd);
}

void TOpticalMetrics::CalcFreqRSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                                  const TCharList& aCharsRight, int32_t aAvgLSB, double aProgressStart,
                                  double aProgressEnd) {
  CalcSide(aCharMetricsList, aCharsLeft, aCharsRight, TSide::sdRight, aAvgLSB, true, aProgressStart, aProgressEnd);
}

int32_t TOpticalMetrics::CalcAvgLSB(const TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsRight) {
  int64_t sum = 0, count = 0;
  // Walks the entries, not the characters: a character without an entry does not count, and one
  // listed twice counts once per entry.
  for (int32_t i = 0; i < aCharMetricsList.Count(); ++i)
    if (aCharsRight.Contains(aCharMetricsList[i].CodePoint)) sum += aCharMetricsList[i].lsb, ++count;
  return count == 0 ? 0 : Div(sum, count);
}

int32_t TOpticalMetrics::CalcAvgRSB(const TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft) {
  int64_t sum = 0, count = 0;
  for (int32_t i = 0; i < aCharMetricsList.Count(); ++i)
    if (aCharsLeft.Contains(aCharMetricsList[i].CodePoint)) sum += aCharMetricsList[i].rsb, ++count;
  return count == 0 ? 0 : Div(sum, count);
}

void TOpticalMetrics::CalculateTabularFigures(TCharMetricsObjectList& aCharMetricsList) {
  struct TDigit {
    TCharMetrics* metrics;
    int32_t ink;
  };
  std::vector<TDigit> digits;
  for (int32_t i = 0; i < aCharMetricsList.Count(); ++i) {
    // The digits keep pointers to these entries, so the list must not grow or shrink until the
    // bearings are written.
    TCharMetrics& entry = aCharMetricsList[i];
    if (entry.CodePoint < '0' || entry.CodePoint > '9') continue;
    TGlyphContainer* glyph = nullptr;
    if (!fFontContainer.GlyphByCodepoint(entry.CodePoint, glyph)) continue;
    TGlyphLayerMaster* layer = MasterLayer(*glyph);
    if (!layer) continue;
    const TDoubleRect ink = layer->Outline().BoundingBoxInk();
    digits.push_back({&entry, RoundToInt(ink.Right - ink.Left)});
  }
  if (digits.empty()) return;
  const auto advanceOf = [](const TDigit& d) { return int64_t{d.ink} + d.metrics->lsb + d.metrics->rsb; };
  int64_t sum = 0;
  int64_t largest = advanceOf(digits.front());
  for (const TDigit& d : digits) {
    sum += advanceOf(d);
    largest = std::max(largest, advanceOf(d));
  }
  int64_t target = sum / static_cast<int64_t>(digits.size());
  // The common advance is the mean, but at least 0.9 of the widest: nine digits at 500 and one at
  // 600 average 510, so 540 is used.
  if (!(target > 0.9 * largest)) target = RoundToInt(0.9 * static_cast<double>(largest));
  for (const TDigit& d : digits) {
    TCharMetrics& m = *d.metrics;
    // Half the difference goes to the left and the remainder to the right, so ink and bearings add
    // up to the target even when it is odd. Ink 400 with bearings 50 and 50 and a target of 541
    // becomes 70 and 71. The old advance must be read before either bearing is written.
    const int64_t lsb = (target - advanceOf(d)) / 2 + m.lsb;
    m.rsb = Clamped(target - d.ink - lsb);
    m.lsb = Clamped(lsb);
  }
}

int32_t TOpticalMetrics::CalcAvgWidth(const TCharList& aChars) {
  int64_t sum = 0, count = 0;
  for (int32_t codePoint : aChars) {
    TGlyphContainer* glyph = nullptr;
    if (!fFontContainer.GlyphByCodepoint(codePoint, glyph)) continue;
    TGlyphLayerMaster* layer = MasterLayer(*glyph);
    // Characters without a glyph or master layer count in neither sum nor divisor, so they do not
    // pull the average down.
    if (!layer) continue;
    sum += layer->Metrics().IntValueAW();
    ++count;
  }
  return count == 0 ? 0 : Div(sum, count);
}

}  // namespace glyphtide
