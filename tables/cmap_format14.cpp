// cmap format 14: Unicode variation sequences, per selector a list of
// default ranges and a list of non-default mappings.
#include <algorithm>

#include "tables/cmap_formats.h"
#include "tables/cmap_subtable.h"

namespace glyphtide {

namespace {

// Reads and writes the lists that say which glyph a base character takes when a variation selector
// follows it. The reader loads the selector records first and then follows their offsets, passing
// both kinds of list to one TFormat14Reader, which counts the sequences across the whole subtable.
// The writer sorts a copy of the sequences, groups them by selector in TExportUVS, and reserves
// the records before appending the lists whose offsets go into them. Offsets count from the start
// of the subtable, and 0 means that a selector has no such list.
constexpr size_t kSelectorRecordsAt = 10;
constexpr size_t kSelectorRecordSize = 11;
constexpr size_t kUnicodeRangeSize = 4;
constexpr size_t kUVSMappingSize = 5;
// The range record holds this number in a single byte, so one range covers at most 256 characters.
constexpr int32_t kMaxAdditionalCount = 255;
// However its records point at shared data, a subtable yields no more
// sequences than this.
constexpr size_t kMaxVariationSequences = 0x110000;

// A record takes 11 bytes in the table: 3 for the selector and 4 for each offset.
struct TSelectorRecord {
  uint32_t Selector = 0;
  uint32_t DefaultUVSOffset = 0;
  uint32_t NonDefaultUVSOffset = 0;
};

// A reader at aOffset whose count of aRecordSize-byte records the bytes
// after it hold; false (warned) when the offset lies outside the table.
bool OpenList(const TFontReader& aSubTable, TCmapMappingSink& aSink, uint32_t aOffset, size_t aRecordSize,
              TFontReader& aList, uint32_t& aCount) {
  aList = aSubTable.SubReaderFrom(aOffset);
  const uint32_t declared = aList.ReadUInt32();
  // Tested after the read, so that an offset with fewer than four bytes behind it fails as well as
  // one past the end.
  if (aList.Failed()) {
    aSink.WarnOnce(TCmapProblem::cpOutside, u"[cmap encoding format %d] Offset %d lies outside the table.",
                   {14, static_cast<long long>(aOffset)});
    return false;
  }
  // With 10 records of 5 bytes declared and 22 bytes left, 4 are read. The cut happens before the
  // callers loop, so their reads stay inside the list.
  aCount = std::min<uint32_t>(declared, static_cast<uint32_t>(aList.Remaining() / aRecordSize));
  if (aCount < declared) {
    aSink.WarnOnce(
        TCmapProblem::cpCount, u"[cmap encoding format %d] Count %d at offset %d is limited to %d.",
        {14, static_cast<long long>(declared), static_cast<long long>(aOffset), static_cast<long long>(aCount)});
  }
  return true;
}

// Use one object for a whole subtable: fAdded runs on from list to list, and a fresh object would
// start the limit again. It keeps references to its three arguments, which must outlive it.
class TFormat14Reader {
 public:
  TFormat14Reader(const TFontReader& aSubTable, TCmapMappingSink& aSink, TUnicodeVariationSequences& aOut)
      : fSubTable(aSubTable), fSink(aSink), fOut(aOut) {}

  void ReadDefaults(uint32_t aSelector, uint32_t aOffset) {
    TFontReader list;
    uint32_t count = 0;
    if (!OpenList(fSubTable, fSink, aOffset, kUnicodeRangeSize, list, count)) return;
    for (uint32_t i = 0; i < count && Room(); ++i) {
      const uint32_t first = list.ReadUInt24();
      // The byte counts the characters after the first, so 0 is a range of one. If first itself
      // lies above the limit, the clipped last is below it and the loop adds nothing.
      uint32_t last = first + list.ReadUInt8();
      if (last > kMaxCmapCodePoint) {
        fSink.WarnOnce(TCmapProblem::cpRange, u"[cmap encoding format %d] The range from %d is clipped at 0x10FFFF.",
                       {14, static_cast<long long>(first)});
        last = kMaxCmapCodePoint;
      }
      for (uint32_t base = first; base <= last && Room(); ++base) {
        // A default sequence has no glyph of its own here, so the negated base takes the glyph's
        // place: base 0x4E00 is passed with -19968.
        fOut.AddSequence(static_cast<int32_t>(base), static_cast<int32_t>(aSelector), -static_cast<int32_t>(base));
        ++fAdded;
      }
    }
  }

  void ReadNonDefaults(uint32_t aSelector, uint32_t aOffset) {
    TFontReader list;
    uint32_t count = 0;
    if (!OpenList(fSubTable, fSink, aOffset, kUVSMappingSize, list, count)) return;
    for (uint32_t i = 0; i < count && Room(); ++i) {
      const uint32_t base = list.ReadUInt24();
      const uint16_t glyph = list.ReadUInt16();
      // A rejected glyph does not count towards the limit, since nothing is added for it.
      if (!fSink.ValidGlyph(glyph)) continue;
      fOut.AddSequence(static_cast<int32_t>(base), static_cast<int32_t>(aSelector), glyph);
      ++fAdded;
    }
  }

 private:
  // The loops ask this after their own end test, so the warning comes only when something is
  // really left out.
  bool Room() {
    if (fAdded < kMaxVariationSequences) return true;
    fSink.WarnOnce(TCmapProblem::cpLimit,
                   u"[cmap encoding format %d] More than %d variation sequences; the rest "
                   u"are ignored.",
                   {14, static_cast<long long>(kMaxVariationSequences)});
    return false;
  }

  const TFontReader& fSubTable;
  TCmapMappingSink& fSink;
  TUnicodeVariationSequences& fOut;
  size_t fAdded = 0;
};

// The number of ranges is known only once neighbouring characters have been joined, so a zero
// holds its place until the end.
void WriteDefaultUVS(const TDefaultUVS& aDefaults, TBigEndianBytes& aOut) {
  const size_t countAt = aOut.Size();
  aOut.U32(0);
  uint32_t ranges = 0;
  // There is no increment here because GetRecord moves index past the characters it has joined.
  // 300 consecutive characters give two records, with additional counts 255 and 43.
  for (int32_t index = 0; index < aDefaults.Count();) {
    int32_t start = 0, additional = 0;
    aDefaults.GetRecord(index, start, additional);
    aOut.U24(static_cast<uint32_t>(start));
    aOut.U8(static_cast<uint32_t>(additional));
    ++ranges;
  }
  aOut.PatchU32(countAt, ranges);
}

// Nothing is joined in this list, so the count can be written at once and each item becomes one
// record, in the order the items are held.
void WriteNonDefaultUVS(const TNonDefaultUVS& aNonDefaults, TBigEndianBytes& aOut) {
  aOut.U32(static_cast<uint32_t>(aNonDefaults.Count()));
  for (const TNonDefaultUVSItem& item : aNonDefaults.Items()) {
    aOut.U24(static_cast<uint32_t>(item.Base));
    aOut.U16(static_cast<uint32_t>(item.GlyphIndex));
  }
}

}  // namespace

// Orders the list in place by selector and then by base. Being stable, the sort leaves sequences
// with the same selector and base in their earlier order.
void TUnicodeVariationSequences::SortForExport() {
  std::stable_sort(fList.begin(), fList.end(), [](const TVariationSequence& a, const TVariationSequence& b) {
    return a.Selector != b.Selector ? a.Selector < b.Selector : a.Base < b.Base;
  });
}

// Joins the item at aIndex with those after it while each base is one higher than the last. The
// items must be in ascending order for this to find whole runs; a gap or a repeated base ends the
// range. An aIndex past the end makes at() throw.
void TDefaultUVS::GetRecord(int32_t& aIndex, int32_t& aStartUnicodeValue, int32_t& aAdditionalCount) const {
  aStartUnicodeValue = fItems.at(static_cast<size_t>(aIndex)).Base;
  aAdditionalCount = 0;
  ++aIndex;
  while (aIndex < Count() && aAdditionalCount < kMaxAdditionalCount &&
         fItems[static_cast<size_t>(aIndex)].Base == aStartUnicodeValue + aAdditionalCount + 1) {
    ++aAdditionalCount;
    ++aIndex;
  }
}

// Gives access to the stored element itself, or null when the selector has not been added yet.
TExportSel* TExportUVS::GetExportSel(int32_t aSelector) {
  for (TExportSel& selector : fSelectors) {
    if (selector.Selector == aSelector) return &selector;
  }
  return nullptr;
}

// Selectors are kept in the order they first appear, so feeding the sequences sorted by selector
// is what puts the written records in ascending order.
void TExportUVS::AddSequence(int32_t aBase, int32_t aSelector, int32_t aGlyphIndex) {
  TExportSel* selector = GetExportSel(aSelector);
  if (!selector) {
    fSelectors.emplace_back();
    selector = &fSelectors.back();
    selector->Selector = aSelector;
  }
  selector->AddSequence(aBase, aGlyphIndex);
}

void ReadCmapFormat14(TFontReader& aSubTable, TCmapMappingSink& aSink, TUnicodeVariationSequences& aOut) {
  aSubTable.ReadUInt32();  // length
  const uint32_t declared = aSubTable.ReadUInt32();
  // Limits the vector below to records the table can hold, whatever number is declared.
  const auto count = std::min<uint32_t>(declared, static_cast<uint32_t>(aSubTable.Remaining() / kSelectorRecordSize));
  if (count < declared) {
    aSink.WarnOnce(TCmapProblem::cpCount,
                   u"[cmap encoding format %d] %d selector records declared, the table holds %d.",
                   {14, static_cast<long long>(declared), static_cast<long long>(count)});
  }
  std::vector<TSelectorRecord> records(count);
  for (TSelectorRecord& record : records) {
    record.Selector = aSubTable.ReadUInt24();
    record.DefaultUVSOffset = aSubTable.ReadUInt32();
    record.NonDefaultUVSOffset = aSubTable.ReadUInt32();
  }
  TFormat14Reader reader(aSubTable, aSink, aOut);
  for (const TSelectorRecord& record : records) {
    if (record.DefaultUVSOffset != 0) reader.ReadDefaults(record.Selector, record.DefaultUVSOffset);
    if (record.NonDefaultUVSOffset != 0) reader.ReadNonDefaults(record.Selector, record.NonDefaultUVSOffset);
  }
}

void WriteCmapFormat14(const std::vector<TVariationSequence>& aSequences, TBigEndianBytes& aOut) {
  // The caller's list stays as it is. Sorting by base also brings consecutive characters together,
  // which GetRecord needs to form ranges.
  std::vector<TVariationSequence> sorted = aSequences;
  std::stable_sort(sorted.begin(), sorted.end(), [](const TVariationSequence& a, const TVariationSequence& b) {
    return a.Selector != b.Selector ? a.Selector < b.Selector : a.Base < b.Base;
  });
  TExportUVS grouped;
  for (const TVariationSequence& sequence : sorted)
    grouped.AddSequence(sequence.Base, sequence.Selector, sequence.GlyphIndex);

  const size_t start = aOut.Size();
  aOut.U16(14);
  aOut.U32(0);  // length
  const auto records = static_cast<uint32_t>(grouped.Selectors().size());
  aOut.U32(records);
  // All the records come before the lists, so they are set aside as zeros and patched as each list
  // is appended. An empty list leaves its offset at 0, which the reader takes as absent. With two
  // selectors the first list starts at 10 + 2 * 11 = 32.
  aOut.Zeros(kSelectorRecordSize * records);
  for (size_t i = 0; i < grouped.Selectors().size(); ++i) {
    const TExportSel& selector = grouped.Selectors()[i];
    const size_t recordAt = start + kSelectorRecordsAt + kSelectorRecordSize * i;
    aOut.PatchU24(recordAt, static_cast<uint32_t>(selector.Selector));
    if (selector.DefaultUVS.Count() > 0) {
      aOut.PatchU32(recordAt + 3, static_cast<uint32_t>(aOut.Size() - start));
      WriteDefaultUVS(selector.DefaultUVS, aOut);
    }
    if (selector.NonDefaultUVS.Count() > 0) {
      aOut.PatchU32(recordAt + 7, static_cast<uint32_t>(aOut.Size() - start));
      WriteNonDefaultUVS(selector.NonDefaultUVS, aOut);
    }
  }
  aOut.PatchU32(start + 2, static_cast<uint32_t>(aOut.Size() - start));
}

}  // namespace glyphtide
