// Placing the plain nodes: whole, one after another, or packed greedily so
// that each node written starts on the last bytes of the one before and
// nodes found inside the last one written take no bytes at all.
#include <string_view>
#include <unordered_map>

#include "layout/tables/layout_storage_setting.h"
#include "layout/tables/plain_node_index.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

namespace {

std::string_view BytesOf(const TTableOptimizerBase& aNode) {
  const auto& bytes = aNode.fStream.Bytes();
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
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
// written the others lie on it, as the next pass would find them. Each pass
// looks at the node written last (the destination's tail): the groups that
// lie inside it are placed there, at their first occurrence; of the others
// the one whose start overlaps its end the most is written next (the
// longest, then the first registered, among equals).
void TTableOptimizer::PackPlainNodes(TStream& aStreamDest, std::vector<TTableOptimizerBase*> aCandidates) {
  std::vector<TTableOptimizerBase*> firsts;  // of each group
  std::vector<std::string_view> contents;
  std::vector<uint32_t> groupOf(aCandidates.size());
  {
    std::unordered_map<std::string_view, uint32_t> byBytes;
    byBytes.reserve(aCandidates.size());
    for (size_t i = 0; i < aCandidates.size(); ++i) {
      const std::string_view key = BytesOf(*aCandidates[i]);
      const auto [it, added] = byBytes.emplace(key, static_cast<uint32_t>(firsts.size()));
      if (added) {
        firsts.push_back(aCandidates[i]);
        contents.push_back(key);
      }
      groupOf[i] = it->second;
    }
  }
  TPlainNodeIndex index(std::move(contents));
  std::string_view last;  // the bytes of the node written last
  int64_t lastOffset = 0;
  while (!index.Empty()) {
    index.TakeInside(last, [&](size_t aGroup, size_t aStart) {
      firsts[aGroup]->fOffset = lastOffset + static_cast<int64_t>(aStart);
    });
    if (index.Empty()) break;
    const TPlainNodeIndex::TChoice next = index.Next(last);
    TTableOptimizerBase& written = *firsts[next.String];
    WriteFrom(aStreamDest, written, static_cast<int64_t>(next.Overlap));
    index.Take(next.String);
    last = BytesOf(written);
    lastOffset = written.fOffset;
  }
  for (size_t i = 0; i < aCandidates.size(); ++i) {
    aCandidates[i]->fOffset = firsts[groupOf[i]]->fOffset;
    aCandidates[i]->fRegularCandidate = false;
  }
}

}  // namespace glyphtide
