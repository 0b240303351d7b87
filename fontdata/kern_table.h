// The sfnt 'kern' table in its version-0 form with format-0 subtables:
// a flat list of kerning pairs (left glyph, right glyph, value). Reading
// loads the first horizontal format-0 subtable and adds the later ones (a
// pair in several subtables kerns by their sum, as shapers apply them in
// turn, clamped to 16 bits with a warning; each subtable ends at its
// length, the last at the table's end),
// reporting every inconsistency as a warning; writing stores the
// sorted pairs in one format-0 subtable, or in as few as keep each
// subtable's length within its 16 bits (each pair in one of them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_reader.h"
#include "fontdata/font_table.h"
#include "fontdata/selected_glyph_list.h"
#include "fontdata/table_entries.h"

namespace glyphtide {

inline constexpr int32_t cMaxKerningPairs = 65535;

class TTableKern : public TFontTable {
 public:
  explicit TTableKern(const TTag& aTableTag = "kern") : TFontTable(aTableTag) {}

  int32_t Count() const { return static_cast<int32_t>(fKerningPairListNew.size()); }
  // An index outside the list raises EListError.
  TKerningPairEx& Get(int32_t aIndex) const;
  bool IsEmpty() const override { return fKerningPairListNew.empty(); }
  void Clear();

  // Appends a pair, each value kept in 16 bits, without a duplicate check.
  // A list that already holds 65535 pairs refuses it with a warning and
  // gives false.
  bool AddKerningPairNew(int32_t aGlyphLeft, int32_t aGlyphRight, int32_t aKernValue);
  // By left, then right glyph; pairs with the same glyphs keep their order.
  void SortPairs() const;
  // Removes, with a warning each, the pairs whose glyphs equal those of the
  // pair before them in sorted order.
  void RemoveDuplicates();
  // The first pair with both glyphs, -1 when none.
  int32_t KerningPairIndex(int32_t aKerningLeft, int32_t aKerningRight) const;
  void Remove(const TKerningPairEx* aKerningPair);

  // Reading never raises for bad data.
  void LoadFromStream(TStream& aStreamData) override;
  // Sorts the pairs, then writes the table.
  void SaveToStream(TStream& aStreamData) const override;

  // A plain pair list: uint16 count, then left, right and value per pair,
  // big-endian. Loading appends without clearing or removing duplicates; a
  // count beyond the stream's end reads the pairs that are there, with a
  // warning.
  void LoadKerningPairsFromStream(TStream& aStreamData);
  // The pairs that touch a selected glyph, from the last to the first.
  void SaveKerningPairsToStream(TStream& aStreamData, TSelectedGlyphList& aSelectedGlyphList) const;

  uint16_t Version = 0;

 private:
  void LoadFormat0Subtable(TFontReader& aSubtable);
  // A horizontal subtable of the sorted pairs from aFirst on.
  void SaveFormat0Subtable(TStream& aStreamData, size_t aFirst, size_t aCount) const;
  struct TSubtableSums;
  // Reads the subtables after the table's header.
  void LoadSubtables(TFontReader& aTable, TSubtableSums& aSums);
  // A later subtable's pairs added to those read: a pair both hold sums,
  // clamped to 16 bits.
  void AddFormat0Subtable(TFontReader& aSubtable, TSubtableSums& aSums);
  // Reads up to aCount pairs, no more than the reader holds.
  void ReadPairs(TFontReader& aReader, size_t aCount, TTextView aWhat);

  // Saving sorts the pairs; their set does not change.
  mutable std::vector<std::unique_ptr<TKerningPairEx>> fKerningPairListNew;
  mutable bool fPairsAreSorted = false;
};

}  // namespace glyphtide
