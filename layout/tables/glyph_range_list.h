// Glyph ranges and (glyph, class) entries: the writers of Coverage and
// ClassDef choose between the two formats of each table with them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/tables/glyph_id_list.h"

namespace glyphtide {

struct TGlyphRangeEntry {
  int32_t StartGlyph = 0;
  int32_t EndGlyph = 0;
  int32_t Data = 0;  // class value, or the start coverage index

  int32_t GlyphCount() const { return EndGlyph - StartGlyph + 1; }
};

class TAbstractGlyphRangeList {
 public:
  virtual ~TAbstractGlyphRangeList() = default;

  int32_t Count() const { return static_cast<int32_t>(fRanges.size()); }
  const TGlyphRangeEntry& Items(int32_t aIndex) const { return fRanges.at(static_cast<size_t>(aIndex)); }
  std::vector<TGlyphRangeEntry>::const_iterator begin() const { return fRanges.begin(); }
  std::vector<TGlyphRangeEntry>::const_iterator end() const { return fRanges.end(); }

  // Appends the runs of consecutive ids of aGlyphList, in list order.
  void Assign(const TGlyphIdList& aGlyphList);

  virtual void SetRangeData(TGlyphRangeEntry& aEntry) { aEntry.Data = 0; }
  virtual void SortByRange();

 protected:
  std::vector<TGlyphRangeEntry> fRanges;
};

class TClassRangeList : public TAbstractGlyphRangeList {
 public:
  int32_t ClassId() const { return fClassId; }
  void SetClassId(int32_t aValue) { fClassId = aValue; }
  void SetRangeData(TGlyphRangeEntry& aEntry) override { aEntry.Data = fClassId; }

 private:
  int32_t fClassId = 0;
};

class TCoverageRangeList : public TAbstractGlyphRangeList {
 public:
  void SetRangeData(TGlyphRangeEntry& aEntry) override;
  // Sorts, then renumbers the start coverage indexes in the new order.
  void SortByRange() override;

 private:
  int32_t fCoverageIndex = 0;
};

namespace rangelist {

struct TGlyphClassEntry {
  int32_t GlyphId = 0;
  int32_t ClassId = 0;
};

// The flat (glyph, class) list of the ClassDef format-1 writer.
class TGlyphClassList {
 public:
  int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }
  const TGlyphClassEntry& Items(int32_t aIndex) const { return fEntries.at(static_cast<size_t>(aIndex)); }

  void AddGlyphList(const TGlyphIdList& aGlyphList, int32_t aClassId);
  // The class of the first entry with the glyph; 0 when none.
  int32_t GlyphClass(int32_t aGlyphId) const;
  void SortByGlyphId();

 private:
  std::vector<TGlyphClassEntry> fEntries;
};

}  // namespace rangelist

}  // namespace glyphtide
