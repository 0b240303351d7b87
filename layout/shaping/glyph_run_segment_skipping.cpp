// Which glyphs lookup flags skip, and the neighbours lookups attach to.
#include "container/glyph_container.h"
#include "layout/model/glyph_class.h"
#include "layout/shaping/glyph_run_segment.h"

namespace glyphtide {

namespace {

// Bits of the OpenType lookup flag, tested one by one: a value of 10 skips bases and marks.
constexpr uint16_t kIgnoreBaseGlyphs = 2;
constexpr uint16_t kIgnoreLigatures = 4;
constexpr uint16_t kIgnoreMarks = 8;

// These are not GPOS lookup type numbers, where 3 is cursive and 4 is mark-to-base, so a lookup
// type cannot be passed as aAttachmentKind unchanged.
constexpr int32_t kMarkToBase = 3;
constexpr int32_t kMarkToMark = 4;
constexpr int32_t kMarkToLigature = 6;
constexpr int32_t kCursive = 7;

using enum TGlyphOpenTypeType;

bool IsBaseLike(TGlyphOpenTypeType aType) {
  return aType == gotUnassigned || aType == gotBase || aType == gotLigature || aType == gotComponent;
}

}  // namespace

bool TGlyphRunSegment::IgnoreGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const {
  const TGlyphContainer* glyph = Record(aIndex).Glyph();
  switch (glyph->OTTypeUsed()) {
    case gotBase:
      return (aFlags & kIgnoreBaseGlyphs) != 0;
    case gotLigature:
      return (aFlags & kIgnoreLigatures) != 0;
    case gotMark:
      // Ignoring marks outright wins over the filter class, which otherwise lets only its own
      // marks through; null means no filter.
      if ((aFlags & kIgnoreMarks) != 0) return true;
      return aFilterClass != nullptr && aFilterClass->Glyphs().IndexOf(glyph) < 0;
    default:
      return false;
  }
}

// Passing -1 scans from the first record. A failed search also returns -1, so test the result
// before passing it back in.
int32_t TGlyphRunSegment::GetNextCompGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const {
  for (int32_t i = aIndex + 1; i >= 0 && i < Count(); ++i)
    if (!IgnoreGlyph(i, aFlags, aFilterClass)) return i;
  return -1;
}

int32_t TGlyphRunSegment::GetPrevCompGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const {
  for (int32_t i = aIndex - 1; i >= 0 && i < Count(); --i)
    if (!IgnoreGlyph(i, aFlags, aFilterClass)) return i;
  return -1;
}

// The kinds differ in what may lie between. For base, mark, mark with aIndex 2 and no flags,
// kMarkToBase steps over the mark and returns 0, while kMarkToMark returns 1. If the flags ignore
// marks, kMarkToMark meets the base first and returns -1.
int32_t TGlyphRunSegment::GetPrecedingBaseGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass,
                                                int32_t aAttachmentKind) const {
  for (int32_t i = aIndex - 1; i >= 0 && i < Count(); --i) {
    if (IgnoreGlyph(i, aFlags, aFilterClass)) continue;
    const TGlyphOpenTypeType type = Record(i).Glyph()->OTTypeUsed();
    switch (aAttachmentKind) {
      case kMarkToBase:
        if (IsBaseLike(type)) return i;
        break;
      case kMarkToMark:
        return type == gotUnassigned || type == gotMark ? i : -1;
      case kMarkToLigature:
        if (type == gotUnassigned || type == gotLigature) return i;
        break;
      case kCursive:
        if (IsBaseLike(type)) return i;
        // Bypasses the test below the switch, so a cursive search goes on past glyphs that are not
        // base-like.
        continue;
      default:
        return i;
    }
    if (type != gotMark) return -1;
  }
  return -1;
}

// Starts at aIndex itself and disregards the flags. Unassigned glyphs are passed over here, though
// IsBaseLike accepts them.
int32_t TGlyphRunSegment::GetBaseGlyph(int32_t aIndex, uint16_t /*aFlags*/, const TGlyphClass* /*aFilterClass*/) const {
  for (int32_t i = aIndex; i >= 0 && i < Count(); --i) {
    const TGlyphOpenTypeType type = Record(i).Glyph()->OTTypeUsed();
    if (type == gotBase || type == gotLigature || type == gotComponent) return i;
  }
  return -1;
}

// Returns the nearest glyph the flags do not skip, aIndex included, without testing that it is a
// mark.
int32_t TGlyphRunSegment::GetMarkGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const {
  for (int32_t i = aIndex; i >= 0 && i < Count(); --i)
    if (!IgnoreGlyph(i, aFlags, aFilterClass)) return i;
  return -1;
}

int32_t TGlyphRunSegment::GetLigatureGlyph(int32_t aIndex, uint16_t /*aFlags*/,
                                           const TGlyphClass* /*aFilterClass*/) const {
  for (int32_t i = aIndex; i >= 0 && i < Count(); --i) {
    const TGlyphOpenTypeType type = Record(i).Glyph()->OTTypeUsed();
    if (type == gotBase || type == gotComponent) return -1;
    if (type == gotLigature) return i;
  }
  return -1;
}

int32_t TGlyphRunSegment::GetNonMarkGlyphPrev(int32_t aIndex) const {
  for (int32_t i = aIndex - 1; i >= 0 && i < Count(); --i) {
    const TGlyphPositioning& record = Record(i);
    // Transparent glyphs do not interrupt Arabic joining, so they are passed over like marks.
    if (!record.ActsAsMark() && record.JoiningType() != jtTransparent) return i;
  }
  return -1;
}

int32_t TGlyphRunSegment::GetNonMarkGlyphNext(int32_t aIndex) const {
  for (int32_t i = aIndex + 1; i >= 0 && i < Count(); ++i) {
    const TGlyphPositioning& record = Record(i);
    if (!record.ActsAsMark() && record.JoiningType() != jtTransparent) return i;
  }
  return -1;
}

}  // namespace glyphtide
