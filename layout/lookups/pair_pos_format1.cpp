// PairPos format 1: glyph pairs grouped into one PairSet table per first
// glyph, in coverage order; equal PairSet tables share their bytes.
#include <unordered_map>

#include "container/font_container.h"
#include "fontdata/stream_bytes.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/lookups/pair_pos_tables.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

// TGPOSPairCoverage

void TGPOSPairCoverage::ClearAll() {
  Clear();
  fIIndex.clear();
  fJIndex.clear();
  fCounts.clear();
}

// Keeps the arrays in step: entry n of fIIndex and fJIndex belongs to the nth glyph added.
void TGPOSPairCoverage::AddRun(int32_t aGlyphId, int32_t aPairIndex, int32_t aGlyphPosition) {
  Add(static_cast<TGlyphID>(aGlyphId));
  fIIndex.push_back(aPairIndex);
  fJIndex.push_back(aGlyphPosition);
}

// TPairSetTable(s)

bool TPairSetTable::Matches(const TPairSetTable& aOther) const {
  // The first glyph is left out of the comparison on purpose: tables of different first glyphs may
  // share bytes, since a PairSet stores just second glyphs and values.
  if (Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i) {
    const TGPOSPair& mine = *Items(i);
    const TGPOSPair& theirs = *aOther.Items(i);
    if (mine.ClassSecond()->PrimaryGlyphIndex() != theirs.ClassSecond()->PrimaryGlyphIndex() ||
        !mine.LayersFirst().Matches(theirs.LayersFirst()) || !mine.LayersSecond().Matches(theirs.LayersSecond()))
      return false;
  }
  return true;
}

TPairSetTable& TPairSetTables::AddTable() {
  auto table = std::make_unique<TPairSetTable>();
  // Taken before the move empties the pointer; the table itself stays where it is on the heap, so
  // the reference remains good.
  TPairSetTable& result = *table;
  Add(std::move(table));
  return result;
}

void TPairSetTables::OptimizeDuplicates() {
  // Tables with the same second glyphs and default values fall into one
  // bucket; Matches decides within it.
  std::unordered_map<std::string, std::vector<TPairSetTable*>> buckets;
  for (TPairSetTable* table : *this) {
    std::string key;
    for (const TGPOSPair* pair : *table) {
      const int32_t second = pair->ClassSecond()->PrimaryGlyphIndex();
      key.append(reinterpret_cast<const char*>(&second), sizeof second);
      for (const TGPOSValueLayers* layers : {&pair->LayersFirst(), &pair->LayersSecond()}) {
        const TGPOSValueLayerMasterPrimary* layer = layers->DefaultMaster();
        // A missing default layer counts as four zeros, so it shares a bucket with a layer of
        // zeros. Each pair adds 4 + 2 * 8 = 20 bytes to the key, so tables of different length
        // never share one.
        const int16_t values[4] = {layer ? layer->Value().XPlacement() : int16_t(0),
                                   layer ? layer->Value().YPlacement() : int16_t(0),
                                   layer ? layer->Value().XAdvance() : int16_t(0),
                                   layer ? layer->Value().YAdvance() : int16_t(0)};
        key.append(reinterpret_cast<const char*>(values), sizeof values);
      }
    }
    std::vector<TPairSetTable*>& bucket = buckets[key];
    for (TPairSetTable* earlier : bucket)
      if (earlier->fUse == nullptr && earlier->Matches(*table)) {
        table->fUse = earlier;
        break;
      }
    // Only tables that keep their own bytes enter a bucket. So fUse points to an earlier table
    // that itself uses no other, and its offset is already set when the later table copies it.
    if (table->fUse == nullptr) bucket.push_back(table);
  }
}

void TPairSetTables::Restart() {
  for (TPairSetTable* table : *this) table->fStream.Clear();
}

void TPairSetTables::SetOffsets() {
  // Five 16-bit header words, then one 16-bit offset per table. With three tables the first starts
  // at 16; if its stream has 8 bytes, the second starts at 24, and a third that uses the first
  // gets 16 again.
  int64_t offset = 10 + 2 * int64_t(Count());
  for (TPairSetTable* table : *this) {
    if (table->fUse != nullptr) {
      table->fOffset = table->fUse->fOffset;
      continue;
    }
    table->fOffset = offset;
    offset += table->fStream.Size();
  }
}

int64_t TPairSetTables::TotalSize() {
  int64_t size = 0;
  for (TPairSetTable* table : *this) size += table->fStream.Size();
  return size;
}

// Reading

void TGPOSPairLookupSub::LoadFormat1(TFontReader& aSub) {
  // The reader must already stand past the format word, as the coverage offset is the next field
  // of the header.
  const uint16_t coverageOffset = aSub.ReadUInt16();
  const TValueFormats format1 = ValueFormatsFromWord(aSub.ReadUInt16());
  const TValueFormats format2 = ValueFormatsFromWord(aSub.ReadUInt16());
  const uint16_t pairSetCount = aSub.ReadUInt16();
  if (aSub.Failed()) RaiseError(u"PairPos format 1: the header does not fit the %d bytes of the subtable", {aSub.Size()});
  if (!aSub.CheckRecords(pairSetCount, 2))
    RaiseError(u"PairPos format 1: %d PairSet offsets do not fit the %d bytes left", {pairSetCount, aSub.Remaining()});
  std::vector<uint16_t> offsets(pairSetCount);
  aSub.ReadUInt16Array(offsets.data(), offsets.size());
  TOpenTypeCoverageTable coverage(FeatureSet());
  TFontReader coverageReader = pair_pos_io::TableAt(aSub, coverageOffset, u"Coverage");
  coverage.LoadFromStream(coverageReader);
  // PairSet k belongs to coverage glyph k, so the counts must agree; with more glyphs than sets,
  // offsets[k] below would run past its end.
  if (pairSetCount != coverage.Count())
    RaiseError(u"Expecting coverage table to be the same size as number of kerning pairs");
  // The second glyph id takes 2 bytes, followed by both value records: one value on the first side
  // and none on the second gives 2 + 2 + 0 = 4.
  const size_t recordSize = 2 + size_t(ValueRecordSize(format1)) + size_t(ValueRecordSize(format2));
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const pair_pos_io::TFastSingles fast(classes);
  const TFontContainer& font = *FeatureSet()->FontContainer();
  int32_t outside = 0;
  for (int32_t k = 0; k < coverage.Count(); ++k) {
    // A first glyph outside the font doesn't end the step: its set is still read and checked, and
    // all its records count as outside.
    const bool firstValid = font.ValidGlyphId(coverage.Items(k));
    TGlyphClass* first = firstValid ? classes.ForceByGlyphId(coverage.Items(k)) : nullptr;
    TFontReader set = pair_pos_io::TableAt(aSub, offsets[size_t(k)], u"PairSet");
    const uint16_t count = set.ReadUInt16();
    if (set.Failed() || !set.CheckRecords(count, recordSize))
      RaiseError(u"PairPos format 1: %d pair records do not fit the %d bytes of PairSet %d",
                 {count, set.Size(), k});
    fItems->Reserve(fItems->Count() + count);
    for (uint16_t r = 0; r < count; ++r) {
      const uint16_t secondId = set.ReadUInt16();
      const bool valid = firstValid && font.ValidGlyphId(secondId);
      // Built even for an invalid record, with null classes, because reading the values is what
      // moves the reader on to the next record. Such a pair is dropped below instead of being
      // added.
      auto pair = std::make_unique<TGPOSPair>(FeatureSet(), valid ? first : nullptr,
                                              valid ? classes.ForceByGlyphId(secondId) : nullptr);
      pair->LayersFirst().ReadValueRecord(set, format1);
      pair->LayersSecond().ReadValueRecord(set, format2);
      if (set.Failed()) RaiseError(u"PairPos format 1: PairSet %d ends inside a record", {k});
      if (valid)
        fItems->Add(std::move(pair));
      else
        ++outside;
    }
  }
  if (outside > 0)
    TWarningCollector::AddFmt(u"PairPos format 1: %d pair records name a glyph id that is not in the font; skipped",
                              {outside});
}

// Writing

void TGPOSPairLookupSub::SaveFormat1(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  // These steps come before everything else because the rest depends on their result: the formats
  // and coverage are taken from the remaining pairs, each class is written as its primary glyph
  // alone, and the grouping loop needs pairs of one first glyph next to each other.
  BreakAllItems();
  SortItems();
  RemoveDuplicateItems();
  const TValueFormats format1 = GetValueFormatsLeft();
  const TValueFormats format2 = GetValueFormatsRight();
  TGPOSPairCoverage coverage(FeatureSet());
  fItems->BuildCoverageTable(coverage);

  const int64_t start = aStream.Position();
  pair_pos_io::WriteUInt16(aStream, 1);
  // start + 2 is the position of the coverage offset field itself, right after the format word.
  pair_pos_io::WriteUInt16(aStream, aOptimizer->OptStoreCoverage(aStream, start + 2, ofuint16, coverage));
  pair_pos_io::WriteUInt16(aStream, ValueFormatWord(format1));
  pair_pos_io::WriteUInt16(aStream, ValueFormatWord(format2));
  pair_pos_io::WriteUInt16(aStream, static_cast<uint32_t>(coverage.Count()));

  TPairSetTables tables;
  TPairSetTable* current = nullptr;
  int32_t currentGlyph = -1;
  for (TGPOSPair* pair : *fItems) {
    const int32_t glyph = pair->ClassFirst()->PrimaryGlyphIndex();
    // Only a change of first glyph opens a table, so the pairs (5, 9), (5, 12), (7, 9) give two
    // tables, with two pairs and one. Table i must match coverage glyph i, as the reader pairs
    // them by position.
    if (current == nullptr || glyph != currentGlyph) {
      current = &tables.AddTable();
      currentGlyph = glyph;
    }
    current->AddRef(pair);
  }
  tables.OptimizeDuplicates();

  const int64_t offsetsAt = aStream.Position();
  // Zeros hold the place of the offsets, which are known only once the PairSets have been written.
  for (int32_t i = 0; i < tables.Count(); ++i) pair_pos_io::WriteUInt16(aStream, 0);
  const int64_t savedBase = aOptimizer->fSubOffset;
  for (TPairSetTable* table : tables) {
    // A shared table writes nothing; the table it uses comes earlier in the list, so that offset
    // is already final.
    if (table->fUse != nullptr) {
      table->fOffset = table->fUse->fOffset;
      continue;
    }
    // Offsets count from the start of the subtable: with start at 100 and this PairSet at 116, the
    // offset is 16.
    table->fOffset = aStream.Position() - start;
    // Device offsets within format 1 value records count from the PairSet, not from the subtable,
    // so the base moves with each table and is restored after the loop.
    aOptimizer->fSubOffset = aStream.Position();
    pair_pos_io::WriteUInt16(aStream, static_cast<uint32_t>(table->Count()));
    for (const TGPOSPair* pair : *table) {
      pair_pos_io::WriteUInt16(aStream, static_cast<uint32_t>(pair->ClassSecond()->PrimaryGlyphIndex()));
      // Every record uses the formats common to the whole subtable, even where a pair lacks some
      // of the values; readers step through a PairSet by one fixed record size.
      WriteValueRecord(aStream, format1, pair->LayersFirst(), aOptimizer);
      WriteValueRecord(aStream, format2, pair->LayersSecond(), aOptimizer);
    }
  }
  aOptimizer->fSubOffset = savedBase;
  const int64_t end = aStream.Position();
  aStream.Seek(offsetsAt, soBeginning);
  for (const TPairSetTable* table : tables) pair_pos_io::WriteOffset16(aStream, table->fOffset, aOptimizer->fDummyMode);
  // Back to the end of the data, or whatever is written next would overwrite the PairSets.
  aStream.Seek(end, soBeginning);
}

}  // namespace glyphtide
