// What the page stages of a template-to-font run ask of the run: its
// stop state, its reports, the page threshold and the per-cell pause. The
// thread implements it; tests give a double.
#pragma once

#include <cstdint>

#include "foundation/exceptions.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

class TFontTemplate;

class IGenerationRun {
 public:
  virtual ~IGenerationRun() = default;

  // Terminated or in error: nothing more is started.
  virtual bool Stopped() const = 0;
  virtual void ReportError(int32_t aCode, int32_t aPage, TTextView aMessage) = 0;
  // Something the run put right on its own (a page turned or moved); the
  // run goes on. Runs that show nothing ignore it.
  virtual void ReportWarning(int32_t /*aPage*/, TTextView /*aMessage*/) {}
  virtual void ReportProgress(TTextView aMessage, int32_t aPosition) = 0;
  // The filtered cell; the receiver copies what it keeps.
  virtual void ShowCellContent(const TBitmap32& aCell) = 0;
  virtual int32_t ProgressPosition() const = 0;
  // The page threshold 0..255, -1 until detected.
  virtual int32_t Threshold() const = 0;
  virtual void SetThreshold(int32_t aThreshold) = 0;
  // Numbered from 1.
  virtual int32_t CurrentPageIndex() const = 0;
  // The page's place in the run's order, from 1, which the progress
  // follows; the template page it was found to be may differ.
  virtual int32_t ProgressPageIndex() const { return CurrentPageIndex(); }
  virtual const TFontTemplate& Template() const = 0;
  // Waits the pause that paces the cell display.
  virtual void CellPause() = 0;
};

}  // namespace glyphtide
