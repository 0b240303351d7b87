/*
 * Copies a named instance, exchanges its names with the name table and streams it for the project.
 * AddToName asks the table for ids and stores them; ProcessNaming goes the other way and picks up
 * texts by comparing a record's id with those stored ids, so they must be set first. Loading
 * follows the version passed in by the caller, whereas saving writes a single layout, the one read
 * for version 4 and up.
 */
#include "variations/var_instance.h"

#include "fontdata/font_stream.h"
#include "fontdata/name_table_model.h"
#include "fontdata/project_stream_values.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {
// Include flag; weight, width, PANOSE and family class.
constexpr int64_t kIncludeBytes = 1;
constexpr int64_t kStyleValueBytes = 4 + 4 + 10 + 4;
}  // namespace

void TVarInstance::Assign(const TVarInstance& aSource) {
  if (&aSource == this) return;
  SubfamilyNameID = aSource.SubfamilyNameID;
  PostScriptNameID = aSource.PostScriptNameID;
  flags = aSource.flags;
  fInclude = aSource.fInclude;
  fCoordinates.Assign(aSource.fCoordinates);
  fStyleName.Assign(aSource.fStyleName);
  fNamePostScript.Assign(aSource.fNamePostScript);
  fNameTypographicFamily.Assign(aSource.fNameTypographicFamily);
  fNameTypographicSubfamily.Assign(aSource.fNameTypographicSubfamily);
  fNameFontFamily.Assign(aSource.fNameFontFamily);
  fNameFontSubfamily.Assign(aSource.fNameFontSubfamily);
  fNameUniqueFontID.Assign(aSource.fNameUniqueFontID);
  fNameFullFontName.Assign(aSource.fNameFullFontName);
  fNameVersion.Assign(aSource.fNameVersion);
  fNameCompatibleFull.Assign(aSource.fNameCompatibleFull);
  fNamePostScriptCIDFindfontName.Assign(aSource.fNamePostScriptCIDFindfontName);
  fNameWWSFamily.Assign(aSource.fNameWWSFamily);
  fNameWWSSubfamily.Assign(aSource.fNameWWSSubfamily);
  fWeightClass = aSource.fWeightClass;
  fWidthClass = aSource.fWidthClass;
  fFamilyClass = aSource.fFamilyClass;
  fPanose = aSource.fPanose;
  fSelection = aSource.fSelection;
}

void TVarInstance::AddToName(TNameList& aNameTable) {
  SubfamilyNameID = aNameTable.ForceNameString(fStyleName, vniSubfamily);
  // An empty default name registers nothing and overwrites the earlier id, so a PostScript name
  // cleared since the last call does not keep its old id.
  PostScriptNameID = fNamePostScript.DefaultName().empty() ? kNoPostScriptNameID
                                                           : aNameTable.ForceNameString(fNamePostScript, vniPostScript);
}

bool TVarInstance::ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString) {
  bool stored = false;
  if (aNameID == SubfamilyNameID) {
    fStyleName.ForceName(aLanguageID, aNameString);
    stored = true;
  }
  // A separate test and not an else: when both ids are equal, one record fills both names.
  if (aNameID == PostScriptNameID) {
    fNamePostScript.ForceName(aLanguageID, aNameString);
    stored = true;
  }
  return stored;
}

void TVarInstance::LoadFromProjectStream(TStream& aStream, int32_t aVersion) {
  // The 2 bytes are the flags, the 4 the coordinate count that LoadFromStreamTL14 reads first.
  RequireStreamBytes(aStream, 2 + 4);
  flags = ReadUInt16BE(aStream);
  fCoordinates.LoadFromStreamTL14(aStream);
  // Only these two name lists exist in records below version 2; the lists added later always pass
  // false.
  const bool oldNames = aVersion < 2;
  fStyleName.LoadFromStream(aStream, oldNames);
  fNamePostScript.LoadFromStream(aStream, oldNames);
  // These newer fields sit in the middle of the record, before those of version 3. A version 3
  // record goes straight from the PostScript name to the family name, so the two blocks cannot be
  // swapped.
  if (aVersion >= 4) {
    RequireStreamBytes(aStream, kIncludeBytes);
    fInclude = ReadBoolean(aStream);
    fNameTypographicFamily.LoadFromStream(aStream, false);
    fNameTypographicSubfamily.LoadFromStream(aStream, false);
  }
  // Shorter records end here, and a new instance then keeps its defaults, such as weight class 400
  // and width class 5.
  if (aVersion < 3) return;
  for (TSingleNameList* names : {&fNameFontFamily, &fNameFontSubfamily, &fNameUniqueFontID, &fNameFullFontName,
                                 &fNameVersion, &fNameCompatibleFull, &fNamePostScriptCIDFindfontName,
                                 &fNameWWSFamily, &fNameWWSSubfamily}) {
    names->LoadFromStream(aStream, false);
  }
  RequireStreamBytes(aStream, kStyleValueBytes);
  fWeightClass = ReadInteger(aStream);
  fWidthClass = ReadInteger(aStream);
  fPanose = ReadPanose(aStream);
  fFamilyClass = ReadInteger(aStream);
}

// The order must mirror LoadFromProjectStream. Neither the version nor fSelection is written here;
// TVarInstances stores both around the records.
void TVarInstance::SaveToProjectStream(TStream& aStream) const {
  WriteUInt16BE(aStream, flags);
  fCoordinates.SaveToStreamTL14(aStream);
  fStyleName.SaveToStream(aStream);
  fNamePostScript.SaveToStream(aStream);
  WriteBoolean(aStream, fInclude);
  fNameTypographicFamily.SaveToStream(aStream);
  fNameTypographicSubfamily.SaveToStream(aStream);
  for (const TSingleNameList* names : {&fNameFontFamily, &fNameFontSubfamily, &fNameUniqueFontID,
                                       &fNameFullFontName, &fNameVersion, &fNameCompatibleFull,
                                       &fNamePostScriptCIDFindfontName, &fNameWWSFamily, &fNameWWSSubfamily}) {
    names->SaveToStream(aStream);
  }
  WriteInteger(aStream, fWeightClass);
  WriteInteger(aStream, fWidthClass);
  WritePanose(aStream, fPanose);
  WriteInteger(aStream, fFamilyClass);
}

}  // namespace glyphtide
