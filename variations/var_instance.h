// One named instance of a variable font: a location in design space with
// the name-table texts and OS/2 style values of a static font cut there.
#pragma once

#include <cstdint>

#include "fontdata/font_records.h"
#include "fontdata/single_list.h"
#include "fontdata/single_name_list.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

class TNameList;

inline constexpr int32_t kNoPostScriptNameID = 65535;

class TVarInstance : public TObjectEx {
 public:
  TVarInstance() = default;
  TVarInstance(const TVarInstance&) = delete;
  TVarInstance& operator=(const TVarInstance&) = delete;

  int32_t ItemIndex() const { return fItemIndex; }
  bool Include() const { return fInclude; }
  void SetInclude(bool aValue) { fInclude = aValue; }
  bool Selected() const { return fSelected; }
  void SetSelected(bool aValue) { fSelected = aValue; }
  // Design space, one value per used axis at its location index.
  TVarCoordinates& Coordinates() { return fCoordinates; }
  const TVarCoordinates& Coordinates() const { return fCoordinates; }

  TSingleNameList& StyleName() { return fStyleName; }
  TSingleNameList& NamePostScript() { return fNamePostScript; }
  TSingleNameList& NameTypographicFamily() { return fNameTypographicFamily; }
  TSingleNameList& NameTypographicSubfamily() { return fNameTypographicSubfamily; }
  TSingleNameList& NameFontFamily() { return fNameFontFamily; }
  TSingleNameList& NameFontSubfamily() { return fNameFontSubfamily; }
  TSingleNameList& NameUniqueFontID() { return fNameUniqueFontID; }
  TSingleNameList& NameFullFontName() { return fNameFullFontName; }
  TSingleNameList& NameVersion() { return fNameVersion; }
  TSingleNameList& NameCompatibleFull() { return fNameCompatibleFull; }
  TSingleNameList& NamePostScriptCIDFindfontName() { return fNamePostScriptCIDFindfontName; }
  TSingleNameList& NameWWSFamily() { return fNameWWSFamily; }
  TSingleNameList& NameWWSSubfamily() { return fNameWWSSubfamily; }
  const TSingleNameList& StyleName() const { return fStyleName; }
  const TSingleNameList& NamePostScript() const { return fNamePostScript; }

  int32_t WeightClass() const { return fWeightClass; }
  void SetWeightClass(int32_t aValue) { fWeightClass = aValue; }
  int32_t WidthClass() const { return fWidthClass; }
  void SetWidthClass(int32_t aValue) { fWidthClass = aValue; }
  int32_t FamilyClass() const { return fFamilyClass; }
  void SetFamilyClass(int32_t aValue) { fFamilyClass = aValue; }
  const TPanose& Panose() const { return fPanose; }
  void SetPanose(const TPanose& aValue) { fPanose = aValue; }
  uint32_t Selection() const { return fSelection; }
  void SetSelection(uint32_t aValue) { fSelection = aValue; }

  // Ids, flags, include flag, coordinates, names and style values; item
  // index and selection stay.
  void Assign(const TVarInstance& aSource);
  // Registers the style name and the PostScript name (65535 without one).
  void AddToName(TNameList& aNameTable);
  // Stores a record whose id is one of the two registered ids.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString);

  // One instance record of the list's project stream; a damaged record
  // raises EReadError.
  void LoadFromProjectStream(TStream& aStream, int32_t aVersion);
  void SaveToProjectStream(TStream& aStream) const;

  int32_t SubfamilyNameID = -1;
  int32_t PostScriptNameID = -1;
  uint16_t flags = 0;

 private:
  friend class TVarInstances;

  int32_t fItemIndex = 0;
  bool fInclude = false;
  bool fSelected = false;
  TVarCoordinates fCoordinates;
  TSingleNameList fStyleName, fNamePostScript, fNameTypographicFamily, fNameTypographicSubfamily, fNameFontFamily,
      fNameFontSubfamily, fNameUniqueFontID, fNameFullFontName, fNameVersion, fNameCompatibleFull,
      fNamePostScriptCIDFindfontName, fNameWWSFamily, fNameWWSSubfamily;
  int32_t fWeightClass = 400;
  int32_t fWidthClass = 5;
  int32_t fFamilyClass = 0;
  TPanose fPanose;
  uint32_t fSelection = 0;
};

}  // namespace glyphtide
