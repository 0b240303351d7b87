// The tables of a PairPos format 1 subtable being written: its coverage
// with the runs of pairs behind each first glyph, and the PairSet tables,
// equal ones sharing their bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/object_list.h"
#include "foundation/streams.h"
#include "layout/tables/coverage_table.h"

namespace glyphtide {

class TGPOSPair;

class TGPOSPairCoverage : public TOpenTypeCoverageTable {
 public:
  using TOpenTypeCoverageTable::TOpenTypeCoverageTable;

  // Per coverage glyph: the pair and the glyph position inside that pair's
  // first class where its run starts, and the run's length.
  const std::vector<int32_t>& IIndex() const { return fIIndex; }
  const std::vector<int32_t>& JIndex() const { return fJIndex; }
  const std::vector<int32_t>& Counts() const { return fCounts; }

  void ClearAll();
  void AddRun(int32_t aGlyphId, int32_t aPairIndex, int32_t aGlyphPosition);
  void CloseRun(int32_t aCount) { fCounts.push_back(aCount); }

 private:
  std::vector<int32_t> fIIndex, fJIndex, fCounts;
};

// The pairs of one PairSet table, in order; not owned.
class TPairSetTable : public TObjectList<TGPOSPair> {
 public:
  TPairSetTable() : TObjectList<TGPOSPair>(false) {}

  // Same length and, position by position, the same second glyph and values.
  bool Matches(const TPairSetTable& aOther) const;

  int64_t fOffset = 0;
  TPairSetTable* fUse = nullptr;  // an earlier twin whose bytes this one shares
  TMemoryStream fStream;
};

class TPairSetTables : public TObjectList<TPairSetTable> {
 public:
  TPairSetTable& AddTable();
  // Each table's first later twin shares its bytes. Tables are grouped by
  // content first, so this stays linear in the number of tables.
  void OptimizeDuplicates();
  void Restart();
  // Offsets from 10 + 2 x count on, through the stream sizes.
  void SetOffsets();
  int64_t TotalSize();
};

}  // namespace glyphtide
