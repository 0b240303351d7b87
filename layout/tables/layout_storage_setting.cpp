/*
 * Holds one process-wide flag in an atomic. Relaxed order is enough because the flag publishes no
 * other data.
 */
#include "layout/tables/layout_storage_setting.h"

#include <atomic>

namespace glyphtide {

namespace {
std::atomic<bool> gOptimizeLayoutStorage = true;
}  // namespace

bool OptimizeLayoutStorage() { return gOptimizeLayoutStorage.load(std::memory_order_relaxed); }

void SetOptimizeLayoutStorage(bool aValue) { gOptimizeLayoutStorage.store(aValue, std::memory_order_relaxed); }

}  // namespace glyphtide
