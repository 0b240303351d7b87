// Making a layer's elements correspond to a main layer's, element by
// element and point by point: members placed, swapped by their offsets and
// trimmed, then paths exchanged, rotated and reversed by comparison scores
// and by their placement relative to the pair (or, where no pair can be
// judged, to the whole outline), size set aside.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "fontdata/warning_collector.h"
#include "outline/outline_elements.h"

namespace glyphtide {

namespace {

// Comparisons cost about the square of the point count each; a matching
// that would pass this much work stops, leaving the rest as it stands.
constexpr double kMaxMatchWork = 6e6;

const TObjectEx* GlyphAt(const TOutlineElements& aList, int32_t aIndex) {
  if (!aList.ValidIndex(aIndex)) return nullptr;
  const TOutlineComponent* component = aList[aIndex]->AsComponent();
  return component ? component->Component().fGlyph : nullptr;
}

const TOutlineComponent* ComponentAt(const TOutlineElements& aList, int32_t aIndex) {
  return aList.ValidIndex(aIndex) ? aList[aIndex]->AsComponent() : nullptr;
}

const TContour* ContourAt(const TOutlineElements& aList, int32_t aIndex) {
  if (!aList.ValidIndex(aIndex)) return nullptr;
  const TOutlinePath* path = aList[aIndex]->AsPath();
  return path ? &path->Contour() : nullptr;
}

double OffsetDistance(const TOutlineComponent& aFirst, const TOutlineComponent& aSecond) {
  return std::hypot(aFirst.Component().offsetX - aSecond.Component().offsetX,
                    aFirst.Component().offsetY - aSecond.Component().offsetY);
}

TCoordinatePoint Midpoint(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

// The summed distance of the points of two contours from a reference point.
double Spread(const TContour& aFirst, const TContour& aSecond, const TCoordinatePoint& aReference) {
  double sum = 0;
  for (const TContour* contour : {&aFirst, &aSecond})
    for (int32_t i = 0; i < contour->Count(); ++i) sum += CoordinateDistance(aReference, contour->Items(i)->Coordinate);
  return sum;
}

// TComparedContours::CalcDistance with aSecond's offsets from its reference
// scaled by aScale, so that a pair of paths drawn larger in one layer
// compares by shape and placement rather than by size.
double ScaledDistance(const TComparedContours& aComparison, const TContour& aFirst, const TContour& aSecond,
                      const TCoordinatePoint& aReference1, const TCoordinatePoint& aReference2, double aScale) {
  const int32_t n = aFirst.Count();
  if (n <= 0 || aSecond.Count() != n) return -1;
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TCoordinatePoint& p = aSecond.RealPoint(aSecond.RealIndexOf(aComparison.MappedIndex(i)))->Coordinate;
    const TCoordinatePoint offset{(aReference2.X - p.X) * aScale, (aReference2.Y - p.Y) * aScale};
    sum += CoordinateDistance(aReference1 - aFirst.Items(i)->Coordinate, offset);
  }
  return sum;
}

// The mean of every point of a list's paths, and the points' summed
// distance from it.
struct TPlacement {
  TCoordinatePoint Centre;
  double Spread = 0;
};

TPlacement PlacementOf(const TOutlineElements& aList) {
  TPlacement placement;
  int64_t points = 0;
  for (int32_t i = 0; i < aList.Count(); ++i)
    if (const TContour* contour = ContourAt(aList, i))
      for (int32_t k = 0; k < contour->Count(); ++k, ++points)
        placement.Centre = placement.Centre + contour->Items(k)->Coordinate;
  if (points == 0) return placement;
  placement.Centre = {placement.Centre.X / double(points), placement.Centre.Y / double(points)};
  for (int32_t i = 0; i < aList.Count(); ++i)
    if (const TContour* contour = ContourAt(aList, i))
      for (int32_t k = 0; k < contour->Count(); ++k)
        placement.Spread += CoordinateDistance(placement.Centre, contour->Items(k)->Coordinate);
  return placement;
}

// CompareEx results by contour pair: the contours of both lists keep their
// points while paths are exchanged, and a path is rotated only when its
// position is done, after which it is not compared again.
class TComparisons {
 public:
  TComparedContours Compare(const TContour& aFirst, const TContour& aSecond) {
    const auto key = std::make_pair(&aFirst, &aSecond);
    if (const auto found = fResults.find(key); found != fResults.end()) return found->second;
    fWork += double(aFirst.Count()) * double(aSecond.Count()) + 1;
    return fResults.emplace(key, aFirst.CompareEx(aSecond)).first->second;
  }
  bool OverBudget() const { return fWork > kMaxMatchWork; }

 private:
  std::map<std::pair<const TContour*, const TContour*>, TComparedContours> fResults;
  double fWork = 0;
};

}  // namespace

void TOutlineElements::PerformMakeCompatible(const TOutlineElements& aMainElements) {
  if (&aMainElements == this) return;
  MatchComponents(aMainElements);
  MatchPaths(aMainElements);
  DoChange();
}

// A component at aIndex is in place when it has the glyph of the main
// list's component at that (other) position.
bool TOutlineElements::ComponentInPlace(const TOutlineElements& aMain, int32_t aIndex, int32_t aTarget) const {
  if (aIndex == aTarget) return false;
  const TObjectEx* main = GlyphAt(aMain, aIndex);
  return main != nullptr && GlyphAt(*this, aIndex) == main;
}

void TOutlineElements::PlaceComponents(const TOutlineElements& aMain) {
  for (int32_t i = 0; i < aMain.Count(); ++i) {
    const TOutlineComponent* wanted = aMain[i]->AsComponent();
    if (wanted == nullptr) continue;
    const TObjectEx* glyph = wanted->Component().fGlyph;
    int32_t found = -1;
    for (int32_t j = i; j < Count() && found < 0; ++j)
      if (const TOutlineComponent* c = ComponentAt(*this, j);
          c && c->Component().fGlyph == glyph && !ComponentInPlace(aMain, j, i))
        found = j;
    // A list shorter than the main one gets the copy at its end.
    const int32_t target = std::min(i, Count());
    if (found >= 0) {
      if (found != target) MoveEx(found, target);
    } else {
      InsertComponent(target)->Component().AssignEx(wanted->Component());
    }
  }
}

void TOutlineElements::SwapComponentsByOffsets(const TOutlineElements& aMain) {
  for (int32_t i = 0; i < aMain.Count(); ++i) {
    const TOutlineComponent* mi = ComponentAt(aMain, i);
    const TOutlineComponent* si = ComponentAt(*this, i);
    if (mi == nullptr || si == nullptr) continue;
    int32_t best = -1;
    double bestScore = -1;
    for (int32_t j = i + 1; j < Count(); ++j) {
      const TOutlineComponent* sj = ComponentAt(*this, j);
      if (sj == nullptr) continue;
      const double a = OffsetDistance(*mi, *si), b = OffsetDistance(*mi, *sj);
      double score;
      if (aMain.ValidIndex(j)) {
        const TOutlineComponent* mj = ComponentAt(aMain, j);
        if (mj == nullptr || mj->Component().fGlyph != mi->Component().fGlyph) continue;
        const double c = OffsetDistance(*mj, *si);
        if (!(a > 2 * b && a > 2 * c)) continue;
        score = b + c;
      } else {
        if (!(a > 2 * b)) continue;
        score = a + b;
      }
      if (score > bestScore) {
        best = j;
        bestScore = score;
      }
    }
    if (best >= 0) MoveEx(i, best);
  }
}

void TOutlineElements::DeleteSurplusComponents(const TOutlineElements& aMain) {
  ClearMarks();
  int32_t wanted = 0;
  for (int32_t i = 0; i < aMain.Count(); ++i)
    if (aMain[i]->ElementType() == etComponent) ++wanted;
  int32_t seen = 0;
  for (const auto& element : fItems)
    if (element->ElementType() == etComponent && ++seen > wanted) element->MarkForDeletion();
  DeleteMarkedElements();
}

void TOutlineElements::MatchComponents(const TOutlineElements& aMainElements) {
  PlaceComponents(aMainElements);
  SwapComponentsByOffsets(aMainElements);
  DeleteSurplusComponents(aMainElements);
}

void TOutlineElements::MatchPaths(const TOutlineElements& aMainElements) {
  TComparisons comparisons;
  const TOutlineElements& main = aMainElements;
  // Where a path lies in its outline, size set aside, for the positions no
  // exchange test judges.
  const TPlacement mainPlacement = PlacementOf(main), placement = PlacementOf(*this);
  const double scale = placement.Spread > 0 ? mainPlacement.Spread / placement.Spread : 1;
  for (int32_t i = 0; i < main.Count() && ValidIndex(i); ++i) {
    const TContour* a = ContourAt(main, i);
    if (a == nullptr) continue;
    TComparedContours recorded;
    recorded.Valid = false;
    for (int32_t pass = 0; pass < 6; ++pass) {
      int32_t best = -1;
      double bestDistance = -1;
      recorded.Valid = false;
      const TContour* s = ContourAt(*this, i);
      TComparedContours current;
      current.Valid = false;
      if (s) recorded = current = comparisons.Compare(*a, *s);
      // Where no exchange test can judge (the path at i matches nothing, or
      // the main path at j cannot take it), the later path nearest to A in
      // shape and placement takes i when it is nearer than the path there.
      const auto offsetFromA = [&](const TComparedContours& aComparison, const TContour& aPath) {
        return ScaledDistance(aComparison, *a, aPath, mainPlacement.Centre, placement.Centre, scale);
      };
      const double currentOffset = current.Valid ? offsetFromA(current, *s) : HUGE_VAL;
      int32_t nearest = -1;
      double nearestOffset = currentOffset;
      TComparedContours nearestComparison;
      const auto considerNearest = [&](int32_t aIndex, const TComparedContours& aComparison, const TContour& aPath) {
        const double offset = offsetFromA(aComparison, aPath);
        if (offset < nearestOffset) nearest = aIndex, nearestOffset = offset, nearestComparison = aComparison;
      };
      for (int32_t j = i + 1; j < Count(); ++j) {
        if (comparisons.OverBudget()) {
          TWarningCollector::Add(u"The paths of a layer were matched only in part: the outline is too large");
          return;
        }
        const TContour* t = ContourAt(*this, j);
        if (t == nullptr) continue;
        const TComparedContours r1 = comparisons.Compare(*a, *t);
        if (!r1.Valid) continue;
        if (!current.Valid) {
          considerNearest(j, r1, *t);
          continue;
        }
        if (!main.ValidIndex(j)) {
          if (r1.Score < 2 * current.Score) best = j, bestDistance = -1, recorded = r1;
          continue;
        }
        const TContour* b = ContourAt(main, j);
        const TComparedContours r2 = b ? comparisons.Compare(*b, *s) : TComparedContours{};
        if (b == nullptr || !r2.Valid) {
          considerNearest(j, r1, *t);
          continue;
        }
        const TComparedContours r3 = comparisons.Compare(*b, *t);
        // Shapes alike up to size score alike: their placement decides.
        if (!r3.Valid || !((current.Score + r3.Score) * 2 >= r1.Score + r2.Score)) continue;
        const TCoordinatePoint pm = Midpoint(a->CalcCenter(), b->CalcCenter());
        const TCoordinatePoint ps = Midpoint(s->CalcCenter(), t->CalcCenter());
        const double spread = Spread(*s, *t, ps);
        const double k = spread > 0 ? Spread(*a, *b, pm) / spread : 1;
        const double e = ScaledDistance(current, *a, *s, pm, ps, k), f = ScaledDistance(r3, *b, *t, pm, ps, k);
        const double g = ScaledDistance(r1, *a, *t, pm, ps, k), h = ScaledDistance(r2, *b, *s, pm, ps, k);
        const double m = (g + h) / 2;
        if (!(e > m && f > m)) continue;
        if (best < 0) {
          best = j, bestDistance = g, recorded = r1;
        } else if (bestDistance > g) {
          best = j, bestDistance = -1, recorded = r1;
        }
      }
      if (best < 0 && nearest >= 0) best = nearest, recorded = nearestComparison;
      if (best < 0) break;
      std::swap(fItems[static_cast<size_t>(i)], fItems[static_cast<size_t>(best)]);
    }
    if (!recorded.Valid) continue;
    TOutlinePath* path = fItems[static_cast<size_t>(i)]->AsPath();
    if (path == nullptr) continue;
    if (recorded.StartIndex != 0) path->Contour().SetFirstPoint(recorded.StartIndex);
    if (!recorded.SameDirection) path->Contour().ChangeDirection();
  }
}

}  // namespace glyphtide
