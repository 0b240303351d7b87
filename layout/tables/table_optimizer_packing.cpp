// Placing the plain nodes: whole, one after another, or packed greedily so
// that each node written starts on the last bytes of the one before and
// nodes found inside the last one written take no bytes at all.
#include <algorithm>
#include <cstring>

#include "layout/tables/layout_storage_setting.h"
#include "layout/tables/stream_range_helper.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

namespace {

// The destination's last bytes as the overlap search sees them.
class TDestinationTail {
 public:
  explicit TDestinationTail(TStream& aStream) : fStream(aStream), fMemory(dynamic_cast<TMemoryStream*>(&aStream)) {}

  int64_t Size() const { return fStream.Size(); }
  // aCount bytes of aNode equal the destination's bytes at aPosition.
  bool Equal(const TMemoryStream& aNode, int64_t aPosition, int64_t aCount) {
    if (fMemory) return TStreamRangeHelper::EqualMemoryRange(aNode, *fMemory, 0, aPosition, aCount);
    TMemoryStream& node = const_cast<TMemoryStream&>(aNode);
    return TStreamRangeHelper(node).EqualRange(fStream, 0, aPosition, aCount);
  }

 private:
  TStream& fStream;
  TMemoryStream* fMemory;
};

// The overlap search: -1 when the node lies wholly inside the tail (its
// fOffset is set), else the overlap length (0 for none).
int64_t OverlapScore(TTableOptimizerBase& aNode, TDestinationTail& aTail, int64_t aWindow) {
  const int64_t size = aNode.fStream.Size();
  const int64_t destinationSize = aTail.Size();
  for (int64_t length = std::min(aWindow, destinationSize); length >= 1; --length) {
    const int64_t start = destinationSize - length;
    if (!aTail.Equal(aNode.fStream, start, std::min(length, size))) continue;
    if (length >= size) {
      aNode.fOffset = start;
      aNode.fRegularCandidate = false;
      return -1;
    }
    return length;
  }
  return 0;
}

void WriteFrom(TStream& aStreamDest, TTableOptimizerBase& aNode, int64_t aSkip) {
  aStreamDest.Seek(0, soEnd);
  aNode.fOffset = aStreamDest.Position() - aSkip;
  const auto& bytes = aNode.fStream.Bytes();
  aStreamDest.WriteBuffer(bytes.data() + aSkip, static_cast<int64_t>(bytes.size()) - aSkip);
  aNode.fRegularCandidate = false;
}

}  // namespace

void TTableOptimizer::PlacePlainNodes(TStream& aStreamDest) {
  std::vector<TTableOptimizerBase*> candidates;
  for (const auto& node : fNodes)
    if (!node->IsRecursive() && node->fRegularCandidate) candidates.push_back(node.get());
  if (!OptimizeLayoutStorage()) {
    for (TTableOptimizerBase* node : candidates) WriteFrom(aStreamDest, *node, 0);
    return;
  }
  PackPlainNodes(aStreamDest, std::move(candidates));
}

void TTableOptimizer::PackPlainNodes(TStream& aStreamDest, std::vector<TTableOptimizerBase*> aCandidates) {
  TDestinationTail tail(aStreamDest);
  int64_t window = 0;
  while (!aCandidates.empty()) {
    TTableOptimizerBase* best = nullptr;
    int64_t bestScore = -1;
    size_t kept = 0;
    for (TTableOptimizerBase* node : aCandidates) {
      const int64_t score = OverlapScore(*node, tail, window);
      if (score < 0) continue;  // inside the tail: placed
      aCandidates[kept++] = node;
      if (score > bestScore || (score == bestScore && node->fStream.Size() > best->fStream.Size())) {
        best = node;
        bestScore = score;
      }
    }
    aCandidates.resize(kept);
    if (!best) break;
    WriteFrom(aStreamDest, *best, bestScore);
    window = best->fStream.Size();
    aCandidates.erase(std::find(aCandidates.begin(), aCandidates.end(), best));
  }
}

}  // namespace glyphtide
