// The export operations generate_font installs for its run: the container
// has no deep copy of its own yet (AssignTL14), so the working copy is the
// exporter tests' copy of metrics, masters, instances, glyphs, layers and
// characters, which holds everything a generated font has; the statistics
// are the container's.
#pragma once

#include <memory>

#include "fontio/export_font_operations.h"

namespace glyphtide {

// Installs the operations for its lifetime.
class TScopedGeneratedFontExport {
 public:
  TScopedGeneratedFontExport();
  ~TScopedGeneratedFontExport();
  TScopedGeneratedFontExport(const TScopedGeneratedFontExport&) = delete;
  TScopedGeneratedFontExport& operator=(const TScopedGeneratedFontExport&) = delete;

 private:
  std::unique_ptr<IExportFontOperations> fPrevious;
};

}  // namespace glyphtide
