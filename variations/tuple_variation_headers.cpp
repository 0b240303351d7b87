/*
 * Reads and writes the gvar record of one glyph as a list of tuple variations, and computes layers
 * from that list. Reading and BuildRecord follow one layout: count and data offset, the header
 * records, optional shared point numbers, then the data of each tuple in header order. Saving
 * prepares each header, drops the empty ones, picks point numbers to share and builds the record
 * in memory before output. InterpolateFromDeltas starts from the default outline and lets the
 * headers add their deltas in turn.
 */
#include "variations/tuple_variation_headers.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"
#include "fontdata/warning_collector.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "variations/font_master.h"
#include "variations/packed_optimizer.h"
#include "variations/var_tuples.h"
#include "variations/variation_glyph.h"

namespace glyphtide {

namespace {

constexpr uint16_t kSharedPointNumbers = 0x8000;
constexpr uint16_t kTupleCountMask = 0x0FFF;
// The count has 12 bits, so a larger one would run into the flag bits of its word.
constexpr int32_t kMaxTupleVariationHeaders = 0x0FFF;
// A header record takes at least its data size and tuple index.
constexpr size_t kMinHeaderRecordSize = 4;
constexpr size_t kRecordHeaderSize = 4;
constexpr int64_t kMaxDataOffset = 0xFFFF;

}  // namespace

TTupleVariationHeaders::TTupleVariationHeaders(IVariationGlyph* aLayers)
    : TObjectVarHeaderList<TTupleVariationHeader>(aLayers ? aLayers->DefaultFontMaster() : nullptr),
      fLayers(aLayers) {}

void TTupleVariationHeaders::RaiseUnwritable(TTextView aWhat) const { RaiseVariationsUnwritable(fLayers, aWhat); }

// --- reading

void TTupleVariationHeaders::LoadFromStream(TFontReader& aRecord, const TVarTuples& aSharedTuples) {
  const uint16_t tupleVariationCount = aRecord.ReadUInt16();
  const uint16_t dataOffset = aRecord.ReadUInt16();
  if (aRecord.Failed()) RaiseVariationDataDamaged(fLayers, u"the record header is cut short");
  const int32_t count = tupleVariationCount & kTupleCountMask;
  // Rejects a count the record cannot hold before any header is created for it.
  if (!aRecord.CheckRecords(static_cast<size_t>(count), kMinHeaderRecordSize))
    RaiseVariationDataDamaged(fLayers, SafeFormat(u"%d tuple variation headers pass the record", {count}));
  if (dataOffset > aRecord.Size())
    RaiseVariationDataDamaged(fLayers, SafeFormat(u"dataOffset %d passes the record of %d bytes",
                                                  {static_cast<int32_t>(dataOffset), static_cast<int64_t>(aRecord.Size())}));
  const int32_t axisCount = fLayers ? fLayers->AxisCount() : 0;
  const int32_t first = Count();
  for (int32_t i = 0; i < count; ++i)
    Add(std::make_unique<TTupleVariationHeader>(fLayers)).LoadFromStream(aRecord, axisCount, aSharedTuples);
  // The data are reached by offset, not by where the header records ended. Those records must all
  // be read first, as the flag in each one tells which point numbers its data use.
  aRecord.Seek(dataOffset);
  TPackedPointNumbers shared;
  if ((tupleVariationCount & kSharedPointNumbers) && !shared.LoadFromFontStream(aRecord))
    RaiseVariationDataDamaged(fLayers, u"the shared point numbers are cut short");
  for (int32_t i = first; i < Count(); ++i) Items(i).LoadVariationData(aRecord, shared);
}

// --- writing

bool TTupleVariationHeaders::FullyCompatible() const { return FirstIncompatible() == nullptr; }

const TTupleVariationHeader* TTupleVariationHeaders::FirstIncompatible() const {
  for (const auto& header : *this)
    if (header->Incompatible()) return header.get();
  return nullptr;
}

void TTupleVariationHeaders::ChooseSharedPointNumbers(TPackedPointNumbers& aSharedPointNumbers) {
  TPackedOptimizer optimizer;
  for (const auto& header : *this) optimizer.AddItem(*header);
  const TPackedSet* set = optimizer.CalcCandidate();
  if (set == nullptr) return;
  // The first match supplies the numbers for the whole set. The flags are cleared here so that
  // SaveToStreams writes these headers without numbers of their own; without a set, all headers
  // keep theirs.
  aSharedPointNumbers.AssignEx(*set->Matches().front().PackedPointNumbers);
  for (const TPackedMatch& match : set->Matches()) match.TupleVariationHeader->SetHasPrivatePointNumbers(false);
}

void TTupleVariationHeaders::SaveToStream(TStream& aStream, TVarTuples& aSharedTuples) {
  if (const TTupleVariationHeader* incompatible = FirstIncompatible()) {
    const TFontMaster* master = incompatible->IncompatibleMaster();
    TWarningCollector::AddFmt(
        u"The variations of glyph %s are not written: its layer of the master \"%s\" cannot be interpolated",
        {VariationGlyphLabel(fLayers), master ? master->Name() : TText(u"?")});
    return;
  }
  if (Count() > kMaxTupleVariationHeaders)
    RaiseFontExceptionFmt(u"Too many tuple variation headers (%d) for glyph %d",
                          {Count(), fLayers ? fLayers->GlyphIndex() : -1});
  // Goes backwards so that deleting a header does not shift those still to be visited.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    Items(i).PrepareForSave();
    if (Items(i).IsEmpty()) Delete(i);
  }
  if (Empty()) return;
  // SaveToStreams adds peaks header by header, so a failure partway would leave some behind: if
  // the list grew from 10 to 12, it is cut back to 10.
  const int32_t sharedBefore = aSharedTuples.Count();
  TMemoryStream record;
  try {
    BuildRecord(record, aSharedTuples);
  } catch (...) {
    aSharedTuples.Truncate(sharedBefore);
    throw;
  }
  record.SaveToStream(aStream);
}

void TTupleVariationHeaders::BuildRecord(TStream& aRecord, TVarTuples& aSharedTuples) {
  TPackedPointNumbers shared;
  // Has to come before the headers are saved, since it changes the flags and data they write.
  ChooseSharedPointNumbers(shared);
  TMemoryStream headers, data;
  for (const auto& header : *this) header->SaveToStreams(headers, data, aSharedTuples, shared);
  // The offset counts from the start of the record: three headers without intermediate regions
  // take 3 * 4 = 12 bytes, so the data begin at 16. The 16-bit limit leaves 65535 - 4 = 65531
  // bytes for header records.
  const int64_t dataOffset = headers.Size() + static_cast<int64_t>(kRecordHeaderSize);
  if (dataOffset > kMaxDataOffset)
    RaiseUnwritable(SafeFormat(u"the header records take %d bytes (at most 65531)", {headers.Size()}));
  WriteUInt16BE(aRecord, Count() + (shared.IsEmpty() ? 0 : kSharedPointNumbers));
  WriteUInt16BE(aRecord, static_cast<int32_t>(dataOffset));
  headers.SaveToStream(aRecord);
  if (!shared.IsEmpty()) shared.SaveToFontStream(aRecord);
  data.SaveToStream(aRecord);
}

// --- layers at locations

bool TTupleVariationHeaders::InterpolateFromDeltas(IVariationGlyphLayer& aGlyphOutlineLayer,
                                                   bool aAllowExtrapolation) const {
  aGlyphOutlineLayer.DuplicateDefault();
  for (const auto& header : *this) {
    if (header->Apply(aGlyphOutlineLayer, aAllowExtrapolation)) continue;
    // Headers applied earlier in the loop may already have moved the outline and metrics, so both
    // are reset.
    aGlyphOutlineLayer.Outline().Clear();
    if (const TOutlineMetrics* metrics = fLayers ? fLayers->DefaultMetrics() : nullptr)
      aGlyphOutlineLayer.Metrics().Assign(*metrics);
    return false;
  }
  return true;
}

void TTupleVariationHeaders::GenerateLayer(const TFontMaster& aMaster) {
  if (fLayers == nullptr || fLayers->FindByMaster(aMaster).fLayer != nullptr) return;
  // The result is not used: if an incompatible header counts at this master, the added layer stays
  // with an empty outline.
  InterpolateFromDeltas(fLayers->AddMasterLayer(aMaster), false);
}

// Gives the largest coordinate difference between the first list and the second scaled by aFactor.
// With deltas (10, 0) and (5, 2) and a factor of 2, the differences are 0 and 4, so the result is
// 4. One index serves both lists, so they must have the same number of entries.
double TTupleVariationHeaders::DeltaDistance(int32_t aIndex1, int32_t aIndex2, double aFactor) const {
  const TDeltaList& a = Items(aIndex1).Deltas();
  const TDeltaList& b = Items(aIndex2).Deltas();
  double result = 0;
  for (int32_t k = 0; k < a.Count(); ++k) {
    const TCoordinatePoint& da = a[k].Delta();
    const TCoordinatePoint& db = b[k].Delta();
    result = std::max({result, std::fabs(aFactor * db.X - da.X), std::fabs(aFactor * db.Y - da.Y)});
  }
  return result;
}

}  // namespace glyphtide
