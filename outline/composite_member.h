// One member of a composite glyph: the member glyph, its 2x2 matrix and
// offsets (or the matched points that place it), and the glyf member flags
// that travel with it; and the non-owning list of an outline's members.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/font_enums.h"
#include "fontdata/matrix.h"
#include "foundation/exceptions.h"
#include "foundation/member_structure_epoch.h"
#include "foundation/text.h"

namespace glyphtide {

class TStream;

class TCompositeMember {
 public:
  // The member glyph (a handle of the font, IOutlineFont); not owned.
  const TObjectEx* fGlyph = nullptr;
  uint16_t GlyphIndexOrg = 0;  // as read from a record, or as last bound
  bool AreXYValues = true;     // placed by offsets, else by matched points
  bool UseRound = false;
  bool UseMetrics = false;
  double xScale = 1;
  double yScale = 1;
  double scale01 = 0;
  double scale10 = 0;
  double offsetX = 0;
  double offsetY = 0;
  // Point numbers: of the composite built so far, and of the member glyph.
  uint16_t Match1 = 0;
  uint16_t Match2 = 0;
  bool OverlapCompound = false;
  bool ScaledComponentOffset = false;
  bool UnscaledComponentOffset = false;
  bool OppositeDirection = false;  // contours reversed when decomposed

  const TObjectEx* Glyph() const { return fGlyph; }
  void SetGlyph(const TObjectEx* aGlyph) {
    fGlyph = aGlyph;
    MemberStructureChanged();
  }
  // The glyph together with the index it has now.
  void BindGlyph(const TObjectEx* aGlyph, int32_t aGlyphIndex);

  // [[xScale, scale10, offsetX], [scale01, yScale, offsetY], [0, 0, 1]].
  TCM GetMatrix() const;
  // Takes the six upper entries.
  void SetMatrix(const TCM& aMatrix);

  // Unit matrix, no offsets, UseMetrics off; the rest stays.
  void Reset();
  // GlyphIndexOrg, matrix, OppositeDirection and the record flags (the
  // placement is kept as offsets); AssignEx the glyph too.
  void Assign(const TCompositeMember& aSource);
  void AssignEx(const TCompositeMember& aSource);
  // Same glyph object, matrices equal within 1e-7.
  bool Equals(const TCompositeMember& aOther) const;
  // The four scale entries equal within 1e-4.
  bool SameScale(const TCompositeMember& aOther) const;
  bool Is2By2() const { return scale01 != 0 || scale10 != 0; }
  bool IsScaled() const;
  // With the offsets rounded, exactly the identity.
  bool IdentityMatrix() const;
  // A scale entry that F2Dot14 cannot hold.
  bool ScaleOutOfBounds() const;
  // ScaleOutOfBounds, or a rounded offset outside int16.
  bool OutOfBounds() const;
  void Move(double aDiffX, double aDiffY);
  // Matrix := aTransformationMatrix x Matrix: aTransformationMatrix acts last.
  void TransMatrix(const TCM& aTransformationMatrix);
  void RoundOffset();
  void RoundOffsetEx(int32_t aDecimals);

  // The plain record: int32 glyph index (aGlyphIndex), 9 doubles, 1 byte
  // opposite; little-endian. Loading stores the index in GlyphIndexOrg and
  // answers it as read.
  void SaveToStreamEx(TStream& aStream, int32_t aGlyphIndex) const;
  int32_t LoadFromStreamEx(TStream& aStream);
  // The universal record: the glyph name (int32 count, UTF-16LE), the
  // matrix and the opposite byte. Reading answers the name.
  void SaveToStreamUniversal(TStream& aStream, TTextView aGlyphName) const;
  TText LoadFromStreamUniversal(TStream& aStream);
  // The legacy record of older project streams (read only).
  void LoadFromStream(TStream& aStream);
};

// The members of an outline in element order; not owning.
class TOutlineComponents {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0..Count-1.
  TCompositeMember* Items(int32_t aIndex) const;
  void Add(TCompositeMember* aMember) { fItems.push_back(aMember); }
  void Clear() { fItems.clear(); }

  TInterpolationIssues Compatible(const TOutlineComponents& aOther) const;
  // Members of the same glyph that look swapped in aOther, which must be at
  // least as long.
  TInterpolationIssuesExtended CompatibleExtended(const TOutlineComponents& aOther) const;
  void ResetUseMyMetrics();

 private:
  std::vector<TCompositeMember*> fItems;
};

}  // namespace glyphtide
