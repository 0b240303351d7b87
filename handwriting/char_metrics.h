// The side-bearing results of optical spacing: (code point, lsb, rsb) in
// insertion order, and the lists of code points the calculators take.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace glyphtide {

struct TCharMetrics {
  int32_t CodePoint = 0;
  int32_t lsb = 0;
  int32_t rsb = 0;
};

class TCharMetricsObjectList {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TCharMetrics& operator[](int32_t aIndex) { return *fItems[static_cast<size_t>(aIndex)]; }
  const TCharMetrics& operator[](int32_t aIndex) const { return *fItems[static_cast<size_t>(aIndex)]; }
  void Clear() { fItems.clear(); }
  // Linear search; nil when absent.
  TCharMetrics* CharMetricsByCodePoint(int32_t aCodePoint) const;
  // Append an entry when missing (the other side 0), then set one side.
  void SetLSB(int32_t aCodePoint, int32_t aValue) { Force(aCodePoint).lsb = aValue; }
  void SetRSB(int32_t aCodePoint, int32_t aValue) { Force(aCodePoint).rsb = aValue; }

 private:
  TCharMetrics& Force(int32_t aCodePoint);
  std::vector<std::unique_ptr<TCharMetrics>> fItems;
};

class TCharList : public std::vector<int32_t> {
 public:
  TCharList() = default;
  TCharList(int32_t aStart, int32_t aEnd) { AddRange(aStart, aEnd); }
  int32_t Count() const { return static_cast<int32_t>(size()); }
  void NewRange(int32_t aStart, int32_t aEnd) {
    clear();
    AddRange(aStart, aEnd);
  }
  // Nothing when aEnd < aStart.
  void AddRange(int32_t aStart, int32_t aEnd) {
    for (int64_t c = aStart; c <= aEnd; ++c) push_back(static_cast<int32_t>(c));
  }
  bool Contains(int32_t aCodePoint) const;
};

}  // namespace glyphtide
