/*
 * Turns the collected masters into a sequence of SolveMaster calls, each with a region built from
 * the locations of two masters. Prepare has a subclass fill fMasters, solves every master but the
 * default one, then lets the subclass finish. The solving order matters because a later prediction
 * can build on headers stored earlier. Region choices go through one process-wide cache behind a
 * mutex, keyed by all the locations the choice depends on, so equal master sets share their
 * answers.
 */
#include "variations/glyph_layer_interpolator_base.h"

#include <map>
#include <mutex>
#include <vector>

#include "fontdata/comparisons.h"
#include "variations/font_master.h"

namespace glyphtide {

namespace {

constexpr double kNoDistance = 123456789012345.0;
// The cache starts over beyond this many answers.
constexpr size_t kMaxCachedRegions = 1 << 16;

// The locations of the masters in order, then the solved master's.
using TRegionKey = std::vector<double>;

// The leading count keeps tuple boundaries visible in the flat key: {1},{2,3} becomes 1,1,2,2,3
// while {1,2},{3} becomes 2,1,2,1,3.
void AppendTuple(TRegionKey& aKey, const TVarTuple& aTuple) {
  aKey.push_back(aTuple.Count());
  aKey.insert(aKey.end(), aTuple.begin(), aTuple.end());
}

class TRegionCache {
 public:
  bool Find(const TRegionKey& aKey, TChosenRegion& aRegion) {
    std::lock_guard lock(fLock);
    const auto it = fAnswers.find(aKey);
    if (it == fAnswers.end()) return false;
    // Copied out under the lock, so the caller's answer stays valid when another thread's Store
    // empties the map.
    aRegion.fFound = it->second.fFound;
    aRegion.fStart.Assign(it->second.fStart);
    aRegion.fEnd.Assign(it->second.fEnd);
    return true;
  }
  void Store(TRegionKey aKey, const TChosenRegion& aRegion) {
    std::lock_guard lock(fLock);
    // Dropping everything costs only recomputation, since an answer depends on nothing but its
    // key.
    if (fAnswers.size() >= kMaxCachedRegions) fAnswers.clear();
    TChosenRegion& stored = fAnswers[std::move(aKey)];
    stored.fFound = aRegion.fFound;
    stored.fStart.Assign(aRegion.fStart);
    stored.fEnd.Assign(aRegion.fEnd);
  }

 private:
  std::mutex fLock;
  std::map<TRegionKey, TChosenRegion> fAnswers;
};

TRegionCache& RegionCache() {
  static TRegionCache cache;
  return cache;
}

// Scores one axis of the pair (P, Q) for the master coordinate m; false when
// the pair cannot hold the master.
bool ScoreAxis(double m, double p, double q, int32_t& aScore, double& aDistance) {
  // On an axis where the master sits at 0, both partners must sit at 0 too; otherwise the region
  // would vary along an axis the master does not use.
  if (AlmostEqual(m, 0)) {
    if (!AlmostEqual(p, 0) || !AlmostEqual(q, 0)) return false;
  } else if ((LessNotAlmostEqual(p, 0) && GreaterNotAlmostEqual(q, 0)) ||
             (GreaterNotAlmostEqual(p, 0) && LessNotAlmostEqual(q, 0))) {
    return false;
  } else if (AlmostEqual(m, p)) {
    if (AlmostEqual(m, q)) return false;
    aScore += 2;
  } else {
    // Strictly inside scores 3, on one end scores 2. For m = 0.5 the pair (0, 1) gets 3 and (0,
    // 0.5) gets 2, so the wider pair wins although its distance is 0.5 against 0.25.
    aScore += AlmostEqual(m, q) ? 2 : 3;
    if (LessNotAlmostEqual(m, p) && LessNotAlmostEqual(m, q)) return false;
    if (GreaterNotAlmostEqual(m, p) && GreaterNotAlmostEqual(m, q)) return false;
  }
  aDistance += (m - p) * (m - p) + (m - q) * (m - q);
  return true;
}

}  // namespace

uint32_t TGlyphLayerInterpolatorBase::LogTag() {
  static const uint32_t tag = RegLogTag(u"Interpolator");
  return tag;
}

void TGlyphLayerInterpolatorBase::Prepare() {
  CollectMasterLayers();
  SolveMasters();
  FinishPrepare();
}

void TGlyphLayerInterpolatorBase::SolveMasters() {
  if (fMasters.Count() == 0) return;
  const TFontMaster* defaultMaster = GetDefaultMaster();
  if (defaultMaster == nullptr) return;
  TFontMasterReferenceList work;
  for (TFontMaster* master : fMasters)
    if (master != defaultMaster) work.Add(master);
  work.SortByOrigin(*defaultMaster);
  TVarTuple start, end;
  for (TFontMaster* master : work)
    if (ChooseRegion(*master, start, end)) SolveMaster(*master, start, end);
}

bool TGlyphLayerInterpolatorBase::ChooseRegion(const TFontMaster& aMaster, TVarTuple& aStart, TVarTuple& aEnd) const {
  TRegionKey key;
  for (const TFontMaster* master : fMasters) AppendTuple(key, master->Tuple());
  AppendTuple(key, aMaster.Tuple());
  TChosenRegion region;
  if (!RegionCache().Find(key, region)) {
    region = ChooseRegionUncached(fMasters, aMaster);
    RegionCache().Store(std::move(key), region);
  }
  aStart.Assign(region.fStart);
  aEnd.Assign(region.fEnd);
  return region.fFound;
}

TChosenRegion ChooseRegionUncached(const TFontMasterReferenceList& aMasters, const TFontMaster& aMaster) {
  const TVarTuple& m = aMaster.Tuple();
  TChosenRegion result;
  result.fStart.Assign(m);
  result.fEnd.Assign(m);
  // A valid pair scores at least 0, so the first one is taken whatever its distance.
  int32_t bestScore = -1;
  double bestDistance = kNoDistance;
  for (const TFontMaster* p : aMasters)
    for (const TFontMaster* q : aMasters) {
      int32_t score = 0;
      double distance = 0;
      bool valid = true;
      for (int32_t i = 0; i < m.Count() && valid; ++i)
        valid = ScoreAxis(m[i], p->Tuple()[i], q->Tuple()[i], score, distance);
      if (!valid || score < bestScore || (score == bestScore && distance > bestDistance)) continue;
      result.fStart.Assign(p->Tuple());
      result.fEnd.Assign(q->Tuple());
      bestScore = score;
      bestDistance = distance;
      result.fFound = true;
    }
  // (P, Q) and (Q, P) tie and the later one wins, so the ends can arrive reversed; each axis is
  // put in ascending order on its own.
  for (int32_t i = 0; i < result.fStart.Count() && i < result.fEnd.Count(); ++i) {
    const double a = result.fStart[i], b = result.fEnd[i];
    result.fStart.SetItem(i, std::min(a, b));
    result.fEnd.SetItem(i, std::max(a, b));
  }
  return result;
}

}  // namespace glyphtide
