// Writing an outline as a glyf record, and the WOFF 2.0 composite form.
// Everything glyf data cannot hold raises FontException before a byte is
// written.
#include <cmath>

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

void PutUInt16(std::vector<uint8_t>& aOut, uint32_t aValue) {
  aOut.push_back(static_cast<uint8_t>(aValue >> 8));
  aOut.push_back(static_cast<uint8_t>(aValue));
}

int32_t ClampInt16(int64_t aValue) { return static_cast<int32_t>(std::clamp<int64_t>(aValue, -32768, 32767)); }

void PutBox(std::vector<uint8_t>& aOut, const TDoubleRect& aBox) {
  PutUInt16(aOut, static_cast<uint16_t>(ClampInt16(static_cast<int64_t>(std::floor(aBox.Left)))));
  PutUInt16(aOut, static_cast<uint16_t>(ClampInt16(static_cast<int64_t>(std::floor(aBox.Top)))));
  PutUInt16(aOut, static_cast<uint16_t>(ClampInt16(static_cast<int64_t>(std::ceil(aBox.Right)))));
  PutUInt16(aOut, static_cast<uint16_t>(ClampInt16(static_cast<int64_t>(std::ceil(aBox.Bottom)))));
}

void PutF2Dot14(std::vector<uint8_t>& aOut, double aValue) {
  PutUInt16(aOut, static_cast<uint16_t>(DoubleToF2Dot14(aValue)));
}

// Appends one axis's delta to its buffer and gives its flag bits.
uint8_t PutDelta(std::vector<uint8_t>& aOut, int32_t aDelta, uint8_t aShort, uint8_t aSame) {
  if (aDelta == 0) return aSame;
  if (aDelta >= -255 && aDelta <= 255) {
    aOut.push_back(static_cast<uint8_t>(std::abs(aDelta)));
    return aDelta > 0 ? aShort | aSame : aShort;
  }
  PutUInt16(aOut, static_cast<uint16_t>(aDelta));
  return 0;
}

// Runs of at most 256 equal flags: the flag, with REPEAT_FLAG and the
// number of further points when there are any.
void PutFlags(std::vector<uint8_t>& aOut, const std::vector<uint8_t>& aFlags) {
  for (size_t i = 0; i < aFlags.size();) {
    size_t run = 1;
    while (run < 256 && i + run < aFlags.size() && aFlags[i + run] == aFlags[i]) ++run;
    if (run == 1) {
      aOut.push_back(aFlags[i]);
    } else {
      aOut.push_back(aFlags[i] | kRepeatFlag);
      aOut.push_back(static_cast<uint8_t>(run - 1));
    }
    i += run;
  }
}

int32_t GlyfCoordinate(double aValue) { return ClampInt16(RoundToInt64(aValue)); }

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
  std::vector<uint8_t> members;
  WriteCompositeMembers(members, aHasOverlap, instructions);
  PutUInt16(aRecord, 0xFFFF);
  PutBox(aRecord, BoundingBox());
  aRecord.insert(aRecord.end(), members.begin(), members.end());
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

void TOutlineBase::WriteSimpleRecord(std::vector<uint8_t>& aOut, bool aHasOverlap, bool aIncludeHinting) const {
  const TText name = GlyphNameForMessages();
  const int32_t contours = NumberOfContours();
  const int32_t points = NumberOfPoints();
  if (contours > 32767)
    RaiseFontExceptionFmt(u"Glyph %s has %d contours; glyf data holds at most 32767", {name, contours});
  if (points > 65535) RaiseFontExceptionFmt(u"Glyph %s has %d points; glyf data holds at most 65535", {name, points});
  const bool instructions = aIncludeHinting && !fInstructionStream.empty();
  if (instructions && fInstructionStream.size() > 65535)
    RaiseFontExceptionFmt(u"Glyph %s has %d instruction bytes; glyf data holds at most 65535",
                          {name, static_cast<long long>(fInstructionStream.size())});
  // Scratch buffers kept per thread: the font writers call this per glyph.
  thread_local std::vector<uint8_t> flags, xs, ys, ends;
  flags.clear();
  xs.clear();
  ys.clear();
  ends.clear();
  int32_t lastX = 0, lastY = 0, total = 0;
  for (int32_t e = 0; e < fElements->Count(); ++e) {
    const TContour& contour = (*fElements)[e]->AsPath()->Contour();
    if (contour.BezierCurve() != bcQuadraticTTF)
      RaiseFontExceptionFmt(u"Glyph %s has a cubic contour, which glyf data cannot hold", {name});
    if (!contour.Closed()) RaiseFontExceptionFmt(u"Glyph %s has an open contour, which glyf data cannot hold", {name});
    if (contour.Count() == 0)
      RaiseFontExceptionFmt(u"Glyph %s has a contour without points, which glyf data cannot hold", {name});
    total += contour.Count();
    PutUInt16(ends, static_cast<uint32_t>(total - 1));
    for (const TTrueTypePoint* p : contour) {
      const int32_t x = GlyfCoordinate(p->Coordinate.X), y = GlyfCoordinate(p->Coordinate.Y);
      const int32_t dx = x - lastX, dy = y - lastY;
      if (!IsInt16Value(dx) || !IsInt16Value(dy))
        RaiseFontExceptionFmt(u"Glyph %s: a coordinate step of %d does not fit in glyf data",
                              {name, IsInt16Value(dx) ? dy : dx});
      uint8_t flag = p->OnCurve ? kOnCurvePoint : 0;
      if (flags.empty() && aHasOverlap) flag |= kOverlapSimple;
      flag |= PutDelta(xs, dx, kXShortVector, kXIsSameOrPositive);
      flag |= PutDelta(ys, dy, kYShortVector, kYIsSameOrPositive);
      flags.push_back(flag);
      lastX = x;
      lastY = y;
    }
  }
  PutUInt16(aOut, static_cast<uint32_t>(contours));
  PutBox(aOut, BoundingBox());
  aOut.insert(aOut.end(), ends.begin(), ends.end());
  PutUInt16(aOut, instructions ? static_cast<uint32_t>(fInstructionStream.size()) : 0);
  if (instructions) aOut.insert(aOut.end(), fInstructionStream.begin(), fInstructionStream.end());
  PutFlags(aOut, flags);
  aOut.insert(aOut.end(), xs.begin(), xs.end());
  aOut.insert(aOut.end(), ys.begin(), ys.end());
}

void TOutlineBase::WriteCompositeMembers(std::vector<uint8_t>& aOut, bool aHasOverlap, bool aIncludeHinting) const {
  const TText name = GlyphNameForMessages();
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
                              {name, static_cast<long long>(IsInt16Value(arg1) ? arg2 : arg1)});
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
    PutUInt16(aOut, flags);
    PutUInt16(aOut, static_cast<uint16_t>(component.MemberGlyphIndex()));
    if (flags & kArg1And2AreWords) {
      PutUInt16(aOut, static_cast<uint16_t>(arg1));
      PutUInt16(aOut, static_cast<uint16_t>(arg2));
    } else {
      aOut.push_back(static_cast<uint8_t>(arg1));
      aOut.push_back(static_cast<uint8_t>(arg2));
    }
    if (flags & kWeHaveAScale) {
      PutF2Dot14(aOut, m.xScale);
    } else if (flags & kWeHaveAnXAndYScale) {
      PutF2Dot14(aOut, m.xScale);
      PutF2Dot14(aOut, m.yScale);
    } else if (flags & kWeHaveATwoByTwo) {
      PutF2Dot14(aOut, m.xScale);
      PutF2Dot14(aOut, m.scale01);
      PutF2Dot14(aOut, m.scale10);
      PutF2Dot14(aOut, m.yScale);
    }
  }
}

}  // namespace glyphtide
