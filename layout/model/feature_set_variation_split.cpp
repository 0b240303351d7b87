// Splitting overlapping feature variations: where the ranges of two
// variations on an axis overlap, the overlap becomes a variation of its
// own that carries the lookups of both.
#include <unordered_map>
#include <vector>

#include "container/font_container.h"
#include "fontdata/comparisons.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_variation.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

// Cuts the axis ranges of a feature set's variations at each other's ends and gives the shared
// stretch the lookups of both sides. SplitOverlappingVariations takes a snapshot, runs the
// splitter, and on an exception restores the snapshot and passes the exception on. The splitter
// first compares the variations pair by pair on each axis, shrinking ranges in place and appending
// new variations for leftover stretches, then fuses variations whose conditions have become equal.
// Lookups travel through the first substitution's replacement feature of each variation.
bool SameValue(double a, double b) { return AlmostEqual(a, b); }

// What the split changes, kept so that a refused split leaves the set as it was.
class TSplitSnapshot {
 public:
  explicit TSplitSnapshot(TOpenTypeFeatureSet& aSet) : fSet(aSet), fFeatureCount(aSet.Features().Count()) {
    for (const TOpenTypeFeatureVariation* variation : aSet.Variations()) {
      std::vector<std::pair<double, double>> ends;
      for (const TVarCondition* condition : variation->Conditions())
        ends.emplace_back(condition->MinValue(), condition->MaxValue());
      fEnds.push_back(std::move(ends));
    }
    for (TOpenTypeFeature* feature : aSet.Features()) fLookups[feature] = feature->Lookups().Values();
  }

  void Restore() const {
    // Relies on the split having only appended so far, which makes the first fEnds.size()
    // variations the originals in their old order. The limit error in MakePiece keeps to this, as
    // Run deletes variations only after all pairs are split.
    TOpenTypeFeatureVariationList& variations = fSet.Variations();
    while (variations.Count() > static_cast<int32_t>(fEnds.size())) variations.Delete(variations.Count() - 1);
    for (size_t v = 0; v < fEnds.size(); ++v) {
      TVarConditions& conditions = variations.Items(static_cast<int32_t>(v))->Conditions();
      for (size_t c = 0; c < fEnds[v].size(); ++c) {
        conditions.Items(static_cast<int32_t>(c))->SetMinValue(fEnds[v][c].first);
        conditions.Items(static_cast<int32_t>(c))->SetMaxValue(fEnds[v][c].second);
      }
    }
    // The added features go after the added variations, whose substitutions name them.
    TOpenTypeFeatureList& features = fSet.Features();
    while (features.Count() > fFeatureCount) features.Delete(features.Count() - 1);
    for (const auto& [feature, lookups] : fLookups) {
      feature->Lookups().Clear();
      for (TAbstractFeatureSetLookup* lookup : lookups) feature->Lookups().AddRef(lookup);
    }
  }

 private:
  TOpenTypeFeatureSet& fSet;
  int32_t fFeatureCount;
  std::vector<std::vector<std::pair<double, double>>> fEnds;
  // Only pointers are kept; this works because the split adds lookups to features but deletes
  // none.
  std::unordered_map<TOpenTypeFeature*, std::vector<TAbstractFeatureSetLookup*>> fLookups;
};

class TVariationSplitter {
 public:
  explicit TVariationSplitter(TOpenTypeFeatureSet& aSet) : fSet(aSet), fVariations(aSet.Variations()) {}

  void Run() {
    const TVariationAxes& axes = fSet.FontContainer()->VariationAxes();
    // The counts are read anew each round, so variations appended by MakePiece are compared as
    // well.
    for (int32_t i = 0; i < fVariations.Count(); ++i)
      for (int32_t j = i + 1; j < fVariations.Count(); ++j)
        for (int32_t a = 0; a < axes.Count(); ++a) SplitPair(*fVariations.Items(i), *fVariations.Items(j), axes[a]);
    for (int32_t i = 0; i < fVariations.Count(); ++i) {
      TOpenTypeFeatureVariation& p = *fVariations.Items(i);
      // Runs downwards so that a deletion does not shift the variations still to be visited; the
      // earlier variation p stays and takes the lookups before q goes.
      for (int32_t j = fVariations.Count() - 1; j > i; --j) {
        TOpenTypeFeatureVariation& q = *fVariations.Items(j);
        if (!p.Conditions().Matches(q.Conditions())) continue;
        TakeLookups(p, q);
        fVariations.Delete(j);
      }
    }
  }

 private:
  // aTaker's first replacement feature gets the lookups of aGiver's that it lacks.
  static void TakeLookups(TOpenTypeFeatureVariation& aTaker, const TOpenTypeFeatureVariation& aGiver) {
    if (aTaker.Substitutions().Empty() || aGiver.Substitutions().Empty()) return;
    TOpenTypeFeature* to = aTaker.Substitutions().First()->FeatureTo();
    const TOpenTypeFeature* from = aGiver.Substitutions().First()->FeatureTo();
    if (to == nullptr || from == nullptr || to == from) return;
    for (TAbstractFeatureSetLookup* lookup : from->Lookups()) to->Lookups().AddUnique(lookup);
  }

  void MakePiece(const TOpenTypeFeatureVariation& aSource, TVariationAxis& aAxis, double aLow, double aHigh) {
    if (aSource.Substitutions().Empty()) return;
    TVarConditions copy(&fSet);
    copy.Assign(aSource.Conditions());
    if (TVarCondition* condition = copy.FindByAxis(&aAxis)) {
      condition->SetMinValue(aLow);
      condition->SetMaxValue(aHigh);
    }
    // A variation that already has exactly this range and the source's other conditions is reused
    // and only gains lookups, so it does not count towards the limit again.
    TOpenTypeFeatureVariation* piece = fVariations.FindByConditions(copy);
    if (piece == nullptr) {
      if (fVariations.Count() >= TOpenTypeFeatureSet::kMaxSplitVariations)
        TOpenTypeFeatureSet::RaiseError(u"Splitting the feature variations would make more than %d of them",
                                        {TOpenTypeFeatureSet::kMaxSplitVariations});
      const TVarFeatureSubstitution& first = *aSource.Substitutions().First();
      // Checked before anything is added, so no variation without a substitution is left behind.
      if (first.FeatureTo() == nullptr) return;
      piece = fVariations.AddVariation();
      piece->Conditions().Assign(copy);
      // The piece gets a replacement feature of its own, so lookups it takes later do not reach
      // the source's feature. It replaces the same feature as the source does.
      TOpenTypeFeature* feature = fSet.AddFeature(first.FeatureTo()->Tag(), false);
      fSet.Features().ForceUniqueName(feature);
      piece->Substitutions().AddSubstitution(first.FeatureFrom(), feature);
    }
    TakeLookups(*piece, aSource);
  }

  void SplitPair(TOpenTypeFeatureVariation& p, TOpenTypeFeatureVariation& q, TVariationAxis& aAxis) {
    TVarCondition* c1 = p.Conditions().FindByAxis(&aAxis);
    TVarCondition* c2 = q.Conditions().FindByAxis(&aAxis);
    if (c1 == nullptr || c2 == nullptr || !c1->Overlaps(*c2)) return;
    const bool sameMin = SameValue(c1->MinValue(), c2->MinValue());
    const bool sameMax = SameValue(c1->MaxValue(), c2->MaxValue());
    // Equal ranges need no cut on this axis; if all conditions agree in the end, Run fuses the two
    // variations.
    if (sameMin && sameMax) return;
    if (sameMin) {
      if (c2->MaxValue() > c1->MaxValue()) {
        // The shorter range is itself the overlap: p 0 to 0.3 and q 0 to 1 leave q with 0.3 to 1,
        // and p takes q's lookups.
        c2->SetMinValue(c1->MaxValue());
        TakeLookups(p, q);
      } else {
        c1->SetMinValue(c2->MaxValue());
        TakeLookups(q, p);
      }
    } else if (c2->MinValue() > c1->MinValue()) {
      if (sameMax) {
        c1->SetMaxValue(c2->MinValue());
      } else if (c2->MaxValue() > c1->MaxValue()) {
        // Here p starts first and q ends last: p 0 to 0.6 and q 0.4 to 1 become p 0 to 0.4, q 0.4
        // to 0.6 and a piece 0.6 to 1. The piece is made before q takes p's lookups, which do not
        // belong there, and c2's maximum is set before c1's old one is overwritten.
        MakePiece(q, aAxis, c1->MaxValue(), c2->MaxValue());
        c2->SetMaxValue(c1->MaxValue());
        c1->SetMaxValue(c2->MinValue());
      } else {
        // q lies inside p: p 0 to 1 and q 0.4 to 0.6 give p 0 to 0.4, a piece of p 0.6 to 1, and q
        // unchanged as the overlap.
        MakePiece(p, aAxis, c2->MaxValue(), c1->MaxValue());
        c1->SetMaxValue(c2->MinValue());
      }
      TakeLookups(q, p);
    } else {
      // From here on q starts first, so p ends up as the overlap and takes q's lookups.
      if (sameMax) {
        c2->SetMaxValue(c1->MinValue());
      } else if (c2->MaxValue() > c1->MaxValue()) {
        MakePiece(q, aAxis, c1->MaxValue(), c2->MaxValue());
        c2->SetMaxValue(c1->MinValue());
      } else {
        MakePiece(p, aAxis, c2->MaxValue(), c1->MaxValue());
        // q 0 to 0.6 and p 0.4 to 1 become q 0 to 0.4 and p 0.4 to 0.6, with the piece 0.6 to 1
        // from p. c2's maximum must be read here before the next line lowers it.
        c1->SetMaxValue(c2->MaxValue());
        c2->SetMaxValue(c1->MinValue());
      }
      TakeLookups(p, q);
    }
  }

  TOpenTypeFeatureSet& fSet;
  TOpenTypeFeatureVariationList& fVariations;
};

}  // namespace

void TOpenTypeFeatureSet::SplitOverlappingVariations() {
  if (fFontContainer == nullptr) return;
  // Refused before the snapshot, while the set is still untouched.
  if (fVariations->Count() > kMaxSplitVariations)
    RaiseError(u"Splitting the feature variations would make more than %d of them", {kMaxSplitVariations});
  const TSplitSnapshot snapshot(*this);
  try {
    TVariationSplitter(*this).Run();
  } catch (...) {
    snapshot.Restore();
    throw;
  }
  // Reached only after a completed split; pieces and fused variations have changed the list, so
  // the ids are rebuilt before the change is announced.
  fVariations->RebuildIds();
  Changed();
}

}  // namespace glyphtide
