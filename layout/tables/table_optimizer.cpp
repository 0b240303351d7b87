/*
 * Collects the tables that offsets point at and lays them out behind the data that refers to them.
 * Registration appends a node to fNodes, which owns it, and lists recursive nodes in
 * fRecursiveRefs as well, where later ones look for an equal table to share. ProcessAll then
 * places the complex recursive nodes, the other recursive ones and the plain ones, and patches the
 * offsets last. StreamSize takes the same path into a scratch stream.
 */
#include "layout/tables/table_optimizer.h"

#include <algorithm>

#include "fontdata/font_stream.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"
#include "variations/var_value_record.h"

namespace glyphtide {

bool TRecursiveRefs::FindSame(const TTableOptimizerRecursive& aEntry, TTableOptimizerRecursive*& aSame) const {
  for (TTableOptimizerRecursive* node : *this) {
    // A shared node has freed its children; the node it shares is listed too.
    if (node == &aEntry || node->fUse != nullptr) continue;
    if (aEntry.SameEx(*node)) {
      aSame = node;
      return true;
    }
  }
  aSame = nullptr;
  return false;
}

TTableOptimizer::~TTableOptimizer() = default;

void TTableOptimizer::CheckStream(const TStream& aStream) const {
  // Without a destination any stream is accepted, which is what measuring relies on.
  if (fStreamDest && fStreamDest != &aStream) RaiseError(u"TTableOptimizer.CheckStream Mismatch!");
}

TTableOptimizerBase& TTableOptimizer::AddPlainNode(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat) {
  CheckStream(aStream);
  fNodes.push_back(std::make_unique<TTableOptimizerBase>(aOffsetFormat, aPosition, fSubOffset));
  // The reference outlives later registrations: fNodes may reallocate, but the node itself stays
  // on the heap.
  return *fNodes.back();
}

uint32_t TTableOptimizer::OptStoreCoverage(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                           const TOpenTypeCoverageTable& aCoverage) {
  // The bytes go into the node's own stream; aStream does not move, so the caller can still write
  // the placeholder at aPosition.
  aCoverage.SaveToStream(AddPlainNode(aStream, aPosition, aOffsetFormat).fStream);
  return OffsetPlaceholder(aOffsetFormat);
}

uint32_t TTableOptimizer::OptStoreClassDefinition(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                                  TOTClassDef& aClassDef) {
  aClassDef.SaveToStream(AddPlainNode(aStream, aPosition, aOffsetFormat).fStream);
  return OffsetPlaceholder(aOffsetFormat);
}

uint32_t TTableOptimizer::OptStoreVariationIndex(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                                 const TVarValueRecord& aValueRecord) {
  TMemoryStream& bytes = AddPlainNode(aStream, aPosition, aOffsetFormat).fStream;
  WriteUInt16BE(bytes, aValueRecord.deltaSetOuterIndex);
  WriteUInt16BE(bytes, aValueRecord.deltaSetInnerIndex);
  // 0x8000 is the format value that marks a VariationIndex table, where a Device table would have
  // its delta format.
  WriteUInt16BE(bytes, 0x8000);
  return OffsetPlaceholder(aOffsetFormat);
}

void TTableOptimizer::OptStoreInstantCoverage(TStream& aStream, const TOpenTypeCoverageTable& aCoverage) {
  // The position is taken before the placeholder is written, so the node records where the
  // placeholder starts.
  WriteUInt16BE(aStream, static_cast<int32_t>(OptStoreCoverage(aStream, aStream.Position(), ofuint16, aCoverage)));
}

void TTableOptimizer::OptStoreInstantClassDefinition(TStream& aStream, TOTClassDef& aClassDef) {
  WriteUInt16BE(aStream,
                static_cast<int32_t>(OptStoreClassDefinition(aStream, aStream.Position(), ofuint16, aClassDef)));
}

// Children go first because their pointers are read from aNode, and the entry in fRecursiveRefs
// goes before the node it points at is freed. The searches run from the back, where recent
// registrations are.
void TTableOptimizer::RemoveNode(TTableOptimizerBase* aNode) {
  if (auto* recursive = dynamic_cast<TTableOptimizerRecursive*>(aNode)) {
    for (TTableOptimizerBase* child : recursive->Children()) RemoveNode(child);
    const auto ref = std::find(fRecursiveRefs.rbegin(), fRecursiveRefs.rend(), recursive);
    if (ref != fRecursiveRefs.rend()) fRecursiveRefs.erase(std::next(ref).base());
  }
  const auto it = std::find_if(fNodes.rbegin(), fNodes.rend(), [aNode](const auto& n) { return n.get() == aNode; });
  // std::next(it).base() is the forward iterator to the element it refers to: for index 3 of 5, it
  // is one step from the back, the next is two, and end - 2 is index 3 again.
  if (it != fNodes.rend()) fNodes.erase(std::next(it).base());
}

// Only the children are freed; aNode stays registered, since its own offset still has to be
// patched. Child pointers that aNode holds dangle afterwards, so the caller has to clear them if
// it set any.
void TTableOptimizer::ShareNode(TTableOptimizerRecursive& aNode, TTableOptimizerRecursive& aSame) {
  aNode.fUse = &aSame;
  aNode.fRegularCandidate = false;
  for (TTableOptimizerBase* child : aNode.Children()) RemoveNode(child);
}

// The fields that the node's SameEx compares must be filled before this call. FindSame passes over
// nodes that share already, so a chain of shared nodes cannot arise here.
bool TTableOptimizer::ShareWhenSame(TTableOptimizerRecursive& aNode) {
  TTableOptimizerRecursive* same = nullptr;
  if (!fRecursiveRefs.FindSame(aNode, same)) return false;
  ShareNode(aNode, *same);
  return true;
}

void TTableOptimizer::ClearFull() {
  fRecursiveRefs.clear();
  fNodes.clear();
}

int64_t TTableOptimizer::StreamSize() {
  TMemoryStream scratch;
  TStream* const destination = fStreamDest;
  fDummyMode = true;
  try {
    ProcessAll(scratch, 0);
  } catch (...) {
    fDummyMode = false;
    // ProcessAll has made the local scratch stream the destination. Without restoring it on both
    // ways out, fStreamDest would point at a dead object and the next CheckStream would raise.
    fStreamDest = destination;
    throw;
  }
  fDummyMode = false;
  fStreamDest = destination;
  return scratch.Size();
}

void TTableOptimizer::ProcessAll(TStream& aStreamDest, int64_t /*aOffset*/) {
  fStreamDest = &aStreamDest;
  if (fNodes.empty()) return;
  aStreamDest.Seek(0, soEnd);
  PlaceRecursiveNodes(aStreamDest, true);
  PlaceRecursiveNodes(aStreamDest, false);
  PlacePlainNodes(aStreamDest);
  // Patching waits until all nodes are placed, because an offset can only be computed once its
  // target has a position.
  for (const auto& node : fNodes) node->PatchOffset(aStreamDest, *this);
  aStreamDest.Seek(0, soEnd);
}

void TTableOptimizer::PlaceRecursiveNodes(TStream& aStreamDest, bool aComplex) {
  // A node written here may register nothing new, so the list stays put.
  for (size_t i = 0; i < fRecursiveRefs.size(); ++i) {
    TTableOptimizerRecursive* node = fRecursiveRefs[i];
    // ShareNode clears fRegularCandidate, so a shared node is not written a second time.
    if (node->fComplex != aComplex || !node->fRegularCandidate) continue;
    aStreamDest.Seek(0, soEnd);
    node->SaveToStream(aStreamDest);
  }
}

}  // namespace glyphtide
