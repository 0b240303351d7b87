/*
 * Receives what the page stages report through IGenerationRun: an error sets the flag that Stopped
 * returns, and shown cells are copied when asked for.
 */
#include "bench/quiet_generation_run.h"

#include <cstdio>
#include <utility>

namespace glyphtide::bench {

TQuietGenerationRun::TQuietGenerationRun(const TFontTemplate& aTemplate, int32_t aPage, bool aKeepCells,
                                         TErrorReport aErrorReport)
    : fTemplate(aTemplate), fPage(aPage), fKeepCells(aKeepCells), fErrorReport(std::move(aErrorReport)) {}

void TQuietGenerationRun::ReportError(int32_t aCode, int32_t, TTextView aMessage) {
  // An empty std::function tests false, which selects standard error.
  if (fErrorReport)
    fErrorReport(aCode, aMessage);
  else
    std::fprintf(stderr, "error %d: %s\n", aCode, ToUtf8(aMessage).c_str());
  fError = true;
}

void TQuietGenerationRun::ShowCellContent(const TBitmap32& aCell) {
  if (fKeepCells) Cells.push_back(aCell);
}

// The first match in list order wins when names are equal.
TFontTemplate* FindTemplate(const TFontTemplates& aTemplates, TTextView aName) {
  for (int32_t i = 0; i < aTemplates.Count(); ++i)
    if (aTemplates.Items(i)->Name() == aName) return aTemplates.Items(i);
  return nullptr;
}

}  // namespace glyphtide::bench
