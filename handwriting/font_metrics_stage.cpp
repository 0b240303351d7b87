/*
 * Sets the spacing of a generated font. CalculateFontMetrics gives the glyphs initial side
 * bearings, then runs the optical metrics job and applies its results in one go at the end.
 * AdjustSpaceAdvance derives limits for the space from the average letter advance, so it needs
 * letters whose advances are already set.
 */
#include <algorithm>

#include "container/font_container.h"
#include "foundation/rounding.h"
#include "handwriting/glyph_post_processing.h"
#include "handwriting/optical_metrics_thread.h"

namespace glyphtide {

namespace {

constexpr double kUpemPerc = 0.25;
constexpr double kFaultFactor1 = 25;
constexpr double kSpaceShare = 0.725;
constexpr double kMaxSpaceShare = 0.8;

// The average advance of the mapped letters of a range; 0 without any.
int32_t AverageAdvance(TFontContainer& aFont, int32_t aFirst, int32_t aLast) {
  int64_t sum = 0, count = 0;
  for (int32_t c = aFirst; c <= aLast; ++c) {
    TGlyphContainer* glyph = nullptr;
    // Unmapped letters count neither in the sum nor in the divisor, so gaps in the alphabet do not
    // pull the average down.
    if (!aFont.GlyphByCodepoint(c, glyph) || !glyph->DefaultMetrics()) continue;
    sum += glyph->DefaultMetrics()->IntValueAW();
    ++count;
  }
  return count == 0 ? 0 : static_cast<int32_t>(sum / count);
}

}  // namespace

void TGlyphPostProcessing::CalculateFontMetrics() {
  // Runs before the check below, so symbol fonts get these bearings too.
  InitialSideBearings();
  TFontContainer& font = fContext.Font;
  TFontMaster* master = font.FontMasters().DefaultMaster();
  if (font.IsSymbol() || !master) return;
  TCharMetricsObjectList results;
  TOpticalMetrics engine(font, *master);
  engine.SetUpemPerc(kUpemPerc);
  engine.SetFaultFactor1(kFaultFactor1);
  TOpticalMetricsThread job;
  job.OpticalMetrics = &engine;
  job.vCharMetricsList = &results;
  font.BeginUpdate();
  try {
    job.ExecuteByGlyphtide([this](TTextView, int32_t aPercent) { fContext.ReportProgress(aPercent); },
                           [this] { return fContext.IsStopped(); });
  } catch (...) {
    font.EndUpdate(true);
    throw;
  }
  font.EndUpdate(true);
  // A stopped run may have left the list incomplete, so its results are dropped and the initial
  // bearings remain.
  if (!job.IsAborted() && !fContext.IsStopped()) ApplyCharMetrics(font, results);
}

void TGlyphPostProcessing::AdjustSpaceAdvance() {
  TFontContainer& font = fContext.Font;
  TGlyphContainer* space = nullptr;
  if (!font.GlyphByCodepoint(0x20, space) || !space->DefaultMetrics()) return;
  int32_t reference = AverageAdvance(font, 'a', 'z');
  if (reference <= 0) reference = AverageAdvance(font, 'A', 'Z');
  if (reference <= 0) return;
  TOutlineMetrics& metrics = *space->DefaultMetrics();
  int32_t advance = metrics.IntValueAW();
  advance = std::max(advance, RoundToInt(kSpaceShare * reference));
  // The cap comes last and wins over the minimum. With an average of 400 and 1000 units per em, an
  // advance of 250 rises to 290 and one of 900 falls to 800.
  advance = std::min(advance, RoundToInt(kMaxSpaceShare * font.GlobalMetrics().UnitsPerEm()));
  if (advance != metrics.IntValueAW()) metrics.InitAW(advance);
}

}  // namespace glyphtide
