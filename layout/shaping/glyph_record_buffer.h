// The owning record list of a script segment: a vector with a gap at the
// last edit. Lookups insert and remove records as they walk along the run,
// so an edit costs its distance from the one before, not the run's length.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "layout/shaping/glyph_positioning.h"

namespace glyphtide {

class TGlyphRecordBuffer {
 public:
  using TRecord = std::unique_ptr<TGlyphPositioning>;

  class TIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const TRecord*;
    using reference = const TRecord&;

    TIterator(const TGlyphRecordBuffer* aBuffer, size_t aIndex) : fBuffer(aBuffer), fIndex(aIndex) {}
    const TRecord& operator*() const { return (*fBuffer)[fIndex]; }
    const TRecord* operator->() const { return &(*fBuffer)[fIndex]; }
    TIterator& operator++() {
      ++fIndex;
      return *this;
    }
    bool operator==(const TIterator& aOther) const { return fIndex == aOther.fIndex; }

   private:
    const TGlyphRecordBuffer* fBuffer;
    size_t fIndex;
  };

  size_t size() const { return fItems.size() - fGapLength; }
  bool empty() const { return size() == 0; }
  TRecord& operator[](size_t aIndex) { return fItems[Slot(aIndex)]; }
  const TRecord& operator[](size_t aIndex) const { return fItems[Slot(aIndex)]; }
  const TRecord& front() const { return (*this)[0]; }
  const TRecord& back() const { return (*this)[size() - 1]; }
  TIterator begin() const { return {this, 0}; }
  TIterator end() const { return {this, size()}; }

  // The record placed at aIndex (0 .. size()).
  TRecord& Insert(size_t aIndex, TRecord aRecord) {
    if (fGapLength == 0) Grow();
    MoveGap(aIndex);
    TRecord& placed = fItems[fGapStart];
    placed = std::move(aRecord);
    ++fGapStart;
    --fGapLength;
    return placed;
  }
  void push_back(TRecord aRecord) { Insert(size(), std::move(aRecord)); }
  // Takes the record at aIndex out.
  TRecord Take(size_t aIndex) {
    MoveGap(aIndex);
    TRecord taken = std::move(fItems[fGapStart + fGapLength]);
    ++fGapLength;
    return taken;
  }
  // Takes the records from aIndex on out, in order.
  std::vector<TRecord> TakeFrom(size_t aIndex) {
    MoveGap(size());
    std::vector<TRecord> taken(std::make_move_iterator(fItems.begin() + std::ptrdiff_t(aIndex)),
                               std::make_move_iterator(fItems.begin() + std::ptrdiff_t(fGapStart)));
    fGapLength += fGapStart - aIndex;
    fGapStart = aIndex;
    return taken;
  }
  // aRecords before the first record, in order.
  void InsertFront(std::vector<TRecord> aRecords) {
    for (size_t i = 0; i < aRecords.size(); ++i) Insert(i, std::move(aRecords[i]));
  }

 private:
  size_t Slot(size_t aIndex) const { return aIndex < fGapStart ? aIndex : aIndex + fGapLength; }
  // The gap starts at aIndex; the records it passes change sides.
  void MoveGap(size_t aIndex) {
    if (fGapLength == 0) {
      fGapStart = aIndex;
      return;
    }
    if (aIndex < fGapStart) {
      std::move_backward(fItems.begin() + std::ptrdiff_t(aIndex), fItems.begin() + std::ptrdiff_t(fGapStart),
                         fItems.begin() + std::ptrdiff_t(fGapStart + fGapLength));
    } else if (aIndex > fGapStart) {
      std::move(fItems.begin() + std::ptrdiff_t(fGapStart + fGapLength),
                fItems.begin() + std::ptrdiff_t(aIndex + fGapLength), fItems.begin() + std::ptrdiff_t(fGapStart));
    }
    fGapStart = aIndex;
  }
  // Twice the room, the gap at the end.
  void Grow() {
    MoveGap(size());
    const size_t added = std::max<size_t>(16, fItems.size());
    fItems.resize(fItems.size() + added);
    fGapLength += added;
  }

  std::vector<TRecord> fItems;  // the records, and nil in the gap
  size_t fGapStart = 0;
  size_t fGapLength = 0;
};

}  // namespace glyphtide
