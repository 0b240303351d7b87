// The font's ordered, owning list of named instances over its axes: the
// order of the fvar instance records and of the project stream.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/integer_list.h"
#include "variations/combined_properties.h"
#include "variations/var_instance.h"

namespace glyphtide {

class TVariationAxes;

GLYPHTIDE_DECLARE_EXCEPTION(EArgumentOutOfRangeException, Exception);

class TVarInstances : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EArgumentOutOfRangeException)

  explicit TVarInstances(TVariationAxes& aVariationAxes);
  TVarInstances(const TVarInstances&) = delete;
  TVarInstances& operator=(const TVarInstances&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fInstances.size()); }
  // An index outside the list raises EArgumentOutOfRangeException.
  TVarInstance& Items(int32_t aIndex) const;
  TVarInstance& operator[](int32_t aIndex) const { return Items(aIndex); }
  void Clear() { fInstances.clear(); }
  // The detached instance that stands for the default instance of a font
  // without one at the default location; never part of the list.
  TVarInstance& Dummy() const { return *fDummy; }

  TVarInstance& AddInstance();
  void DeleteInstance(int32_t aIndex);
  void Assign(const TVarInstances& aSource);
  // Coordinates equal: same count, each within 0.0001; the first wins.
  int32_t FindByCoordinates(const TVarCoordinates& aCoordinates) const;
  bool FindByCoordinates(const TVarCoordinates& aCoordinates, TVarInstance*& aVarInstance) const;
  TVarInstance& ForceInstance(const TVarCoordinates& aCoordinates);
  // Moves the instance at the coordinates to the front.
  void SetFirst(const TVarCoordinates& aCoordinates);
  TVarInstance* FindBySubfamilyName(TTextView aName) const;
  TVarInstance* SingleSelected() const;
  int32_t IncludesCount() const;
  // Some included instance has a PostScript name id other than 6 and 65535.
  bool IncludesPostScriptNames() const;
  void AddToName(TNameList& aNameTable);
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString);

  void AddVariationAxis(int32_t aIndex);
  void DeleteVariationAxis(int32_t aIndex);
  void MoveVariationAxis(int32_t aIndexFrom, int32_t aIndexTo);
  // By coordinates, stable. Instances with fewer coordinates than others
  // raise EArgumentOutOfRangeException before anything moves.
  void SortByTags();
  // User-to-design maps of unmapped wght and wdth axes from the instances'
  // weight and width classes.
  void ForceAxisMappings();
  TCombinedInstanceProperties CalcCombinedProperties() const;
  void ClearSelection();
  void SyncSelection(TIntegerList& aSelection, bool aToList);
  void RebuildIds();

  // int32 version (4 written; higher read as 4), int32 count, the records.
  // The axes must be loaded first. Loading replaces the list; a damaged
  // stream, or a location that does not fit the used axes, raises
  // EReadError and leaves the list as it was.
  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;
  // Every instance's coordinates (int32 count and singles), no count in
  // front; loading replaces them in list order, all or nothing.
  void LoadFromUndoStreamAxis(TStream& aStream);
  void SaveToUndoStreamAxis(TStream& aStream) const;

 private:
  TVariationAxes* fVariationAxes;  // not owned
  std::unique_ptr<TVarInstance> fDummy;
  std::vector<std::unique_ptr<TVarInstance>> fInstances;
};

}  // namespace glyphtide
