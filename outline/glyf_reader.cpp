// Reading glyf records into an outline. The record is read through a reader
// over [StartPos, EndPos) alone; every count and run is checked against the
// bytes left before it is used.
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

int CoordinateBytes(uint8_t aFlag, uint8_t aShort, uint8_t aSame) {
  if (aFlag & aShort) return 1;
  return (aFlag & aSame) ? 0 : 2;
}

// Expands the flag runs at the reader's position into aFlags (its size is
// the point count) and sums the coordinate bytes of each axis. False where
// the bytes end, the reader left at the missing byte.
bool ReadFlags(TFontReader& aRecord, int64_t aStart, std::vector<uint8_t>& aFlags, size_t& aXBytes, size_t& aYBytes) {
  const uint8_t* const bytes = aRecord.Data();
  const size_t size = aRecord.Size();
  const size_t points = aFlags.size();
  size_t pos = aRecord.Position();
  auto stopAt = [&aRecord](size_t aPos) {
    aRecord.Seek(aPos);
    return false;
  };
  for (size_t i = 0; i < points;) {
    if (pos >= size) return stopAt(pos);
    const uint8_t flag = bytes[pos++];
    size_t run = 1;
    if (flag & kRepeatFlag) {
      if (pos >= size) return stopAt(pos);
      run += bytes[pos++];
      if (i + run > points) {
        TWarningCollector::AddFmt(u"Invalid repeat count in glyf data! Pos %d",
                                  {static_cast<long long>(aStart + static_cast<int64_t>(pos))});
        run = points - i;
      }
      std::memset(aFlags.data() + i, flag, run);
    } else {
      aFlags[i] = flag;
    }
    aXBytes += run * static_cast<size_t>(CoordinateBytes(flag, kXShortVector, kXIsSameOrPositive));
    aYBytes += run * static_cast<size_t>(CoordinateBytes(flag, kYShortVector, kYIsSameOrPositive));
    i += run;
  }
  aRecord.Seek(pos);
  return true;
}

// The running sum of one axis moved by the delta its flag gives; aData holds
// the delta's bytes.
inline int32_t NextCoordinate(const uint8_t*& aData, uint8_t aFlag, uint8_t aShort, uint8_t aSame, int32_t aValue) {
  if (aFlag & aShort) {
    const int32_t delta = *aData++;
    return (aFlag & aSame) ? aValue + delta : aValue - delta;
  }
  if (aFlag & aSame) return aValue;
  const int32_t delta = static_cast<int16_t>(aData[0] << 8 | aData[1]);
  aData += 2;
  return aValue + delta;
}

// The points of a record from its flags and coordinate bytes: x deltas at
// aData, y deltas right after them (aXBytes further on).
void DecodePoints(const uint8_t* aData, size_t aXBytes, const std::vector<uint8_t>& aFlags,
                  std::vector<TAbstractPoint>& aOut) {
  const uint8_t* xData = aData;
  const uint8_t* yData = aData + aXBytes;
  int32_t x = 0, y = 0;
  aOut.resize(aFlags.size());
  for (size_t i = 0; i < aFlags.size(); ++i) {
    const uint8_t flag = aFlags[i];
    x = NextCoordinate(xData, flag, kXShortVector, kXIsSameOrPositive, x);
    y = NextCoordinate(yData, flag, kYShortVector, kYIsSameOrPositive, y);
    aOut[i].Coordinate = {double(x), double(y)};
    aOut[i].OnCurve = (flag & kOnCurvePoint) != 0;
  }
}

}  // namespace

void TOutlineBase::LoadFromGlyfStream(const TFontReader& aGlyf, int32_t aGlyphId, int64_t StartPos, int64_t EndPos) {
  Clear();
  const int64_t size = static_cast<int64_t>(aGlyf.Size());
  if (StartPos < 0 || StartPos > size || EndPos < StartPos) {
    WarnBoundary(StartPos, EndPos);
    return;
  }
  if (EndPos > size) {
    WarnBoundary(EndPos, size);
    EndPos = size;
  }
  if (StartPos == EndPos) return;
  TFontReader record = aGlyf.SubReader(static_cast<size_t>(StartPos), static_cast<size_t>(EndPos - StartPos));
  if (!record.CanRead(kHeaderSize)) {
    WarnBoundary(StartPos + kHeaderSize, EndPos);
    return;
  }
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

void TOutlineBase::ReadSimpleRecord(TFontReader& aRecord, int32_t aGlyphId, int16_t aContours, int64_t aStart) {
  TGlyfCursor cursor{aRecord};
  auto lose = [&](bool aBoundary) {
    fElements->Clear();
    if (aBoundary) WarnBoundary(aStart + cursor.fNeeded, aStart + static_cast<int64_t>(aRecord.Size()));
  };
  const int16_t xMin = aRecord.ReadInt16(), yMin = aRecord.ReadInt16();
  const int16_t xMax = aRecord.ReadInt16(), yMax = aRecord.ReadInt16();
  const size_t n = static_cast<size_t>(aContours);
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
  if (ends.back() == 65535) RaiseFontExceptionFmt(u"Simple Glyph with %d number of points", {0});
  const size_t points = size_t{ends.back()} + 1;
  const uint16_t instructionLength = aRecord.ReadUInt16();
  if (!cursor.Need(instructionLength)) return lose(true);
  const auto instructions = aRecord.ReadSpan(instructionLength);
  fInstructionStream.assign(instructions.begin(), instructions.end());
  if (!increasing) {
    TWarningCollector::AddFmt(u"Contour end points do not increase in glyph %d", {aGlyphId});
    return lose(false);
  }
  // Flags: at least one byte per run of up to 256 points.
  if (!cursor.Need((points + 255) / 256)) return lose(true);
  flags.resize(points);
  size_t xBytes = 0, yBytes = 0;
  if (!ReadFlags(aRecord, aStart, flags, xBytes, yBytes)) {
    cursor.Need(1);
    return lose(true);
  }
  if (!cursor.Need(xBytes + yBytes)) return lose(true);
  DecodePoints(aRecord.ReadSpan(xBytes + yBytes).data(), xBytes, flags, decoded);
  const std::span<const TAbstractPoint> all(decoded.data(), points);
  size_t point = 0;
  fElements->Reserve(fElements->Count() + static_cast<int32_t>(n));
  for (size_t k = 0; k < n; ++k) {
    const size_t next = size_t{ends[k]} + 1;
    fElements->AddPath(bcQuadraticTTF)->Contour().AddNewPoints(all.subspan(point, next - point));
    point = next;
  }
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
    TCompositeMember& member = fElements->AddComponent()->Component();
    member.GlyphIndexOrg = aRecord.ReadUInt16();
    const bool words = flags & kArg1And2AreWords;
    const bool xy = flags & kArgsAreXYValues;
    const size_t transform = (flags & kWeHaveAScale) ? 2 : (flags & kWeHaveAnXAndYScale) ? 4 : (flags & kWeHaveATwoByTwo) ? 8 : 0;
    if (!cursor.Need((words ? 4 : 2) + transform)) {
      ok = false;
      break;
    }
    member.AreXYValues = xy;
    if (xy) {
      member.offsetX = words ? aRecord.ReadInt16() : aRecord.ReadInt8();
      member.offsetY = words ? aRecord.ReadInt16() : aRecord.ReadInt8();
    } else {
      TWarningCollector::Add(u"no flagXYValues");
      member.Match1 = words ? aRecord.ReadUInt16() : aRecord.ReadUInt8();
      member.Match2 = words ? aRecord.ReadUInt16() : aRecord.ReadUInt8();
    }
    if (flags & kWeHaveAScale) {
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
    fElements->Clear();
    WarnBoundary(aStart + cursor.fNeeded, aStart + static_cast<int64_t>(aRecord.Size()));
    return;
  }
  fBoxes.BoundingBoxPoint = TDoubleRect{double(xMin), double(yMin), double(xMax), double(yMax)};
}

}  // namespace glyphtide
