// The deferred store of the small tables that layout subtables point at.
// A writer registers each pointed-at table as a node and writes the
// placeholder it gets back where the offset goes; after the last table of
// its output area, ProcessAll lays the nodes out behind it (identical ones
// once, overlapping where the bytes allow) and patches every offset. An
// optimiser without a destination measures.
//
// Sections: table_optimizer.cpp (registration, patching),
// table_optimizer_packing.cpp (placing the nodes), the registrations of the
// individual table kinds in table_optimizer_kinds.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_enums.h"
#include "foundation/streams.h"
#include "layout/tables/table_optimizer_node.h"

namespace glyphtide {

class IAnchorSetSource;
class IAnchorStore;
class IContextRuleSource;
class IGSUBSimpleItemSource;
class IMarkAnchorPairs;
class TAnchorClass;
class TGlyphClass;
class TGlyphContainer;
class TOTClassDef;
class TOpenTypeCoverageTable;
class TVarValueRecord;
struct TChainedContextClassLists;

using TAnchorClassRefs = std::vector<const TAnchorClass*>;
using TSimpleItemRefs = std::vector<const IGSUBSimpleItemSource*>;
using TContextRuleRefs = std::vector<const IContextRuleSource*>;

// The recursive nodes in registration order, not owned.
class TRecursiveRefs : public std::vector<TTableOptimizerRecursive*> {
 public:
  // The first node other than aEntry for which aEntry's SameEx holds.
  bool FindSame(const TTableOptimizerRecursive& aEntry, TTableOptimizerRecursive*& aSame) const;
};

class TTableOptimizer : public TObjectEx {
 public:
  // Measuring: no destination.
  TTableOptimizer() = default;
  // Writing into aStreamDest; offsets of nodes without a base of their own
  // are relative to aOffset.
  TTableOptimizer(TStream& aStreamDest, int64_t aOffset) : fOffset(aOffset), fStreamDest(&aStreamDest) {}
  ~TTableOptimizer() override;
  TTableOptimizer(const TTableOptimizer&) = delete;
  TTableOptimizer& operator=(const TTableOptimizer&) = delete;

  // Registration with a stream other than the destination raises.
  void CheckStream(const TStream& aStream) const;

  // Each registers its node for the offset at aPosition of aStream and
  // returns the placeholder to write there.
  uint32_t OptStoreCoverage(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                            const TOpenTypeCoverageTable& aCoverage);
  uint32_t OptStoreClassDefinition(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                   TOTClassDef& aClassDef);
  uint32_t OptStoreVariationIndex(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                  const TVarValueRecord& aValueRecord);
  // At aStream's position, 16-bit, writing the placeholder there.
  void OptStoreInstantCoverage(TStream& aStream, const TOpenTypeCoverageTable& aCoverage);
  void OptStoreInstantClassDefinition(TStream& aStream, TOTClassDef& aClassDef);

  // The registrations of the table kinds (table_optimizer_registration.cpp,
  // table_optimizer_anchors.cpp); the same contract.
  uint32_t OptStoreSequence(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                            const IGSUBSimpleItemSource& aItem);
  uint32_t OptStoreAlternateSet(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                const IGSUBSimpleItemSource& aItem);
  uint32_t OptStoreLigatureSet(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                               const TSimpleItemRefs& aItems);
  uint32_t OptStoreChainedSequenceRuleSet(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                          const TContextRuleRefs& aRules);
  uint32_t OptStoreFormat2ClassSet(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                   const TChainedContextClassLists& aHelper, const TContextRuleRefs& aRules);
  void OptStoreInstantFormat2ClassSet(TStream& aStream, const TChainedContextClassLists& aHelper,
                                      const TContextRuleRefs& aRules);
  // 0, registering nothing, when the glyph has no such anchor.
  uint32_t OptStoreAnchorEx(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                            const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                            int32_t aComponentIndex);
  uint32_t OptStoreMarkArray(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                             const IMarkAnchorPairs& aPairs, const TGlyphClass& aMarks,
                             const TAnchorClassRefs& aRefAnchors);
  uint32_t OptStoreBaseArray(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                             const TGlyphClass& aBases, const TAnchorClassRefs& aRefAnchors);
  uint32_t OptStoreLigatureAttach(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                  const TGlyphContainer* aGlyph, const TAnchorClassRefs& aRefAnchors);
  uint32_t OptStoreLigatureGlyph(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                 const IAnchorSetSource* aCaretSet);

  // Places and patches every node at the end of aStreamDest, which becomes
  // the destination. aOffset is not used: every base is fixed already.
  void ProcessAll(TStream& aStreamDest, int64_t aOffset);
  // The bytes the nodes take, placed into a scratch stream without writing
  // or testing offsets. The nodes stay placed.
  int64_t StreamSize();
  // Frees every node.
  void ClearFull();

  int32_t NodeCount() const { return static_cast<int32_t>(fNodes.size()); }
  TTableOptimizerBase& Node(int32_t aIndex) const { return *fNodes.at(static_cast<size_t>(aIndex)); }

  // For the registrations of the table kinds: a plain node whose bytes the
  // caller writes into its fStream, or a recursive node, appended.
  TTableOptimizerBase& AddPlainNode(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat);
  template <class T, class... TArgs>
  T& AddRecursiveNode(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat, TArgs&&... aArgs) {
    CheckStream(aStream);
    auto node = std::make_unique<T>(aOffsetFormat, aPosition, fSubOffset, std::forward<TArgs>(aArgs)...);
    T& result = *node;
    fRecursiveRefs.push_back(node.get());
    fNodes.push_back(std::move(node));
    return result;
  }
  // Frees aNode (registered last or nearly so) and what it registered.
  void RemoveNode(TTableOptimizerBase* aNode);
  // Marks aNode as sharing aSame's bytes and frees its children.
  void ShareNode(TTableOptimizerRecursive& aNode, TTableOptimizerRecursive& aSame);
  // FindSame on the recursive nodes, then ShareNode; true when shared.
  bool ShareWhenSame(TTableOptimizerRecursive& aNode);

  int64_t fOffset = 0;
  int64_t fSubOffset = 0;
  TStream* fStreamDest = nullptr;
  TRecursiveRefs fRecursiveRefs;
  bool fDummyMode = false;
  // Where anchors and carets come from; none: no glyph has one.
  const IAnchorStore* fAnchorStore = nullptr;

 private:
  // The anchor node of Algorithm "anchor for a glyph"; none when absent.
  TTableOptimizerBase* StoreAnchor(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                   const IAnchorSetSource* aSet, int32_t aComponentIndex);
  TTableOptimizerBase* StoreCaret(TStream& aStream, const IAnchorSetSource& aSet, int32_t aIndex);
  // The plain VariationIndex node of a format-3 anchor or caret.
  TTableOptimizerBase* StoreVariationIndexNode(TStream& aStream, int64_t aPosition, const TVarValueRecord& aRecord);
  uint32_t StoreRuleSet(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                        const TContextRuleRefs& aRules, const TChainedContextClassLists* aHelper);
  void PlaceRecursiveNodes(TStream& aStreamDest, bool aComplex);
  void PlacePlainNodes(TStream& aStreamDest);
  void PackPlainNodes(TStream& aStreamDest, std::vector<TTableOptimizerBase*> aCandidates);

  std::vector<std::unique_ptr<TTableOptimizerBase>> fNodes;
};

}  // namespace glyphtide
