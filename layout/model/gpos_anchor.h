// The GPOS anchor point with its flags and stream forms, and the anchor list
// of one glyph for one anchor class, side and master, indexed by ligature
// component (placeholders hold the indexes without an anchor).
#pragma once

#include <cstdint>

#include "fontdata/int_geometry.h"
#include "fontdata/matrix.h"
#include "foundation/exceptions.h"
#include "foundation/object_list.h"
#include "foundation/streams.h"

namespace glyphtide {

class TFontReader;

// Flag bits of an anchor.
inline constexpr uint8_t kAnchorLocked = 1;
inline constexpr uint8_t kAnchorUsedBy = 2;
inline constexpr uint8_t kAnchorAutoAttach = 4;
inline constexpr uint8_t kAnchorWasInherited = 8;

class TOTGPOSAnchor : public TObjectEx {
 public:
  TOTGPOSAnchor() = default;
  // A real anchor at the point.
  TOTGPOSAnchor(int16_t aXCoord, int16_t aYCoord) : fIsNULL(false), fXCoord(aXCoord), fYCoord(aYCoord) {}

  // A placeholder holds a place in a list but does not exist.
  bool IsNULL() const { return fIsNULL; }
  void SetIsNULL(bool aValue) { fIsNULL = aValue; }
  int16_t XCoord() const { return fXCoord; }
  int16_t YCoord() const { return fYCoord; }
  void SetXCoord(int16_t aValue) { fXCoord = aValue; }
  void SetYCoord(int16_t aValue) { fYCoord = aValue; }
  uint8_t Flags() const { return fFlags; }
  int32_t RefCount() const { return fRefCount; }

  // A real anchor: not nil and not a placeholder.
  static bool IsValid(const TOTGPOSAnchor* aAnchor) { return aAnchor != nullptr && !aAnchor->fIsNULL; }
  // Placeholders match placeholders; real anchors match at equal coordinates.
  bool Matches(const TOTGPOSAnchor* aObject) const;
  bool SameCoord(int16_t aXCoord, int16_t aYCoord) const;
  // IsNULL and the coordinates; flags and reference count stay.
  void Assign(const TOTGPOSAnchor& aSource);
  TPoint Diff(const TOTGPOSAnchor& aAnchor) const;
  // Unless locked; each coordinate rounded and clamped to 16 bits.
  void Move(TPoint aDiff);
  void Move(double aDiffX, double aDiffY);
  void TransMatrix(const TCM& aMatrix);

  bool Locked() const { return (fFlags & kAnchorLocked) != 0; }
  bool UsedBy() const { return (fFlags & kAnchorUsedBy) != 0; }
  bool AutoAttach() const { return (fFlags & kAnchorAutoAttach) != 0; }
  bool WasInherited() const { return (fFlags & kAnchorWasInherited) != 0; }
  void Lock(bool aLock);
  void UsedByOther() { fFlags |= kAnchorUsedBy; }
  void AutoAttached() { fFlags |= kAnchorAutoAttach; }
  // An auto-attached anchor is remembered as inherited; every other flag goes.
  void ClearInternalFlags() { fFlags = AutoAttach() ? kAnchorWasInherited : 0; }
  void Ref() { ++fRefCount; }
  void ClearReferences() { fRefCount = 0; }

  // TL14: IsNULL byte, x and y as little-endian 32-bit floats, rounded on
  // reading; a float that is not finite or beyond 32 bits fails the read.
  void LoadFromStreamTL14(TStream& aStream);
  void SaveToStreamTL14(TStream& aStream) const;
  // Project: IsNULL byte and the Anchor-table form.
  void LoadFromStreamProject(TStream& aStream);
  void SaveToStreamProject(TStream& aStream) const;
  // Anchor table: big-endian format, x, y; written as format 1; format 2's
  // anchor point is skipped and any other format read as format 1.
  void LoadFromStreamInternal(TStream& aStream);
  void SaveToStream(TStream& aStream) const;
  // The Anchor table at aReader's position in font data; false (and the
  // reader failed) when it is cut.
  bool ReadAnchorTable(TFontReader& aReader);

 private:
  bool fIsNULL = false;
  int16_t fXCoord = 0;
  int16_t fYCoord = 0;
  uint8_t fFlags = 0;
  int32_t fRefCount = 0;
};

class TOTGPOSAnchorList : public TObjectList<TOTGPOSAnchor> {
 public:
  // aAnchor: nil outside the list, else the object there (a placeholder too);
  // true only for a real anchor.
  bool ValidAnchor(int32_t aIndex, TOTGPOSAnchor*& aAnchor) const;
  bool ValidAnchor(int32_t aIndex) const;
  // Nil only outside the list.
  TOTGPOSAnchor* FindAnchor(int32_t aIndex) const;
  // Placeholders up to aIndex, then the anchor there made real; a negative
  // index raises.
  TOTGPOSAnchor& ForceAnchor(int32_t aIndex);
  // Makes the anchor a placeholder, keeping its coordinates.
  void DeleteAnchor(int32_t aIndex);
  void ReferenceAnchor(int32_t aComponentIndex) const;
  bool ContainsExistingAnchors() const;
  // Drops the placeholders after the last real anchor.
  void Compact();
  bool Matches(const TOTGPOSAnchorList* aObject) const;
  // Copies with flags and reference counts 0.
  void Assign(const TOTGPOSAnchorList& aSource);
  void LockAnchors(bool aLock) const;
  void ClearInternalFlags() const;
  void ClearReferences() const;
  void RemoveInheritedAnchors() const;
  void TransMatrix(const TCM& aMatrix) const;

  // Little-endian int32 count, checked against the bytes left, then the
  // anchors. TL14 appends; the project and version 2 forms clear first;
  // version 1 holds one anchor and appends it.
  void LoadFromStreamTL14(TStream& aStream);
  void SaveToStreamTL14(TStream& aStream) const;
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;
  void LoadFromStreamLegacyV2(TStream& aStream);
  void LoadFromStreamLegacyV1(TStream& aStream);
};

}  // namespace glyphtide
