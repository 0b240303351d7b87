// The distinct byte strings of the plain nodes still to be placed, indexed
// for the two questions the packing asks about the node written last:
// which strings lie wholly inside it, and which string begins on its
// longest tail. A byte trie of the strings answers the first by walking
// from every start; for the second each tail is looked up by its hash
// among the trie's nodes of that depth and confirmed byte by byte, so both
// answers are exact. Strings rank longest first, then in the order given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace glyphtide {

class TPlainNodeIndex {
 public:
  struct TChoice {
    size_t String = 0;
    size_t Overlap = 0;  // bytes of its start that lie on the last node's end
  };

  // aStrings are distinct and stay valid while the index lives.
  explicit TPlainNodeIndex(std::vector<std::string_view> aStrings);

  bool Empty() const { return fLeft == 0; }
  // Takes every string left that lies inside aLast, telling aTake where its
  // first occurrence starts.
  void TakeInside(std::string_view aLast, const std::function<void(size_t aString, size_t aStart)>& aTake);
  // The string to write after aLast: the longest overlap of its start with
  // aLast's end (none when aLast is empty), then the best rank. Not when
  // Empty.
  TChoice Next(std::string_view aLast);
  void Take(size_t aString);

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  // Open addressing from 64-bit keys to node numbers (never kNone), its
  // room fixed before the first insertion.
  class TNodeMap {
   public:
    void Reserve(size_t aCount);
    // The node of aKey; kNone when none.
    uint32_t Find(uint64_t aKey) const;
    // The node already held under aKey, or kNone after adding aNode.
    uint32_t Insert(uint64_t aKey, uint32_t aNode);
    // Replaces the node of aKey, which is held.
    void Replace(uint64_t aKey, uint32_t aNode);

   private:
    struct TSlot {
      uint64_t Key = 0;
      uint32_t Node = kNone;
    };
    size_t SlotOf(uint64_t aKey) const;

    std::vector<TSlot> fSlots;
    size_t fMask = 0;
  };

  struct TTrieNode {
    uint32_t Depth = 0;
    uint32_t Representative = 0;  // a string that passes through or ends here
    uint32_t Ending = kNone;      // the string that ends here
    uint32_t NextSameKey = kNone;
    uint64_t Hash = 0;  // of the bytes from the root
    // The strings that go on past this node, best rank first, in fPassing
    // up to End; those before Cursor are taken.
    uint32_t End = 0;
    uint32_t Cursor = 0;
  };

  uint32_t Child(uint32_t aNode, uint8_t aByte) const;
  uint32_t AddChild(uint32_t aNode, uint8_t aByte, uint32_t aString);
  // The node of depth aDepth whose bytes are aBytes; kNone when none.
  uint32_t NodeOf(std::string_view aBytes, uint64_t aHash) const;
  // The best string left that passes aNode; kNone when none.
  uint32_t BestPassing(TTrieNode& aNode);
  void Build();

  std::vector<std::string_view> fStrings;
  std::vector<bool> fTaken;
  size_t fLeft = 0;
  std::vector<uint32_t> fRanked;  // every string, best rank first
  size_t fRankedCursor = 0;
  std::vector<TTrieNode> fNodes;
  std::array<uint32_t, 256> fRootChildren;
  TNodeMap fChildren;  // (node, byte) to node, below the root
  TNodeMap fByKey;     // (depth, hash) to the last node of that key
  std::vector<uint32_t> fPassing;
  std::vector<uint64_t> fPrefixHashes;  // of the last node, scratch
  std::vector<uint64_t> fPowers;
};

}  // namespace glyphtide
