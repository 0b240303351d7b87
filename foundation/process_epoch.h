// A process-wide number that moves on with every change of one kind of
// input; results worked out from that input hold while the number is the
// one read before they were worked out.
#pragma once

#include <atomic>
#include <cstdint>

namespace glyphtide {

class TProcessEpoch {
 public:
  uint64_t Current() const { return fValue.load(std::memory_order_acquire); }
  void Move() { fValue.fetch_add(1, std::memory_order_acq_rel); }

 private:
  std::atomic<uint64_t> fValue{1};
};

}  // namespace glyphtide
