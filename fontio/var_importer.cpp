#include "fontio/var_importer.h"

#include <set>
#include <vector>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/var_importer_glyphs.h"
#include "foundation/rounding.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "variations/var_instances.h"
#include "variations/var_tuples.h"
#include "variations/variation_axes.h"

namespace glyphtide {

int64_t CoordinateKey(double aValue) { return static_cast<int64_t>(RoundToInt(aValue * 100000)); }

TLocationKey LocationKey(const TVarTuple& aTuple) {
  TLocationKey key;
  key.reserve(static_cast<size_t>(aTuple.Count()));
  for (double value : aTuple) key.push_back(CoordinateKey(value));
  return key;
}

void WarnGlyphSkipped(const TImportedGlyphVariations& aGlyph, TTextView aWhy) {
  TWarningCollector::AddFmt(u"gvar: the variation data of glyph %s are skipped: %s; the glyph keeps its default outline.",
                            {VariationGlyphLabel(aGlyph.fLayers.get()), TText(aWhy)});
}

TVarImporter::TVarImporter(TFontContainer& aFontContainer) : fFontContainer(&aFontContainer) {}

TVarImporter::~TVarImporter() = default;

void TVarImporter::InstantiateMasters() {
  ConvertInstancesToDesignSpace();
  if (fStatic) return;
  const std::vector<TVarTuple> tuples = DistinctVariationTuples();
  // MVAR's locations: the font-wide metrics are interpolated from primary
  // masters, so a master off the axes where MVAR has a region stays primary.
  std::set<TLocationKey> metricTuples;
  for (int32_t r = 0; r < fValueRecords.Count(); ++r) {
    TVarTupleRefs refs;
    fItemVariationStore.ApplicableTuples(fValueRecords.Items(r).deltaSetOuterIndex, refs);
    for (int32_t t = 0; t < refs.Count(); ++t) metricTuples.insert(LocationKey(refs.Items(t)));
  }
  TFontMasters& masters = fFontContainer->FontMasters();
  for (const TVarTuple& tuple : tuples) {
    TFontMaster* found = nullptr;
    if (masters.FindByTuple(tuple, found)) continue;
    // Before MVAR every master's metrics are the default's: a copy is what
    // an evaluation gives, without a metric interpolator per new master.
    TFontMaster& master = masters.AddMaster(tuple);
    if (!tuple.OnAxis() && !metricTuples.contains(LocationKey(tuple))) masters.ForceIntermediate(master);
  }
  ApplyMetricVariations();
  for (size_t i = 0; i < fGlyphRecords.size(); ++i)
    if (fGlyphRecords[i].fSize > 0) GenerateGlyphLayers(static_cast<int32_t>(i));
  fGvarBytes = {};
  fGlyphRecords = {};
}

// The default location, then every start, peak and end tuple of the
// glyphs' headers in the order met, then those of MVAR's regions; more than
// kMaxImportedMasters raise before any master is made.
std::vector<TVarTuple> TVarImporter::DistinctVariationTuples() const {
  std::set<TLocationKey> seen;
  std::vector<TVarTuple> result;
  auto add = [&](const TVarTuple& aTuple) {
    if (!seen.insert(LocationKey(aTuple)).second) return;
    if (static_cast<int32_t>(seen.size()) > kMaxImportedMasters) RaiseTooManyLocations();
    result.push_back(aTuple);
  };
  TVarTuple origin;
  fFontContainer->VariationAxes().DefaultTuple(origin);
  add(origin);
  for (const TVarTuple& tuple : fGlyphLocations) add(tuple);
  // MVAR's regions, also those no glyph varies at (a corner of two axes):
  // their masters carry the font-wide metrics there.
  for (int32_t r = 0; r < fValueRecords.Count(); ++r) {
    TVarTupleRefs tuples;
    fItemVariationStore.ApplicableTuples(fValueRecords.Items(r).deltaSetOuterIndex, tuples);
    for (int32_t t = 0; t < tuples.Count(); ++t) add(tuples.Items(t));
  }
  return result;
}

void TVarImporter::RaiseTooManyLocations() const {
  RaiseError(u"The glyph variations of this font lie at more than %d locations; at most %d masters are imported.",
             {kMaxImportedMasters, kMaxImportedMasters});
}

void TVarImporter::ConvertInstancesToDesignSpace() {
  const TVariationAxes& axes = fFontContainer->VariationAxes();
  TVarInstances& instances = fFontContainer->VarInstances();
  for (int32_t i = 0; i < instances.Count(); ++i) {
    TVarInstance& instance = instances[i];
    if (instance.Coordinates().Count() < axes.Used()) continue;
    TVarCoordinates user;
    user.Assign(instance.Coordinates());
    axes.UserToDesignSpace(user, instance.Coordinates());
  }
}

void TVarImporter::ApplyMetricVariations() {
  TFontMasters& masters = fFontContainer->FontMasters();
  if (!fItemVariationStore.IsEmpty()) {
    for (int32_t m = 0; m < masters.Count(); ++m) {
      TFontMaster& master = masters[m];
      if (master.IsDefault()) continue;
      for (int32_t r = 0; r < fValueRecords.Count(); ++r) fItemVariationStore.Apply(master, fValueRecords.Items(r));
    }
  }
  masters.InvalidateInstance();
}

}  // namespace glyphtide
