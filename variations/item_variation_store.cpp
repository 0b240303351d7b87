/*
 * Holds variation deltas as regions plus data subtables, reads and writes them as OpenType
 * ItemVariationStore format 1, and evaluates them at a location. A value record names a subtable
 * (outer) and a row in it (inner); the row's columns run parallel to the subtable's region
 * indexes, which point into the shared region list. Anchor values enter one at a time through
 * StoreAnchorVar and MergeVariation, which reuse an equal row where they find one. Records hold
 * plain positions, so reordering subtables or rows after a record is filled makes it point at
 * another value.
 */
#include "variations/item_variation_store.h"

#include <algorithm>
#include <map>

#include "fontdata/comparisons.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"
#include "fontdata/warning_collector.h"
#include "variations/font_master.h"
#include "variations/var_number_headers.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

constexpr uint16_t kNoVariation = 0xFFFF;
constexpr size_t kStoreHeaderSize = 8;

// The bytes of the distinct data subtables, each written once and shared by
// every subtable that serialises to the same bytes.
class TVarDataOptimizer {
 public:
  // aOffset is where the first data subtable will land in the store, past the header and the
  // regions, so the returned offsets can be written out as they are.
  explicit TVarDataOptimizer(uint32_t aOffset) : fOffset(aOffset) {}

  // Subtables are compared by their serialised bytes, the key of the map. With aOffset 46, a first
  // subtable of 20 bytes gets 46, an identical second one gets 46 again, and a different third one
  // gets 66.
  uint32_t GetOffset(const TItemVariationDataSubtable& aSubtable, TTextView aTableName) {
    TMemoryStream entry;
    aSubtable.SaveToStream(entry, aTableName);
    std::vector<uint8_t> bytes = entry.TakeBytes();
    const auto found = fEntries.find(bytes);
    if (found != fEntries.end()) return fOffset + found->second;
    const uint32_t position = static_cast<uint32_t>(fStream.Size());
    fStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    fEntries.emplace(std::move(bytes), position);
    return fOffset + position;
  }
  TMemoryStream& Stream() { return fStream; }

 private:
  uint32_t fOffset;
  TMemoryStream fStream;
  std::map<std::vector<uint8_t>, uint32_t> fEntries;
};

}  // namespace

// Both indexes are checked before either field is set, so a raise leaves the record as it was.
void SetValueRecordIndexes(TVarValueRecord& aRecord, int32_t aOuter, int32_t aInner, TTextView aWhat) {
  if (aOuter < 0 || aOuter > 0xFFFF || aInner < 0 || aInner > 0xFFFF)
    RaiseFontExceptionFmt(u"%s: the delta-set index %d/%d is not representable", {TText(aWhat), aOuter, aInner});
  aRecord.deltaSetOuterIndex = static_cast<uint16_t>(aOuter);
  aRecord.deltaSetInnerIndex = static_cast<uint16_t>(aInner);
}

// Only the owning pointers move, so references handed out by Add stay valid; records with equal
// tags keep the order they were added in.
void TMVValueRecords::SortByTag() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    return TagToUInt32(a->valueTag) < TagToUInt32(b->valueTag);
  });
}

// Keeps the address of the tuple, not a copy, so the tuple must outlive the list; of several equal
// ones the first stays.
void TVarTupleRefs::AddUnique(const TVarTuple& aVarTuple) {
  for (const TVarTuple* tuple : fItems)
    if (tuple->Equals(aVarTuple)) return;
  fItems.push_back(&aVarTuple);
}

void TItemVariationStore::Clear() {
  fVariationRegionList.Clear();
  fItemVariationDataSubtables.Clear();
  // The entries go along with the subtables because fConnectedDeltaSet points at rows the
  // subtables own.
  fEntries.clear();
}

// Parses everything into local lists and touches the store only once the last read has succeeded.
// Region and subtable indexes are taken over without rebasing, so the store should be empty
// beforehand.
bool TItemVariationStore::LoadFromStream(TFontReader& aReader, int32_t aAxesCount, TTextView aTableName) {
  if (aReader.ReadUInt16() != 1) return aReader.Ok();
  const uint32_t regionListOffset = aReader.ReadUInt32();
  const uint16_t dataCount = aReader.ReadUInt16();
  if (aReader.Failed() || !aReader.CheckRecords(dataCount, 4)) return false;
  // No offset may point back into the header: with 3 subtables it ends at 8 + 4 * 3 = 20, so a
  // region list offset of 16 is refused.
  const size_t headerEnd = kStoreHeaderSize + 4 * size_t(dataCount);
  if (regionListOffset < headerEnd) return false;
  TFontReader regionReader = aReader.SubReaderFrom(regionListOffset);
  TVariationRegionList regions;
  // Peeked before the region list consumes the reader, so that a mismatch can still be reported
  // with the file's own axis count.
  const int32_t fileAxes = regionReader.PeekUInt16(0);
  if (!regions.LoadFromStream(regionReader, aAxesCount)) return false;
  if (fileAxes != aAxesCount)
    TWarningCollector::AddFmt(u"%s: the variation regions are for %d axes, the font has %d; they are ignored",
                              {TText(aTableName), fileAxes, aAxesCount});
  TItemVariationDataSubtables subtables;
  for (size_t i = 0; i < dataCount; ++i) {
    const uint32_t offset = aReader.ReadUInt32();
    TItemVariationDataSubtable& subtable = subtables.AddNew();
    // A null offset still takes a place in the list; otherwise the later subtables would shift and
    // the outer indexes of value records would miss them.
    if (offset == 0) continue;
    if (offset < headerEnd) return false;
    TFontReader dataReader = aReader.SubReaderFrom(offset);
    if (dataReader.Failed() || !subtable.LoadFromStream(dataReader)) return false;
  }
  if (aReader.Failed()) return false;
  for (int32_t i = 0; i < regions.Count(); ++i) {
    auto region = std::make_unique<TVariationRegion>();
    region->Assign(regions.Items(i));
    fVariationRegionList.Add(std::move(region));
  }
  for (int32_t i = 0; i < subtables.Count(); ++i) {
    auto subtable = std::make_unique<TItemVariationDataSubtable>();
    subtable->RegionIndexes.Assign(subtables[i].RegionIndexes);
    // Taken from the back: one row at a time from the front moves the rest
    // each time (rows squared on 65,535 rows).
    TDeltaSets& rows = subtables[i].DeltaSets;
    std::vector<std::unique_ptr<TDeltaSet>> taken;
    while (rows.Count() > 0) taken.push_back(rows.Extract(rows.Count() - 1));
    // Walking the rows backwards restores their order, which inner indexes depend on: rows 0, 1, 2
    // come out as 2, 1, 0 and go in as 0, 1, 2.
    for (auto row = taken.rbegin(); row != taken.rend(); ++row) subtable->DeltaSets.Add(std::move(*row));
    fItemVariationDataSubtables.Add(std::move(subtable));
  }
  return true;
}

// Regions and subtables are serialised to memory first: the offsets need their sizes, and a raise
// on the way leaves aStream untouched.
void TItemVariationStore::SaveToStream(TStream& aStream, const TVariationAxes& aVariationAxes,
                                       TTextView aTableName) const {
  const int32_t count = fItemVariationDataSubtables.Count();
  if (count > 0xFFFF)
    RaiseFontExceptionFmt(u"%s: the item variation store has too many data subtables (%d)", {TText(aTableName), count});
  if (fVariationRegionList.Count() > 0xFFFF)
    RaiseFontExceptionFmt(u"%s: the item variation store has too many regions (%d)",
                          {TText(aTableName), fVariationRegionList.Count()});
  TMemoryStream regions;
  fVariationRegionList.SaveToStream(regions, aVariationAxes);
  const uint32_t headerSize = static_cast<uint32_t>(kStoreHeaderSize + 4 * size_t(count));
  TVarDataOptimizer optimizer(headerSize + static_cast<uint32_t>(regions.Size()));
  std::vector<uint32_t> offsets;
  offsets.reserve(static_cast<size_t>(count));
  for (const auto& subtable : fItemVariationDataSubtables) offsets.push_back(optimizer.GetOffset(*subtable, aTableName));
  WriteUInt16BE(aStream, 1);
  // The region list follows the offset array directly, so the header size is also its offset; 2
  // subtables give 16.
  WriteUInt32BE(aStream, headerSize);
  WriteUInt16BE(aStream, count);
  for (uint32_t offset : offsets) WriteUInt32BE(aStream, offset);
  regions.SetPosition(0);
  aStream.CopyFrom(regions, regions.Size());
  optimizer.Stream().SetPosition(0);
  aStream.CopyFrom(optimizer.Stream(), optimizer.Stream().Size());
}

int32_t TItemVariationStore::GetDelta(const TVarTuple& aTuple, int32_t aDeltaOuter, int32_t aDeltaInner) const {
  if (aDeltaOuter == kNoVariation && aDeltaInner == kNoVariation) return 0;
  if (!fItemVariationDataSubtables.ValidIndex(aDeltaOuter)) return 0;
  const TItemVariationDataSubtable& subtable = fItemVariationDataSubtables[aDeltaOuter];
  if (!subtable.DeltaSets.ValidIndex(aDeltaInner)) return 0;
  const TDeltaSet& row = subtable.DeltaSets[aDeltaInner];
  double sum = 0;
  const int32_t columns = std::min(row.Count(), subtable.RegionIndexes.Count());
  for (int32_t j = 0; j < columns; ++j) {
    const int32_t region = subtable.RegionIndexes.Values()[static_cast<size_t>(j)];
    if (!fVariationRegionList.ValidIndex(region)) continue;
    sum += fVariationRegionList.Items(region).CalcAxisScalar(aTuple, false) * row.Values()[static_cast<size_t>(j)];
  }
  // Rounded once, after the sum: deltas 5 and 5 at scalars 0.5 and 0.5 give 5, while rounding each
  // 2.5 to even first would give 4.
  return static_cast<int32_t>(RoundToInt(sum));
}

void TItemVariationStore::Apply(TFontMaster& aFontMaster, const TMVValueRecord& aValueRecord) const {
  const int32_t delta =
      GetDelta(aFontMaster.Tuple(), aValueRecord.deltaSetOuterIndex, aValueRecord.deltaSetInnerIndex);
  if (delta != 0) aFontMaster.Metrics().ProcessDelta(aValueRecord.valueTag, delta);
}

void TItemVariationStore::ApplicableTuples(int32_t aDeltaOuter, TVarTupleRefs& aVarTupleList) const {
  if (!fItemVariationDataSubtables.ValidIndex(aDeltaOuter)) return;
  for (int32_t region : fItemVariationDataSubtables[aDeltaOuter].RegionIndexes) {
    if (!fVariationRegionList.ValidIndex(region)) continue;
    const TVariationRegion& r = fVariationRegionList.Items(region);
    aVarTupleList.AddUnique(r.StartTuple());
    aVarTupleList.AddUnique(r.PeakTuple());
    aVarTupleList.AddUnique(r.EndTuple());
  }
}

// Returns the index of an equal region, or appends a copy, whose index is then the last one.
int32_t TItemVariationStore::ForceRegion(const TVariationRegion& aVariationRegion) {
  const int32_t found = fVariationRegionList.FindEqualRegion(aVariationRegion);
  if (found >= 0) return found;
  auto region = std::make_unique<TVariationRegion>();
  region->Assign(aVariationRegion);
  fVariationRegionList.Add(std::move(region));
  return fVariationRegionList.Count() - 1;
}

// Only the first row of the passed subtable is stored; further rows are ignored.
void TItemVariationStore::MergeVariation(const TItemVariationDataSubtable& aItemVariationDataSubtable,
                                         TVarValueRecord& aValueRecord, TTextView aTableName) {
  if (aItemVariationDataSubtable.RegionIndexes.Count() == 0 || aItemVariationDataSubtable.DeltaSets.Count() == 0 ||
      aItemVariationDataSubtable.DeltaSets[0].AllZero()) {
    aValueRecord.deltaSetOuterIndex = kNoVariation;
    aValueRecord.deltaSetInnerIndex = kNoVariation;
    return;
  }
  const TDeltaSet& row = aItemVariationDataSubtable.DeltaSets[0];
  int32_t outer = fItemVariationDataSubtables.FindOptimalOuterIndex(aItemVariationDataSubtable);
  int32_t inner = outer >= 0 ? fItemVariationDataSubtables[outer].FindEqualSet(row) : -1;
  if (inner < 0) {
    // The checks come before the store changes: an ItemVariationData holds
    // at most 65,535 rows, a store at most 65,535 of them (0xFFFF/0xFFFF
    // stays "no variation").
    if (outer >= 0 && fItemVariationDataSubtables[outer].DeltaSets.Count() >= 0xFFFF)
      RaiseFontExceptionFmt(u"%s: a data subtable of the item variation store cannot hold more than 65,535 rows",
                            {TText(aTableName)});
    if (outer < 0 && fItemVariationDataSubtables.Count() >= 0xFFFF)
      RaiseFontExceptionFmt(u"%s: the item variation store cannot hold more than 65,535 data subtables",
                            {TText(aTableName)});
    if (outer < 0) {
      outer = fItemVariationDataSubtables.Count();
      AddDataSubtable().RegionIndexes.Assign(aItemVariationDataSubtable.RegionIndexes);
    }
    // A subtable added just above starts empty, so its row gets index 0: in a store of 3 subtables
    // with no match the record becomes 3/0.
    inner = fItemVariationDataSubtables[outer].AppendCopy(row);
  }
  SetValueRecordIndexes(aValueRecord, outer, inner, aTableName);
}

std::unique_ptr<TVarValueRecord> TItemVariationStore::StoreAnchorVar(const TAnchorVariationHeadersEx& aHeaders,
                                                                     int32_t aComponentIndex, bool aX,
                                                                     TTextView aTableName) {
  TItemVariationDataSubtable temporary;
  TDeltaSet& row = temporary.AddDeltaSet();
  for (const auto& header : aHeaders) {
    const TCoordinatePoint delta = header->GetSingleDelta(aComponentIndex).Round();
    const int32_t value = static_cast<int32_t>(aX ? delta.X : delta.Y);
    // A zero gets neither a column nor a region, and the row and RegionIndexes grow together: X
    // deltas 0, 12, -4 give the row 12, -4 with the regions of the second and third header.
    // Rounding came first, so 0.3 counts as zero.
    if (value == 0) continue;
    temporary.RegionIndexes.Add(ForceRegion(*header));
    row.Add(value);
  }
  if (temporary.RegionIndexes.Count() == 0) return nullptr;
  auto result = std::make_unique<TVarValueRecord>();
  MergeVariation(temporary, *result, aTableName);
  return result;
}

void TItemVariationStore::LogStore() const {
  LogDebug(u"Item variation store");
  for (const auto& subtable : fItemVariationDataSubtables)
    for (const auto& row : subtable->DeltaSets) {
      // One line for each row; rows of successive subtables follow each other with nothing between
      // them.
      TText line;
      for (int32_t value : *row) line += SafeFormat(u"  %d", {value});
      LogDebug(line);
    }
}

}  // namespace glyphtide
