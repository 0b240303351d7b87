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
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

// Tuples within 1e-5 per axis are one location (as masters compare them).
std::vector<int64_t> TupleKey(const TVarTuple& aTuple) {
  std::vector<int64_t> key;
  key.reserve(static_cast<size_t>(aTuple.Count()));
  for (double value : aTuple) key.push_back(static_cast<int64_t>(RoundToInt(value * 100000)));
  return key;
}

}  // namespace

void WarnGlyphSkipped(const TImportedGlyphVariations& aGlyph, TTextView aWhy) {
  TWarningCollector::AddFmt(u"gvar: the variation data of glyph %s are skipped: %s; the glyph keeps its default outline.",
                            {VariationGlyphLabel(aGlyph.fLayers.get()), TText(aWhy)});
}

TVarImporter::TVarImporter(TFontContainer& aFontContainer) : fFontContainer(&aFontContainer) {}

TVarImporter::~TVarImporter() = default;

const TTupleVariationHeaders& TVarImporter::GlyphVariations(int32_t aGlyphIndex) const {
  if (aGlyphIndex < 0 || aGlyphIndex >= GlyphVariationCount())
    RaiseError(u"List index out of bounds (%d)", {aGlyphIndex});
  return *fGlyphVariations[static_cast<size_t>(aGlyphIndex)]->fHeaders;
}

void TVarImporter::InstantiateMasters() {
  ConvertInstancesToDesignSpace();
  if (fStatic) return;
  const std::vector<TVarTuple> tuples = DistinctVariationTuples();
  // Locations of the glyphs' variations; the others are MVAR's alone.
  std::set<std::vector<int64_t>> glyphTuples;
  for (const auto& glyph : fGlyphVariations)
    for (const auto& header : *glyph->fHeaders)
      for (const TVarTuple* tuple : {&header->PeakTuple(), &header->StartTuple(), &header->EndTuple()})
        glyphTuples.insert(TupleKey(*tuple));
  TFontMasters& masters = fFontContainer->FontMasters();
  for (const TVarTuple& tuple : tuples) {
    TFontMaster* found = nullptr;
    if (masters.FindByTuple(tuple, found)) continue;
    // Before MVAR every master's metrics are the default's: a copy is what
    // an evaluation gives, without a metric interpolator per new master.
    TFontMaster& master = masters.AddMaster(tuple);
    // A location only MVAR varies at stays a primary master: the font-wide
    // metrics are interpolated from primary masters.
    if (!tuple.OnAxis() && glyphTuples.contains(TupleKey(tuple))) masters.ForceIntermediate(master);
  }
  ApplyMetricVariations();
  for (const auto& glyph : fGlyphVariations) {
    // The masters this glyph's headers name, each layer made once.
    std::set<const TFontMaster*> done;
    for (const auto& header : *glyph->fHeaders) {
      for (const TVarTuple* tuple : {&header->PeakTuple(), &header->StartTuple(), &header->EndTuple()}) {
        TFontMaster* master = nullptr;
        if (!masters.FindByTuple(*tuple, master) || !done.insert(master).second) continue;
        glyph->fHeaders->GenerateLayer(*master);
      }
    }
  }
}

// The default location, then every start, peak and end tuple of the
// glyphs' headers in the order met, then those of MVAR's regions; more than kMaxImportedMasters raise
// before any master is made.
std::vector<TVarTuple> TVarImporter::DistinctVariationTuples() const {
  std::set<std::vector<int64_t>> seen;
  std::vector<TVarTuple> result;
  auto add = [&](const TVarTuple& aTuple) {
    if (!seen.insert(TupleKey(aTuple)).second) return;
    if (static_cast<int32_t>(seen.size()) > kMaxImportedMasters) RaiseTooManyLocations();
    result.push_back(aTuple);
  };
  TVarTuple origin;
  fFontContainer->VariationAxes().DefaultTuple(origin);
  add(origin);
  for (const auto& glyph : fGlyphVariations)
    for (const auto& header : *glyph->fHeaders) {
      add(header->PeakTuple());
      add(header->StartTuple());
      add(header->EndTuple());
    }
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
