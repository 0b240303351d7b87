/*
 * Finds and adds side-bearing entries by code point; setting either side goes through Force, so a
 * code point gets one entry.
 */
#include "handwriting/char_metrics.h"

#include <algorithm>

namespace glyphtide {

TCharMetrics* TCharMetricsObjectList::CharMetricsByCodePoint(int32_t aCodePoint) const {
  for (const auto& item : fItems)
    if (item->CodePoint == aCodePoint) return item.get();
  return nullptr;
}

TCharMetrics& TCharMetricsObjectList::Force(int32_t aCodePoint) {
  if (TCharMetrics* item = CharMetricsByCodePoint(aCodePoint)) return *item;
  // Entries are held by pointer, so their addresses survive growth of the list.
  fItems.push_back(std::make_unique<TCharMetrics>(TCharMetrics{aCodePoint, 0, 0}));
  return *fItems.back();
}

bool TCharList::Contains(int32_t aCodePoint) const { return std::find(begin(), end(), aCodePoint) != end(); }

}  // namespace glyphtide
