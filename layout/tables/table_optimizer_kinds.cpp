/*
 * Gives each kind of recursive node its equality test, its list of children and its byte layout.
 * SameEx decides whether a new node can share an older one, Children tells the optimiser what to
 * free when it does, and WriteTable emits the fields with a placeholder per child offset. Anchors,
 * carets and plain reference lists are compared through their children's content, while the arrays
 * and ligature tables are compared by the input they are built from, because their children are
 * registered only after the test.
 */
#include "layout/tables/table_optimizer_kinds.h"

#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "layout/tables/table_optimizer_sources.h"

namespace glyphtide {

namespace {

// Neither has the device table, or both have one with the same bytes.
bool SameDevice(const TTableOptimizerBase* aOne, const TTableOptimizerBase* aOther) {
  // With at least one side null, the pointers are equal only if both are.
  if (!aOne || !aOther) return aOne == aOther;
  return aOne->Matches(*aOther);
}

// Null entries are dropped because RemoveNode works on each child it is given.
TBaseRefs Present(std::initializer_list<TTableOptimizerBase*> aNodes) {
  TBaseRefs refs;
  for (TTableOptimizerBase* node : aNodes)
    if (node) refs.push_back(node);
  return refs;
}

}  // namespace

// Device tables are compared by content, so two anchors whose variation tables were registered
// separately can still match. An entry of another kind fails the cast and is unequal.
bool TTableOptimizerAnchorFmt3::SameEx(const TTableOptimizerRecursive& aEntry) const {
  const auto* other = dynamic_cast<const TTableOptimizerAnchorFmt3*>(&aEntry);
  return other && other->fXCoord == fXCoord && other->fYCoord == fYCoord &&
         SameDevice(fVariationX, other->fVariationX) && SameDevice(fVariationY, other->fVariationY);
}

TBaseRefs TTableOptimizerAnchorFmt3::Children() const { return Present({fVariationX, fVariationY}); }

void TTableOptimizerAnchorFmt3::WriteTable(TStream& aStream) {
  WriteUInt16BE(aStream, 3);
  WriteInt16BE(aStream, fXCoord);
  WriteInt16BE(aStream, fYCoord);
  // Format 3 has both offset fields, so both children are passed on even when one is null.
  WriteChildPlaceholder(aStream, fVariationX, ofuint16);
  WriteChildPlaceholder(aStream, fVariationY, ofuint16);
}

bool TTableOptimizerCaretFmt3::SameEx(const TTableOptimizerRecursive& aEntry) const {
  const auto* other = dynamic_cast<const TTableOptimizerCaretFmt3*>(&aEntry);
  return other && other->fCoord == fCoord && SameDevice(fVariation, other->fVariation);
}

TBaseRefs TTableOptimizerCaretFmt3::Children() const { return Present({fVariation}); }

void TTableOptimizerCaretFmt3::WriteTable(TStream& aStream) {
  WriteUInt16BE(aStream, 3);
  WriteInt16BE(aStream, fCoord);
  WriteChildPlaceholder(aStream, fVariation, ofuint16);
}

bool TTableOptimizerRefs::SameEx(const TTableOptimizerRecursive& aEntry) const {
  // The exact type is required, since two different kinds with equal children are not
  // interchangeable; it also makes the static_cast below valid.
  if (typeid(aEntry) != typeid(*this)) return false;
  const auto& other = static_cast<const TTableOptimizerRefs&>(aEntry);
  if (other.fBaseRefs.size() != fBaseRefs.size()) return false;
  for (size_t i = 0; i < fBaseRefs.size(); ++i)
    if (!fBaseRefs[i]->Matches(*other.fBaseRefs[i])) return false;
  return true;
}

void TTableOptimizerRefs::WriteTable(TStream& aStream) {
  WriteUInt16BE(aStream, static_cast<int32_t>(fBaseRefs.size()));
  // The width of each offset comes from the child's own registration rather than being fixed at 16
  // bits.
  for (TTableOptimizerBase* child : fBaseRefs) WriteChildPlaceholder(aStream, child, child->fOffsetFormat);
}

bool TMarkArrayList::SameEx(const TMarkArrayList& aOther) const {
  if (size() != aOther.size()) return false;
  // Compared position by position: the same marks in another order are a different table.
  for (size_t i = 0; i < size(); ++i)
    if (!(*this)[i]->SameEx(*aOther[i])) return false;
  return true;
}

// fBaseRefs keeps null slots for absent anchors; they matter for the layout but are nothing to
// free.
TBaseRefs TTableOptimizerChildTable::Children() const {
  TBaseRefs refs;
  for (TTableOptimizerBase* child : fBaseRefs)
    if (child) refs.push_back(child);
  return refs;
}

// The count is passed in because it need not equal the number of offsets: a BaseArray of 2 glyphs
// and 3 classes has a count of 2 followed by 6 offsets.
void TTableOptimizerChildTable::WriteCountAndChildren(TStream& aStream, int64_t aCount) {
  WriteUInt16BE(aStream, static_cast<int32_t>(aCount));
  for (TTableOptimizerBase* child : fBaseRefs) WriteChildPlaceholder(aStream, child, ofuint16);
}

bool TTableOptimizerMarkArrayTable::SameEx(const TTableOptimizerRecursive& aEntry) const {
  const auto* other = dynamic_cast<const TTableOptimizerMarkArrayTable*>(&aEntry);
  // The anchors are left out, as a new node has none yet when it is compared.
  return other && other->fMarkArrayList.SameEx(fMarkArrayList);
}

void TTableOptimizerMarkArrayTable::WriteTable(TStream& aStream) {
  WriteUInt16BE(aStream, static_cast<int32_t>(fMarkArrayList.size()));
  for (size_t i = 0; i < fMarkArrayList.size(); ++i) {
    WriteUInt16BE(aStream, fMarkArrayList[i]->AnchorClassId);
    // The bounds test covers an array whose fBaseRefs was not filled, as when it was shared before
    // its anchors were registered.
    WriteChildPlaceholder(aStream, i < fBaseRefs.size() ? fBaseRefs[i] : nullptr, ofuint16);
  }
}

bool TTableOptimizerBaseArrayTable::SameEx(const TTableOptimizerRecursive& aEntry) const {
  const auto* other = dynamic_cast<const TTableOptimizerBaseArrayTable*>(&aEntry);
  // The order of the classes counts too, since it fixes the columns of the matrix.
  return other && other->fGlyphs == fGlyphs && other->fRefAnchors == fRefAnchors;
}

bool TTableOptimizerLigatureAttach::SameEx(const TTableOptimizerRecursive& aEntry) const {
  const auto* other = dynamic_cast<const TTableOptimizerLigatureAttach*>(&aEntry);
  if (!other || other->fComponentCount != fComponentCount || other->fInternalList.size() != fInternalList.size())
    return false;
  for (size_t i = 0; i < fInternalList.size(); ++i) {
    const IAnchorSetSource* mine = fInternalList[i];
    const IAnchorSetSource* theirs = other->fInternalList[i];
    if (!mine || !theirs) {
      if (mine != theirs) return false;
    } else if (!mine->SameEx(*theirs)) {
      return false;
    }
  }
  return true;
}

bool TTableOptimizerLigatureGlyph::SameEx(const TTableOptimizerRecursive& aEntry) const {
  const auto* other = dynamic_cast<const TTableOptimizerLigatureGlyph*>(&aEntry);
  if (!other) return false;
  // Two glyphs without a caret set match each other; a missing set never matches an existing one,
  // even if that has no carets.
  if (!fVarAnchorSet || !other->fVarAnchorSet) return fVarAnchorSet == other->fVarAnchorSet;
  return fVarAnchorSet->SameEx(*other->fVarAnchorSet);
}

}  // namespace glyphtide
