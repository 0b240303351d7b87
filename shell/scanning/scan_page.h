// Scanning a page: the scan dialog, then the scan behind the progress
// dialog. The page stays in memory.
#pragma once

#include <QWidget>

#include "outline/drawing/bitmap32.h"
#include "shell/scanning/sane_api.h"

namespace glyphtide {

enum class TScanOutcome { soScanned, soCancelled, soFailed };
using enum TScanOutcome;

// aPage takes the scanned page only when the scan is whole; a cancelled or
// failed scan leaves it as it was (the progress dialog has shown the
// failure).
TScanOutcome ScanPage(QWidget* aOwner, ISaneApi& aApi, TBitmap32& aPage);

}  // namespace glyphtide
