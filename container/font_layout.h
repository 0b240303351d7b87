// What the font container asks of its OpenType layout model (the feature
// set, its feature variations and the glyph anchors). The layout model lives
// above the container and implements this; the container owns one, made by
// NewFontLayout, and reaches it only through these questions.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "container/font_container.h"

namespace glyphtide {

class IGlyphNameSuggestions;
class TBaseLayer;
class TFontMaster;
class TFontMasterReferenceList;
class TGlyphContainer;
class TOpenTypeFeatureSet;
class TOutlineElements;
class TStream;
class TVarCoordinates;
class TVariationAxis;
struct TCM;

class IFontLayout {
 public:
  virtual ~IFontLayout() = default;

  // The model itself, for the folders above the container.
  virtual TOpenTypeFeatureSet& FeatureSet() const = 0;

  // --- the whole model
  // Everything gone (the feature set's full clear).
  virtual void Clear() = 0;
  // The model of aSource, whose glyphs and masters are already copied.
  virtual void AssignFrom(const TFontContainer& aSource) = 0;
  // Clears the glyphs' layout flags, then flags what the features reach.
  virtual void MarkGlyphFlags(bool aRecalcOTType) = 0;
  // Glyph names the layout refers to made valid.
  virtual void ForceValidNames() = 0;
  // The substitutions that produce aData's glyph fill its naming data.
  virtual bool SuggestGlyphName(IGlyphNameSuggestions& aData) = 0;

  // --- glyphs going
  virtual void DeleteGlyphAnchors(const TGlyphContainer* aGlyph) = 0;
  virtual void PrepareForGlyphDeletion() = 0;
  virtual void DeleteMarkedGlyphs() = 0;

  // --- masters, axes and feature variations
  virtual void ImportMaster(TFontMaster& aDstMaster, const TFontContainer& aSource, TFontMaster& aSrcMaster) = 0;
  virtual void DeleteMaster(TFontMaster& aMaster) = 0;
  virtual void DeleteVarLayers() = 0;
  virtual void ForceDefault(TFontMaster& aMaster) = 0;
  virtual void ForceIntersections() = 0;
  // Conditions on aAxis go.
  virtual void DeleteVariationAxis(const TVariationAxis& aAxis) = 0;
  // The feature variations kept to the design-space box.
  virtual void SubsetVariations(const TVarCoordinates& aMinimum, const TVarCoordinates& aMaximum) = 0;
  // The substitution lookups of the GSUB variation that replaces features
  // at aLayer move their code points.
  virtual void ApplyVariations(const TBaseLayer& aLayer) = 0;
  // The minimum, then the maximum, of every feature-variation condition on
  // aAxis, in list order.
  virtual void ForEachConditionLimit(const TVariationAxis& aAxis, const std::function<void(double)>& aVisit) const = 0;

  // --- streams
  virtual void SaveToProjectStream(TStream& aStream) = 0;
  virtual void LoadFromProjectStream(TStream& aStream) = 0;
  // The conditions on the axes marked for deletion.
  virtual void SaveToUndoStreamAxis(TStream& aStream) const = 0;
  virtual void LoadFromUndoStreamAxis(TStream& aStream) = 0;
  // The values per master.
  virtual void SaveToUndoStreamMasters(TStream& aStream) = 0;
  virtual void LoadFromUndoStreamMasters(TStream& aStream) = 0;
  // What is marked for deletion.
  virtual void SaveToUndoStream(TStream& aStream) = 0;
  virtual void LoadFromUndoStream(TStream& aStream) = 0;

  // --- anchors
  // Anchors inherited in the previous round become was-inherited ones.
  virtual void ClearInheritedAnchorFlags() const = 0;
  virtual bool GlyphHasMarkAnchors(const TGlyphContainer& aGlyph) const = 0;
  virtual void LockAnchors(const TGlyphContainer& aGlyph, bool aLock) const = 0;
  // The glyph's anchors at aLayer follow aMatrix.
  virtual void TransformAnchors(const TGlyphContainer& aGlyph, const TBaseLayer& aLayer, const TCM& aMatrix) const = 0;
  // Adds the masters at which the glyph has anchors.
  virtual void CollectAnchorMasters(const TGlyphContainer& aGlyph, TFontMasterReferenceList& aMasters) const = 0;
  virtual void SaveAnchorsToUniversalStream(TStream& aStream, const TGlyphContainer& aGlyph,
                                            const TBaseLayer& aLayer) const = 0;
  virtual void LoadAnchorsFromUniversalStream(TStream& aStream, TGlyphContainer& aGlyph, double aScale,
                                              TFontMaster& aLayer) = 0;

  // --- composites
  // The members of aComposite (aElements, its main outline's) placed on
  // each of its layers one after another (cursive anchors, kerning, marks on
  // their bases), with its advances.
  virtual void PositionMembers(TGlyphContainer& aComposite, const TOutlineElements& aElements) = 0;
  // The two glyphs at aMaster kerned as the font's "kern" feature shapes them.
  virtual std::optional<TFontContainer::TMemberKerning> ShapedMemberKerning(TGlyphContainer& aFirst,
                                                                            TGlyphContainer& aSecond,
                                                                            const TFontMaster& aMaster) = 0;
};

// The layout model of a new container (defined by the layout model,
// layout/model/font_feature_layout.cpp).
std::unique_ptr<IFontLayout> NewFontLayout(TFontContainer& aFont);

}  // namespace glyphtide
