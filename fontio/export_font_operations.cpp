/*
 * Holds the exporter's operations object behind a lock and creates the built-in one on first use,
 * or again after null was installed.
 */
#include "fontio/export_font_operations.h"

#include <mutex>

namespace glyphtide {

namespace {

std::mutex gOperationsLock;
std::unique_ptr<IExportFontOperations> gOperations;

}  // namespace

IExportFontOperations& ExportFontOperations() {
  std::lock_guard lock(gOperationsLock);
  if (!gOperations) gOperations = std::make_unique<TLayerExportFontOperations>();
  return *gOperations;
}

std::unique_ptr<IExportFontOperations> SetExportFontOperations(std::unique_ptr<IExportFontOperations> aOperations) {
  std::lock_guard lock(gOperationsLock);
  // The lock covers the pointer, not the use of the object. References handed out earlier still
  // refer to this one, so the caller must keep it alive while they are in use.
  std::unique_ptr<IExportFontOperations> previous = std::move(gOperations);
  gOperations = std::move(aOperations);
  return previous;
}

}  // namespace glyphtide
