// The run a measuring program gives the page stages: no pause, no progress,
// the first error stops it. It can keep every filtered cell.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/text.h"
#include "outline/drawing/bitmap32.h"
#include "handwriting/font_templates.h"
#include "handwriting/generation_run.h"

namespace glyphtide::bench {

class TQuietGenerationRun : public IGenerationRun {
 public:
  using TErrorReport = std::function<void(int32_t aCode, TTextView aMessage)>;

  // Errors are printed to standard error unless aErrorReport takes them.
  TQuietGenerationRun(const TFontTemplate& aTemplate, int32_t aPage, bool aKeepCells = false,
                      TErrorReport aErrorReport = {});

  bool Stopped() const override { return fError; }
  void ReportError(int32_t aCode, int32_t aPage, TTextView aMessage) override;
  void ReportProgress(TTextView, int32_t) override {}
  void ShowCellContent(const TBitmap32& aCell) override;
  int32_t ProgressPosition() const override { return 0; }
  int32_t Threshold() const override { return fThreshold; }
  void SetThreshold(int32_t aThreshold) override { fThreshold = aThreshold; }
  int32_t CurrentPageIndex() const override { return fPage; }
  const TFontTemplate& Template() const override { return fTemplate; }
  void CellPause() override {}

  // The filtered cells in the order shown, when kept.
  std::vector<TBitmap32> Cells;

 private:
  const TFontTemplate& fTemplate;
  int32_t fPage;
  bool fKeepCells;
  TErrorReport fErrorReport;
  int32_t fThreshold = -1;
  bool fError = false;
};

// The template of that name in the list, nullptr when there is none.
TFontTemplate* FindTemplate(const TFontTemplates& aTemplates, TTextView aName);

}  // namespace glyphtide::bench
