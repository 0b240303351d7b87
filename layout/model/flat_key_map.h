// A map from 64-bit keys (glyph addresses, pairs of class numbers) to
// 32-bit values in one flat table with linear probing: made once from a
// subtable, read at every glyph while shaping. Key 0 is never stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphtide {

class TFlatKeyMap {
 public:
  static constexpr int32_t kMissing = -1;

  void Clear() {
    fKeys.clear();
    fValues.clear();
    fCount = 0;
  }
  size_t Count() const { return fCount; }
  // The stored value of aKey; aValue is stored when the key is new.
  int32_t& Emplace(uint64_t aKey, int32_t aValue) {
    if ((fCount + 1) * 2 > fKeys.size()) Grow();
    size_t slot = Slot(aKey);
    while (fKeys[slot] != 0 && fKeys[slot] != aKey) slot = (slot + 1) & (fKeys.size() - 1);
    if (fKeys[slot] == 0) {
      fKeys[slot] = aKey;
      fValues[slot] = aValue;
      ++fCount;
    }
    return fValues[slot];
  }
  int32_t Find(uint64_t aKey) const {
    if (fCount == 0) return kMissing;
    for (size_t slot = Slot(aKey);; slot = (slot + 1) & (fKeys.size() - 1)) {
      if (fKeys[slot] == aKey) return fValues[slot];
      if (fKeys[slot] == 0) return kMissing;
    }
  }

  // aVisit(key) for every stored key, in no particular order.
  template <class TVisit>
  void ForEachKey(TVisit&& aVisit) const {
    for (uint64_t key : fKeys)
      if (key != 0) aVisit(key);
  }

  static uint64_t KeyOf(const void* aAddress) { return reinterpret_cast<uintptr_t>(aAddress); }
  // Two numbers from 0 below 2^31.
  static uint64_t KeyOf(int32_t aHigh, int32_t aLow) {
    return (uint64_t(uint32_t(aHigh) + 1) << 32) | uint64_t(uint32_t(aLow) + 1);
  }

 private:
  size_t Slot(uint64_t aKey) const {
    return size_t(((aKey >> 3) * 0x9E3779B97F4A7C15ull) >> fShift) & (fKeys.size() - 1);
  }
  void Grow() {
    std::vector<uint64_t> keys = std::move(fKeys);
    std::vector<int32_t> values = std::move(fValues);
    const size_t size = keys.empty() ? 16 : keys.size() * 2;
    fKeys.assign(size, 0);
    fValues.assign(size, 0);
    fShift = 64;
    for (size_t s = size; s > 1; s >>= 1) --fShift;
    fCount = 0;
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != 0) Emplace(keys[i], values[i]);
  }

  std::vector<uint64_t> fKeys;
  std::vector<int32_t> fValues;
  size_t fCount = 0;
  int fShift = 64;
};

}  // namespace glyphtide
