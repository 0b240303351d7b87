// Finding the records under a point or inside a rectangle of a laid-out run.
#include "container/glyph_layer.h"
#include "container/glyph_layer_kinds.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/glyph_run_segment.h"
#include "outline/outline_base.h"

namespace glyphtide {

TGlyphPositioning* TGlyphRun::GlyphAtPos(double aX, double aY, bool aPrecise) const {
  if (!ValidLayoutScale(fScale)) return nullptr;
  return GlyphAtPos(TPointF{float(aX / fScale), float(aY / fScale)}, aPrecise);
}

TGlyphPositioning* TGlyphRun::GlyphAtPos(const TPointF& aPos, bool aPrecise) const {
  for (const auto& segment : fSegments)
    if (TGlyphPositioning* found = segment->GlyphAtPos(aPos, aPrecise)) return found;
  return nullptr;
}

void TGlyphRun::AddGlyphsInRect(const TRect& aRect, TGlyphPositioningList& aList) const {
  for (const auto& segment : fSegments) segment->AddGlyphsInRect(aRect, aList);
}

// Searches in three passes, so a mark wins over the base it overlaps, whatever their order in
// fRecords. Within a pass the earlier record wins.
TGlyphPositioning* TGlyphRunSegment::GlyphAtPos(const TPointF& aPos, bool aPrecise) const {
  const auto hasOutlines = [](const TGlyphPositioning& aRecord) { return aRecord.Layer().Outline().HasOutlines(); };
  for (const auto& record : fRecords)
    if (hasOutlines(*record) && record->ActsAsMark() && record->GlyphAtPos(aPos, aPrecise)) return record.get();
  for (const auto& record : fRecords)
    if (hasOutlines(*record) && !record->ActsAsMark() && record->GlyphAtPos(aPos, aPrecise)) return record.get();
  // Records without outlines, such as a blank, have no shape to hit, so their cell is tested and
  // aPrecise plays no part.
  for (const auto& record : fRecords)
    if (!hasOutlines(*record) && record->InCell(aPos)) return record.get();
  return nullptr;
}

// Appends to aList without clearing it; the pointers stay owned by the segment.
void TGlyphRunSegment::AddGlyphsInRect(const TRect& aRect, TGlyphPositioningList& aList) const {
  for (const auto& record : fRecords)
    if (record->GlyphInRect(aRect)) aList.push_back(record.get());
}

}  // namespace glyphtide
