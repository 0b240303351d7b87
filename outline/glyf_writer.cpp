// Writing an outline as a glyf record, and the WOFF 2.0 composite form.
// Everything glyf data cannot hold raises FontException before a byte is
// written.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fontdata/fixed_point.h"
#include "fontdata/font_exception.h"
#include "fontdata/sfnt_values.h"
#include "foundation/rounding.h"
#include "foundation/streams.h"
#include "outline/glyf_flags.h"
#include "outline/outline_base.h"

namespace glyphtide {

using namespace glyf;

namespace {

// Big-endian uint16 at aAt, which moves past it.
void StoreUInt16(uint8_t*& aAt, uint32_t aValue) {
  aAt[0] = static_cast<uint8_t>(aValue >> 8);
  aAt[1] = static_cast<uint8_t>(aValue);
  aAt += 2;
}

void PutUInt16(std::vector<uint8_t>& aOut, uint32_t aValue) {
  aOut.push_back(static_cast<uint8_t>(aValue >> 8));
  aOut.push_back(static_cast<uint8_t>(aValue));
}

int32_t ClampInt16(int64_t aValue) { return static_cast<int32_t>(std::clamp<int64_t>(aValue, -32768, 32767)); }

// The box rounds as the points do, so it is the written points' box and
// the box a WOFF 2.0 decoder works out from them.
void PutBox(std::vector<uint8_t>& aOut, const TDoubleRect& aBox) {
  uint8_t bytes[8];
  uint8_t* at = bytes;
  for (const double edge : {aBox.Left, aBox.Top, aBox.Right, aBox.Bottom})
    StoreUInt16(at, static_cast<uint16_t>(ClampInt16(RoundToInt64(edge))));
  aOut.insert(aOut.end(), bytes, at);
}

void StoreF2Dot14(uint8_t*& aAt, double aValue) { StoreUInt16(aAt, static_cast<uint16_t>(DoubleToF2Dot14(aValue))); }

// One axis's delta at aAt, which moves past it; gives its flag bits.
uint8_t StoreDelta(uint8_t*& aAt, int32_t aDelta, uint8_t aShort, uint8_t aSame) {
  if (aDelta == 0) return aSame;
  if (aDelta >= -255 && aDelta <= 255) {
    *aAt++ = static_cast<uint8_t>(aDelta > 0 ? aDelta : -aDelta);
    return aDelta > 0 ? aShort | aSame : aShort;
  }
  StoreUInt16(aAt, static_cast<uint16_t>(aDelta));
  return 0;
}

// Equal flags gathered into runs of at most 256 as they come: the flag,
// with REPEAT_FLAG and the number of further points when there are any.
class TFlagRuns {
 public:
  explicit TFlagRuns(uint8_t* aAt) : fAt(aAt) {}
  void Add(uint8_t aFlag) {
    if (fRun > 0 && aFlag == fFlag && fRun < 256) {
      ++fRun;
      return;
    }
    Flush();
    fFlag = aFlag;
    fRun = 1;
  }
  // Writes the open run; gives the end of the flags.
  uint8_t* Finish() {
    Flush();
    fRun = 0;
    return fAt;
  }

 private:
  void Flush() {
    if (fRun == 1) {
      *fAt++ = fFlag;
    } else if (fRun > 1) {
      *fAt++ = fFlag | kRepeatFlag;
      *fAt++ = static_cast<uint8_t>(fRun - 1);
    }
  }
  uint8_t* fAt;
  uint8_t fFlag = 0;
  uint32_t fRun = 0;
};

// Nearest integer, halves to even, clamped to int16: what ClampInt16 of
// RoundToInt64 gives. Inside the int16 range adding and taking away
// 1.5 * 2^52 rounds the same way nearbyint does, without the call.
inline int32_t GlyfCoordinate(double aValue) {
  constexpr double kRoundingShift = 0x1.8p52;
  if (std::fabs(aValue) <= 32767.0) return static_cast<int32_t>((aValue + kRoundingShift) - kRoundingShift);
  return ClampInt16(RoundToInt64(aValue));
}

// Nearest integer in the current rounding mode, as nearbyint: exact for
// |aValue| < 2^31; anything else (NaN included) gives INT32_MIN.
inline int32_t NearestInt32(double aValue) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(aValue));
#else
  constexpr double kRoundingShift = 0x1.8p52;
  if (std::fabs(aValue) <= 32767.0) return static_cast<int32_t>((aValue + kRoundingShift) - kRoundingShift);
  return INT32_MIN;
#endif
}

// GlyfCoordinate of both coordinates. A rounded value inside -32767..32767
// is its own clamp; everything else takes the full rule.
inline void GlyfCoordinates(const TCoordinatePoint& aPoint, int32_t& aX, int32_t& aY) {
  aX = NearestInt32(aPoint.X);
  aY = NearestInt32(aPoint.Y);
  if (((static_cast<uint32_t>(aX) + 32767u) | (static_cast<uint32_t>(aY) + 32767u)) > 65534u) [[unlikely]] {
    aX = GlyfCoordinate(aPoint.X);
    aY = GlyfCoordinate(aPoint.Y);
  }
}

}  // namespace

void TOutlineBase::SaveToStreamTTF(TStream& StreamData, bool aHasOverlap, bool aIncludeHinting, bool) const {
  std::vector<uint8_t> record;
  SaveToStreamTTF(record, aHasOverlap, aIncludeHinting);
  StreamData.WriteBuffer(record.data(), static_cast<int64_t>(record.size()));
}

void TOutlineBase::SaveToStreamTTF(std::vector<uint8_t>& aRecord, bool aHasOverlap, bool aIncludeHinting) const {
  aRecord.clear();
  switch (GlyphType()) {
    case gtEmpty: return;
    case gtSimple: return WriteSimpleRecord(aRecord, aHasOverlap, aIncludeHinting);
    case gtComposite: break;
    case gtHybrid: RaiseFontException(u"Glyph with both contours and composite glyph members not supported");
  }
  const bool instructions = aIncludeHinting && !fInstructionStream.empty();
  if (instructions && fInstructionStream.size() > 65535)
    RaiseFontExceptionFmt(u"Glyph %s has %d instruction bytes; glyf data holds at most 65535",
                          {GlyphNameForMessages(), static_cast<long long>(fInstructionStream.size())});
  PutUInt16(aRecord, 0xFFFF);
  PutBox(aRecord, BoundingBox());
  WriteCompositeMembers(aRecord, aHasOverlap, instructions);
  if (instructions) {
    PutUInt16(aRecord, static_cast<uint32_t>(fInstructionStream.size()));
    aRecord.insert(aRecord.end(), fInstructionStream.begin(), fInstructionStream.end());
  }
}

void TOutlineBase::SaveToStreamWoffComposite(TStream& StreamData) const {
  if (GlyphType() != gtComposite) RaiseFontException(u"Only composite glyphs have a WOFF 2.0 composite form");
  std::vector<uint8_t> members;
  WriteCompositeMembers(members, false, !fInstructionStream.empty());
  StreamData.WriteBuffer(members.data(), static_cast<int64_t>(members.size()));
}

// The points' part is sized for its worst case, five bytes a point: flags
// from the start of it, x steps after room for all flags, y steps after
// room for all x steps; the x and y steps then move down behind the flags.
void TOutlineBase::WriteSimpleRecord(std::vector<uint8_t>& aOut, bool aHasOverlap, bool aIncludeHinting) const {
  const int32_t contours = fElements->Count();  // a simple outline holds contours alone
  const int32_t points = NumberOfPoints();
  if (contours > 32767)
    RaiseFontExceptionFmt(u"Glyph %s has %d contours; glyf data holds at most 32767",
                          {GlyphNameForMessages(), contours});
  if (points > 65535)
    RaiseFontExceptionFmt(u"Glyph %s has %d points; glyf data holds at most 65535", {GlyphNameForMessages(), points});
  const bool instructions = aIncludeHinting && !fInstructionStream.empty();
  if (instructions && fInstructionStream.size() > 65535)
    RaiseFontExceptionFmt(u"Glyph %s has %d instruction bytes; glyf data holds at most 65535",
                          {GlyphNameForMessages(), static_cast<long long>(fInstructionStream.size())});
  const size_t instructionBytes = instructions ? fInstructionStream.size() : 0;
  const size_t start = aOut.size();
  try {
    PutUInt16(aOut, static_cast<uint32_t>(contours));
    PutBox(aOut, BoundingBox());
    const size_t head = aOut.size();
    aOut.resize(head + 2 * static_cast<size_t>(contours) + 2 + instructionBytes + 5 * static_cast<size_t>(points));
    uint8_t* at = aOut.data() + head;
    int32_t total = 0;
    for (int32_t e = 0; e < contours; ++e) {
      total += (*fElements)[e]->AsPath()->Contour().Count();
      StoreUInt16(at, static_cast<uint32_t>(total - 1));
    }
    StoreUInt16(at, static_cast<uint32_t>(instructionBytes));
    at = std::copy_n(fInstructionStream.data(), instructionBytes, at);
    uint8_t* const xStart = at + points;
    uint8_t* const yStart = xStart + 2 * static_cast<size_t>(points);
    TFlagRuns flags(at);
    uint8_t *x = xStart, *y = yStart;
    int32_t lastX = 0, lastY = 0;
    uint8_t overlap = aHasOverlap ? kOverlapSimple : 0;  // on the first point only
    for (int32_t e = 0; e < contours; ++e) {
      const TContour& contour = (*fElements)[e]->AsPath()->Contour();
      if (contour.BezierCurve() != bcQuadraticTTF)
        RaiseFontExceptionFmt(u"Glyph %s has a cubic contour, which glyf data cannot hold", {GlyphNameForMessages()});
      if (!contour.Closed())
        RaiseFontExceptionFmt(u"Glyph %s has an open contour, which glyf data cannot hold", {GlyphNameForMessages()});
      if (contour.Count() == 0)
        RaiseFontExceptionFmt(u"Glyph %s has a contour without points, which glyf data cannot hold",
                              {GlyphNameForMessages()});
      for (const TTrueTypePoint* p : contour) {
        int32_t px, py;
        GlyfCoordinates(p->Coordinate, px, py);
        const int32_t dx = px - lastX, dy = py - lastY;
        if ((static_cast<uint32_t>(dx + 32768) | static_cast<uint32_t>(dy + 32768)) > 0xFFFF)
          RaiseFontExceptionFmt(u"Glyph %s: a coordinate step of %d does not fit in glyf data",
                                {GlyphNameForMessages(), IsInt16Value(dx) ? dy : dx});
        uint8_t flag = (p->OnCurve ? kOnCurvePoint : 0) | overlap;
        overlap = 0;
        flag |= StoreDelta(x, dx, kXShortVector, kXIsSameOrPositive);
        flag |= StoreDelta(y, dy, kYShortVector, kYIsSameOrPositive);
        flags.Add(flag);
        lastX = px;
        lastY = py;
      }
    }
    uint8_t* end = flags.Finish();
    std::memmove(end, xStart, static_cast<size_t>(x - xStart));
    end += x - xStart;
    std::memmove(end, yStart, static_cast<size_t>(y - yStart));
    end += y - yStart;
    aOut.resize(static_cast<size_t>(end - aOut.data()));
  } catch (...) {
    aOut.resize(start);
    throw;
  }
}

void TOutlineBase::WriteCompositeMembers(std::vector<uint8_t>& aOut, bool aHasOverlap, bool aIncludeHinting) const {
  const int32_t count = fElements->Count();
  for (int32_t i = 0; i < count; ++i) {
    const TOutlineComponent& component = *(*fElements)[i]->AsComponent();
    const TCompositeMember& m = component.Component();
    int64_t arg1, arg2;
    uint16_t flags = 0;
    if (m.AreXYValues) {
      arg1 = RoundToInt64(m.offsetX);
      arg2 = RoundToInt64(m.offsetY);
      if (!IsInt16Value(arg1) || !IsInt16Value(arg2))
        RaiseFontExceptionFmt(u"Glyph %s: member offset %d does not fit in glyf data",
                              {GlyphNameForMessages(), static_cast<long long>(IsInt16Value(arg1) ? arg2 : arg1)});
      flags |= kArgsAreXYValues;
      if (arg1 < -128 || arg1 > 127 || arg2 < -128 || arg2 > 127) flags |= kArg1And2AreWords;
    } else {
      // Matched points that could not be turned into offsets stay matched points.
      arg1 = m.Match1;
      arg2 = m.Match2;
      if (arg1 > 255 || arg2 > 255) flags |= kArg1And2AreWords;
    }
    if (m.UseRound) flags |= kRoundXYToGrid;
    if (std::abs(m.scale01) > 1e-7 || std::abs(m.scale10) > 1e-7)
      flags |= kWeHaveATwoByTwo;
    else if (std::abs(m.xScale - 1) > 1e-7)
      flags |= std::abs(m.xScale - m.yScale) <= 1e-7 ? kWeHaveAScale : kWeHaveAnXAndYScale;
    else if (std::abs(m.yScale - 1) > 1e-7)
      flags |= kWeHaveAnXAndYScale;
    if (i < count - 1)
      flags |= kMoreComponents;
    else if (aIncludeHinting)
      flags |= kWeHaveInstructions;
    if (m.UseMetrics) flags |= kUseMyMetrics;
    if (i == 0 && aHasOverlap) flags |= kOverlapCompound;
    if (m.ScaledComponentOffset) flags |= kScaledComponentOffset;
    if (m.UnscaledComponentOffset) flags |= kUnscaledComponentOffset;
    // A member takes at most 16 bytes: flags, glyph, two words, four scales.
    uint8_t bytes[16];
    uint8_t* at = bytes;
    StoreUInt16(at, flags);
    StoreUInt16(at, static_cast<uint16_t>(component.MemberGlyphIndex()));
    if (flags & kArg1And2AreWords) {
      StoreUInt16(at, static_cast<uint16_t>(arg1));
      StoreUInt16(at, static_cast<uint16_t>(arg2));
    } else {
      *at++ = static_cast<uint8_t>(arg1);
      *at++ = static_cast<uint8_t>(arg2);
    }
    if (flags & kWeHaveAScale) {
      StoreF2Dot14(at, m.xScale);
    } else if (flags & kWeHaveAnXAndYScale) {
      StoreF2Dot14(at, m.xScale);
      StoreF2Dot14(at, m.yScale);
    } else if (flags & kWeHaveATwoByTwo) {
      StoreF2Dot14(at, m.xScale);
      StoreF2Dot14(at, m.scale01);
      StoreF2Dot14(at, m.scale10);
      StoreF2Dot14(at, m.yScale);
    }
    aOut.insert(aOut.end(), bytes, at);
  }
}

}  // namespace glyphtide
