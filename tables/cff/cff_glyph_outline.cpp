// One glyph of a font entry into an outline: the charstring drawn with
// the subroutines of its font DICT, then an accented composite's members.
#include "fontdata/font_exception.h"
#include "foundation/performance_manager.h"
#include "foundation/rounding.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "tables/cff/cff_font.h"
#include "tables/cmap_table.h"

namespace glyphtide {

namespace {

// Appends one component element to the outline. The glyph index is narrowed to 16 bits, so callers
// must rule out -1 first: it would turn into 65535.
void AddMember(TOutlineBase& aOutline, int32_t aGlyphIndex, double aOffsetX, double aOffsetY) {
  TCompositeMember& member = aOutline.Elements().AddComponent()->Component();
  member.GlyphIndexOrg = static_cast<uint16_t>(aGlyphIndex);
  member.offsetX = aOffsetX;
  member.offsetY = aOffsetY;
}

}  // namespace

void TCFFFontEntry::GetGlyphOutline(int32_t aIndex, const TTableCmap* aCmap, TOutlineBase& aOutline) {
  const TCFFSubroutines* local = &fSubr;
  const TCM* matrix = &Matrix2;
  // In a CID font the glyph picks its font DICT, which supplies the local subroutines. Its matrix
  // replaces this entry's only if the DICT has one of its own.
  if (fIsCID && fFDArray.GetCount() > 0) {
    const int32_t fd = fFDSelect.GetItem(aIndex);
    if (fd < 0 || fd >= fFDArray.GetCount()) RaiseFontExceptionFmt(u"Font DICT %d out of range", {fd});
    TCFFFontEntry& fontDict = fFDArray.GetItem(fd);
    local = &fontDict.fSubr;
    if (fontDict.fHasFontMatrix) matrix = &fontDict.Matrix2;
  }
  {
    TTimerScope timer(u"TTableCFF.GetGlyphOutlines");
    fCharStrings.LoadGlyphFromStream(aIndex, *local, fParent->SubrsGlobal(), *matrix, aOutline);
  }
  // The composite flag, codes and offsets are read from fCharStrings, so they are valid only after
  // the load above.
  if (fCharStrings.fIsComposite) {
    TTimerScope timer(u"GetGlyphIndexFromAdobeStandardEncodingVector");
    const int32_t accentCode = fCharStrings.fCompositeCharacterCodeA;
    const int32_t baseCode = fCharStrings.fCompositeCharacterCodeB;
    const int32_t base = aCmap != nullptr ? aCmap->GetGlyphIndexFromAdobeStandardEncodingVector(baseCode) : -1;
    const int32_t accent = aCmap != nullptr ? aCmap->GetGlyphIndexFromAdobeStandardEncodingVector(accentCode) : -1;
    // A missing cmap gives -1 for both glyphs and so ends here too, before any member is added.
    if (base < 0 || accent < 0)
      RaiseFontExceptionFmt(u"CFF - Can't create composite for encodings %d and %d.", {accentCode, baseCode});
    // The accent offset needs the same scaling as the drawn contours. With 0.5 on the diagonal and
    // 0 elsewhere, an offset of (100, 40) becomes (50, 20).
    const TCoordinatePoint offset{(*matrix)[0][0] * fCharStrings.fCompositeCharacterCodeAOffsetX +
                                      (*matrix)[0][1] * fCharStrings.fCompositeCharacterCodeAOffsetY,
                                  (*matrix)[1][0] * fCharStrings.fCompositeCharacterCodeAOffsetX +
                                      (*matrix)[1][1] * fCharStrings.fCompositeCharacterCodeAOffsetY};
    AddMember(aOutline, base, 0, 0);
    AddMember(aOutline, accent, offset.X, offset.Y);
  }
  // Comes last, once contours and members are both in place.
  aOutline.Changed();
}

}  // namespace glyphtide
