/*
 * Stores attachment anchors as 16-bit coordinate pairs with a null mark, and keeps them in lists
 * where the index has meaning. A missing anchor is therefore a null placeholder, not a gap, and
 * deleting one sets the mark without shifting the others. Anchors are read from font tables
 * through TFontReader and from several stream layouts, which share one loop for counted lists.
 * Coordinates changed by moving or transforming are clamped, and a locked anchor ignores both
 * operations.
 */
#include "layout/model/gpos_anchor.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "fontdata/font_reader.h"
#include "fontdata/stream_bytes.h"
#include "foundation/rounding.h"
#include "foundation/value_formatting.h"
#include "layout/model/feature_set.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// Smallest record sizes, passed to ReadCount. A table record is three 16-bit words, 6 bytes; the
// project record puts a null byte before it, 7 bytes; the TL14 record is a null byte and two
// 4-byte floats, 9 bytes.
constexpr int64_t kAnchorTableSize = 6;
constexpr int64_t kAnchorProjectSize = 7;
constexpr int64_t kAnchorTL14Size = 9;

// Keeps the low 16 bits and so wraps instead of saturating: 40000 becomes -25536.
int16_t Low16(int32_t aValue) { return static_cast<int16_t>(static_cast<uint16_t>(aValue)); }
// Transformed coordinates saturate at the int16 range.
int16_t Clamp16(int64_t aValue) { return static_cast<int16_t>(std::clamp<int64_t>(aValue, -32768, 32767)); }

int16_t ReadCoordinateFloat(TStream& aStream) {
  const float value = std::bit_cast<float>(static_cast<uint32_t>(project_stream::ReadInt32(aStream)));
  // NaN, infinities and values beyond the 32-bit range are rejected before rounding to an integer.
  // A value that passes but exceeds 16 bits is then wrapped by Low16, so 65537.0 yields 1.
  if (!std::isfinite(value) || std::fabs(value) > 2147483647.0)
    TOpenTypeFeatureSet::RaiseError(u"Feature set stream: anchor coordinate %s is not a number of 32 bits",
                                    {FloatToInvariantStr(value)});
  return Low16(RoundToInt(value));
}

// Every 16-bit integer has an exact float form, so a coordinate survives saving and loading
// unchanged.
void WriteCoordinateFloat(TStream& aStream, int16_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, std::bit_cast<uint32_t>(static_cast<float>(aValue)));
}

}  // namespace

// Two null anchors match whatever coordinates they still carry; a null and a non-null one never
// do.
bool TOTGPOSAnchor::Matches(const TOTGPOSAnchor* aObject) const {
  if (aObject == nullptr) return false;
  if (fIsNULL || aObject->fIsNULL) return fIsNULL && aObject->fIsNULL;
  return fXCoord == aObject->fXCoord && fYCoord == aObject->fYCoord;
}

bool TOTGPOSAnchor::SameCoord(int16_t aXCoord, int16_t aYCoord) const {
  return !fIsNULL && fXCoord == aXCoord && fYCoord == aYCoord;
}

// Copies the null mark and the coordinates but not fFlags, so the target keeps its own lock.
void TOTGPOSAnchor::Assign(const TOTGPOSAnchor& aSource) {
  fIsNULL = aSource.fIsNULL;
  fXCoord = aSource.fXCoord;
  fYCoord = aSource.fYCoord;
}

TPoint TOTGPOSAnchor::Diff(const TOTGPOSAnchor& aAnchor) const {
  // The subtraction is done in 32 bits, since -32768 minus 32767 is -65535 and would not fit in
  // 16.
  return {int32_t{fXCoord} - aAnchor.fXCoord, int32_t{fYCoord} - aAnchor.fYCoord};
}

void TOTGPOSAnchor::Move(TPoint aDiff) { Move(static_cast<double>(aDiff.X), static_cast<double>(aDiff.Y)); }

// The sum is rounded once and then clamped: x at 32760 moved by 10 stops at 32767 and does not
// turn negative.
void TOTGPOSAnchor::Move(double aDiffX, double aDiffY) {
  if (Locked()) return;
  fXCoord = Clamp16(RoundToInt64(fXCoord + aDiffX));
  fYCoord = Clamp16(RoundToInt64(fYCoord + aDiffY));
}

void TOTGPOSAnchor::TransMatrix(const TCM& aMatrix) {
  if (Locked()) return;
  // Both new coordinates come from the same old point, so neither may be stored before the
  // transform is complete.
  const TPoint point = MatrixTransformIntPoint(aMatrix, TPoint{fXCoord, fYCoord});
  fXCoord = Clamp16(point.X);
  fYCoord = Clamp16(point.Y);
}

// The lock is one bit of fFlags, and the other bits are left alone. It holds back Move and
// TransMatrix, while Assign and the load methods write regardless.
void TOTGPOSAnchor::Lock(bool aLock) {
  if (aLock)
    fFlags |= kAnchorLocked;
  else
    fFlags &= static_cast<uint8_t>(~kAnchorLocked);
}

// Everything is read into locals first, so a record that raises halfway leaves the anchor as it
// was.
void TOTGPOSAnchor::LoadFromStreamTL14(TStream& aStream) {
  const bool isNull = project_stream::ReadUInt8(aStream) != 0;
  const int16_t x = ReadCoordinateFloat(aStream);
  const int16_t y = ReadCoordinateFloat(aStream);
  fIsNULL = isNull;
  fXCoord = x;
  fYCoord = y;
}

void TOTGPOSAnchor::SaveToStreamTL14(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<1>(aStream, fIsNULL ? 1 : 0);
  WriteCoordinateFloat(aStream, fXCoord);
  WriteCoordinateFloat(aStream, fYCoord);
}

// The null byte precedes the table record in the stream but is applied last, once the record has
// been read without raising. Null anchors carry coordinates in the stream too.
void TOTGPOSAnchor::LoadFromStreamProject(TStream& aStream) {
  const bool isNull = project_stream::ReadUInt8(aStream) != 0;
  LoadFromStreamInternal(aStream);
  fIsNULL = isNull;
}

void TOTGPOSAnchor::SaveToStreamProject(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<1>(aStream, fIsNULL ? 1 : 0);
  SaveToStream(aStream);
}

// Reads big-endian words for format, x and y, unlike the little-endian counts around it. The bytes
// 00 01 FF 38 00 64 give format 1, x -200 and y 100. The null mark is left to the caller.
void TOTGPOSAnchor::LoadFromStreamInternal(TStream& aStream) {
  uint8_t bytes[6];
  if (!stream_bytes::TryReadInto(aStream, bytes)) TOpenTypeFeatureSet::RaiseError(u"Feature set stream ends inside a record");
  const auto word = [&bytes](int aAt) { return static_cast<uint16_t>(bytes[aAt] << 8 | bytes[aAt + 1]); };
  fXCoord = static_cast<int16_t>(word(2));
  fYCoord = static_cast<int16_t>(word(4));
  // Format 2 has a further word for the contour point. Its value is not kept, but it must be
  // passed over or the next record would start two bytes early.
  if (word(0) == 2) project_stream::Skip(aStream, 2, u"Anchor point");
}

// Writes format 1 in every case, so an anchor read as format 2 comes back without its contour
// point.
void TOTGPOSAnchor::SaveToStream(TStream& aStream) const {
  stream_bytes::WriteBigEndian<2>(aStream, 1);
  stream_bytes::WriteBigEndian<2>(aStream, static_cast<uint16_t>(fXCoord));
  stream_bytes::WriteBigEndian<2>(aStream, static_cast<uint16_t>(fYCoord));
}

bool TOTGPOSAnchor::ReadAnchorTable(TFontReader& aReader) {
  const uint16_t format = aReader.ReadUInt16();
  const int16_t x = aReader.ReadInt16();
  const int16_t y = aReader.ReadInt16();
  if (format == 2) aReader.Skip(2);
  // One check after all reads covers each of them, and members change only when it passes.
  if (aReader.Failed()) return false;
  fIsNULL = false;
  fXCoord = x;
  fYCoord = y;
  return true;
}

// The list.

bool TOTGPOSAnchorList::ValidAnchor(int32_t aIndex, TOTGPOSAnchor*& aAnchor) const {
  // aAnchor is set even when the result is false: it can be a null-marked anchor, or nullptr for
  // an index outside the list.
  aAnchor = FindAnchor(aIndex);
  return TOTGPOSAnchor::IsValid(aAnchor);
}

bool TOTGPOSAnchorList::ValidAnchor(int32_t aIndex) const { return TOTGPOSAnchor::IsValid(FindAnchor(aIndex)); }

TOTGPOSAnchor* TOTGPOSAnchorList::FindAnchor(int32_t aIndex) const {
  return aIndex >= 0 && aIndex < Count() ? Items(aIndex) : nullptr;
}

// Returns the anchor at aIndex, growing the list if needed. With one anchor and aIndex 3,
// placeholders are added at 1, 2 and 3, and then only 3 loses its null mark. An existing null
// anchor is revived with the coordinates it had, so the caller should set them.
TOTGPOSAnchor& TOTGPOSAnchorList::ForceAnchor(int32_t aIndex) {
  if (aIndex < 0) Items(aIndex);  // the list's index error
  while (Count() <= aIndex) {
    auto placeholder = std::make_unique<TOTGPOSAnchor>();
    placeholder->SetIsNULL(true);
    Add(std::move(placeholder));
  }
  TOTGPOSAnchor& anchor = *Items(aIndex);
  anchor.SetIsNULL(false);
  return anchor;
}

void TOTGPOSAnchorList::DeleteAnchor(int32_t aIndex) {
  if (TOTGPOSAnchor* anchor = FindAnchor(aIndex)) anchor->SetIsNULL(true);
}

void TOTGPOSAnchorList::ReferenceAnchor(int32_t aComponentIndex) const {
  TOTGPOSAnchor* anchor = FindAnchor(aComponentIndex);
  if (TOTGPOSAnchor::IsValid(anchor)) anchor->Ref();
}

bool TOTGPOSAnchorList::ContainsExistingAnchors() const {
  for (const TOTGPOSAnchor* anchor : *this)
    if (TOTGPOSAnchor::IsValid(anchor)) return true;
  return false;
}

// Removes null anchors from the end only; those between valid anchors stay to keep the later
// indexes. A list of valid, null, valid, null shrinks to three entries.
void TOTGPOSAnchorList::Compact() {
  while (!Empty() && Last()->IsNULL()) Delete(Count() - 1);
}

// Trailing null anchors count towards the length, so lists that differ only in these do not match
// until both are compacted.
bool TOTGPOSAnchorList::Matches(const TOTGPOSAnchorList* aObject) const {
  if (aObject == nullptr || aObject->Count() != Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (!Items(i)->Matches(aObject->Items(i))) return false;
  return true;
}

void TOTGPOSAnchorList::Assign(const TOTGPOSAnchorList& aSource) {
  // Without this test, assigning a list to itself would clear the source before copying.
  if (&aSource == this) return;
  Clear();
  Reserve(aSource.Count());
  for (const TOTGPOSAnchor* source : aSource) {
    auto anchor = std::make_unique<TOTGPOSAnchor>();
    anchor->Assign(*source);
    Add(std::move(anchor));
  }
}

void TOTGPOSAnchorList::LockAnchors(bool aLock) const {
  for (TOTGPOSAnchor* anchor : *this) anchor->Lock(aLock);
}

void TOTGPOSAnchorList::ClearInternalFlags() const {
  for (TOTGPOSAnchor* anchor : *this) anchor->ClearInternalFlags();
}

void TOTGPOSAnchorList::ClearReferences() const {
  for (TOTGPOSAnchor* anchor : *this) anchor->ClearReferences();
}

// Inherited anchors become null in place, so the list keeps its length and indexes.
void TOTGPOSAnchorList::RemoveInheritedAnchors() const {
  for (TOTGPOSAnchor* anchor : *this)
    if (anchor->WasInherited()) anchor->SetIsNULL(true);
}

void TOTGPOSAnchorList::TransMatrix(const TCM& aMatrix) const {
  for (TOTGPOSAnchor* anchor : *this) anchor->TransMatrix(aMatrix);
}

namespace {

// Appends to aList and leaves clearing to the caller. An anchor joins the list after its record is
// read, so when a record raises, the earlier ones stay and the unfinished one is freed.
template <class ReadOne>
void ReadAnchors(TOTGPOSAnchorList& aList, TStream& aStream, int64_t aRecordSize, ReadOne aReadOne) {
  const int32_t count = project_stream::ReadCount(aStream, aRecordSize, u"Anchor");
  aList.Reserve(aList.Count() + count);
  for (int32_t i = 0; i < count; ++i) {
    auto anchor = std::make_unique<TOTGPOSAnchor>();
    aReadOne(*anchor, aStream);
    aList.Add(std::move(anchor));
  }
}

}  // namespace

// Adds to the anchors already present, whereas LoadFromStream and LoadFromStreamLegacyV2 clear the
// list first.
void TOTGPOSAnchorList::LoadFromStreamTL14(TStream& aStream) {
  ReadAnchors(*this, aStream, kAnchorTL14Size, [](TOTGPOSAnchor& a, TStream& s) { a.LoadFromStreamTL14(s); });
}

void TOTGPOSAnchorList::SaveToStreamTL14(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(Count()));
  for (const TOTGPOSAnchor* anchor : *this) anchor->SaveToStreamTL14(aStream);
}

void TOTGPOSAnchorList::LoadFromStream(TStream& aStream) {
  Clear();
  ReadAnchors(*this, aStream, kAnchorProjectSize, [](TOTGPOSAnchor& a, TStream& s) { a.LoadFromStreamProject(s); });
}

void TOTGPOSAnchorList::SaveToStream(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(Count()));
  for (const TOTGPOSAnchor* anchor : *this) anchor->SaveToStreamProject(aStream);
}

// These records have no null byte, so the anchors keep the null state they were constructed with.
void TOTGPOSAnchorList::LoadFromStreamLegacyV2(TStream& aStream) {
  Clear();
  ReadAnchors(*this, aStream, kAnchorTableSize, [](TOTGPOSAnchor& a, TStream& s) { a.LoadFromStreamInternal(s); });
}

// This layout has no count: exactly one table record is read and appended to the current list.
void TOTGPOSAnchorList::LoadFromStreamLegacyV1(TStream& aStream) {
  auto anchor = std::make_unique<TOTGPOSAnchor>();
  anchor->LoadFromStreamInternal(aStream);
  Add(std::move(anchor));
}

}  // namespace glyphtide
