#include "fontio/open_type_exporter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "container/font_axis_values.h"
#include "container/font_container.h"
#include "container/font_subset.h"
#include "fontdata/font_exception.h"
#include "fontdata/global_metrics.h"
#include "fontdata/long_date_time.h"
#include "fontdata/warning_collector.h"
#include "fontio/export_font_operations.h"
#include "fontio/export_kept_tables.h"
#include "fontio/installed_fonts.h"
#include "foundation/date_time.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_variation.h"
#include "tables/cff/truetype_to_cff_converter.h"
#include "variations/base_layer_instance.h"
#include "variations/var_instances.h"
#include "variations/variation_axes.h"
#include "variations/vf_subsets.h"

namespace glyphtide {

namespace {

constexpr int32_t kMaxExportedGlyphs = 65535;

// Runs aWork inside an update bracket of aFont; the bracket closes also
// when aWork raises.
template <class F>
void InUpdate(TFontContainer& aFont, F&& aWork) {
  aFont.BeginUpdate();
  struct TEnd {
    TFontContainer& fFont;
    ~TEnd() { fFont.EndUpdate(); }
  } end{aFont};
  aWork();
}

}  // namespace

TOpenTypeExporter::TOpenTypeExporter(const TFontContainer& aFontContainer, TAbstractTTFExportOptions& aOptions,
                                     const TBaseLayer* aLayer)
    : fFontContainerOrg(aFontContainer),
      fFontContainer(std::make_unique<TFontContainer>()),
      fOptions(aOptions),
      fLayerInstanceSrc(std::make_unique<TBaseLayerInstance>()),
      fFontTables(std::make_unique<TFontTables>()),
      fVarInstances(std::make_unique<TVarInstances>(aFontContainer.VariationAxes())),
      fVariableFonts(std::make_unique<TVFVariableFonts>()) {
  IsInstalledFont = [](const std::filesystem::path& aFileName) { return InstalledFonts().InFontsRegistry(aFileName); };
  if (aLayer != nullptr) fLayerInstanceSrc->SetLayer(const_cast<TBaseLayer&>(*aLayer));
}

TOpenTypeExporter::~TOpenTypeExporter() = default;

// --- progress and abort

void TOpenTypeExporter::CheckAbort() {
  if (fAborted) throw ETTFExportAborted();
}

void TOpenTypeExporter::ReportProgress(TTextView aActivity, int32_t aStep, bool aForce) {
  const int32_t percent = fNumberOfExports >= 2 ? (fCurrentExport * 100 + aStep) / fNumberOfExports : aStep;
  fLastActivity = TText(aActivity);
  if (OnProgress) OnProgress(*this, fLastActivity, percent, aForce);
}

void TOpenTypeExporter::ReportPercent(int32_t aStep) { ReportProgress(TText(fLastActivity), aStep, true); }

bool TOpenTypeExporter::DidHintingFail() const { return fOptions.IncludeHinting == tsvAlways && fHintExitCode != 0; }

bool TOpenTypeExporter::IsGlyphExported(const TGlyphContainer& aGlyph) const {
  const TGlyphExportOptions options = aGlyph.ExportOptions();
  if (options.Contains(eoAll)) return true;
  return static_cast<int32_t>(fOptions.ExportOption) <= 15 && options.Contains(fOptions.ExportOption);
}

// --- runs

void TOpenTypeExporter::NormalizeOptions() {
  if (!fFontContainerOrg.IsVariable()) fOptions.ExportVar = evSingleInstance;
  if (fOptions.ExportVar == evAllInstances) fVarInstances->Assign(fFontContainerOrg.VarInstances());
  if (fOptions.ExportVar == evFromAxisValues) {
    // Generated on a copy: the source font stays as the caller gave it.
    CopySourceFont();
    GenerateInstancesFromAxisValues(*fFontContainer, *fVarInstances);
    fOptions.ExportVar = evAllInstances;
  }
  if (fOptions.ExportVar == evVariable) fOptions.ExportAsCFF = false;
  // Symbol fonts are not run through the outside hinter (read from the
  // source: the working copy is not filled yet); their own instructions stay.
  if (fFontContainerOrg.IsSymbol() && fOptions.IncludeHinting == tsvAlways) fOptions.IncludeHinting = tsvNever;
}

void TOpenTypeExporter::ResetRun() {
  fNumberOfExports = 1;
  fCurrentExport = 0;
  fHintExitCode = 0;
  fHintMessage.clear();
}

void TOpenTypeExporter::ExportToFile(const std::filesystem::path& aFilename) {
  ResetRun();
  SetupVariableFonts();
  if (fFontContainerOrg.IsVariable() && fOptions.ExportVar != evSingleInstance) fOptions.ExportVar = evVariable;
  NormalizeOptions();
  if (fOptions.ExportVar == evVariable)
    PrepareVariableFont(FirstVariableFont());
  else
    PrepareSingleInstance();
  ExportTarget(aFilename);
}

void TOpenTypeExporter::ExportToFolder(const std::filesystem::path& aFolder) {
  ResetRun();
  SetupVariableFonts();
  NormalizeOptions();
  switch (fOptions.ExportVar) {
    case evVariable:
      if (fVariableFonts->Count() == 0) {
        fNumberOfExports = 1;
        PrepareVariableFont(-1);
        ExportNamedFile(aFolder);
        break;
      }
      fNumberOfExports = fVariableFonts->Count();
      for (int32_t i = 0; i < fVariableFonts->Count(); ++i) {
        PrepareVariableFont(i);
        ExportTarget(aFolder / ToPath(VariableFontFileName(fVariableFonts->Items(i))));
        ++fCurrentExport;
      }
      break;
    case evAllMasters: {
      const TFontMasters& masters = fFontContainerOrg.FontMasters();
      fNumberOfExports = masters.Count();
      for (int32_t i = 0; i < masters.Count(); ++i) {
        PrepareMaster(masters[i]);
        ExportNamedFile(aFolder);
        ++fCurrentExport;
      }
      break;
    }
    case evAllInstances:
    case evFromAxisValues:
      fNumberOfExports = fVarInstances->Count();
      for (int32_t i = 0; i < fVarInstances->Count(); ++i) {
        if (fVarInstances->Items(i).Include()) {
          PrepareInstance(fVarInstances->Items(i));
          ExportNamedFile(aFolder);
        }
        ++fCurrentExport;
      }
      break;
    case evSingleInstance:
      PrepareSingleInstance();
      ExportNamedFile(aFolder);
      break;
  }
}

void TOpenTypeExporter::ExportToStream(TStream& aStream) {
  ResetRun();
  SetupVariableFonts();
  NormalizeOptions();
  if (fOptions.ExportVar == evVariable) {
    fNumberOfExports = 1;
    PrepareVariableFont(FirstVariableFont());
  } else if (fOptions.ExportVar == evSingleInstance) {
    PrepareSingleInstance();
  } else {
    throw Exception(u"This ExportVar is not supported!");
  }
  // The caller's stream receives the font only when it is complete.
  TMemoryStream font;
  WriteFontStream(font);
  aStream.WriteBuffer(font.Memory(), font.Size());
  ReportProgress(fLastActivity, 100);
}

// --- preparing one font

void TOpenTypeExporter::CopySourceFont() {
  CheckAbort();
  if (fOptions.ExportAsCFF) CheckCFFCharacterGlyphs(fFontContainerOrg);
  ReportProgress(u"Preparing font for export...", 1);
  fMasterDst = nullptr;
  fFontContainer = std::make_unique<TFontContainer>();
  // The copy writes the metrics the source has: flattening and decomposing
  // members must not evaluate expressions that name members again.
  fFontContainer->SetAutoUpdateLinkedMetrics(false);
  fGlyphOrderKept = true;
  ExportFontOperations().CopyFont(fFontContainerOrg, *fFontContainer);
  fCopiedGlyphs.clear();
  for (const TGlyphContainer* glyph : *fFontContainer) fCopiedGlyphs.push_back(reinterpret_cast<std::uintptr_t>(glyph));
  fExportIndexes.clear();
  CountKeptKernPairs();
  ForceNotdefGlyph();
}

void TOpenTypeExporter::ForceNotdefGlyph() {
  TFontContainer& font = *fFontContainer;
  InUpdate(font, [&] {
    TGlyphContainer* notdef = nullptr;
    TGlyphContainer* named = nullptr;
    if (font.GlyphByName(u".notdef", named) && IsGlyphExported(*named)) {
      notdef = named;
      const int32_t index = font.IndexOf(named);
      if (index != 0) {
        font.MoveGlyph(index, 0);
        fGlyphOrderKept = false;
      }
    } else if (font.Count() > 0 && !font.Glyph(0)->IsMapped() && IsGlyphExported(*font.Glyph(0))) {
      notdef = font.Glyph(0);
    } else {
      notdef = font.InsertGlyph(0);
      fGlyphOrderKept = false;
      // Only a glyph the export adds gets the missing-glyph box: a font's
      // own .notdef keeps its outline and advance, an empty one included.
      font.ForceNotdefOutline(*notdef);
    }
    notdef->SetName(u".notdef");
    font.GlyphIndexesChanged();
  });
}

void TOpenTypeExporter::PrepareSingleInstance() {
  fNumberOfExports = 1;
  CopySourceFont();
  TFontMasters& masters = fFontContainer->FontMasters();
  const TBaseLayer* layer = fLayerInstanceSrc->Layer();
  if (layer != nullptr && masters.FindByTuple(layer->Tuple(), fMasterDst)) {
    // found at the source's location
  } else if (layer != nullptr && layer->Tuple().Count() > 0) {
    TVarTuple tuple;
    tuple.Assign(layer->Tuple());
    fMasterDst = &masters.ForceMaster(tuple, false);
  } else {
    fMasterDst = masters.DefaultMaster() != nullptr ? masters.DefaultMaster() : &masters.AddDefault();
  }
  if (fMasterDst->Name().empty()) fMasterDst->SetNameFromCoordinates();
  PrepareFontForExport();
}

// The copy's master at the instance's coordinates, evaluated when new; an
// instance there takes over the source instance's data when the copy has none.
void TOpenTypeExporter::PrepareInstance(const TVarInstance& aInstance) {
  CopySourceFont();
  TVarTuple tuple;
  fFontContainer->VariationAxes().SetTuple(tuple, aInstance.Coordinates());
  fMasterDst = &fFontContainer->FontMasters().ForceMaster(tuple, false);
  TVarInstance* existing = nullptr;
  if (!fFontContainer->VarInstances().FindByCoordinates(aInstance.Coordinates(), existing))
    fFontContainer->VarInstances().ForceInstance(aInstance.Coordinates()).Assign(aInstance);
  if (fMasterDst->Name().empty()) fMasterDst->SetNameFromCoordinates();
  PrepareFontForExport();
}

// aIndex < 0: the whole font cut to the axes' current ranges; otherwise the
// copy restricted to entry aIndex of the variable-font list.
void TOpenTypeExporter::PrepareVariableFont(int32_t aIndex) {
  CopySourceFont();
  TFontContainer& font = *fFontContainer;
  if (aIndex < 0)
    font.TruncateVariableFont();
  else
    SubSet(font, fVariableFonts->Items(aIndex));
  font.FontMasters().SortByTags();
  font.VarInstances().SortByTags();
  fMasterDst = font.FontMasters().DefaultMaster();
  if (fMasterDst == nullptr) RaiseError(u"The variable font has no default master");
  PrepareFontForExport();
}

// A copy of the source font's list; when that is empty, a default entry
// named by the family, kept only when a used axis is discrete (it is then
// pinned at its default while the continuous axes keep their ranges).
void TOpenTypeExporter::SetupVariableFonts() {
  fVariableFonts->Assign(fFontContainerOrg.VariableFonts());
  if (fVariableFonts->Count() > 0) return;
  TVFVariableFonts defaults;
  TVFVariableFont& entry = defaults.Add();
  entry.SetFileName(fFontContainerOrg.GlobalMetrics().FontName().DefaultName());
  bool needed = false;
  for (const TVariationAxis* axis : fFontContainerOrg.VariationAxes().UsedAxes()) {
    if (axis->axisDiscrete)
      needed = true;
    else
      entry.AddSubset().SetName(axis->Names.DefaultName());
  }
  if (needed) fVariableFonts->Assign(defaults);
}

int32_t TOpenTypeExporter::FirstVariableFont() const { return fVariableFonts->Count() > 0 ? 0 : -1; }

// The entry's file name without extension, else its name, else "Font", with
// the export's extension. The name comes from the project: anything that
// would leave the folder is replaced.
TText TOpenTypeExporter::VariableFontFileName(const TVFVariableFont& aVariableFont) const {
  TText name = Trim(FromPath(ToPath(Trim(aVariableFont.FileName())).stem()));
  if (name.empty()) name = Trim(aVariableFont.Name());
  if (name.empty()) name = u"Font";
  return TSystemUtils::GetValidFileName(name + fOptions.FileExtension());
}

void TOpenTypeExporter::PrepareMaster(const TFontMaster& aMaster) {
  CopySourceFont();
  if (!fFontContainer->FontMasters().FindByName(aMaster.Name(), fMasterDst))
    RaiseError(u"The copy has no master named %s", {aMaster.Name()});
  PrepareFontForExport();
}

namespace {

// A static font keeps the substitutions applied at its location, and no
// variation or 'rvrn' feature.
void RemoveFeatureVariations(TOpenTypeFeatureSet& aFeatureSet) {
  aFeatureSet.Variations().Clear();
  const TOpenTypeFeatureTagRec rvrn(OTSignature("rvrn"));
  TOpenTypeFeatureList& features = aFeatureSet.Features();
  for (int32_t i = features.Count() - 1; i >= 0; --i)
    if (features.Items(i)->Tag() == rvrn) aFeatureSet.DeleteFeature(features.Items(i));
}

}  // namespace

void TOpenTypeExporter::PrepareFontForExport() {
  TFontContainer& font = *fFontContainer;
  IExportFontOperations& operations = ExportFontOperations();
  // At another location than the default the file's fields do not apply.
  if (fMasterDst != font.FontMasters().DefaultMaster()) font.GlobalMetrics().ReadValues().Fields.clear();
  CheckAbort();
  ReportProgress(u"Preparing font for export...", 3);
  InUpdate(font, [&] {
    // Every glyph gets a layer at the exported master (a copy of its only
    // layer when it has none there) before the master becomes the default.
    font.ForceDefault(*fMasterDst);
    if (fOptions.ExportVar != evVariable) {
      font.ApplyVariations(*fMasterDst);
      RemoveFeatureVariations(font.FeatureSet());
      font.ForceSingleInstance();
    }
  });
  ReportProgress(u"Flatten components...", 4);
  operations.PrepareComponents(font, fOptions.ExportAsCFF);
  InUpdate(font, [&] { ConvertColorGlyphs(); });
  int32_t count = -1;
  while (count != font.Count()) {
    count = font.Count();
    SelectExportedGlyphs();
  }
  if (font.Count() == 0)
    RaiseError(u"There are no glyphs included for this export. Can't save font files without glyphs.");
  if (font.Count() > kMaxExportedGlyphs) RaiseError(u"Can't save font files with more than 65535 glyphs.");
  CheckAbort();
  InUpdate(font, [&] {
    ReportProgress(u"Processing components...", 6);
    operations.ProcessOutlinesForExport(font, fOptions, *this);
    if (fOptions.AutoCalcs.Contains(eacCharRanges)) font.AutoCalcCharRanges();
    if (fOptions.AutoCalcs.Contains(eacModified))
      font.GlobalMetrics().SetModified(DateTimeToLongDateTime(LocalToUniversalTime(Now())));
    if (!fOptions.FontFamily.empty()) font.SetFontTestName(fOptions.FontFamily);
    font.ReplaceNameVariables();
    font.AutoCalcNaming(fOptions.ExportVar == evVariable, fOptions.AutoCalcs.Contains(eacFamilyNames),
                        fOptions.AutoCalcs.Contains(eacExtendedNames));
  });
  ReportPercent(9);
}

namespace {

// A class given by the font's GDEF: a kept glyph class table refers to it.
bool HasGlyphClass(const TGlyphContainer& aGlyph) {
  const TGlyphOpenTypeType type = aGlyph.OTType();
  return type != gotAuto && type != gotUnassigned;
}

// U+0000 is a character of the cmap like any other (fonts map it to a
// NULL glyph), though the usage flags count only positive code points.
bool MapsCodePointZero(const TGlyphContainer& aGlyph) { return aGlyph.CodePoints().Contains(0); }

constexpr int32_t kMaxNamedRemovedGlyphs = 50;

void WarnRemovedGlyphs(const std::vector<TText>& aNames) {
  TText names;
  const size_t shown = std::min(aNames.size(), static_cast<size_t>(kMaxNamedRemovedGlyphs));
  for (size_t i = 0; i < shown; ++i) names += (i > 0 ? u", " : u"") + aNames[i];
  if (shown < aNames.size()) names += u", ...";
  TWarningCollector::AddFmt(
      u"%d glyphs are not written: no character, layout feature, composite, colour glyph or kept table uses "
      u"them (%s).",
      {static_cast<long long>(aNames.size()), names});
}

}  // namespace

// Glyphs neither reached nor referred to by a kept table are removed, and
// named in a warning; while the font carries a table that may refer to
// glyphs by index (MATH), every exported glyph counts as used.
void TOpenTypeExporter::SelectExportedGlyphs() {
  TFontContainer& font = *fFontContainer;
  InUpdate(font, [&] {
    ExportFontOperations().UpdateUsageFlags(font);
    const bool keepAll = KeepsTableWithGlyphIndexes(font);
    bool any = false;
    std::vector<TText> unused;
    for (TGlyphContainer* glyph : font) {
      const bool exported = IsGlyphExported(*glyph);
      if (exported && (keepAll || glyph->IsUsed() || HasGlyphClass(*glyph) || MapsCodePointZero(*glyph))) continue;
      if (exported) unused.push_back(glyph->Name());
      glyph->MarkForDeletion();
      any = true;
    }
    if (!any) return;
    fGlyphOrderKept = false;
    if (!unused.empty()) WarnRemovedGlyphs(unused);
    ExportFontOperations().DecomposeComponentsMarkedForDeletion(font);
    font.RemoveDeletedGlyphsFromColor();
    font.PrepareForGlyphDeletion();
    font.DataForUndoStored();
  });
}

}  // namespace glyphtide
