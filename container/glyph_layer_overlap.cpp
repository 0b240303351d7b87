/*
 * Finds overlapping contours and merges them. RemoveOverlap asks the layer's issues whether
 * anything overlaps, then passes every element to ContoursOperation, which works on copies of the
 * paths and replaces the originals only on success.
 */
#include <algorithm>
#include <vector>

#include "container/glyph_container.h"
#include "container/glyph_layer.h"
#include "fontdata/warning_collector.h"
#include "geometry/contour_msi_manager.h"
#include "outline/element_selection.h"
#include "outline/outline_issues.h"

namespace glyphtide {

void TBaseGlyphLayer::ContoursOverlapping(TElementSelection& aOverlapping) const {
  aOverlapping.Assign(Issues().ContoursOverlapping());
}

// Only the selected paths take part and only they are replaced; selected
// members stay where they are.
bool TBaseGlyphLayer::ContoursOperation(TElementSelection& aSelection, TMSIOperation aOperation, int32_t aTimeout) {
  TOutlineElements& elements = Outline().Elements();
  TOutlineContours contours;
  std::vector<int32_t> united;
  for (int32_t i = 0; i < aSelection.Count(); ++i) {
    TOutlinePath* path = nullptr;
    if (!elements.ElementAsPath(aSelection[i], path)) continue;
    contours.AddDuplicateFrom(path->Contour());
    united.push_back(aSelection[i]);
  }
  // Cubic curves are kept only if all contours are cubic; otherwise everything is converted to
  // quadratic, so the operation sees one curve type.
  const bool cubic = contours.AllBezierCurves(bcCubicCFF);
  if (!cubic) contours.SetAllBezierCurves(bcQuadraticTTF, 1.0);
  // Clamping comes before the cast, as a negative timeout would turn into a huge unsigned value.
  TContourMSIManager manager(cubic ? bcCubicCFF : bcQuadraticTTF, static_cast<uint64_t>(std::max(aTimeout, 0)),
                             BooleanOperationClock);
  if (!manager.OverlapAdd(contours, aOperation)) return false;

  // Deleting from the highest index down keeps the remaining ones valid: of 1 and 3, removing 1
  // first would shift element 3 to position 2.
  std::sort(united.begin(), united.end());
  for (auto it = united.rbegin(); it != united.rend(); ++it) elements.Delete(*it);
  aSelection.Clear();
  const int32_t first = elements.Count();
  elements.AddContours(*manager.OutlineContours);
  // The results were appended, so everything from first onwards is new and becomes the selection.
  for (int32_t i = first; i < elements.Count(); ++i) aSelection.AddSelection(i);
  return true;
}

// Returns true also when nothing overlaps. A failed union or an exception leaves a warning and
// returns false.
bool TBaseGlyphLayer::RemoveOverlap() {
  TElementSelection overlapping;
  ContoursOverlapping(overlapping);
  if (overlapping.Empty()) return true;
  TElementSelection all;
  const int32_t count = Outline().Elements().Count();
  for (int32_t i = 0; i < count; ++i) all.AddSelection(i);
  const TText glyph = GlyphContainer().DisplayName();
  try {
    // The time limit grows with the outline: 4 elements give 3000 * 4 + 10000 = 22000.
    if (!ContoursOperation(all, opUnion, 3000 * count + 10000)) {
      TWarningCollector::Add(u"Overlaps of glyph " + glyph + u" were kept: the union failed.");
      return false;
    }
  } catch (const Exception& e) {
    TWarningCollector::Add(u"Overlaps of glyph " + glyph + u" were kept: " + e.Message());
    return false;
  }
  // Done only after success, since the hinting data belonged to the replaced contours.
  Outline().RemoveHintingData();
  return true;
}

}  // namespace glyphtide
