// Registering anchors, carets and the arrays of them: mark arrays, base
// arrays, ligature attachments and ligature carets.
#include "container/glyph_container.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "layout/model/glyph_class.h"
#include "layout/tables/table_optimizer.h"
#include "layout/tables/table_optimizer_kinds.h"
#include "layout/tables/table_optimizer_sources.h"

namespace glyphtide {

namespace {

// Compares by identity. The index becomes the mark class number written to the table, so the order
// of aClasses matters.
int32_t IndexOf(const TAnchorClassRefs& aClasses, const TAnchorClass* aClass) {
  for (size_t i = 0; i < aClasses.size(); ++i)
    if (aClasses[i] == aClass) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

// Returns null, registering nothing, when there is no set, no default layer or no anchor for the
// component. Otherwise the result is a plain format 1 node, or a format 3 node when a variation
// record exists. A non-null aSet requires fAnchorStore to be set, as it is dereferenced without a
// test; the callers here get their sets from that store.
TTableOptimizerBase* TTableOptimizer::StoreAnchor(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                                  const IAnchorSetSource* aSet, int32_t aComponentIndex) {
  int16_t x = 0, y = 0;
  if (!aSet || !aSet->HasDefaultLayer() || !aSet->DefaultAnchor(aComponentIndex, x, y)) return nullptr;
  TAnchorVarRecords records;
  if (fAnchorStore->FontIsVariable()) records = aSet->StoreVariations(aComponentIndex, true, u"GPOS");
  // One varying axis is enough for format 3. A format 1 anchor is six bytes: x = 250, y = -10
  // gives 00 01 00 FA FF F6.
  if (!records.X && !records.Y) {
    TTableOptimizerBase& node = AddPlainNode(aStream, aPosition, aOffsetFormat);
    WriteUInt16BE(node.fStream, 1);
    WriteInt16BE(node.fStream, x);
    WriteInt16BE(node.fStream, y);
    return &node;
  }
  auto& node = AddRecursiveNode<TTableOptimizerAnchorFmt3>(aStream, aPosition, aOffsetFormat, x, y);
  // Both device nodes are registered before ShareWhenSame, since SameEx compares their bytes as
  // well as the coordinates.
  if (records.X) node.fVariationX = StoreVariationIndexNode(aStream, aPosition, *records.X);
  if (records.Y) node.fVariationY = StoreVariationIndexNode(aStream, aPosition, *records.Y);
  // A shared node's device tables are freed.
  if (ShareWhenSame(node)) node.fVariationX = node.fVariationY = nullptr;
  return &node;
}

TTableOptimizerBase* TTableOptimizer::StoreVariationIndexNode(TStream& aStream, int64_t aPosition,
                                                              const TVarValueRecord& aRecord) {
  OptStoreVariationIndex(aStream, aPosition, ofuint16, aRecord);
  // Registration appends, so the last node is the new one. The placeholder is dropped because the
  // parent's WriteTable writes it.
  return fNodes.back().get();
}

uint32_t TTableOptimizer::OptStoreAnchorEx(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                           const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                                           int32_t aComponentIndex) {
  // Checked up front, so a wrong stream raises even when the glyph turns out to have no anchor.
  CheckStream(aStream);
  if (!fAnchorStore) return 0;
  const IAnchorSetSource* set = fAnchorStore->FindAnchorSet(aGlyph, aAnchorClass, aMark);
  // Zero is the null offset, which tells a reader of the font that the anchor is absent.
  return StoreAnchor(aStream, aPosition, aOffsetFormat, set, aComponentIndex) ? OffsetPlaceholder(aOffsetFormat) : 0;
}

uint32_t TTableOptimizer::OptStoreMarkArray(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                            const IMarkAnchorPairs& aPairs, const TGlyphClass& aMarks,
                                            const TAnchorClassRefs& aRefAnchors) {
  auto& node = AddRecursiveNode<TTableOptimizerMarkArrayTable>(aStream, aPosition, aOffsetFormat);
  // The records keep the order of aMarks, since the format finds a mark's record by its coverage
  // index.
  for (const TGlyphContainer* glyph : aMarks.Glyphs()) {
    const TAnchorClass* anchorClass = aPairs.AnchorClassByGlyph(glyph);
    const int32_t id = IndexOf(aRefAnchors, anchorClass);
    // A mark record needs a class; the subtables give every mark one.
    if (id < 0) RaiseFontExceptionFmt(u"The mark glyph %d has no anchor class in its subtable", {glyph->GlyphIndex()});
    node.fMarkArrayList.push_back(std::make_unique<TMarkRecord>(glyph, anchorClass, id));
  }
  // Sharing is tested after the records are complete but before any anchor is registered, so a
  // repeated mark array adds no anchor nodes.
  if (ShareWhenSame(node)) return OffsetPlaceholder(aOffsetFormat);
  for (const auto& record : node.fMarkArrayList) {
    const IAnchorSetSource* set =
        fAnchorStore ? fAnchorStore->FindAnchorSet(record->Glyph, record->AnchorClass, true) : nullptr;
    // One entry per mark record, null where the mark has no anchor, keeps fBaseRefs parallel to
    // fMarkArrayList; WriteTable pairs them by index.
    node.fBaseRefs.push_back(StoreAnchor(aStream, aPosition, aOffsetFormat, set, 0));
  }
  return OffsetPlaceholder(aOffsetFormat);
}

uint32_t TTableOptimizer::OptStoreBaseArray(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                            const TGlyphClass& aBases, const TAnchorClassRefs& aRefAnchors) {
  auto& node = AddRecursiveNode<TTableOptimizerBaseArrayTable>(aStream, aPosition, aOffsetFormat);
  // The glyphs and classes stand for the whole content in SameEx, so both are set before the
  // sharing test; the anchors follow only for an array that is really new.
  node.fGlyphs.assign(aBases.Glyphs().begin(), aBases.Glyphs().end());
  node.fRefAnchors = aRefAnchors;
  if (ShareWhenSame(node)) return OffsetPlaceholder(aOffsetFormat);
  for (const TGlyphContainer* glyph : node.fGlyphs) {
    for (const TAnchorClass* anchorClass : aRefAnchors) {
      const IAnchorSetSource* set = fAnchorStore ? fAnchorStore->FindAnchorSet(glyph, anchorClass, false) : nullptr;
      // The anchors form a matrix with one row per glyph: glyph g and class c are at g * classes +
      // c. With 3 classes, glyph 1 and class 2 land at index 5. Missing anchors are stored as
      // null, because leaving them out would shift the entries behind them.
      node.fBaseRefs.push_back(StoreAnchor(aStream, aPosition, aOffsetFormat, set, 0));
    }
  }
  return OffsetPlaceholder(aOffsetFormat);
}

uint32_t TTableOptimizer::OptStoreLigatureAttach(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                                 const TGlyphContainer* aGlyph, const TAnchorClassRefs& aRefAnchors) {
  auto& node = AddRecursiveNode<TTableOptimizerLigatureAttach>(aStream, aPosition, aOffsetFormat);
  node.fComponentCount = aGlyph->LigaCompCountUsed();
  // The sets are looked up once per class and used again for each component. A class without a set
  // keeps its null slot, so the columns stay aligned with aRefAnchors and SameEx can compare by
  // position.
  for (const TAnchorClass* anchorClass : aRefAnchors)
    node.fInternalList.push_back(fAnchorStore ? fAnchorStore->FindAnchorSet(aGlyph, anchorClass, false) : nullptr);
  if (ShareWhenSame(node)) return OffsetPlaceholder(aOffsetFormat);
  // Components are the rows here: with 4 classes, component 1 and class 2 land at index 6. The
  // anchors get 16-bit offsets whatever aOffsetFormat is, which applies only to the offset of the
  // attachment table itself.
  for (int32_t component = 0; component < node.fComponentCount; ++component)
    for (const IAnchorSetSource* set : node.fInternalList)
      node.fBaseRefs.push_back(StoreAnchor(aStream, aPosition, ofuint16, set, component));
  return OffsetPlaceholder(aOffsetFormat);
}

// Unlike StoreAnchor, this does not return null: a caret the set cannot supply becomes a format 1
// caret at 0, so the number of carets stays what DefaultAnchorCount gave.
TTableOptimizerBase* TTableOptimizer::StoreCaret(TStream& aStream, const IAnchorSetSource& aSet, int32_t aIndex) {
  int16_t x = 0, y = 0;
  const bool real = aSet.DefaultAnchor(aIndex, x, y);
  TAnchorVarRecords records;
  if (real && fAnchorStore && fAnchorStore->FontIsVariable()) records = aSet.StoreVariations(aIndex, false, u"GDEF");
  // Only the x record decides the format. It can exist only when the caret is real, so the format
  // 3 branch below has a valid x.
  if (!records.X) {
    TTableOptimizerBase& node = AddPlainNode(aStream, 0, ofuint16);
    WriteUInt16BE(node.fStream, 1);
    WriteInt16BE(node.fStream, real ? x : 0);
    return &node;
  }
  auto& node = AddRecursiveNode<TTableOptimizerCaretFmt3>(aStream, 0, ofuint16, x);
  node.fVariation = StoreVariationIndexNode(aStream, 0, *records.X);
  // Sharing frees the device node, so the pointer to it must not stay behind.
  if (ShareWhenSame(node)) node.fVariation = nullptr;
  return &node;
}

uint32_t TTableOptimizer::OptStoreLigatureGlyph(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                                const IAnchorSetSource* aCaretSet) {
  auto& node = AddRecursiveNode<TTableOptimizerLigatureGlyph>(aStream, aPosition, aOffsetFormat);
  node.fVarAnchorSet = aCaretSet;
  if (ShareWhenSame(node)) return OffsetPlaceholder(aOffsetFormat);
  // A missing set or default layer gives no carets; the node is registered all the same and its
  // placeholder returned.
  const int32_t carets = aCaretSet && aCaretSet->HasDefaultLayer() ? aCaretSet->DefaultAnchorCount() : 0;
  for (int32_t i = 0; i < carets; ++i) node.fBaseRefs.push_back(StoreCaret(aStream, *aCaretSet, i));
  return OffsetPlaceholder(aOffsetFormat);
}

}  // namespace glyphtide
