// The STAT axis values of a font: each names a position, a range or a
// combination of positions on the font's axes (OpenType STAT axis value
// formats 1 to 4), with their matching, sub-setting and streams.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_records.h"
#include "fontdata/integer_list.h"
#include "fontdata/single_list.h"
#include "fontdata/single_name_list.h"
#include "fontdata/tag.h"
#include "variations/combined_properties.h"

namespace glyphtide {

class TFontReader;
class TVariationAxes;
class TVariationAxis;

class TAxisItem : public TObjectEx {
 public:
  bool Selected() const { return fSelected; }
  void SetSelected(bool aValue) { fSelected = aValue; }

  bool fSelected = false;
  TVariationAxis* axis = nullptr;  // not owned
  double value = 0;
};

class TAxisCombinations : public TObjectEx {
 public:
  explicit TAxisCombinations(TVariationAxes* aVariationAxes) : fVariationAxes(aVariationAxes) {}

  TVariationAxes* VariationAxes() const { return fVariationAxes; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Takes over aOther's pairs.
  void Adopt(TAxisCombinations& aOther) { fItems = std::move(aOther.fItems); }
  // Raises EListError outside the list.
  TAxisItem& Items(int32_t aIndex) const;
  void Clear() { fItems.clear(); }
  std::vector<std::unique_ptr<TAxisItem>>::const_iterator begin() const { return fItems.begin(); }
  std::vector<std::unique_ptr<TAxisItem>>::const_iterator end() const { return fItems.end(); }

  TAxisItem& AddAxisValue(TVariationAxis* aAxis, double aValue);
  void ForceAxisValue(TVariationAxis* aAxis, double aValue);
  TAxisItem* FindByTag(const TTag& aTag) const;
  bool IncludesAxis(const TVariationAxis* aAxis) const;
  // Re-binds each pair to the axis at the same position of this list's axes.
  void Assign(const TAxisCombinations& aSource);
  void ClearSelection();
  void SyncSelection(TIntegerList& aSelection, bool aToList);

  // int32 count; per pair int32 axis position and Double value. Checked
  // before anything changes: a bad count, position or NaN raises EReadError.
  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;
  // aCount STAT pairs (uint16 axis index, Fixed value); an axis index
  // outside aVariationAxes or a short window gives false, list unchanged.
  bool LoadFromStream(TFontReader& aReader, int32_t aCount, TVariationAxes& aVariationAxes);

 private:
  TVariationAxes* fVariationAxes;  // not owned
  std::vector<std::unique_ptr<TAxisItem>> fItems;
};

class TStatAxisValue : public TObjectEx {
 public:
  explicit TStatAxisValue(TVariationAxes* aVariationAxes) : axisCombinations(aVariationAxes) {}
  TStatAxisValue(const TStatAxisValue&) = delete;
  TStatAxisValue& operator=(const TStatAxisValue&) = delete;

  int32_t ItemIndex() const { return fItemIndex; }
  bool OlderSiblingFont() const { return fOlderSiblingFont; }
  bool Elidable() const { return fElidable; }
  bool Selected() const { return fSelected; }
  void SetSelected(bool aValue) { fSelected = aValue; }
  uint16_t Flags() const;
  // Bits 0 and 1; every other bit is dropped.
  void SetFlags(uint16_t aFlags);

  void Assign(const TStatAxisValue& aSource);
  void AddAxisValue(TVariationAxis* aAxis, double aValue) { axisCombinations.AddAxisValue(aAxis, aValue); }
  bool ContainsAxis(int32_t aIndex) const;
  bool ContainsAxisMarkedForDeletion() const;
  bool InRange(double aValue) const;
  // False: the value must go. The lists hold user-space positions per used
  // axis at the axes' location indexes.
  bool SubSet(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesMax);
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString);
  TText FormatToString() const;
  TText FlagsToString() const;
  TText ValuesToString() const;
  TText LinkedToString() const;

  // The value record; a damaged record raises EReadError.
  void LoadFromProjectStream(TStream& aStream, int32_t aVersion);
  void SaveToProjectStream(TStream& aStream) const;

  int32_t fItemIndex = 0;
  bool fOlderSiblingFont = false;
  bool fElidable = false;
  bool fSelected = false;
  int16_t format = 0;
  uint16_t valueNameID = 0;
  TSingleNameList ValueNames;
  TFixedRec rangeMinValue;
  TFixedRec rangeMaxValue;
  double linkedValue = 0;
  TAxisCombinations axisCombinations;
};

class TStatAxisValues : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EListError)

  explicit TStatAxisValues(TVariationAxes* aVariationAxes) : fVariationAxes(aVariationAxes) {}

  TVariationAxes* VariationAxes() const { return fVariationAxes; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TStatAxisValue& Items(int32_t aIndex) const;
  TStatAxisValue& operator[](int32_t aIndex) const { return Items(aIndex); }
  void Clear() { fItems.clear(); }
  void Delete(int32_t aIndex);
  std::vector<std::unique_ptr<TStatAxisValue>>::const_iterator begin() const { return fItems.begin(); }
  std::vector<std::unique_ptr<TStatAxisValue>>::const_iterator end() const { return fItems.end(); }

  TStatAxisValue& AddStatAxisValue();
  TStatAxisValue& InsertStatAxisValue(int32_t aIndex);
  void Assign(const TStatAxisValues& aSource);
  void DeleteVariationAxis(int32_t aIndex);
  TStatAxisValue* GetBestValue(const TVariationAxis* aAxis, double aValue) const;
  void SubSet(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesMax);
  void RebuildIds();
  void ClearSelection();
  void SyncSelection(TIntegerList& aSelection, bool aToList);
  TCombinedAxisValueProperties CalcCombinedProperties() const;

  // int32 count, then the value records. Read into a fresh list, adopted
  // only when every record reads; a damaged stream raises EReadError.
  void LoadFromProjectStream(TStream& aStream, int32_t aVersion);
  void SaveToProjectStream(TStream& aStream) const;
  // The values on axes marked for deletion with their positions.
  void SaveToUndoStreamAxis(TStream& aStream) const;
  // Positions must ascend within the list as it grows; a damaged record
  // raises EReadError with the list unchanged.
  void LoadFromUndoStreamAxis(TStream& aStream);

 private:
  std::unique_ptr<TStatAxisValue> NewValue() const { return std::make_unique<TStatAxisValue>(fVariationAxes); }

  TVariationAxes* fVariationAxes;  // not owned
  std::vector<std::unique_ptr<TStatAxisValue>> fItems;
};

// The design-axis tags of a STAT table in record order.
class TDesignAxes : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(fTags.size()); }
  void Add(const TTag& aTag) { fTags.push_back(aTag); }
  const TTag& Items(int32_t aIndex) const { return fTags.at(static_cast<size_t>(aIndex)); }

 private:
  std::vector<TTag> fTags;
};

// The "0.#####" text of a value ('.' as separator).
TText StatValueToString(double aValue);

}  // namespace glyphtide
