// Everything that can be evaluated at a location of the design space: the
// abstract layer, and a layer at an arbitrary normalised tuple.
#pragma once

#include <cstdint>

#include "fontdata/font_enums.h"
#include "fontdata/var_tuple.h"
#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

class TFontMaster;

class TBaseLayer : public TObjectEx {
 public:
  TBaseLayer() = default;
  TBaseLayer(const TBaseLayer&) = delete;
  TBaseLayer& operator=(const TBaseLayer&) = delete;

  // The location, normalised.
  virtual const TVarTuple& Tuple() const = 0;
  virtual TLayerType LayerType() const = 0;
  virtual TText Name() const { return TText(); }
  // Called after Enabled is written.
  virtual void EnabledChanged() {}

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool aValue);
  bool Locked() const { return fLocked; }
  void SetLocked(bool aValue) { fLocked = aValue; }
  int32_t ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int32_t aValue) { fItemIndex = aValue; }

  bool IsMaster() const { return LayerType() == ltPrimaryMaster || LayerType() == ltIntermediateMaster; }
  // Raises Exception "Error TBaseLayer.GetAsMaster but no master!" for any other layer.
  TFontMaster& AsMaster();
  const TFontMaster& AsMaster() const;
  // A master that is its list's default master.
  bool IsDefault() const;
  // A master's Visible; false for other layers.
  bool IsVisible() const;

  // On a layer that owns its tuple: inserts 0 (appended when aIndex < 0),
  // removes or moves a value. Masters are kept in step by their list.
  void AddVariationAxis(int32_t aIndex);
  void DeleteVariationAxis(int32_t aIndex);
  void MoveVariationAxis(int32_t aIndexFrom, int32_t aIndexTo);

  // By tuple (CompareVarTuples), ties by name in ordinal order.
  int32_t Compare(const TBaseLayer& aBaseLayer) const;

 protected:
  // The tuple this layer owns and edits with the axes; none by default.
  virtual TVarTuple* OwnedTuple() { return nullptr; }

 private:
  bool fEnabled = true;
  bool fLocked = false;
  int32_t fItemIndex = 0;
};

// A layer at an arbitrary tuple; it owns a copy of the tuple.
class TLayerInterpolated : public TBaseLayer {
 public:
  explicit TLayerInterpolated(const TVarTuple& aTuple) { fTuple.Assign(aTuple); }

  const TVarTuple& Tuple() const override { return fTuple; }
  TLayerType LayerType() const override { return ltInterpolated; }

 protected:
  TVarTuple* OwnedTuple() override { return &fTuple; }

 private:
  TVarTuple fTuple;
};

// Edits of a tuple that follow an axis edit.
void InsertAxisValue(TVarTuple& aTuple, int32_t aIndex);
void MoveTupleValue(TVarTuple& aTuple, int32_t aIndexFrom, int32_t aIndexTo);

}  // namespace glyphtide
