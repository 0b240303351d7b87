// The project and the plain stream forms of a contour. A header cut short
// and a point count beyond the bytes that remain raise EReadError before
// anything is allocated, and a stream is read completely before the
// contour changes.
#include <memory>
#include <vector>

#include "fontdata/font_stream.h"
#include "foundation/format.h"
#include "foundation/streams.h"
#include "geometry/contour.h"

namespace glyphtide {

namespace {

// The largest count that fits the 16-bit field of the plain form.
constexpr int64_t kMaxPlainPointCount = 65535;
// Curve kind, closed flag and the point count of each form.
constexpr int64_t kProjectHeaderSize = 2 + 1 + 4;
constexpr int64_t kPlainHeaderSize = 2 + 1 + 2;

void CheckHeader(TStream& aStream, int64_t aSize) {
  if (!HasRemaining(aStream, aSize)) throw EReadError(u"Contour stream ends before the contour header");
}

TBezierCurve ReadCurveKind(TStream& aStream) {
  // Only the low byte counts: 0x0101 reads as kind 1. The range check comes before the cast, so no
  // value above bcCubicCFF becomes a TBezierCurve.
  const uint32_t kind = ReadUInt16BE(aStream) & 0xFF;
  if (kind > static_cast<uint32_t>(bcCubicCFF))
    throw EReadError(Format(u"Contour stream holds the unknown curve kind %d", {int(kind)}));
  return static_cast<TBezierCurve>(kind);
}

void CheckPointCount(TStream& aStream, int64_t aCount, int64_t aRecordSize) {
  // The product is 64-bit, so a large 32-bit count times the record size cannot wrap around and
  // slip under the remaining length.
  if (aCount * aRecordSize > aStream.Remaining())
    throw EReadError(Format(u"Contour stream announces %d points but holds only %d bytes more",
                            {static_cast<long long>(aCount), static_cast<long long>(aStream.Remaining())}));
}

}  // namespace

// The order of kind, closed flag, count and points has to match LoadFromProjectStream. The count
// takes 32 bits here and 16 in the plain form.
void TContour::SaveToProjectStream(TStream& StreamData) const {
  WriteUInt16BE(StreamData, static_cast<int32_t>(fBezierCurve));
  WriteBoolean(StreamData, fClosed);
  WriteUInt32BE(StreamData, static_cast<uint32_t>(Count()));
  for (const TTrueTypePoint* point : *this) point->SaveToProjectStream(StreamData);
}

void TContour::LoadFromProjectStream(TStream& StreamData, uint32_t aVersion) {
  CheckHeader(StreamData, kProjectHeaderSize);
  const TBezierCurve kind = ReadCurveKind(StreamData);
  const bool closed = ReadBoolean(StreamData);
  const int32_t count = ReadInt32BE(StreamData);
  // The closed flag is read for every version to keep the stream position right, but up to version
  // 2 its value is dropped and the contour keeps its current state.
  ReadPoints(StreamData, count, true, kind, aVersion > 2 ? closed : fClosed);
}

void TContour::SaveToStream(TStream& StreamData) const {
  // Checked before the first write, so a refused contour leaves no partial header in the stream.
  if (Count() > kMaxPlainPointCount)
    RaiseError(u"A contour of more than 65535 points cannot be written in the plain stream form");
  WriteUInt16BE(StreamData, static_cast<int32_t>(fBezierCurve));
  WriteBoolean(StreamData, fClosed);
  WriteUInt16BE(StreamData, Count());
  for (const TTrueTypePoint* point : *this) point->SaveToStream(StreamData);
}

void TContour::LoadFromStream(TStream& StreamData) {
  CheckHeader(StreamData, kPlainHeaderSize);
  const TBezierCurve kind = ReadCurveKind(StreamData);
  const bool closed = ReadBoolean(StreamData);
  const int64_t count = ReadUInt16BE(StreamData);
  ReadPoints(StreamData, count, false, kind, closed);
}

// Shared by both forms. Kind and closed flag come in as arguments rather than being set by the
// callers, so that a failing read changes neither. Points read before an exception are freed by
// their unique_ptr. A count of zero or less leaves the contour empty.
void TContour::ReadPoints(TStream& StreamData, int64_t aCount, bool aProjectForm, TBezierCurve aKind, bool aClosed) {
  std::vector<std::unique_ptr<TTrueTypePoint>> points;
  if (aCount > 0) {
    CheckPointCount(StreamData, aCount,
                    aProjectForm ? TTrueTypePoint::kProjectRecordSize : TTrueTypePoint::kPlainRecordSize);
    points.reserve(static_cast<size_t>(aCount));
    for (int64_t i = 0; i < aCount; ++i) {
      auto point = std::make_unique<TTrueTypePoint>();
      if (aProjectForm)
        point->LoadFromProjectStream(StreamData);
      else
        point->LoadFromStream(StreamData);
      points.push_back(std::move(point));
    }
  }
  // Reading is finished; from here the contour takes over the new state.
  Clear();
  fBezierCurve = aKind;
  fClosed = aClosed;
  // release hands the point over to the contour, so the local vector no longer deletes it.
  for (auto& point : points) Add(point.release());
}

}  // namespace glyphtide
