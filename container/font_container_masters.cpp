// The container's design-space operations: axes, masters and instances
// kept in step with each other, with the glyphs' master layers and with the
// layer the font is shown at.
#include "container/font_container.h"

#include "container/copied_member_glyphs.h"
#include "container/font_axis_values.h"
#include "container/font_layout.h"
#include "container/gasp_ranges.h"
#include "container/glyph_layers.h"
#include "fontdata/comparisons.h"
#include "fontdata/font_exception.h"
#include "foundation/text.h"
#include "variations/axis_value_names.h"

namespace glyphtide {

namespace {

template <class Action>
void ForEachGlyphLayers(const TFontContainer& aFont, Action aAction) {
  for (int32_t i = 0; i < aFont.Count(); ++i) aAction(*aFont.Glyph(i)->Layers());
}

// The font is shown at its default master, or at no layer without one.
void ShowDefaultMaster(TBaseLayerInstance& aLayerInstance, const TFontMasters& aMasters) {
  // Without a default master the instance is overwritten with an empty one, so that it does not go
  // on pointing at a master the caller has removed.
  if (TFontMaster* master = aMasters.DefaultMaster())
    aLayerInstance.SetLayer(*master);
  else
    aLayerInstance.Assign(TBaseLayerInstance());
}

}  // namespace

// Only a used axis has a coordinate slot, so a global one leaves masters, instances and the shown
// layer alone. With axes [global, used], a used axis inserted at item index 2 gets location index
// 1, and 1 is the slot added everywhere.
TVariationAxis& TFontContainer::AddVariationAxis(int32_t aIndex, bool aIsGlobal) {
  TVariationAxis& axis = fVariationAxes->AddVariationAxis(aIndex);
  axis.axisUsed = !aIsGlobal;
  // Ids are rebuilt after axisUsed is set and before LocationIndex is read, because the location
  // counts used axes only.
  fVariationAxes->RebuildIds();
  if (!aIsGlobal) {
    // Coordinates are per used axis: the new one's slot is its location
    // index, which differs from its item index when global axes precede it.
    const int32_t location = axis.LocationIndex();
    fFontMasters->AddVariationAxis(location);
    fVarInstances->AddVariationAxis(location);
    fLayerInstance->AddVariationAxis(location);
  }
  return axis;
}

TVarInstance& TFontContainer::AddVarInstance() {
  TVarInstance& instance = fVarInstances->AddInstance();
  fVariationAxes->DefaultCoordinates(instance.Coordinates());
  return instance;
}

void TFontContainer::DeleteInstance(int32_t aIndex) { fVarInstances->DeleteInstance(aIndex); }

// The master leaves the list first (which raises before anything changed),
// and is freed after the layers that refer to it.
void TFontContainer::DeleteMaster(int32_t aIndex) {
  // The extracted pointer keeps the master alive until this method returns, so the glyph layers,
  // the layout values and the shown layer can still be matched against it.
  const std::unique_ptr<TFontMaster> master = fFontMasters->ExtractMaster(aIndex);
  ForEachGlyphLayers(*this, [&](TGlyphLayers& aLayers) { aLayers.DeleteMaster(*master); });
  fLayout->DeleteMaster(*master);
  if (fLayerInstance->Layer() == master.get()) ShowDefaultMaster(*fLayerInstance, *fFontMasters);
}

// The STAT values on the axis go and the feature variations drop their
// conditions on this very axis, used or global, before it is freed.
void TFontContainer::DeleteVariationAxis(int32_t aIndex) {
  const TVariationAxis& axis = fVariationAxes->Items(aIndex);
  // STAT values go by item index because global axes have them too; masters, instances and the
  // shown layer go by location index.
  fStyleAttributes->StatAxisValues.DeleteVariationAxis(aIndex);
  fLayout->DeleteVariationAxis(axis);
  if (axis.axisUsed) {
    // Read before the axis is deleted and the ids are rebuilt, while it still names the coordinate
    // slot this axis holds.
    const int32_t location = axis.LocationIndex();
    fFontMasters->DeleteVariationAxis(location);
    fVarInstances->DeleteVariationAxis(location);
    fLayerInstance->DeleteVariationAxis(location);
  }
  fVariationAxes->Delete(aIndex);
  fVariationAxes->RebuildIds();
}

void TFontContainer::MoveVariationAxis(int32_t aIndexFrom, int32_t aIndexTo) {
  // The results are dropped: both calls serve to check the indexes before Move changes the order.
  fVariationAxes->Items(aIndexFrom);
  fVariationAxes->Items(aIndexTo);
  fVariationAxes->Move(aIndexFrom, aIndexTo);
  fVariationAxes->RebuildIds();
  const int32_t locationFrom = fVariationAxes->Items(aIndexFrom).LocationIndex();
  const int32_t locationTo = fVariationAxes->Items(aIndexTo).LocationIndex();
  if (locationFrom >= 0 && locationTo >= 0) {
    fFontMasters->MoveVariationAxis(locationFrom, locationTo);
    fVarInstances->MoveVariationAxis(locationFrom, locationTo);
    fLayerInstance->MoveVariationAxis(locationFrom, locationTo);
  }
  FontSettingsChanged();
}

// The layout values and every glyph get a layer at aMaster before it
// becomes the default.
void TFontContainer::ForceDefault(TFontMaster& aMaster) {
  fLayout->ForceDefault(aMaster);
  ForEachGlyphLayers(*this, [&](TGlyphLayers& aLayers) { aLayers.ForceMaster(aMaster, true); });
  fFontMasters->SetDefaultMaster(aMaster);
}

// Ensures a default master and a named instance to go with it, then selects the instance and shows
// the master. An instance already at the master's coordinates is reused with only its selection
// changed; an added one is included only when no axis is used.
void TFontContainer::ForceDefaultInstance() {
  if (fFontMasters->DefaultMaster() == nullptr) fFontMasters->AddDefault();
  TFontMaster& master = *fFontMasters->DefaultMaster();
  TVarInstance* instance = nullptr;
  if (!fVarInstances->FindByCoordinates(master.Coordinates(), instance)) {
    instance = &fVarInstances->AddInstance();
    instance->SetInclude(fVariationAxes->Used() == 0);
    instance->SubfamilyNameID = 17;
    instance->PostScriptNameID = 6;
    fVariationAxes->DefaultCoordinates(instance->Coordinates());
  }
  instance->SetSelected(true);
  fLayerInstance->SetLayer(master);
}

// Leaves the coordinates of masters and instances as they are. Whoever still has to convert
// coordinates through the axes must do it before this call, as RemoveVar does.
void TFontContainer::ForceGlobalAxes() {
  for (int32_t i = 0; i < fVariationAxes->Count(); ++i) fVariationAxes->Items(i).axisUsed = false;
  fVariationAxes->RebuildIds();
}

// Drops variation layers from the layout values and the glyphs, but keeps the lists of masters,
// instances and axes. Without a default master there is no layer to keep, so nothing is deleted.
void TFontContainer::ForceSingleInstance() {
  const TFontMaster* master = fFontMasters->DefaultMaster();
  if (master == nullptr) return;
  fLayout->DeleteVarLayers();
  ForEachGlyphLayers(*this, [&](TGlyphLayers& aLayers) { aLayers.DeleteVarLayers(*master); });
}

void TFontContainer::RemoveVar() {
  const TBaseLayer* shown = fLayerInstance->Layer();
  // Decided before DeleteNonDefault, since the shown layer may be one of the masters it frees and
  // must not be looked at afterwards.
  const bool showsOtherMaster = shown != nullptr && shown->IsMaster() && shown != fFontMasters->DefaultMaster();
  fFontMasters->DeleteNonDefault();
  if (showsOtherMaster) ShowDefaultMaster(*fLayerInstance, *fFontMasters);
  const TFontMaster* master = fFontMasters->DefaultMaster();
  const int32_t keep = master != nullptr ? fVarInstances->FindByCoordinates(master->Coordinates()) : -1;
  // Counting down keeps the index in keep valid until it is passed. With four instances and keep
  // at 1, items 3 and 2 go, 1 is skipped and 0 goes. When keep is -1, no instance matched and all
  // of them go.
  for (int32_t i = fVarInstances->Count() - 1; i >= 0; --i) {
    if (i != keep) fVarInstances->DeleteInstance(i);
  }
  if (master != nullptr) {
    TVarCoordinates user;
    // The STAT values are cut to a single point, with minimum and maximum both at the default
    // master. They are in user space, so the coordinates are converted first, while the axes still
    // count as used.
    fVariationAxes->DesignSpaceToUser(master->Coordinates(), user);
    fStyleAttributes->StatAxisValues.SubSet(user, user);
  }
  ForceGlobalAxes();
}

void TFontContainer::TruncateVariableFont() {
  // The limits are read from the axes, so the axes must already have their narrowed ranges.
  // Instances and layout are cut in design space, STAT values in user space, hence the two pairs.
  TVarCoordinates minimum, maximum;
  fVariationAxes->SetDSMin(minimum);
  fVariationAxes->SetDSMax(maximum);
  for (int32_t i = fVarInstances->Count() - 1; i >= 0; --i) {
    const TVarCoordinates& coordinates = fVarInstances->Items(i).Coordinates();
    if (coordinates.Less(minimum) || coordinates.More(maximum)) fVarInstances->DeleteInstance(i);
  }
  fLayout->SubsetVariations(minimum, maximum);
  TVarCoordinates userMinimum, userMaximum;
  fVariationAxes->SetUSMin(userMinimum);
  fVariationAxes->SetUSMax(userMaximum);
  fStyleAttributes->StatAxisValues.SubSet(userMinimum, userMaximum);
}

void TFontContainer::ApplyVariations(const TBaseLayer& aLayer) { fLayout->ApplyVariations(aLayer); }

TText TFontContainer::GetLayerName(const TBaseLayer& aLayer) const {
  // A master gives its own name. Any other layer takes the style name of the instance at its
  // location, then the name of a master with the same tuple, then a name made from the axis
  // values.
  if (aLayer.IsMaster()) return aLayer.Name();
  TVarCoordinates coordinates;
  fVariationAxes->SetCoordinates(coordinates, aLayer.Tuple(), true);
  TVarInstance* instance = nullptr;
  TText result;
  if (fVarInstances->FindByCoordinates(coordinates, instance)) result = instance->StyleName().DefaultName();
  if (result.empty()) {
    TFontMaster* master = nullptr;
    result = fFontMasters->FindByTuple(aLayer.Tuple(), master) ? master->Name()
                                                               : fVariationAxes->DisplayName(aLayer.Tuple());
  }
  return result;
}

void TFontContainer::ProcessFontMasters() {
  // Naming comes first, so that names generated here are also made unique; two masters can end up
  // with the same one.
  NameUnnamedMasters();
  fFontMasters->ForceUniqueNames();
  fFontMasters->ForceColors();
}

// A master's name from the STAT values of its location, axis by axis;
// elidable values add nothing. Master coordinates are design space, STAT
// values user space.
void TFontContainer::NameUnnamedMasters() {
  fVariationAxes->RebuildIds();
  std::vector<TVariationAxis*> axes;
  if (fVariationAxes->HasValidOrdering()) {
    for (int32_t i = 0; i < fVariationAxes->Count(); ++i) axes.push_back(fVariationAxes->AxisByOrder(i));
  } else {
    for (int32_t i = 0; i < fVariationAxes->Count(); ++i) axes.push_back(&fVariationAxes->Items(i));
  }
  const TStatAxisValues& values = fStyleAttributes->StatAxisValues;
  for (const auto& master : *fFontMasters) {
    if (!master->Name().empty()) continue;
    TText name;
    TVarInstance* instance = nullptr;
    if (fVarInstances->FindByCoordinates(master->Coordinates(), instance)) name = instance->StyleName().DefaultName();
    if (name.empty()) {
      bool allElided = true;
      for (const TVariationAxis* axis : axes) {
        if (axis == nullptr) continue;
        if (!axis->axisUsed) {
          // A global axis has no coordinate in the master, so its STAT value is looked up at 0.
          // Unlike a used axis, it adds nothing when no value is found.
          const TStatAxisValue* value = values.GetBestValue(axis, 0);
          if (value == nullptr || value->fElidable) continue;
          name += u" " + value->ValueNames.DefaultName();
          allElided = false;
          continue;
        }
        const int32_t location = axis->LocationIndex();
        if (location < 0 || location >= master->Coordinates().Count()) continue;
        const double coordinate = master->Coordinates()[location];
        const double user = axis->DesignSpaceToUser(coordinate);
        const TStatAxisValue* value = values.GetBestValue(axis, user);
        // The best value need not cover the location, hence the range check. Outside it the name
        // comes from the axis itself, which takes the design-space coordinate and not the user
        // one.
        if (value != nullptr && value->InRange(user)) {
          if (value->fElidable) continue;
          name += u" " + value->ValueNames.DefaultName();
        } else {
          name += u" " + AxisValueDisplayName(*axis, coordinate);
        }
        allElided = false;
      }
      name = Trim(name);
      // Each part brings a leading space, so " Bold" and " Condensed" trim to "Bold Condensed". An
      // empty result has three cases: a static font takes its default instance's style, a variable
      // font whose parts were all elided or skipped takes the elided fallback name, and one whose
      // value names were blank takes the axis display name.
      if (name.empty()) {
        if (!IsVariable()) name = GetDefaultVarInstance().StyleName().DefaultName();
        else if (allElided) name = fStyleAttributes->ElidedFallbackNames.DefaultName();
        else name = fVariationAxes->DisplayName(master->Coordinates());
      }
    }
    master->SetName(Trim(name));
  }
}

void TFontContainer::InvalidateVariations() {
  fFontMasters->InvalidateInstance();
  ForEachGlyphLayers(*this, [](TGlyphLayers& aLayers) {
    aLayers.InvalidateInstance();
    aLayers.InvalidateCompatibility();
  });
}

// The axis ranges that feature-variation conditions widen are not
// recomputed here: the model holds no STAT values or conditions yet.
void TFontContainer::AxesChanged() {
  fHaveAxesChanged = true;
  InvalidateVariations();
  UpdateAxesValues(*this);
}

void TFontContainer::MastersChanged() {
  fHaveMastersChanged = true;
  // Whatever layer was shown, the view returns to the default master. MastersLocationChanged
  // leaves the view alone, as the masters there are the same and only their places differ.
  if (TFontMaster* master = fFontMasters->DefaultMaster()) fLayerInstance->SetLayer(*master);
  InvalidateVariations();
  UpdateAxesValues(*this);
}

void TFontContainer::MastersLocationChanged() {
  InvalidateVariations();
  UpdateAxesValues(*this);
}

}  // namespace glyphtide

namespace glyphtide {

TFontMaster& TFontContainer::ImportMaster(TFontContainer& aSource, const TVarCoordinates& aCoordinates) {
  TFontMaster* sourceMaster = aSource.FontMasters().DefaultMaster();
  if (sourceMaster == nullptr) RaiseError(u"The imported font has no default master.");
  TFontMaster& master = AddImportedMaster(aCoordinates);
  BeginUpdate();
  try {
    master.SetName(sourceMaster->Name());
    master.Metrics().Assign(sourceMaster->Metrics());
    master.MetricsEx().Assign(sourceMaster->MetricsEx());
    master.SetNote(sourceMaster->Note());
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
  ImportDefaultInstance(aSource, aCoordinates);
  // The whole source is copied only if this font has no glyphs and the master just added is its
  // only one. Otherwise the source fills in the new master's layers of glyphs that already exist
  // here, and its unmatched glyphs are not added.
  if (Count() == 0 && fFontMasters->Count() == 1) CopyFontContent(aSource);
  else ImportMasterData(master, aSource, *sourceMaster);
  return master;
}

TFontMaster& TFontContainer::AddImportedMaster(const TVarCoordinates& aCoordinates) {
  // The first master is the default one, placed by AddDefault, and is shown at once; aCoordinates
  // applies only to later masters. Those start from the default's tuple and are then moved to
  // their location.
  if (fFontMasters->DefaultMaster() == nullptr) {
    TFontMaster& master = fFontMasters->AddDefault();
    fLayerInstance->SetLayer(master);
    return master;
  }
  TFontMaster& master = fFontMasters->AddMaster(fFontMasters->DefaultMaster()->Tuple());
  master.SetCoordinates(aCoordinates);
  return master;
}

void TFontContainer::ImportDefaultInstance(TFontContainer& aSource, const TVarCoordinates& aCoordinates) {
  TVarInstance* existing = nullptr;
  // Include is read before Assign overwrites the instance. An instance already at this location
  // keeps its own setting, and only a new one takes the source's.
  const bool include = fVarInstances->FindByCoordinates(aCoordinates, existing)
                           ? existing->Include()
                           : aSource.GetDefaultVarInstance().Include();
  TVarInstance& instance = fVarInstances->ForceInstance(aCoordinates);
  instance.Assign(aSource.GetDefaultVarInstance());
  instance.SetInclude(include);
  instance.Coordinates().Assign(aCoordinates);
}

TGlyphContainer* TFontContainer::MatchingGlyph(TGlyphContainer& aSourceGlyph) {
  TGlyphContainer* glyph = nullptr;
  // The code point decides before the name, so glyphs named differently in the two fonts still
  // match. A negative code point, or one this font lacks, falls through to the name.
  const int32_t codepoint = aSourceGlyph.PreferredCodePoint();
  if (codepoint >= 0 && GlyphByCodepoint(codepoint, glyph)) return glyph;
  if (GlyphByName(aSourceGlyph.Name(), glyph)) return glyph;
  return nullptr;
}

void TFontContainer::ImportMasterData(TFontMaster& aDstMaster, TFontContainer& aSrcContainer,
                                      TFontMaster& aSrcMaster) {
  for (int32_t i = 0; i < aSrcContainer.Count(); ++i) {
    TGlyphContainer& source = *aSrcContainer.Glyph(i);
    TGlyphContainer* glyph = MatchingGlyph(source);
    if (glyph == nullptr) continue;
    TGlyphLayers& layers = *glyph->Layers();
    layers.ForceMaster(aDstMaster, false);
    // Existing outlines are never overwritten. If two source glyphs match the same glyph, the
    // second is skipped once the first has filled the layer.
    if (layers.MasterIsNotEmpty(aDstMaster)) continue;
    int32_t tagIndex = -1;
    if (source.TagObject().Available() && !source.TagObject().EqualsEx(glyph->TagObject())) {
      // Tag indexes belong to one font, so the source's colour is looked up or added in this
      // font's tags. -1 stands for no tag, or one equal to the glyph's own.
      tagIndex = fTags->ForceColor(source.TagObject().TagColor());
    }
    layers.CopyMasterFrom(aDstMaster, *source.Layers(), aSrcMaster, tagIndex);
  }
  fLayout->ImportMaster(aDstMaster, aSrcContainer, aSrcMaster);
}

}  // namespace glyphtide

namespace glyphtide {

// The first import into an empty font takes the whole source font.
void TFontContainer::CopyFontContent(TFontContainer& aSource) {
  fIsSymbol = aSource.fIsSymbol;
  fTags->Assign(*aSource.fTags);
  fGlobalMetrics->Assign(*aSource.fGlobalMetrics);
  BeginUpdate();
  try {
    // Glyphs come first, because the characters and the layout refer to them.
    AssignGlyphs(aSource);
    CopyCharacters(aSource);
    CopyRawTables(aSource);
    fGaspRanges->Assign(*aSource.fGaspRanges);
    fLayout->AssignFrom(aSource);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

void TFontContainer::AssignGlyphs(const TFontContainer& aSource) {
  SetGlyphCount(aSource.Count());
  // A copied member finds its glyph by name, also one later in the order:
  // every name is in place, and the search indexed, before a layer is copied.
  for (int32_t i = 0; i < Count(); ++i) Items(i)->StoreName(aSource.Items(i)->Name());
  BeginFastGlyphNameSearch();
  try {
    TCopiedMemberGlyphs members(aSource, *this);
    for (int32_t i = 0; i < Count(); ++i) Items(i)->AssignTL14(*aSource.Items(i), &members);
  } catch (...) {
    EndFastGlyphNameSearch();
    throw;
  }
  EndFastGlyphNameSearch();
}

}  // namespace glyphtide
