// The whole-set passes of the feature set at fixed moments: preparation
// around reading, splitting and writing, copying and comparing whole sets,
// and the marking of the glyphs the layout reaches.
#include <functional>

#include "container/font_container.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_set_optimizer.h"
#include "layout/model/feature_variation.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/script.h"

namespace glyphtide {

namespace {

// The sections of the project stream that EqualContent compares, in order.
using TSectionWriter = std::function<void(const TOpenTypeFeatureSet&, TStream&)>;

const std::vector<TSectionWriter>& ContentSections() {
  static const std::vector<TSectionWriter> sections = {
      [](const TOpenTypeFeatureSet& aSet, TStream& aStream) { aSet.AnchorClasses().SaveToStreamTL14(aStream); },
      [](const TOpenTypeFeatureSet& aSet, TStream& aStream) { aSet.Anchors().SaveToProjectStream(aStream); },
      [](const TOpenTypeFeatureSet& aSet, TStream& aStream) { aSet.GlyphClasses().SaveToProjectStream(aStream); },
      [](const TOpenTypeFeatureSet& aSet, TStream& aStream) { aSet.Features().SaveToProjectStream(aStream); },
      [](const TOpenTypeFeatureSet& aSet, TStream& aStream) { aSet.Scripts().SaveToProjectStream(aStream); },
      [](const TOpenTypeFeatureSet& aSet, TStream& aStream) { aSet.FeatureParams().SaveToProjectStream(aStream); },
      [](const TOpenTypeFeatureSet& aSet, TStream& aStream) { aSet.Variations().SaveToProjectStream(aStream); },
      [](const TOpenTypeFeatureSet& aSet, TStream& aStream) { aSet.Lookups().SaveToProjectStream(aStream); },
  };
  return sections;
}

}  // namespace

void TOpenTypeFeatureSet::PrepareAfterLoad() {
  InUpdate([this] { TOpenTypeFeatureSetOptimizer(*this).OptimizeAfterFontLoad(); });
}

void TOpenTypeFeatureSet::PrepareAfterCompile() {
  InUpdate([this] { TOpenTypeFeatureSetOptimizer(*this).OptimizeAfterFontCompile(); });
}

void TOpenTypeFeatureSet::PrepareBeforeSplit() {
  InUpdate([this] { TOpenTypeFeatureSetOptimizer(*this).OptimizeBeforeSplit(); });
}

void TOpenTypeFeatureSet::CleanUp() { TOpenTypeFeatureSetOptimizer(*this).OptimizeGeneric(); }

void TOpenTypeFeatureSet::PrepareForSave() {
  InUpdate([this] {
    fFeatures->SortByTag();
    fScripts->SortByTag();
    TOpenTypeFeatureSetOptimizer(*this).OptimizeForSave();
    fVariations->PrepareForFontSave();
    fGlyphClasses->RebuildIds();
    fLookups->PrepareForFontSave();
    fLookups->PrepareForSave();
    RebuildIds();
  });
}

// Lists that refer go after what they refer to, so ids translate. The
// anchor classes are copied in order and the anchors bound to them by
// position; the source's glyphs are checked against this font first.
void TOpenTypeFeatureSet::AssignTL14(TOpenTypeFeatureSet& aSource) {
  if (&aSource == this) return;
  fAnchors->CheckSourceGlyphs(*aSource.fAnchors);
  InUpdate([&] {
    aSource.RebuildIds();
    fAnchors->Clear();
    fAnchorClasses->Assign(*aSource.fAnchorClasses);
    fGlyphClasses->Assign(*aSource.fGlyphClasses);
    fLookups->Assign(*aSource.fLookups);
    fFeatures->Assign(*aSource.fFeatures);
    fScripts->Assign(*aSource.fScripts);
    fFeatureParams->Assign(*aSource.fFeatureParams);
    fVariations->Assign(*aSource.fVariations);
    fAnchors->Assign(*aSource.fAnchors);
  });
  fTablesHad = aSource.fTablesHad;
}

// As AssignTL14, but the anchor classes and the glyph anchors merge by name.
void TOpenTypeFeatureSet::Merge(TOpenTypeFeatureSet& aSource) {
  if (&aSource == this) return;
  fAnchors->CheckSourceGlyphs(*aSource.fAnchors);
  InUpdate([&] {
    aSource.RebuildIds();
    fAnchorClasses->Merge(*aSource.fAnchorClasses);
    fGlyphClasses->Assign(*aSource.fGlyphClasses);
    fLookups->Assign(*aSource.fLookups);
    fFeatures->Assign(*aSource.fFeatures);
    fScripts->Assign(*aSource.fScripts);
    fFeatureParams->Assign(*aSource.fFeatureParams);
    fVariations->Assign(*aSource.fVariations);
    fAnchors->Merge(*aSource.fAnchors);
  });
}

int32_t TOpenTypeFeatureSet::FirstDifferentSection(TOpenTypeFeatureSet& aSource) {
  aSource.RebuildIds();
  RebuildIds();
  const std::vector<TSectionWriter>& sections = ContentSections();
  for (size_t i = 0; i < sections.size(); ++i) {
    TMemoryStream ours;
    TMemoryStream theirs;
    sections[i](*this, ours);
    sections[i](aSource, theirs);
    if (ours.Bytes() != theirs.Bytes()) return static_cast<int32_t>(i);
  }
  return -1;
}

bool TOpenTypeFeatureSet::EqualContent(TOpenTypeFeatureSet& aSource) { return FirstDifferentSection(aSource) < 0; }

int32_t TOpenTypeFeatureSet::ContentSectionCount() { return static_cast<int32_t>(ContentSections().size()); }

// Passes until one flags no glyph: the glyphs reachable through the
// features form a closure.
void TOpenTypeFeatureSet::MarkGlyphFlags(bool aRecalcOTType) {
  if (fFontContainer != nullptr) {
    fFontContainer->ClearFlags({gfOTLFGPOS, gfOTLFGSUB});
    fFontContainer->InitOTTypeCalc(aRecalcOTType);
  }
  fLookups->ClearReferences();
  fScripts->ReferenceLookups();
  fVariations->ReferenceLookups();
  while (fLookups->MarkGlyphFlags() > 0) {
  }
}

}  // namespace glyphtide
