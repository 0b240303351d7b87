// Reading glyf records into an outline. The record is read through a reader
// over [StartPos, EndPos) alone; every count and run is checked against the
// bytes left before it is used.
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "outline/glyf_flags.h"
#include "outline/outline_base.h"

namespace glyphtide {

using namespace glyf;

namespace {

// The record reader and the furthest position a failed read needed.
struct TGlyfCursor {
  TFontReader& fReader;
  int64_t fNeeded = 0;

  // Checks without consuming. On failure it notes the position, counted from the record's start,
  // that the read would have reached: at position 10 with 14 bytes wanted, that is 24. Callers add
  // the record's offset before they report it.
  bool Need(size_t aCount) {
    if (fReader.CanRead(aCount)) return true;
    fNeeded = static_cast<int64_t>(fReader.Position() + aCount);
    fReader.MarkFailed();
    return false;
  }
};

void WarnBoundary(int64_t aPosition, int64_t aEndPos) {
  TWarningCollector::AddFmt(u"Invalid outline data, as it exceeds boundary %d, %d",
                            {static_cast<long long>(aPosition), static_cast<long long>(aEndPos)});
}

// The coordinate bytes a flag gives its point on one axis: 1 for a short
// vector, 0 for "same", else 2.
template <uint8_t kShort, uint8_t kSame>
constexpr std::array<uint8_t, 256> kAxisBytes = [] {
  std::array<uint8_t, 256> bytes{};
  // The short bit is tested first because the other bit is then a sign and no longer means "same".
  // For x, flag 0x12 gives 1 byte, 0x10 gives none and 0x00 gives 2.
  for (unsigned flag = 0; flag < 256; ++flag) bytes[flag] = (flag & kShort) ? 1 : (flag & kSame) ? 0 : 2;
  return bytes;
}();

[[gnu::cold]] void WarnRepeatCount(int64_t aPosition) {
  TWarningCollector::AddFmt(u"Invalid repeat count in glyf data! Pos %d", {static_cast<long long>(aPosition)});
}

// Where the flag runs of a record end, and the coordinate bytes of each axis.
struct TFlagRunsEnd {
  size_t Position = 0;
  size_t XBytes = 0;
  size_t YBytes = 0;
  bool Complete = false;  // else Position is the missing byte
};

// Expands the flag runs from aBytes[aPos] on (aSize bytes in all) into
// aFlags[0..aPoints); aStart is the record's offset, for the warning.
[[gnu::noinline]] TFlagRunsEnd ReadFlags(const uint8_t* aBytes, size_t aSize, size_t aPos, uint8_t* aFlags,
                                         size_t aPoints, int64_t aStart) {
  // The coordinate bytes are added up while the flags are expanded, so the caller can check both
  // axes against the record once and the decoding loops need no checks of their own.
  constexpr const std::array<uint8_t, 256>& kX = kAxisBytes<kXShortVector, kXIsSameOrPositive>;
  constexpr const std::array<uint8_t, 256>& kY = kAxisBytes<kYShortVector, kYIsSameOrPositive>;
  size_t pos = aPos, x = 0, y = 0;
  for (size_t i = 0; i < aPoints;) {
    if (pos >= aSize) return {pos, x, y, false};
    const uint8_t flag = aBytes[pos++];
    if (!(flag & kRepeatFlag)) {
      aFlags[i++] = flag;
      x += kX[flag];
      y += kY[flag];
      continue;
    }
    if (pos >= aSize) return {pos, x, y, false};
    // The repeat byte counts the points after the first, so 0 means one point and 255 means 256.
    size_t run = size_t{1} + aBytes[pos++];
    // A run past the last point is cut to the points that are left, which keeps the memset inside
    // aFlags, and reading goes on. With 10 points, i at 8 and a repeat byte of 4, the run of 5
    // becomes 2.
    if (run > aPoints - i) {
      WarnRepeatCount(aStart + static_cast<int64_t>(pos));
      run = aPoints - i;
    }
    std::memset(aFlags + i, flag, run);
    x += run * kX[flag];
    y += run * kY[flag];
    i += run;
  }
  return {pos, x, y, true};
}

// One axis of the points from the flags and that axis's delta bytes at
// aData: the running sum into the member aAxis of each point (and, with
// the x axis, the on-curve flag).
template <uint8_t kShort, uint8_t kSame, double TCoordinatePoint::*aAxis>
void DecodeAxis(const uint8_t* aData, const uint8_t* aFlags, size_t aCount, TAbstractPoint* aOut) {
  // The axes are decoded in separate passes, and the on-curve flag is set in the x pass so that it
  // is written once per point.
  constexpr bool kWithOnCurve = kShort == kXShortVector;
  // Deltas accumulate from 0 across contour ends. The caller allows at most 65535 points, and
  // 65535 x 32768 = 2147450880 still fits in int32_t.
  int32_t value = 0;
  for (size_t i = 0; i < aCount; ++i) {
    const uint8_t flag = aFlags[i];
    if (flag & kShort) {
      const int32_t delta = *aData++;
      value += (flag & kSame) ? delta : -delta;
    } else if (!(flag & kSame)) {
      // A big-endian signed word: bytes 0xFF 0xFE give -2. When the "same" bit is set without the
      // short bit, neither branch runs and the previous value is stored again.
      value += static_cast<int16_t>(aData[0] << 8 | aData[1]);
      aData += 2;
    }
    aOut[i].Coordinate.*aAxis = double(value);
    if constexpr (kWithOnCurve) aOut[i].OnCurve = (flag & kOnCurvePoint) != 0;
  }
}

// The points of a record from its flags and coordinate bytes: x deltas at
// aData, y deltas right after them (aXBytes further on).
void DecodePoints(const uint8_t* aData, size_t aXBytes, const std::vector<uint8_t>& aFlags,
                  std::vector<TAbstractPoint>& aOut) {
  const size_t count = aFlags.size();
  // The buffer grows but never shrinks, so entries past count may be left over from an earlier
  // glyph and must not be used.
  if (aOut.size() < count) aOut.resize(count);
  TAbstractPoint* const out = aOut.data();
  const uint8_t* const flags = aFlags.data();
  DecodeAxis<kXShortVector, kXIsSameOrPositive, &TCoordinatePoint::X>(aData, flags, count, out);
  DecodeAxis<kYShortVector, kYIsSameOrPositive, &TCoordinatePoint::Y>(aData + aXBytes, flags, count, out);
}

}  // namespace

void TOutlineBase::LoadFromGlyfStream(const TFontReader& aGlyf, int32_t aGlyphId, int64_t StartPos, int64_t EndPos) {
  Clear();
  const int64_t size = static_cast<int64_t>(aGlyf.Size());
  if (StartPos < 0 || StartPos > size || EndPos < StartPos) {
    WarnBoundary(StartPos, EndPos);
    return;
  }
  // An end beyond the data is cut back and the record is still tried. StartPos is known to be at
  // most size here, so the cut end cannot fall below it and the length stays non-negative.
  if (EndPos > size) {
    WarnBoundary(EndPos, size);
    EndPos = size;
  }
  // An empty range is a glyph without an outline, which is normal and gives no warning.
  if (StartPos == EndPos) return;
  TFontReader record = aGlyf.SubReader(static_cast<size_t>(StartPos), static_cast<size_t>(EndPos - StartPos));
  if (!record.CanRead(kHeaderSize)) {
    WarnBoundary(StartPos + kHeaderSize, EndPos);
    return;
  }
  // A positive count means a simple record and -1 a composite one. Zero and the other negative
  // values are reported and add no elements.
  const int16_t contours = record.ReadInt16();
  if (contours > 0) {
    ReadSimpleRecord(record, aGlyphId, contours, StartPos);
  } else if (contours == -1) {
    ReadCompositeRecord(record, StartPos);
  } else {
    TWarningCollector::AddFmt(u"Unexpected number of contours %d in glyph %d", {int(contours), aGlyphId});
  }
  ElementsFilled();
}

// Follows the record's order: bounds, contour ends, instructions, flags, all x deltas, then all y
// deltas. The flags have to be expanded first because they decide how many bytes each delta takes
// and so where the y deltas begin.
void TOutlineBase::ReadSimpleRecord(TFontReader& aRecord, int32_t aGlyphId, int16_t aContours, int64_t aStart) {
  TGlyfCursor cursor{aRecord};
  // Drops whatever elements were added. Pass true when a failed Need has set the position to
  // report, and false when the reason has already been given.
  auto lose = [&](bool aBoundary) {
    fElements->Clear();
    if (aBoundary) WarnBoundary(aStart + cursor.fNeeded, aStart + static_cast<int64_t>(aRecord.Size()));
  };
  const int16_t xMin = aRecord.ReadInt16(), yMin = aRecord.ReadInt16();
  const int16_t xMax = aRecord.ReadInt16(), yMax = aRecord.ReadInt16();
  const size_t n = static_cast<size_t>(aContours);
  // Covers the contour ends and the instruction length after them, so the reads down to that
  // length need no further check.
  if (!cursor.Need(2 * n + 2)) return lose(true);
  // Scratch buffers kept per thread: the font readers call this per glyph.
  thread_local std::vector<uint16_t> ends;
  thread_local std::vector<uint8_t> flags;
  thread_local std::vector<TAbstractPoint> decoded;
  ends.resize(n);
  bool increasing = true;
  for (size_t k = 0; k < n; ++k) {
    ends[k] = aRecord.ReadUInt16();
    if (k > 0 && ends[k] <= ends[k - 1]) increasing = false;
  }
  // The last end point fixes the number of points. Refusing 65535 limits it to 65535 points, which
  // the running sums in DecodeAxis count on.
  if (ends.back() == 65535) RaiseFontExceptionFmt(u"Simple Glyph with %d number of points", {0});
  const size_t points = size_t{ends.back()} + 1;
  const uint16_t instructionLength = aRecord.ReadUInt16();
  if (!cursor.Need(instructionLength)) return lose(true);
  const auto instructions = aRecord.ReadSpan(instructionLength);
  fInstructionStream.assign(instructions.begin(), instructions.end());
  // Ends such as 5, 3 would make the second contour start at point 6 and stop before point 4, and
  // the unsigned length next - point would wrap around. The instructions have been stored by now
  // and stay.
  if (!increasing) {
    TWarningCollector::AddFmt(u"Contour end points do not increase in glyph %d", {aGlyphId});
    return lose(false);
  }
  // Flags: at least one byte per run of up to 256 points.
  if (!cursor.Need((points + 255) / 256)) return lose(true);
  // Sized exactly, because DecodePoints takes the number of points from this vector.
  flags.resize(points);
  const TFlagRunsEnd runs = ReadFlags(aRecord.Data(), aRecord.Size(), aRecord.Position(), flags.data(), points, aStart);
  aRecord.Seek(runs.Position);
  if (!runs.Complete) {
    // The reader now stands at the end of the record, so this check is bound to fail. It is made
    // to record the missing byte's position for the warning.
    cursor.Need(1);
    return lose(true);
  }
  if (!cursor.Need(runs.XBytes + runs.YBytes)) return lose(true);
  DecodePoints(aRecord.ReadSpan(runs.XBytes + runs.YBytes).data(), runs.XBytes, flags, decoded);
  // Limited to this glyph's points, as the reused buffer may be longer.
  const std::span<const TAbstractPoint> all(decoded.data(), points);
  size_t point = 0;
  fElements->Reserve(fElements->Count() + static_cast<int32_t>(n));
  for (size_t k = 0; k < n; ++k) {
    // End points are inclusive: ends 3 and 7 give the points 0 to 3 and 4 to 7.
    const size_t next = size_t{ends[k]} + 1;
    fElements->AddPath(bcQuadraticTTF)->Contour().AddNewPoints(all.subspan(point, next - point));
    point = next;
  }
  // The bounds come from the record's header and are not computed from the points. They are stored
  // last, so a record that is given up does not set them.
  fBoxes.BoundingBoxPoint = TDoubleRect{double(xMin), double(yMin), double(xMax), double(yMax)};
}

void TOutlineBase::ReadCompositeRecord(TFontReader& aRecord, int64_t aStart) {
  TGlyfCursor cursor{aRecord};
  const int16_t xMin = aRecord.ReadInt16(), yMin = aRecord.ReadInt16();
  const int16_t xMax = aRecord.ReadInt16(), yMax = aRecord.ReadInt16();
  uint16_t flags = 0;
  bool ok = true;
  do {
    if (!cursor.Need(4)) {
      ok = false;
      break;
    }
    flags = aRecord.ReadUInt16();
    // The member is added before its arguments are checked. If they are cut short, the Clear at
    // the end removes it along with the complete ones.
    TCompositeMember& member = fElements->AddComponent()->Component();
    member.GlyphIndexOrg = aRecord.ReadUInt16();
    const bool words = flags & kArg1And2AreWords;
    const bool xy = flags & kArgsAreXYValues;
    // At most one transform is read. If several of these bits are set, the first in this order
    // wins, and the same order is used again below to read it.
    const size_t transform = (flags & kWeHaveAScale) ? 2 : (flags & kWeHaveAnXAndYScale) ? 4 : (flags & kWeHaveATwoByTwo) ? 8 : 0;
    // Arguments and transform are checked together: word arguments with a two by two matrix need 4
    // + 8 = 12 bytes.
    if (!cursor.Need((words ? 4 : 2) + transform)) {
      ok = false;
      break;
    }
    member.AreXYValues = xy;
    if (xy) {
      // Offsets are signed, whereas the point numbers in the other branch are read unsigned.
      member.offsetX = words ? aRecord.ReadInt16() : aRecord.ReadInt8();
      member.offsetY = words ? aRecord.ReadInt16() : aRecord.ReadInt8();
    } else {
      TWarningCollector::Add(u"no flagXYValues");
      member.Match1 = words ? aRecord.ReadUInt16() : aRecord.ReadUInt8();
      member.Match2 = words ? aRecord.ReadUInt16() : aRecord.ReadUInt8();
    }
    if (flags & kWeHaveAScale) {
      // F2Dot14 has 14 fraction bits, so 0x4000 is 1 and the range runs from -2 to just under 2.
      member.xScale = member.yScale = aRecord.ReadF2Dot14();
    } else if (flags & kWeHaveAnXAndYScale) {
      member.xScale = aRecord.ReadF2Dot14();
      member.yScale = aRecord.ReadF2Dot14();
    } else if (flags & kWeHaveATwoByTwo) {
      member.xScale = aRecord.ReadF2Dot14();
      member.scale01 = aRecord.ReadF2Dot14();
      member.scale10 = aRecord.ReadF2Dot14();
      member.yScale = aRecord.ReadF2Dot14();
      if (std::abs(member.scale01) != 1 || std::abs(member.scale10) != 1)
        TWarningCollector::AddFmt(u"Composite glyph member with rare scale (%.2f, %.2f)", {member.scale01, member.scale10});
    }
    member.UseRound = flags & kRoundXYToGrid;
    member.UseMetrics = flags & kUseMyMetrics;
    member.OverlapCompound = flags & kOverlapCompound;
    member.ScaledComponentOffset = flags & kScaledComponentOffset;
    member.UnscaledComponentOffset = flags & kUnscaledComponentOffset;
  } while (flags & kMoreComponents);
  // The instructions follow the last member, and flags still holds that member's bits here.
  if (ok && (flags & kWeHaveInstructions)) {
    if (cursor.Need(2)) {
      const uint16_t length = aRecord.ReadUInt16();
      if (cursor.Need(length)) {
        const auto bytes = aRecord.ReadSpan(length);
        fInstructionStream.assign(bytes.begin(), bytes.end());
      } else {
        ok = false;
      }
    } else {
      ok = false;
    }
  }
  if (!ok) {
    // A composite that breaks off is dropped as a whole, including the members that were read
    // completely.
    fElements->Clear();
    WarnBoundary(aStart + cursor.fNeeded, aStart + static_cast<int64_t>(aRecord.Size()));
    return;
  }
  fBoxes.BoundingBoxPoint = TDoubleRect{double(xMin), double(yMin), double(xMax), double(yMax)};
}

}  // namespace glyphtide
