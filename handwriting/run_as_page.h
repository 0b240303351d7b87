// A run seen from one page's cells: everything goes to the run, but the
// page number is that of the template page the page was found to be.
#pragma once

#include "handwriting/generation_run.h"

namespace glyphtide {

class TRunAsPage : public IGenerationRun {
 public:
  TRunAsPage(IGenerationRun& aRun, int32_t aPage) : fRun(aRun), fPage(aPage) {}

  bool Stopped() const override { return fRun.Stopped(); }
  void ReportError(int32_t aCode, int32_t aPage, TTextView aMessage) override {
    fRun.ReportError(aCode, aPage, aMessage);
  }
  void ReportWarning(int32_t aPage, TTextView aMessage) override { fRun.ReportWarning(aPage, aMessage); }
  void ReportProgress(TTextView aMessage, int32_t aPosition) override { fRun.ReportProgress(aMessage, aPosition); }
  void ShowCellContent(const TBitmap32& aCell) override { fRun.ShowCellContent(aCell); }
  int32_t ProgressPosition() const override { return fRun.ProgressPosition(); }
  int32_t Threshold() const override { return fRun.Threshold(); }
  void SetThreshold(int32_t aThreshold) override { fRun.SetThreshold(aThreshold); }
  int32_t CurrentPageIndex() const override { return fPage; }
  int32_t ProgressPageIndex() const override { return fRun.ProgressPageIndex(); }
  const TFontTemplate& Template() const override { return fRun.Template(); }
  void CellPause() override { fRun.CellPause(); }

 private:
  IGenerationRun& fRun;
  int32_t fPage;
};

}  // namespace glyphtide
