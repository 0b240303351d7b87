// What the steps of an export ask of their exporter: the abort check and
// the progress reports, in steps of 1 to 100 per font.
#pragma once

#include <cmath>
#include <cstdint>

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

// Raised when an export honours an abort request; carries no message.
class ETTFExportAborted : public Exception {
 public:
  ETTFExportAborted() : Exception(TText()) {}
};

class IExportProgress {
 public:
  virtual ~IExportProgress() = default;

  // Raises ETTFExportAborted when an abort was requested.
  virtual void CheckAbort() = 0;
  virtual void ReportProgress(TTextView aActivity, int32_t aStep, bool aForce = true) = 0;
  // The last activity again, at aStep.
  virtual void ReportPercent(int32_t aStep) = 0;

  // aPart percent of the range from aFrom to aTo.
  void ReportSubProgress(int32_t aFrom, int32_t aTo, double aPart) {
    ReportPercent(aFrom + static_cast<int32_t>(std::lround((aTo - aFrom) * aPart / 100)));
  }
};

}  // namespace glyphtide
