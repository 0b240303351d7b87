/*
 * Reads, edits and writes kerning pairs held as one list of owned pairs. Loading clears the list,
 * then walks the subtables: the first usable one fills the list directly, and each later one is
 * read into an emptied list and merged, with exact sums kept beside the pairs until the whole
 * table is read. fPairsAreSorted tells whether the list is in glyph order; code that appends must
 * reset it, since SortPairs skips its work when it is set and saving depends on that order. The
 * plain pair list shares ReadPairs with the table.
 */
#include "fontdata/kern_table.h"

#include <algorithm>
#include <unordered_map>

#include "fontdata/font_reader_stream.h"
#include "fontdata/font_stream.h"
#include "fontdata/number_list.h"
#include "fontdata/sfnt_values.h"
#include "fontdata/warning_collector.h"

namespace glyphtide {

namespace {

// Sizes in bytes: version and subtable count (2 x 2); version, length and coverage (3 x 2); pair
// count and three search values (4 x 2); left, right and value of a pair (3 x 2).
constexpr size_t cHeaderSize = 4;
constexpr size_t cSubtableHeaderSize = 6;
constexpr size_t cFormat0HeaderSize = 8;
constexpr int32_t cPairSize = 6;
// The most pairs whose subtable length fits its 16 bits.
constexpr size_t cMaxPairsPerSubtable = (0xFFFF - cSubtableHeaderSize - cFormat0HeaderSize) / cPairSize;
// Coverage bits 0 to 3: horizontal, minimum, cross-stream, override.
constexpr uint16_t cHorizontal = 0x0001;
constexpr uint16_t cCrossStream = 0x0004;

// Kerning along a horizontal line, as shapers apply it (adding the values
// whatever the minimum and override bits say).
bool KernsAlongTheLine(uint16_t aCoverage) {
  // Coverage 0x0001 and 0x0009 pass; 0x0000 (not horizontal) and 0x0005 (cross-stream) do not.
  return (aCoverage & cHorizontal) != 0 && (aCoverage & cCrossStream) == 0;
}

// The stored value serves only for this warning. Reading goes by the pair count, so a wrong search
// value loses no pairs.
void CheckSearchValue(TTextView aName, int32_t aStored, int32_t aExpected) {
  if (aStored == aExpected) return;
  TWarningCollector::AddFmt(u"Integrity: Kern SubtableFormat0 %s not correct (%d should be %d).",
                            {aName, aStored, aExpected});
}

// Left glyph in the high half, right in the low: (3, 5) gives 3 * 65536 + 5 = 196613. Widening
// before the shift keeps a left glyph of 32768 or more out of the sign bit of an int. Keys compare
// in the order SortPairs uses.
uint32_t PairKey(const TKerningPairEx& aPair) { return uint32_t{aPair.Left} << 16 | aPair.Right; }

}  // namespace

// The reference outlives sorting and growth of the list, which move only the owning pointers, and
// ends when the pair is removed. An index is less lasting: SortPairs, which saving also calls, can
// put another pair there.
TKerningPairEx& TTableKern::Get(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return *fKerningPairListNew[static_cast<size_t>(aIndex)];
}

void TTableKern::Clear() {
  fKerningPairListNew.clear();
  fPairsAreSorted = false;
}

// The casts keep the low 16 bits: glyph 65537 is stored as 1. The cap keeps the count within the
// uint16 that starts a plain pair list.
bool TTableKern::AddKerningPairNew(int32_t aGlyphLeft, int32_t aGlyphRight, int32_t aKernValue) {
  if (Count() >= cMaxKerningPairs) {
    TWarningCollector::AddFmt(
        u"kern table holds %d pairs already; pair (%d, %d) dropped.",
        {cMaxKerningPairs, static_cast<uint16_t>(aGlyphLeft), static_cast<uint16_t>(aGlyphRight)});
    return false;
  }
  auto pair = std::make_unique<TKerningPairEx>();
  pair->Left = static_cast<uint16_t>(aGlyphLeft);
  pair->Right = static_cast<uint16_t>(aGlyphRight);
  pair->Value = static_cast<int16_t>(aKernValue);
  fKerningPairListNew.push_back(std::move(pair));
  fPairsAreSorted = false;
  return true;
}

void TTableKern::SortPairs() const {
  if (fPairsAreSorted) return;
  // Stability decides which of several equal pairs RemoveDuplicates keeps: the one added first.
  std::stable_sort(fKerningPairListNew.begin(), fKerningPairListNew.end(), [](const auto& a, const auto& b) {
    return a->Left != b->Left ? a->Left < b->Left : a->Right < b->Right;
  });
  fPairsAreSorted = true;
}

void TTableKern::RemoveDuplicates() {
  if (Count() < 2) return;
  SortPairs();
  auto same = [](const auto& a, const auto& b) { return a->Left == b->Left && a->Right == b->Right; };
  // Sorting made equal pairs neighbours, so a run of three gives two warnings. The Count() check
  // above keeps size() - 1 from wrapping on an empty list.
  for (size_t i = fKerningPairListNew.size() - 1; i >= 1; --i) {
    const TKerningPairEx& pair = *fKerningPairListNew[i];
    if (!same(fKerningPairListNew[i], fKerningPairListNew[i - 1])) continue;
    TWarningCollector::AddFmt(u"kern table has same kerning pair twice (%d, %d) (or more).", {pair.Left, pair.Right});
  }
  // The first pair of each run stays; one pass, however many repeat.
  fKerningPairListNew.erase(std::unique(fKerningPairListNew.begin(), fKerningPairListNew.end(), same),
                            fKerningPairListNew.end());
}

// A linear search, so the list need not be sorted. The glyphs are compared as int32: -1 or 70000
// matches nothing instead of being cut to 16 bits.
int32_t TTableKern::KerningPairIndex(int32_t aKerningLeft, int32_t aKerningRight) const {
  for (size_t i = 0; i < fKerningPairListNew.size(); ++i) {
    if (fKerningPairListNew[i]->Left == aKerningLeft && fKerningPairListNew[i]->Right == aKerningRight) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// Compares addresses, not glyphs, so an equal copy removes nothing. The pair is destroyed and the
// pointer must not be used afterwards. The others keep their order, so fPairsAreSorted still
// holds.
void TTableKern::Remove(const TKerningPairEx* aKerningPair) {
  std::erase_if(fKerningPairListNew, [&](const auto& p) { return p.get() == aKerningPair; });
}

void TTableKern::ReadPairs(TFontReader& aReader, size_t aCount, TTextView aWhat) {
  // Whole pairs only: 20 bytes left give room for 3, and 2 bytes stay unread.
  const size_t room = aReader.Remaining() / cPairSize;
  if (aCount > room) {
    TWarningCollector::AddFmt(u"Integrity: %s has %d pairs but room for only %d.",
                              {aWhat, static_cast<int64_t>(aCount), static_cast<int64_t>(room)});
    aCount = room;
  }
  for (size_t i = 0; i < aCount; ++i) {
    // Left and right go into variables first because C++ does not fix the order in which arguments
    // are evaluated. The result of the add is ignored, so even with a full list the reader moves
    // past every counted pair.
    const uint16_t left = aReader.ReadUInt16();
    const uint16_t right = aReader.ReadUInt16();
    AddKerningPairNew(left, right, aReader.ReadInt16());
  }
}

// Expects the reader just after the 6-byte subtable header, and a list without pairs of other
// subtables, because RemoveDuplicates works on the whole list and would drop a pair that should be
// summed.
void TTableKern::LoadFormat0Subtable(TFontReader& aSubtable) {
  const uint16_t nPairs = aSubtable.ReadUInt16();
  const uint16_t searchRange = aSubtable.ReadUInt16();
  const uint16_t entrySelector = aSubtable.ReadUInt16();
  const uint16_t rangeShift = aSubtable.ReadUInt16();
  const TBinarySearchParams expected = CalcBinarySearchParams(nPairs, cPairSize);
  CheckSearchValue(u"SearchRange", searchRange, expected.searchRange);
  CheckSearchValue(u"EntrySelector", entrySelector, expected.entrySelector);
  CheckSearchValue(u"RangeShift", rangeShift, expected.rangeShift);
  ReadPairs(aSubtable, nPairs, u"Kern SubtableFormat0");
  if (nPairs > 0) RemoveDuplicates();
}

// The pairs read so far by their glyphs (filled on first use), and the
// exact sums of the pairs that several subtables hold.
struct TTableKern::TSubtableSums {
  // The pointers lead to pairs owned by fKerningPairListNew, so no pair may be removed while the
  // sums are in use.
  std::unordered_map<uint32_t, TKerningPairEx*> ByGlyphs;
  // Gets a key only when a second subtable repeats a pair; a table with one subtable leaves it
  // empty.
  std::unordered_map<uint32_t, int64_t> Exact;

  // One warning for the sums that left 16 bits, naming the first of them.
  void WarnClamped() const {
    int32_t clamped = 0;
    uint32_t first = 0;
    int64_t firstSum = 0;
    for (const auto& [key, sum] : Exact) {
      if (sum >= -32768 && sum <= 32767) continue;
      // The map has no fixed order, so the smallest key is chosen to make the warning the same on
      // each run.
      if (clamped++ == 0 || key < first) first = key, firstSum = sum;
    }
    if (clamped == 0) return;
    TWarningCollector::AddFmt(
        u"Integrity: %d kerning pairs of the kern table sum over its subtables to values outside -32768..32767 "
        u"and were clamped (the first: glyphs %d and %d, %d kept as %d).",
        {clamped, first >> 16, first & 0xFFFF, firstSum, std::clamp<int64_t>(firstSum, -32768, 32767)});
  }
};

void TTableKern::AddFormat0Subtable(TFontReader& aSubtable, TSubtableSums& aSums) {
  // The earlier pairs are set aside so that duplicates are dropped within this subtable only; a
  // pair that an earlier subtable also holds must survive to be summed below.
  std::vector<std::unique_ptr<TKerningPairEx>> earlier = std::move(fKerningPairListNew);
  fKerningPairListNew.clear();
  LoadFormat0Subtable(aSubtable);
  std::vector<std::unique_ptr<TKerningPairEx>> added = std::move(fKerningPairListNew);
  fKerningPairListNew = std::move(earlier);
  if (aSums.ByGlyphs.empty())
    for (const auto& pair : fKerningPairListNew) aSums.ByGlyphs.emplace(PairKey(*pair), pair.get());
  for (const auto& pair : added) {
    const uint32_t key = PairKey(*pair);
    if (const auto found = aSums.ByGlyphs.find(key); found != aSums.ByGlyphs.end()) {
      // The exact sum starts from the earlier value once and then runs on unclamped: 32000 + 2000
      // is kept as 32767, but a third subtable's -5000 gives 29000, not 27767.
      const auto [exact, isNew] = aSums.Exact.try_emplace(key, found->second->Value);
      exact->second += pair->Value;
      found->second->Value = static_cast<int16_t>(std::clamp<int64_t>(exact->second, -32768, 32767));
    } else if (AddKerningPairNew(pair->Left, pair->Right, pair->Value)) {
      aSums.ByGlyphs.emplace(key, fKerningPairListNew.back().get());
    }
  }
  // Loading the subtable may have set the flag for its own list, not for the merged one.
  fPairsAreSorted = false;
}

void TTableKern::LoadFromStream(TStream& aStreamData) {
  Clear();
  TStreamFontReader source(aStreamData);
  TFontReader& table = source.Reader();
  // Done before any return, so the stream's place does not depend on how much of the table can be
  // read.
  source.SetStreamPosition(table.Size());
  if (!table.CanRead(cHeaderSize)) {
    TWarningCollector::AddFmt(u"Integrity: kern table too short (%d bytes).", {static_cast<int64_t>(table.Size())});
    return;
  }
  Version = table.ReadUInt16();
  TSubtableSums sums;
  LoadSubtables(table, sums);
  sums.WarnClamped();
}

void TTableKern::LoadSubtables(TFontReader& aTable, TSubtableSums& aSums) {
  const uint16_t nTables = aTable.ReadUInt16();
  size_t subtableStart = cHeaderSize;
  bool loaded = false;
  for (int32_t i = 0; i < nTables; ++i) {
    TFontReader subtable = aTable.SubReaderFrom(subtableStart);
    if (!subtable.CanRead(cSubtableHeaderSize)) {
      TWarningCollector::AddFmt(u"Integrity: kern table holds %d subtables, but subtable %d lies past its end.",
                                {nTables, i});
      return;
    }
    const uint16_t version = subtable.ReadUInt16();
    const uint16_t length = subtable.ReadUInt16();
    const uint16_t coverage = subtable.ReadUInt16();
    // The high byte is the format, the low byte the flags: 0x0201 is format 2, horizontal.
    const int32_t format = coverage >> 8;
    // The last subtable's pairs run to the table's end: a single subtable's
    // 16-bit length overflows past 10,920 pairs. Any other ends at its
    // length, so that each byte is read as a pair once.
    if (i + 1 < nTables)
      subtable = subtable.SubReader(cSubtableHeaderSize,
                                    std::min<size_t>(std::max<size_t>(length, cSubtableHeaderSize), subtable.Size()) -
                                        cSubtableHeaderSize);
    if (format == 0 && version == 0) {
      // A vertical or cross-stream subtable is not x-advance kerning.
      if (!KernsAlongTheLine(coverage)) {
        TWarningCollector::AddFmt(u"kern subtable %d is not read (coverage flags 0x%x).", {i, coverage & 0xFF});
      } else {
        // Only a subtable that was really read counts as the first; skipped ones leave the flag
        // alone.
        if (!loaded) LoadFormat0Subtable(subtable);
        else AddFormat0Subtable(subtable, aSums);
        loaded = true;
      }
    } else if (format == 0) {
      TWarningCollector::AddFmt(u"Unsupported Kern SubtableVersion: FormatType %d SubtableVersion %d.",
                                {format, version});
    } else if (format == 2) {
      TWarningCollector::AddFmt(u"Unsupported Kern FormatType %d Version %d.", {format, version});
    } else {
      TWarningCollector::AddFmt(u"Unknown Kern FormatType %d Version %d.", {format, version});
    }
    // A length below the header's own 6 bytes cannot lead to the next subtable; 0 would read the
    // same one again. In the last subtable it does no harm, so no warning is given.
    if (length < cSubtableHeaderSize) {
      if (i + 1 < nTables) {
        TWarningCollector::AddFmt(
            u"Integrity: kern subtable %d has the length %d; the subtables after it are not read.", {i, length});
      }
      return;
    }
    subtableStart += length;
  }
}

void TTableKern::SaveToStream(TStream& aStreamData) const {
  SortPairs();
  WriteUInt16BE(aStreamData, Version);
  const size_t count = fKerningPairListNew.size();
  // Rounds up: 25000 pairs give 3 subtables of 10920, 10920 and 3160 pairs. An empty list gives 0,
  // and only the 4-byte header is written.
  const size_t subtables = (count + cMaxPairsPerSubtable - 1) / cMaxPairsPerSubtable;
  WriteUInt16BE(aStreamData, static_cast<int32_t>(subtables));
  for (size_t first = 0; first < count; first += cMaxPairsPerSubtable)
    SaveFormat0Subtable(aStreamData, first, std::min(count - first, cMaxPairsPerSubtable));
}

// Takes the list in its present order, so SortPairs must have run. With at most 10920 pairs the
// length is at most 14 + 65520 = 65534.
void TTableKern::SaveFormat0Subtable(TStream& aStreamData, size_t aFirst, size_t aCount) const {
  const auto count = static_cast<int32_t>(aCount);
  WriteUInt16BE(aStreamData, 0);
  WriteUInt16BE(aStreamData, static_cast<int32_t>(cSubtableHeaderSize + cFormat0HeaderSize) + cPairSize * count);
  // The high byte stays 0, which marks format 0.
  WriteUInt16BE(aStreamData, cHorizontal);
  const TBinarySearchParams search = CalcBinarySearchParams(count, cPairSize);
  WriteUInt16BE(aStreamData, count);
  WriteUInt16BE(aStreamData, search.searchRange);
  WriteUInt16BE(aStreamData, search.entrySelector);
  WriteUInt16BE(aStreamData, search.rangeShift);
  TMemoryStream pairs;
  for (size_t i = aFirst; i < aFirst + aCount; ++i) {
    const TKerningPairEx& pair = *fKerningPairListNew[i];
    WriteUInt16BE(pairs, pair.Left);
    WriteUInt16BE(pairs, pair.Right);
    WriteInt16BE(pairs, pair.Value);
  }
  pairs.SaveToStream(aStreamData);
}

void TTableKern::LoadKerningPairsFromStream(TStream& aStreamData) {
  TStreamFontReader source(aStreamData);
  TFontReader& list = source.Reader();
  const uint16_t count = list.ReadUInt16();
  ReadPairs(list, count, u"kerning pair list");
  // Leaves the stream just after the last pair read, not at its end, so data behind the list can
  // be read next.
  source.SetStreamPositionToReader();
}

// One selected glyph of the two is enough. The pairs are collected first because their count is
// written before them; it fits 16 bits since the list never exceeds cMaxKerningPairs.
void TTableKern::SaveKerningPairsToStream(TStream& aStreamData, TSelectedGlyphList& aSelectedGlyphList) const {
  std::vector<const TKerningPairEx*> selected;
  for (auto it = fKerningPairListNew.rbegin(); it != fKerningPairListNew.rend(); ++it) {
    if (aSelectedGlyphList.GetSelected((*it)->Left) || aSelectedGlyphList.GetSelected((*it)->Right)) {
      selected.push_back(it->get());
    }
  }
  WriteUInt16BE(aStreamData, static_cast<int32_t>(selected.size()));
  for (const TKerningPairEx* pair : selected) {
    WriteUInt16BE(aStreamData, pair->Left);
    WriteUInt16BE(aStreamData, pair->Right);
    WriteInt16BE(aStreamData, pair->Value);
  }
}

}  // namespace glyphtide
