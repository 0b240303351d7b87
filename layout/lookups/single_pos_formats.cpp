// SinglePos formats 1 (one ValueRecord for every covered glyph) and 2 (one
// per glyph), the preparation for writing and the split of a subtable whose
// ValueRecords do not fit 16-bit offsets.
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

namespace {

// The covered glyph ids that are glyphs of the font; the others are
// skipped with a warning instead of standing for glyph 0.
std::vector<TGlyphID> ValidCoverage(const TOpenTypeCoverageTable& aCoverage, const TFontContainer& aFont) {
  // Dropping ids is possible only where all glyphs share one value, as in format 1. Format 2 pairs
  // ids and records by position and so checks each id inside its own loop.
  std::vector<TGlyphID> ids;
  ids.reserve(static_cast<size_t>(aCoverage.Count()));
  for (int32_t i = 0; i < aCoverage.Count(); ++i) {
    const TGlyphID id = aCoverage.Items(i);
    if (aFont.ValidGlyphId(id))
      ids.push_back(id);
    else
      TWarningCollector::AddFmt(u"SinglePos: glyph id %d of the coverage is not in the font; skipped", {int32_t(id)});
  }
  return ids;
}

}  // namespace

// Reads the header, checks that the records fit, loads the coverage, builds scratch items and only
// then touches the subtable. A start beyond the stream's end or a format other than 1 and 2
// returns quietly and adds nothing; a header or record that is cut raises an error.
void TGPOSSingleLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  const int64_t size = aStream.Size() - start;
  if (size < 0) return;
  TFontReader sub(aStream.Memory() + start, static_cast<size_t>(size));
  const uint16_t format = sub.ReadUInt16();
  if (format != 1 && format != 2) return;
  const uint16_t coverageOffset = sub.ReadUInt16();
  const TValueFormats valueFormat = ValueFormatsFromWord(sub.ReadUInt16());
  // Format 1 stores no count, so 1 stands in and the size check below serves both formats.
  const uint16_t valueCount = format == 2 ? sub.ReadUInt16() : 1;
  if (sub.Failed()) RaiseError(u"SinglePos: the header does not fit the %d bytes of the subtable", {sub.Size()});
  // Checked before any record is read: 100 records of two 16-bit fields, 4 bytes each, need 400
  // bytes.
  if (!sub.CheckRecords(valueCount, static_cast<size_t>(ValueRecordSize(valueFormat))))
    RaiseError(u"SinglePos: %d ValueRecords do not fit the %d bytes left", {valueCount, sub.Remaining()});
  TOpenTypeCoverageTable coverage(FeatureSet());
  TFontReader coverageReader = pair_pos_io::TableAt(sub, coverageOffset, u"Coverage");
  coverage.LoadFromStream(coverageReader);
  const int32_t covered = coverage.Count();
  if (format == 2 && valueCount != covered)
    LogWarning(u"Coverage count does not match valuecount!! Ignoring missing values!");

  // Every record is read into scratch items first: a failing read leaves the subtable as it was.
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const TFontContainer& font = *FeatureSet()->FontContainer();
  std::vector<std::unique_ptr<TGPOSSingleItem>> items;
  if (format == 1) {
    TGPOSValueLayers scratch(FeatureSet());
    // The single record is read once and then assigned to the item of each valid glyph.
    scratch.ReadValueRecord(sub, valueFormat);
    if (sub.Failed()) RaiseError(u"SinglePos format 1: the ValueRecord is cut");
    for (const TGlyphID id : ValidCoverage(coverage, font)) {
      items.push_back(std::make_unique<TGPOSSingleItem>(FeatureSet(), nullptr));
      items.back()->Layers().Assign(scratch);
      // The item index carries the glyph id only until the last loop turns it into a class and
      // sets the index back to 0.
      items.back()->SetItemIndex(id);
    }
  } else {
    // The shorter side wins: 5 covered glyphs with 3 values give at most 3 items, and surplus
    // values are ignored.
    const int32_t count = std::min<int32_t>(covered, valueCount);
    for (int32_t i = 0; i < count; ++i) {
      auto item = std::make_unique<TGPOSSingleItem>(FeatureSet(), nullptr);
      // The record is read before the glyph is checked, so that the reader also moves past the
      // record of a skipped glyph. Otherwise the following glyphs would get their neighbour's
      // value.
      item->Layers().ReadValueRecord(sub, valueFormat);
      if (sub.Failed()) RaiseError(u"SinglePos format 2: ValueRecord %d is cut", {i});
      const TGlyphID id = coverage.Items(i);
      if (!font.ValidGlyphId(id)) {
        TWarningCollector::AddFmt(u"SinglePos: glyph id %d of the coverage is not in the font; skipped", {int32_t(id)});
        continue;
      }
      item->SetItemIndex(id);
      items.push_back(std::move(item));
    }
  }
  const pair_pos_io::TFastSingles fast(classes);
  // Classes are looked up or created only here, after the last read that can raise, so a cut
  // subtable adds no classes to the shared list.
  for (auto& item : items) {
    item->SetGlyphClass(classes.ForceByGlyphId(item->ItemIndex()));
    item->SetItemIndex(0);
    fItems->Add(std::move(item));
  }
}

void TGPOSSingleLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  TAbstractGPOSLookupSub::SaveToFontStream(aStream, aOptimizer);
  const bool format1 = fItems->AllValuesEqual();
  const TValueFormats valueFormat = fItems->GetValueFormats();
  TOpenTypeCoverageTable coverage(FeatureSet());
  fItems->BuildCoverage(coverage);
  // Taken after the base class has written its part, because the coverage offset counts from the
  // format field.
  const int64_t start = aStream.Position();
  pair_pos_io::WriteUInt16(aStream, format1 ? 1 : 2);
  // The offset field lies 2 bytes behind the start, after the 16-bit format; that position goes to
  // the optimizer along with the coverage.
  pair_pos_io::WriteUInt16(aStream, aOptimizer->OptStoreCoverage(aStream, start + 2, ofuint16, coverage));
  pair_pos_io::WriteUInt16(aStream, ValueFormatWord(valueFormat));
  if (format1) {
    WriteValueRecord(aStream, valueFormat, fItems->First()->Layers(), aOptimizer);
    return;
  }
  pair_pos_io::WriteUInt16(aStream, static_cast<uint32_t>(fItems->Count()));
  // Records are matched to covered glyphs by position, so the items must already be in coverage
  // order with one item per glyph.
  for (const TGPOSSingleItem* item : *fItems) WriteValueRecord(aStream, valueFormat, item->Layers(), aOptimizer);
}

// The order matters: classes are broken up before the sort so that it covers the resulting items,
// and duplicates are removed last, from the sorted list.
void TGPOSSingleLookupSub::PrepareForFontSave() {
  BreakReferencedClasses();
  SortItems();
  RemoveDuplicateItems();
}

// Splits off part of the items when there are more of them than the budget allows. Equal values
// need no split, since format 1 stores one record however many glyphs are covered.
void TGPOSSingleLookupSub::PrepareForSave() {
  if (fItems->AllValuesEqual()) return;
  const int32_t recordSize = ValueRecordSize(fItems->GetValueFormats());
  // An empty value format has records of size 0, which would divide by zero below.
  if (recordSize <= 0) return;
  const int32_t limit = kSplitBudget / recordSize;
  if (fItems->Count() <= limit) return;
  TAbstractFeatureSetLookup* parent = Parent();
  // Raised before anything is moved, so the items are still in place when it fails.
  if (parent == nullptr) RaiseError(u"SinglePos: a subtable of %d items without a lookup cannot be split", {fItems->Count()});
  auto split = std::make_unique<TGPOSSingleLookupSub>(FeatureSet(), parent);
  TGPOSSingleLookupSub& target = *split;
  TFeatureSetLookupSubList& subTables = parent->SubTables();
  // The new subtable goes directly behind this one, which keeps its place in the lookup's order.
  // The reference above was taken before ownership passes to the list.
  subTables.Insert(subTables.IndexOf(this) + 1, std::move(split));
  MoveItemsTo(target, limit);
  target.PrepareForFontSave();
}

}  // namespace glyphtide
