// What a glyph asks of its master layers. The glyph's layer list implements
// it; until it exists a glyph has no layers (nil).
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/font_enums.h"

namespace glyphtide {

class TFontMaster;
class TGlyphContainer;

class IGlyphLayers {
 public:
  virtual ~IGlyphLayers() = default;

  // Whether the glyph has a layer for the font's default master.
  virtual bool HasDefaultLayer() const = 0;
  // The default master layer's outline has contours or members (HasOutlines).
  virtual bool DefaultHasOutlines() const = 0;
  // The default master layer's outline type is not gtEmpty.
  virtual bool DefaultIsNotEmpty() const = 0;
  // The glyphs of the default outline's composite members, in member order.
  virtual std::vector<TGlyphContainer*> DefaultCompositeMembers() const = 0;
  // The default master layer's advance width (0 without a layer).
  virtual double DefaultAdvanceWidth() const = 0;
  // Clears the layers' change states.
  virtual void ResetStates() = 0;

  // --- masters
  // Removes and frees the layer of aMaster, when there is one.
  virtual void DeleteMaster(const TFontMaster& aMaster) = 0;
  // Gives the glyph a layer for aMaster; a new one is interpolated at the
  // master's location when aInterpolate, else empty.
  virtual void ForceMaster(const TFontMaster& aMaster, bool aInterpolate) = 0;
  // Removes every layer but the one of aDefaultMaster.
  virtual void DeleteVarLayers(const TFontMaster& aDefaultMaster) = 0;
  // Whether the layer of aMaster exists and its outline is not empty.
  virtual bool MasterIsNotEmpty(const TFontMaster& aMaster) const = 0;
  // Copies outline and metrics of aSource's layer at aSourceMaster into the
  // layer of aMaster (CopyFrom); the layer's tag gets aTagIndex when it is
  // 0 or more.
  virtual void CopyMasterFrom(const TFontMaster& aMaster, const IGlyphLayers& aSource,
                              const TFontMaster& aSourceMaster, int aTagIndex) = 0;
  // The tag index of the layer of aMaster; -1 without a layer or tag.
  virtual int MasterTagIndex(const TFontMaster& aMaster) const = 0;
  // Drops the cached interpolator and compatibility results.
  virtual void InvalidateInstance() = 0;

  // --- glyph order
  // The default master layer's outline type; gtEmpty without that layer.
  virtual TGlyphType DefaultGlyphType() const = 0;
  // The default master layer's advance width and side bearings rounded
  // (IntValueAW, IntValueLSB, IntValueRSB); zero without that layer.
  struct TIntMetrics {
    int32_t AW = 0;
    int32_t LSB = 0;
    int32_t RSB = 0;
  };
  virtual TIntMetrics DefaultIntMetrics() const = 0;

  // --- change report
  // The parts of CalcCombinedStates (the layer list's and every layer's
  // states) that the report reads; the call also invalidates the layers'
  // compatibility when an outline changed.
  struct TCombinedStates {
    bool OutlineChanged = false;    // lsOutlineChanged
    bool SelectionChanged = false;  // lsSelectionChanged
  };
  virtual TCombinedStates CalcCombinedStates() = 0;
  // Marks outlines whose composite members changed; true when one did.
  virtual bool HasChangedDependancy() = 0;
  // Any layer's outline reports member changes (every layer is asked).
  virtual bool HasMemberChanges() = 0;
};

}  // namespace glyphtide
