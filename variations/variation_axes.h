// The font's ordered list of variation axes: numbering, look-ups,
// conversions of whole locations between user, design and normalised
// space, display texts and the project stream.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/integer_list.h"
#include "fontdata/single_list.h"
#include "fontdata/var_tuple.h"
#include "variations/combined_properties.h"
#include "variations/variation_axis.h"

namespace glyphtide {

class TBaseLayer;
class TDSLocation;

class TVariationAxes : public TObjectEx {
 public:
  TVariationAxes() = default;
  TVariationAxes(const TVariationAxes&) = delete;
  TVariationAxes& operator=(const TVariationAxes&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fAxes.size()); }
  // An index outside the list raises Exception.
  TVariationAxis& Items(int32_t aIndex) const;
  TVariationAxis& operator[](int32_t aIndex) const { return Items(aIndex); }
  void Clear() { fAxes.clear(); }
  // Removes and frees the axis; the caller calls RebuildIds.
  void Delete(int32_t aIndex);
  // Moves an axis; the caller calls RebuildIds.
  void Move(int32_t aIndexFrom, int32_t aIndexTo);

  // A new axis whose ordering is the number of axes before; appended when
  // aIndex < 0, else inserted there.
  TVariationAxis& AddVariationAxis(int32_t aIndex = -1);
  // Item indexes and the location indexes 0, 1, ... of the used axes.
  void RebuildIds();
  void Assign(TVariationAxes& aSource);

  TVariationAxis* FindByTag(const TTag& aTag) const;
  int32_t IndexByTag(const TTag& aTag) const;
  bool FindUsedByTag(const TTag& aTag, TVariationAxis*& aAxis) const;
  // By English name (language 1033), exactly.
  TVariationAxis* FindByName(TTextView aName) const;
  int32_t IndexByName(TTextView aName) const;
  int32_t IndexByInternalName(TTextView aName) const;
  TVariationAxis* AxisByOrder(int32_t aOrder) const;
  int32_t Used() const;
  TVariationAxis* FirstUsed() const;
  bool ValidAxisId(int32_t aIndex) const { return aIndex >= 0 && aIndex < Used(); }
  // The used axes in list order.
  std::vector<TVariationAxis*> UsedAxes() const;

  // One value per used axis.
  void ZeroCoordinates(TVarCoordinates& aCoordinates) const;
  void DefaultTuple(TVarTuple& aTuple) const;
  void DefaultCoordinates(TVarCoordinates& aCoordinates) const;
  void SetDSMin(TVarCoordinates& aCoordinates) const;
  void SetDSMax(TVarCoordinates& aCoordinates) const;
  void SetUSMin(TVarCoordinates& aCoordinates) const;
  void SetUSMax(TVarCoordinates& aCoordinates) const;
  // Tuple to design coordinates, and back. A source shorter than the used
  // axes raises EListError.
  void SetCoordinates(TVarCoordinates& aCoordinates, const TVarTuple& aTuple, bool aAllowExtrapolation) const;
  void SetTuple(TVarTuple& aTuple, const TVarCoordinates& aCoordinates) const;
  void UserToDesignSpace(const TVarCoordinates& aCoordinatesUser, TVarCoordinates& aCoordinatesDS) const;
  void DesignSpaceToUser(const TVarCoordinates& aCoordinatesDS, TVarCoordinates& aCoordinatesUser) const;
  bool IsDefault(const TVarCoordinates& aCoordinates);
  // Moves a value on a side without range to the default.
  void NeutralizeTuple(TVarTuple& aTuple) const;
  // The layer's name and its design coordinate per used axis.
  void SetLocation(TDSLocation& aLocation, const TBaseLayer& aBaseLayer) const;

  // "wght 400 wdth 87.5"
  TText DisplayName(const TVarCoordinates& aCoordinates) const;
  TText DisplayName(const TVarTuple& aTuple) const;
  TText DisplayName(const TBaseLayer& aLayer) const;

  bool HasAxisValueMaps() const;
  void Optimize();
  // The orderings of all axes are exactly 0, 1, 2, ... once sorted.
  bool HasValidOrdering() const;
  // Renumbers the orderings in list order unless they are valid.
  void FixOrder();

  void SyncSelection(TIntegerList& aSelection, bool aToList);
  void ClearSelection();
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString);
  void AddToName(TNameList& aNameTable);
  TCombinedAxisProperties CalcCombinedProperties() const;

  // int32 version (3 written), int32 count, the axes. Loading appends and
  // renumbers; a damaged stream raises EReadError and leaves the list as it
  // was.
  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;

 private:
  template <class Value>
  void FillPerUsedAxis(TVarCoordinates& aCoordinates, Value aValue) const;

  std::vector<std::unique_ptr<TVariationAxis>> fAxes;
};

// A non-owning list of axes.
class TVariationAxesRef {
 public:
  std::vector<TVariationAxis*> fItems;
  // Ascending axisOrdering, ties by item index.
  void SortByOrder();
};

}  // namespace glyphtide
