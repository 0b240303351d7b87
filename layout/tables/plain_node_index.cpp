/*
 * Builds a byte trie over all strings once, then answers queries by walking it or by looking up
 * rolling hashes of its nodes. The trie does not change after construction; taking a string only
 * marks it, and per-node cursors later skip the marked ones. TakeInside and Next both read those
 * marks, but only TakeInside takes strings itself, so a caller of Next has to call Take on the
 * choice.
 */
#include "layout/tables/plain_node_index.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace glyphtide {

namespace {

constexpr uint64_t kHashBase = 0x100000001B3ull;

// A polynomial hash modulo 2^64. The added 1 makes zero bytes count: from hash 0, a single zero
// byte gives 1, not 0.
uint64_t NextHash(uint64_t aHash, uint8_t aByte) { return aHash * kHashBase + aByte + 1u; }

// splitmix64's finaliser: one to one, every bit of aValue in the low bits.
uint64_t Mixed(uint64_t aValue) {
  aValue = (aValue ^ (aValue >> 30)) * 0xBF58476D1CE4E5B9ull;
  aValue = (aValue ^ (aValue >> 27)) * 0x94D049BB133111EBull;
  return aValue ^ (aValue >> 31);
}

// The key of a trie node by its depth and hash (nodes may share one).
uint64_t KeyOf(size_t aDepth, uint64_t aHash) { return Mixed(aHash + aDepth * 0x9E3779B97F4A7C15ull); }

// The key of a node's child, one to one.
uint64_t ChildKey(uint32_t aNode, uint8_t aByte) { return Mixed((uint64_t{aNode} << 8) | aByte); }

}  // namespace

void TPlainNodeIndex::TNodeMap::Reserve(size_t aCount) {
  // The capacity is a power of two so that fMask can replace a division, and about half as large
  // again as aCount so that empty slots remain. For 100 keys the bound is 150 and the capacity
  // 256; for none it is 16.
  size_t capacity = 16;
  while (capacity < aCount + aCount / 2) capacity *= 2;
  fSlots.assign(capacity, TSlot{});
  fMask = capacity - 1;
}

size_t TPlainNodeIndex::TNodeMap::SlotOf(uint64_t aKey) const {
  // Linear probing: nothing is ever removed, so an empty slot proves that the key is absent. The
  // search ends because the table is never full.
  size_t slot = static_cast<size_t>(aKey) & fMask;
  while (fSlots[slot].Node != kNone && fSlots[slot].Key != aKey) slot = (slot + 1) & fMask;
  return slot;
}

uint32_t TPlainNodeIndex::TNodeMap::Find(uint64_t aKey) const { return fSlots[SlotOf(aKey)].Node; }

uint32_t TPlainNodeIndex::TNodeMap::Insert(uint64_t aKey, uint32_t aNode) {
  TSlot& slot = fSlots[SlotOf(aKey)];
  if (slot.Node != kNone) return slot.Node;
  slot = {aKey, aNode};
  return kNone;
}

void TPlainNodeIndex::TNodeMap::Replace(uint64_t aKey, uint32_t aNode) { fSlots[SlotOf(aKey)].Node = aNode; }

// fStrings is declared before fTaken and fLeft, so it is already filled when they read its size.
TPlainNodeIndex::TPlainNodeIndex(std::vector<std::string_view> aStrings)
    : fStrings(std::move(aStrings)), fTaken(fStrings.size(), false), fLeft(fStrings.size()) {
  Build();
}

void TPlainNodeIndex::Build() {
  fRanked.resize(fStrings.size());
  for (size_t i = 0; i < fRanked.size(); ++i) fRanked[i] = static_cast<uint32_t>(i);
  std::stable_sort(fRanked.begin(), fRanked.end(),
                   [this](uint32_t a, uint32_t b) { return fStrings[a].size() > fStrings[b].size(); });
  // Each byte adds at most one node, so this sum bounds the trie and both maps, which cannot grow
  // later.
  size_t bytes = 0;
  for (const std::string_view string : fStrings) bytes += string.size();
  fNodes.reserve(bytes + 1);
  fRootChildren.fill(kNone);
  fChildren.Reserve(bytes);
  fByKey.Reserve(bytes);
  fNodes.emplace_back();  // the root
  // Each string's nodes below the root, in rank order, one after another.
  std::vector<uint32_t> paths;
  paths.reserve(bytes);
  for (const uint32_t string : fRanked) {
    uint32_t node = 0;
    for (const char byte : fStrings[string]) {
      const uint8_t value = static_cast<uint8_t>(byte);
      uint32_t child = Child(node, value);
      if (child == kNone) child = AddChild(node, value, string);
      node = child;
      paths.push_back(node);
    }
    // The strings are distinct, so no earlier Ending is overwritten. An empty string ends at the
    // root.
    fNodes[node].Ending = string;
  }
  // The strings passing a node (ending deeper), best rank first.
  std::vector<uint32_t> counts(fNodes.size(), 0);
  size_t at = 0;
  for (const uint32_t string : fRanked) {
    const size_t size = fStrings[string].size();
    // The last node of a path is left out, because the string ends there: "abc" counts at "a" and
    // "ab" but not at "abc". Writing i + 1 < size also keeps an empty string from wrapping around.
    for (size_t i = 0; i + 1 < size; ++i) ++counts[paths[at + i]];
    at += size;
  }
  uint32_t first = 0;
  for (size_t n = 0; n < fNodes.size(); ++n) {
    // Each node gets its own slice of fPassing. End starts at the slice's beginning and serves as
    // the write position below, so after filling it lies one past the last entry; filling in rank
    // order keeps each slice sorted.
    fNodes[n].Cursor = fNodes[n].End = first;
    first += counts[n];
  }
  fPassing.resize(first);
  at = 0;
  for (const uint32_t string : fRanked) {
    const size_t size = fStrings[string].size();
    for (size_t i = 0; i + 1 < size; ++i) fPassing[fNodes[paths[at + i]].End++] = string;
    at += size;
  }
}

uint32_t TPlainNodeIndex::Child(uint32_t aNode, uint8_t aByte) const {
  return aNode == 0 ? fRootChildren[aByte] : fChildren.Find(ChildKey(aNode, aByte));
}

uint32_t TPlainNodeIndex::AddChild(uint32_t aNode, uint8_t aByte, uint32_t aString) {
  TTrieNode child;
  child.Depth = fNodes[aNode].Depth + 1;
  child.Hash = NextHash(fNodes[aNode].Hash, aByte);
  child.Representative = aString;
  const uint32_t index = static_cast<uint32_t>(fNodes.size());
  const uint64_t key = KeyOf(child.Depth, child.Hash);
  // Insert returns the node already held under the key. The new node then becomes the head of the
  // chain and links to that one, so nodes with colliding keys all stay reachable.
  child.NextSameKey = fByKey.Insert(key, index);
  if (child.NextSameKey != kNone) fByKey.Replace(key, index);
  fNodes.push_back(child);
  if (aNode == 0) {
    fRootChildren[aByte] = index;
  } else {
    fChildren.Insert(ChildKey(aNode, aByte), index);
  }
  return index;
}

uint32_t TPlainNodeIndex::NodeOf(std::string_view aBytes, uint64_t aHash) const {
  for (uint32_t n = fByKey.Find(KeyOf(aBytes.size(), aHash)); n != kNone; n = fNodes[n].NextSameKey) {
    const TTrieNode& node = fNodes[n];
    // Depth and hash are compared first as cheap filters. The representative has at least Depth
    // bytes, so the comparison stays within its string.
    if (node.Depth == aBytes.size() && node.Hash == aHash &&
        std::memcmp(fStrings[node.Representative].data(), aBytes.data(), aBytes.size()) == 0)
      return n;
  }
  return kNone;
}

// The cursor never moves back, since a taken string stays taken; over all calls each slice is
// passed at most once.
uint32_t TPlainNodeIndex::BestPassing(TTrieNode& aNode) {
  while (aNode.Cursor < aNode.End && fTaken[fPassing[aNode.Cursor]]) ++aNode.Cursor;
  return aNode.Cursor < aNode.End ? fPassing[aNode.Cursor] : kNone;
}

void TPlainNodeIndex::Take(size_t aString) {
  // Taking a string twice lowers the count only once.
  if (!fTaken[aString]) --fLeft;
  fTaken[aString] = true;
}

void TPlainNodeIndex::TakeInside(std::string_view aLast,
                                 const std::function<void(size_t aString, size_t aStart)>& aTake) {
  for (size_t start = 0; start < aLast.size() && fLeft > 0; ++start) {
    uint32_t node = 0;
    for (size_t at = start;; ++at) {
      const uint32_t ending = fNodes[node].Ending;
      // The root can hold only the empty string, which is reported at start 0 alone.
      if (ending != kNone && !fTaken[ending] && (node != 0 || start == 0)) {
        Take(ending);
        aTake(ending, start);
      }
      // Checked after Ending, so that a string reaching exactly to aLast's end is still found.
      if (at == aLast.size()) break;
      node = Child(node, static_cast<uint8_t>(aLast[at]));
      if (node == kNone) break;
    }
  }
}

// The choice is not marked as taken, so without a call to Take the same string can be returned
// again.
TPlainNodeIndex::TChoice TPlainNodeIndex::Next(std::string_view aLast) {
  const size_t size = aLast.size();
  if (size > 0) {
    fPrefixHashes.assign(size + 1, 0);
    fPowers.assign(size + 1, 1);
    for (size_t i = 0; i < size; ++i) {
      fPrefixHashes[i + 1] = NextHash(fPrefixHashes[i], static_cast<uint8_t>(aLast[i]));
      fPowers[i + 1] = fPowers[i] * kHashBase;
    }
    // Longest tail first, so the first hit wins. The overlap may be all of aLast when a remaining
    // string begins with it and goes on; a string that equals the tail is not offered, as it does
    // not pass the node.
    for (size_t overlap = size; overlap >= 1; --overlap) {
      const size_t start = size - overlap;
      // Removes the leading part's contribution, leaving the hash the tail would have from the
      // root. For "abcd" and overlap 2, the hash of "ab" times kHashBase squared is subtracted,
      // which leaves the hash of "cd"; unsigned wrapping keeps this exact.
      const uint64_t hash = fPrefixHashes[size] - fPrefixHashes[start] * fPowers[overlap];
      const uint32_t node = NodeOf(aLast.substr(start), hash);
      if (node == kNone) continue;
      const uint32_t best = BestPassing(fNodes[node]);
      if (best != kNone) return {best, overlap};
    }
  }
  while (fTaken[fRanked[fRankedCursor]]) ++fRankedCursor;
  // The cursor only moves forward over taken strings, and one string must be left for it to stop.
  return {fRanked[fRankedCursor], 0};
}

}  // namespace glyphtide
