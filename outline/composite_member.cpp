/*
 * Keeps the placement of a composite's member in six scale and offset fields, which the matrix
 * methods gather into a TCM and spread out again. Transforming, copying and two of the stream
 * formats go through that matrix, while the legacy format fills the fields directly. Loading never
 * sets fGlyph: the caller gets an index or a name, or finds the index in GlyphIndexOrg, and binds
 * the glyph itself. The component list compares two outlines member by member for interpolation.
 */
#include "outline/composite_member.h"

#include <cmath>

#include "fontdata/comparisons.h"
#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/member_structure_epoch.h"
#include "fontdata/sfnt_values.h"
#include "foundation/rounding.h"
#include "foundation/streams.h"
#include "geometry/geometry_types.h"

namespace glyphtide {

namespace {

// F2Dot14 stores the value times 16384 in an int16, so -2 fits and 2 does not. Rounding comes
// first: 1.99998 gives 32767.67, which rounds to 32768 and fails.
bool F2Dot14Fits(double aValue) { return IsInt16Value(RoundToInt64(aValue * 16384.0)); }

double RoundTo(double aValue, int32_t aDecimals) {
  // Zero or negative decimals round to whole units, and more than 9 count as 9. With 2 decimals,
  // 12.346 becomes 1234.6, then 1235, then 12.35.
  const double f = aDecimals <= 0 ? 1.0 : std::pow(10.0, std::min(aDecimals, 9));
  return RoundHalfEven(f * aValue) / f;
}

}  // namespace

void TCompositeMember::BindGlyph(const TObjectEx* aGlyph, int32_t aGlyphIndex) {
  fGlyph = aGlyph;
  // Follows each change of fGlyph, here as in SetGlyph and AssignEx; a new place that sets the
  // pointer needs it too.
  MemberStructureChanged();
  // Keeps the low 16 bits only, so -1 is stored as 65535.
  GlyphIndexOrg = static_cast<uint16_t>(aGlyphIndex);
}

TCM TCompositeMember::GetMatrix() const { return MatrixFromAffine(offsetX, offsetY, xScale, yScale, scale01, scale10); }

void TCompositeMember::SetMatrix(const TCM& aMatrix) {
  xScale = aMatrix[0][0];
  // scale10 belongs to the x row: x' = xScale * x + scale10 * y + offsetX. With scale10 0.5, the
  // point (0, 100) moves right by 50.
  scale10 = aMatrix[0][1];
  offsetX = aMatrix[0][2];
  scale01 = aMatrix[1][0];
  yScale = aMatrix[1][1];
  offsetY = aMatrix[1][2];
}

void TCompositeMember::Reset() {
  UseMetrics = false;
  xScale = yScale = 1;
  scale01 = scale10 = 0;
  offsetX = offsetY = 0;
}

// Leaves fGlyph, AreXYValues, Match1 and Match2 as they are, which is why no structure change is
// signalled here.
void TCompositeMember::Assign(const TCompositeMember& aSource) {
  GlyphIndexOrg = aSource.GlyphIndexOrg;
  SetMatrix(aSource.GetMatrix());
  OppositeDirection = aSource.OppositeDirection;
  UseRound = aSource.UseRound;
  UseMetrics = aSource.UseMetrics;
  OverlapCompound = aSource.OverlapCompound;
  ScaledComponentOffset = aSource.ScaledComponentOffset;
  UnscaledComponentOffset = aSource.UnscaledComponentOffset;
}

void TCompositeMember::AssignEx(const TCompositeMember& aSource) {
  Assign(aSource);
  fGlyph = aSource.fGlyph;
  MemberStructureChanged();
}

// Compares glyphs by pointer and ignores the flags, OppositeDirection and GlyphIndexOrg.
bool TCompositeMember::Equals(const TCompositeMember& aOther) const {
  return fGlyph == aOther.fGlyph && MatrixAlmostEqual(GetMatrix(), aOther.GetMatrix());
}

bool TCompositeMember::SameScale(const TCompositeMember& aOther) const {
  return RoughlyEqual(xScale, aOther.xScale) && RoughlyEqual(yScale, aOther.yScale) &&
         RoughlyEqual(scale01, aOther.scale01) && RoughlyEqual(scale10, aOther.scale10);
}

bool TCompositeMember::IsScaled() const {
  // The off-diagonal entries are tested exactly, the diagonal with a tolerance: xScale 1.000001 is
  // not scaled, but scale01 1e-9 is.
  return Is2By2() || std::abs(xScale - 1) > 1e-5 || std::abs(yScale - 1) > 1e-5;
}

bool TCompositeMember::IdentityMatrix() const {
  // Half rounds to even, so an offset of 0.5 still counts as none, while 0.6 does not.
  return xScale == 1 && yScale == 1 && scale01 == 0 && scale10 == 0 && RoundHalfEven(offsetX) == 0 &&
         RoundHalfEven(offsetY) == 0;
}

bool TCompositeMember::ScaleOutOfBounds() const {
  return !F2Dot14Fits(xScale) || !F2Dot14Fits(yScale) || !F2Dot14Fits(scale01) || !F2Dot14Fits(scale10);
}

bool TCompositeMember::OutOfBounds() const {
  // Offsets are judged as rounded: 32767.4 fits, 32768 does not.
  return ScaleOutOfBounds() || !IsInt16Value(RoundToInt64(offsetX)) || !IsInt16Value(RoundToInt64(offsetY));
}

void TCompositeMember::Move(double aDiffX, double aDiffY) {
  offsetX += aDiffX;
  offsetY += aDiffY;
}

void TCompositeMember::TransMatrix(const TCM& aTransformationMatrix) {
  // The existing offset is transformed as well: doubling a member at offsetX 100 puts it at 200.
  SetMatrix(MatrixMultiply(aTransformationMatrix, GetMatrix()));
}

void TCompositeMember::RoundOffset() {
  offsetX = RoundHalfEven(offsetX);
  offsetY = RoundHalfEven(offsetY);
}

void TCompositeMember::RoundOffsetEx(int32_t aDecimals) {
  offsetX = RoundTo(offsetX, aDecimals);
  offsetY = RoundTo(offsetY, aDecimals);
}

void TCompositeMember::SaveToStreamEx(TStream& aStream, int32_t aGlyphIndex) const {
  WriteInteger(aStream, aGlyphIndex);
  WriteMatrix(aStream, GetMatrix());
  WriteBoolean(aStream, OppositeDirection);
}

int32_t TCompositeMember::LoadFromStreamEx(TStream& aStream) {
  const int32_t index = ReadInteger(aStream);
  // The field holds 16 bits, so the full index is returned separately; an index of -1 survives
  // only in the result.
  GlyphIndexOrg = static_cast<uint16_t>(index);
  SetMatrix(ReadMatrix(aStream));
  OppositeDirection = ReadBoolean(aStream);
  return index;
}

void TCompositeMember::SaveToStreamUniversal(TStream& aStream, TTextView aGlyphName) const {
  // The length counts UTF-16 units, not bytes.
  WriteInteger(aStream, static_cast<int32_t>(aGlyphName.size()));
  for (char16_t c : aGlyphName) WriteWord(aStream, c);
  WriteMatrix(aStream, GetMatrix());
  WriteBoolean(aStream, OppositeDirection);
}

TText TCompositeMember::LoadFromStreamUniversal(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  // Checked before the name is allocated, and in 64 bits because doubling a count of 2^30 would
  // overflow int32.
  if (count < 0 || int64_t{count} * 2 > aStream.Size() - aStream.Position())
    RaiseErrorAs<EReadError>(u"Invalid glyph name length in member record");
  TText name(static_cast<size_t>(count), u'\0');
  for (auto& c : name) c = static_cast<char16_t>(ReadWord(aStream));
  SetMatrix(ReadMatrix(aStream));
  OppositeDirection = ReadBoolean(aStream);
  return name;
}

void TCompositeMember::LoadFromStream(TStream& aStream) {
  GlyphIndexOrg = ReadUInt16BE(aStream);
  AreXYValues = ReadBoolean(aStream);
  // These two bytes are read and dropped to keep the following fields aligned with the record.
  ReadByte(aStream);
  ReadByte(aStream);
  UseRound = ReadBoolean(aStream);
  UseMetrics = ReadBoolean(aStream);
  xScale = ReadDouble(aStream);
  yScale = ReadDouble(aStream);
  scale01 = ReadDouble(aStream);
  scale10 = ReadDouble(aStream);
  offsetX = ReadDouble(aStream);
  offsetY = ReadDouble(aStream);
  // Read as signed and cast back to the unsigned point number, so -1 becomes 65535.
  Match1 = static_cast<uint16_t>(ReadInt16BE(aStream));
  Match2 = static_cast<uint16_t>(ReadInt16BE(aStream));
  OverlapCompound = ReadBoolean(aStream);
  ScaledComponentOffset = ReadBoolean(aStream);
  UnscaledComponentOffset = ReadBoolean(aStream);
}

TCompositeMember* TOutlineComponents::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

TInterpolationIssues TOutlineComponents::Compatible(const TOutlineComponents& aOther) const {
  // Equal counts also keep the indexing of aOther below within range.
  if (Count() != aOther.Count()) return {lciOutlines};
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->fGlyph != aOther.Items(i)->fGlyph) return {lciOutlines, lciOutlineGlyphMismatch};
  // A separate pass, so that a glyph mismatch at any position is reported ahead of a scale
  // difference at an earlier one.
  for (int32_t i = 0; i < Count(); ++i)
    if (!Items(i)->SameScale(*aOther.Items(i))) return {lciOutlineGlyphMatrix};
  return {};
}

TInterpolationIssuesExtended TOutlineComponents::CompatibleExtended(const TOutlineComponents& aOther) const {
  auto distance = [](const TCompositeMember* p, const TCompositeMember* q) {
    return std::hypot(p->offsetX - q->offsetX, p->offsetY - q->offsetY);
  };
  for (int32_t i = 0; i < Count(); ++i)
    for (int32_t j = i + 1; j < Count(); ++j) {
      if (Items(i)->fGlyph != Items(j)->fGlyph) continue;
      const double a = distance(Items(i), aOther.Items(i));
      const double b = distance(Items(i), aOther.Items(j));
      const double c = distance(Items(j), aOther.Items(i));
      // Swapped means each member lies less than half as far from the other's place as member i
      // lies from its own. With offsets 0 and 100 here against 110 and 5 there, a is 110, b is 5
      // and c is 10, so the pair is reported.
      if (2 * b < a && 2 * c < a) return {lciOutlineGlyphSwapped};
    }
  return {};
}

void TOutlineComponents::ResetUseMyMetrics() {
  for (TCompositeMember* member : fItems) member->UseMetrics = false;
}

}  // namespace glyphtide
