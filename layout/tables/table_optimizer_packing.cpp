// Placing the plain nodes: whole, one after another, or packed greedily so
// that each node written starts on the last bytes of the one before and
// nodes found inside the last one written take no bytes at all.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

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
  // The destination's bytes when it is a memory stream, else none.
  const uint8_t* Memory() const { return fMemory ? fMemory->Memory() : nullptr; }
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
  const uint8_t* destination = aTail.Memory();
  const uint8_t* bytes = aNode.fStream.Memory();
  for (int64_t length = std::min(aWindow, destinationSize); length >= 1; --length) {
    const int64_t start = destinationSize - length;
    // Most lengths fail on the first byte; only memory streams are read so.
    if (destination && size > 0 && destination[start] != bytes[0]) continue;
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

// Nodes of equal bytes always score alike, are placed alike and follow
// their first, so each group races as its first registered node: once it is
// written the others lie on it, as the next pass would find them.
void TTableOptimizer::PackPlainNodes(TStream& aStreamDest, std::vector<TTableOptimizerBase*> aCandidates) {
  std::vector<std::vector<TTableOptimizerBase*>> groups;
  {
    std::unordered_map<std::string_view, size_t> byBytes;
    for (TTableOptimizerBase* node : aCandidates) {
      const auto& bytes = node->fStream.Bytes();
      const std::string_view key(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      const auto [it, added] = byBytes.emplace(key, groups.size());
      if (added) groups.emplace_back();
      groups[it->second].push_back(node);
    }
  }
  auto placeGroup = [](std::vector<TTableOptimizerBase*>& aGroup) {
    for (TTableOptimizerBase* node : aGroup) {
      node->fOffset = aGroup.front()->fOffset;
      node->fRegularCandidate = false;
    }
  };
  TDestinationTail tail(aStreamDest);
  int64_t window = 0;
  while (!groups.empty()) {
    size_t best = groups.size();
    int64_t bestScore = -1;
    size_t kept = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
      TTableOptimizerBase& node = *groups[g].front();
      const int64_t score = OverlapScore(node, tail, window);
      if (score < 0) {  // inside the tail: placed
        placeGroup(groups[g]);
        continue;
      }
      if (kept != g) groups[kept] = std::move(groups[g]);
      if (score > bestScore ||
          (score == bestScore && node.fStream.Size() > groups[best].front()->fStream.Size())) {
        best = kept;
        bestScore = score;
      }
      ++kept;
    }
    groups.resize(kept);
    if (groups.empty()) break;
    TTableOptimizerBase& written = *groups[best].front();
    WriteFrom(aStreamDest, written, bestScore);
    placeGroup(groups[best]);
    window = written.fStream.Size();
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(best));
  }
}

}  // namespace glyphtide
