/*
 * Groups blocks into planes of 65536 code points and widens each plane's range to span its blocks.
 * FromBlocks looks up each block's plane through GetPlaneIndex, then either stretches the entry it
 * finds or appends a new one. The lowest and highest plane numbers therefore change only on an
 * append.
 */
#include "fontdata/unicode_planes.h"

#include <algorithm>

#include "fontdata/unicode_blocks.h"

namespace glyphtide {

void TUnicodePlanes::FromBlocks(const TUnicodeBlocks& aBlocks) {
  fItems.clear();
  fMaxPlane = -1;
  // Without blocks the minimum stays above the maximum, 0xFFFF against -1.
  fMinPlane = 0xFFFF;
  for (int32_t i = 0; i < aBlocks.Count(); ++i) {
    const TUnicodeBlock& block = aBlocks[i];
    // The block's start alone picks the plane: 0x1F600 is 128512, and 128512 / 65536 gives 1.
    const int32_t plane = block.StartCode / 65536;
    const int32_t index = GetPlaneIndex(plane);
    if (index >= 0) {
      TUnicodePlane& entry = *fItems[index];
      entry.StartCode = std::min(entry.StartCode, block.StartCode);
      entry.EndCode = std::max(entry.EndCode, block.EndCode);
      continue;
    }
    auto entry = std::make_unique<TUnicodePlane>();
    entry->Plane = plane;
    entry->StartCode = block.StartCode;
    entry->EndCode = block.EndCode;
    entry->PlaneName = GetPlaneName(block.StartCode);
    fItems.push_back(std::move(entry));
    fMinPlane = std::min(fMinPlane, plane);
    fMaxPlane = std::max(fMaxPlane, plane);
  }
}

int32_t TUnicodePlanes::GetPlaneIndex(int32_t aPlane) const {
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (fItems[i]->Plane == aPlane) return static_cast<int32_t>(i);
  }
  return -1;
}

TText TUnicodePlanes::GetPlaneName(int64_t aCharacter) {
  const int64_t plane = aCharacter / 65536;
  switch (plane) {
    case 0:
      return u"Basic Multilingual Plane";
    case 1:
      return u"Supplementary Multilingual Plane";
    case 2:
      return u"Supplementary Ideographic Plane";
    case 14:
      return u"Supplementary Special-purpose Plane";
    case 15:
      return u"Supplementary Private Use Area-A Plane";
    case 16:
      return u"Supplementary Private Use Area-B Plane";
    default:
      // Planes without a case are numbered, so 0x30000 gives "Plane 3".
      return u"Plane " + IntToText(plane);
  }
}

}  // namespace glyphtide
