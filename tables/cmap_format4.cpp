// cmap format 4: segments of 16-bit codes, each mapped by a delta or
// through the glyph array; the whole subtable within 65535 bytes.
#include "fontdata/font_exception.h"
#include "fontdata/sfnt_values.h"
#include "fontdata/warning_collector.h"
#include "tables/cmap_formats.h"

namespace glyphtide {

namespace {

// Converts between mappings and segments of consecutive codes held in four parallel arrays. The
// reader works out where each array starts, cuts the segment count to what the table holds, and
// lets ReadSegment feed the sink. For writing, PlanSegments asks TSegmentBuilder for one segment
// after another, starting each behind the last mapping of the one before, and WriteCmapFormat4
// then emits the arrays from that plan. The builder compares neighbours only, so mappings must
// come in ascending code order, and the plan ends with a terminator segment for 0xFFFF.
constexpr uint32_t kMaxFormat4Size = 65535;
constexpr uint32_t kFormat4FixedSize = 16;  // header and reservedPad
constexpr uint32_t kSegmentSize = 8;
constexpr int32_t kTerminatorCode = 0xFFFF;
// A glyph-array segment is cut before an inner delta run of this length.
constexpr size_t kMinInnerDeltaRun = 9;

// Only warns. The reader goes through the segments in order and has no use for the search fields
// beyond this comparison.
void CheckSearchField(TTextView aName, uint16_t aHeld, uint16_t aExpected) {
  if (aHeld == aExpected) return;
  TWarningCollector::AddFmt(u"Integrity: Cmap SubtableFormat4 %s not correct (%d should be %d).",
                            {aName, aHeld, aExpected});
}

// Positions within the subtable of the first element of each array; segment n has its value 2 * n
// bytes further on.
struct TSegmentArrays {
  size_t EndCodes = 0, StartCodes = 0, IdDeltas = 0, IdRangeOffsets = 0;
};

void ReadSegment(TFontReader& aSubTable, TCmapMappingSink& aSink, const TSegmentArrays& aArrays, size_t aSegment) {
  const uint32_t endCode = aSubTable.PeekUInt16(aArrays.EndCodes + 2 * aSegment);
  const uint32_t startCode = aSubTable.PeekUInt16(aArrays.StartCodes + 2 * aSegment);
  const uint16_t idDelta = aSubTable.PeekUInt16(aArrays.IdDeltas + 2 * aSegment);
  const size_t rangeOffsetAt = aArrays.IdRangeOffsets + 2 * aSegment;
  const uint16_t idRangeOffset = aSubTable.PeekUInt16(rangeOffsetAt);
  // A reversed segment holds no codes and is passed over without a warning.
  if (endCode < startCode) return;
  aSink.AddRange(startCode, endCode, [&](uint32_t aCode) -> int64_t {
    // The delta works modulo 65536, which lets it act as a negative number: code 65 with delta
    // 65481 gives 65546, which wraps to glyph 10.
    if (idRangeOffset == 0) return (aCode + idDelta) & 0xFFFF;
    // The offset counts from this segment's own range offset field, so the field's position is
    // part of the address.
    const size_t at = rangeOffsetAt + idRangeOffset + 2 * size_t{aCode - startCode};
    if (at + 2 > aSubTable.Size()) {
      aSink.WarnOnce(TCmapProblem::cpOutside,
                     u"[cmap encoding format %d] The glyph of code %d lies outside the table; the code is skipped.",
                     {4, static_cast<long long>(aCode)});
      return -1;
    }
    const uint16_t value = aSubTable.PeekUInt16(at);
    // A stored 0 means no glyph and must stay 0, so the delta is not added to it.
    return value == 0 || idDelta == 0 ? value : (value + idDelta) & 0xFFFF;
  });
}

// One segment of the writer: mappings First to Last.
struct TSegment {
  size_t First = 0, Last = 0;
  // A default segment is the terminator as it stands, from 0xFFFF to 0xFFFF, which is why the code
  // below can use an empty TSegment for it.
  int32_t StartCode = kTerminatorCode, EndCode = kTerminatorCode;
  bool GlyphArray = false;
  bool Terminator = true;

  // A delta segment costs its four fields however long it is; a glyph array adds two bytes per
  // code, so 5 codes cost 8 + 10 = 18 bytes.
  uint32_t Size() const { return kSegmentSize + (GlyphArray ? 2 * uint32_t(EndCode - StartCode + 1) : 0); }
};

// Holds a view of the mappings, which must outlive it. Find keeps no state between calls; the
// caller moves on by passing the index after the segment's Last.
class TSegmentBuilder {
 public:
  explicit TSegmentBuilder(std::span<const TCharacterToGlyphIndexMapping> aMappings) : fMappings(aMappings) {}

  // The segment that starts at mapping aFirst (the terminator past the end).
  TSegment Find(size_t aFirst) const {
    TSegment segment;
    if (aFirst >= fMappings.size()) return segment;
    size_t last = DeltaRunEnd(aFirst);
    // Code 0xFFFF belongs to the terminator, so a longer delta run stops before it.
    if (last > aFirst && Code(last) == kTerminatorCode) --last;
    // A delta run of up to three mappings with more codes right behind it goes into a glyph array,
    // which then takes in all the consecutive codes. A run of four or more, or one followed by a
    // gap, stays a delta segment.
    if (last - aFirst < 3 && Follows(last)) {
      segment.GlyphArray = true;
      while (Follows(last)) ++last;
      // An inner run of 9 after at least one other mapping needs 10 mappings, so shorter segments
      // are not searched.
      if (last - aFirst > kMinInnerDeltaRun - 1) last = CutBeforeInnerDeltaRun(aFirst, last);
    }
    segment.First = aFirst;
    segment.Last = last;
    segment.StartCode = Code(aFirst);
    segment.EndCode = Code(last);
    // The first two fields alone are set here, and the defaults make the result a terminator.
    if (segment.StartCode == kTerminatorCode) return TSegment{aFirst, last};
    // A glyph array can still run up to 0xFFFF. Only EndCode is lowered: Last keeps pointing at
    // that mapping, so that the next search starts behind it.
    if (segment.EndCode == kTerminatorCode) segment.EndCode = kTerminatorCode - 1;
    segment.Terminator = false;
    return segment;
  }

 private:
  int32_t Code(size_t aIndex) const { return fMappings[aIndex].Character; }
  int32_t Glyph(size_t aIndex) const { return fMappings[aIndex].GlyphIndex; }
  // The mapping after aIndex holds the next code.
  bool Follows(size_t aIndex) const { return aIndex + 1 < fMappings.size() && Code(aIndex + 1) == Code(aIndex) + 1; }
  // The last mapping of the run whose codes and glyphs both count up from aFirst.
  size_t DeltaRunEnd(size_t aFirst) const {
    size_t last = aFirst;
    while (Follows(last) && Glyph(last + 1) - Glyph(aFirst) == int32_t(last + 1 - aFirst)) ++last;
    return last;
  }
  // Steps from one delta run to the next and ends the segment just before the first long one,
  // which then becomes a delta segment on the next call. A long run right at aFirst cuts nothing,
  // because the segment would be left empty.
  size_t CutBeforeInnerDeltaRun(size_t aFirst, size_t aLast) const {
    size_t g = aFirst;
    while (g <= aLast) {
      const size_t runEnd = DeltaRunEnd(g);
      if (runEnd - g + 1 >= kMinInnerDeltaRun) return g > aFirst ? g - 1 : aLast;
      if (!Follows(runEnd)) break;
      g = runEnd + 1;
    }
    return aLast;
  }

  std::span<const TCharacterToGlyphIndexMapping> fMappings;
};

// The segments that fit the size limit, the last one the terminator.
std::vector<TSegment> PlanSegments(std::span<const TCharacterToGlyphIndexMapping> aMappings) {
  const TSegmentBuilder builder(aMappings);
  std::vector<TSegment> segments;
  uint32_t size = kFormat4FixedSize;
  size_t next = 0;
  for (;;) {
    const TSegment segment = builder.Find(next);
    if (segment.Terminator) {
      segments.push_back(TSegment{});
      return segments;
    }
    size += segment.Size();
    if (size > kMaxFormat4Size) break;
    segments.push_back(segment);
    next = segment.Last + 1;
  }
  // Full: the terminator takes the place of the last segment that fitted.
  const int32_t firstDropped = segments.empty() ? builder.Find(next).StartCode : segments.back().StartCode;
  TWarningCollector::AddFmt(
      u"[cmap encoding format 4] The subtable would exceed 65535 bytes; the codes from %d on are not written.",
      {firstDropped});
  // If even the first segment is too large, the plan is left with the terminator alone.
  if (segments.empty()) segments.emplace_back();
  segments.back() = TSegment{};
  return segments;
}

}  // namespace

void ReadCmapFormat4(TFontReader& aSubTable, TCmapMappingSink& aSink, uint32_t& aLanguage) {
  aSubTable.ReadUInt16();  // length: real fonts get it wrong, the table's end bounds the reads
  aLanguage = aSubTable.ReadUInt16();
  const uint16_t segCountX2 = aSubTable.ReadUInt16();
  const uint16_t searchRange = aSubTable.ReadUInt16();
  const uint16_t entrySelector = aSubTable.ReadUInt16();
  const uint16_t rangeShift = aSubTable.ReadUInt16();
  size_t segCount = segCountX2 / 2;
  const TBinarySearchParams expected = CalcBinarySearchParams(static_cast<uint32_t>(segCount), 2);
  CheckSearchField(u"SearchRange", searchRange, expected.searchRange);
  CheckSearchField(u"EntrySelector", entrySelector, expected.entrySelector);
  CheckSearchField(u"RangeShift", rangeShift, expected.rangeShift);
  // Must come before the subtraction below, which would wrap around for a count of 0.
  if (segCountX2 < 2) RaiseFontException(u"Cmap Format 4 NumberOfSegments=0 !");
  const size_t arraysAt = aSubTable.Position();
  size_t realSegments = segCount - 1;  // the last one is the 0xFFFF terminator
  if (aSubTable.Remaining() < kSegmentSize * segCount + 2) {
    // Only segments whose four fields lie inside the table are read.
    const size_t idRangeOffsetsAt = arraysAt + 6 * segCount + 2;
    // The range offsets are the last of the four arrays, so a segment whose range offset is inside
    // the table has its other fields inside too. With 10 segments declared and 8 bytes left from
    // that array on, 4 are read.
    const size_t fits =
        std::min(segCount, aSubTable.Size() > idRangeOffsetsAt ? (aSubTable.Size() - idRangeOffsetsAt) / 2 : 0);
    aSink.WarnOnce(TCmapProblem::cpCount,
                   u"[cmap encoding format %d] %d segments declared, but the table holds only %d.",
                   {4, static_cast<long long>(segCount), static_cast<long long>(fits)});
    realSegments = std::min(realSegments, fits);
  }
  const uint16_t reservedPad = aSubTable.PeekUInt16(arraysAt + 2 * segCount);
  if (reservedPad != 0) {
    TWarningCollector::AddFmt(u"[cmap encoding format 4] ReservedPad in cmap should be 0 but is %d", {reservedPad});
  }
  TSegmentArrays arrays;
  arrays.EndCodes = arraysAt;
  // The extra 2 bytes step over reservedPad, which lies between the end codes and the start codes.
  arrays.StartCodes = arraysAt + 2 * segCount + 2;
  arrays.IdDeltas = arrays.StartCodes + 2 * segCount;
  arrays.IdRangeOffsets = arrays.IdDeltas + 2 * segCount;
  for (size_t segment = 0; segment < realSegments; ++segment) ReadSegment(aSubTable, aSink, arrays, segment);
}

void WriteCmapFormat4(std::span<const TCharacterToGlyphIndexMapping> aMappings, uint32_t aLanguage,
                      TBigEndianBytes& aOut) {
  const std::vector<TSegment> segments = PlanSegments(aMappings);
  const auto segCount = static_cast<uint32_t>(segments.size());
  const size_t start = aOut.Size();
  aOut.U16(4);
  aOut.U16(0);  // length
  aOut.U16(aLanguage);
  const TBinarySearchParams search = CalcBinarySearchParams(segCount, 2);
  aOut.U16(segCount * 2);
  aOut.U16(search.searchRange);
  aOut.U16(search.entrySelector);
  aOut.U16(search.rangeShift);
  for (const TSegment& segment : segments) aOut.U16(static_cast<uint32_t>(segment.EndCode));
  aOut.U16(0);  // reservedPad
  for (const TSegment& segment : segments) aOut.U16(static_cast<uint32_t>(segment.StartCode));
  for (const TSegment& segment : segments) {
    if (segment.Terminator) {
      // Delta 1 takes 0xFFFF to 0x10000, which wraps to glyph 0.
      aOut.U16(1);
    } else {
      // The delta is glyph minus start code in 16 bits: glyph 10 at code 65 is written as 65481.
      // Glyph array segments store their glyphs as they are, so their delta is 0.
      aOut.U16(segment.GlyphArray ? 0 : uint32_t(aMappings[segment.First].GlyphIndex - segment.StartCode) & 0xFFFF);
    }
  }
  uint32_t entriesBefore = 0;
  for (uint32_t j = 0; j < segCount; ++j) {
    const TSegment& segment = segments[j];
    if (segment.Terminator || !segment.GlyphArray) {
      aOut.U16(0);
      continue;
    }
    // Counts the range offset fields from this one to the end of their array, then the glyphs of
    // earlier segments. For segment 2 of 5 with 4 glyphs before it, that is 2 * (3 + 4) = 14
    // bytes.
    aOut.U16(2 * (segCount - j + entriesBefore));
    entriesBefore += static_cast<uint32_t>(segment.EndCode - segment.StartCode + 1);
  }
  // Must go through the segments in the same order as the offsets above. Codes within a segment
  // are consecutive, so adding k to First finds the mapping of the k-th code.
  for (const TSegment& segment : segments) {
    if (segment.Terminator || !segment.GlyphArray) continue;
    const size_t count = static_cast<size_t>(segment.EndCode - segment.StartCode + 1);
    for (size_t k = 0; k < count; ++k) aOut.U16(aMappings[segment.First + k].GlyphIndex);
  }
  aOut.PatchU16(start + 2, static_cast<uint32_t>(aOut.Size() - start));
}

}  // namespace glyphtide
