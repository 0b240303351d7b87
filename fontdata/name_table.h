// The sfnt 'name' table: the tree of platform, language and name lists,
// its reader (full and light), its format-0 writer that shares equal and
// contained strings, and the lookups of the font reader and writer.
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/font_table.h"
#include "fontdata/general_font_info.h"
#include "fontdata/name_table_model.h"
#include "fontdata/single_name_list.h"

namespace glyphtide {

// Texts of one platform list, by name id.
struct TAdditionalFontNameInfo {
  TText PreferredFamily;       // 16
  TText PreferredSubfamily;    // 17
  TText UniqueFontIdentifier;  // 3
  TText Copyright;             // 0
  TText Trademark;             // 7
  TText VersionString;         // 5
  TText Description;           // 10
  TText FontManufacturerName;  // 8
  TText FontVendorLink;        // 11
  TText FontDesigner;          // 9
  TText FontDesignerLink;      // 12
  TText LicenseAgreement;      // 13
  TText LicenseAgreementLink;  // 14
};

class TTableName : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableName(const TTag& aTableTag = "name");

  TNameList& NameList() const { return *fNameList; }
  int32_t PlatformCount() const { return fNameList->Count(); }
  TNamePlatformList& GetPlatforms(int32_t aIndex) const { return fNameList->Get(aIndex); }

  // Model editing, see TNameList.
  void SetNameString(uint16_t aPlatformID, uint16_t aPlatformSpecificEncodingID, uint16_t aLanguageID, uint16_t aNameID,
                     TTextView aNameString) {
    fNameList->SetNameString(aPlatformID, aPlatformSpecificEncodingID, aLanguageID, aNameID, aNameString);
  }
  void DeleteNameString(uint16_t aPlatformID, uint16_t aPlatformSpecificEncodingID, uint16_t aLanguageID,
                        uint16_t aNameID) {
    fNameList->DeleteNameString(aPlatformID, aPlatformSpecificEncodingID, aLanguageID, aNameID);
  }
  TNamePlatformList& AddPlatform(uint16_t aPlatformID, uint16_t aPlatformSpecificEncodingID) {
    return fNameList->AddPlatform(aPlatformID, aPlatformSpecificEncodingID);
  }
  void DeletePlatform(int32_t aPlatformID, int32_t aPlatformSpecificEncodingID) {
    fNameList->DeletePlatform(aPlatformID, aPlatformSpecificEncodingID);
  }
  TNamePlatformList* GetPlatform(int32_t aPlatformID, int32_t aPlatformSpecificEncodingID) const {
    return fNameList->GetPlatform(aPlatformID, aPlatformSpecificEncodingID);
  }
  void ChangePlatform(int32_t aPlatformID, int32_t aSourcePlatformSpecificEncodingID,
                      int32_t aDestPlatformSpecificEncodingID) {
    fNameList->ChangePlatform(aPlatformID, aSourcePlatformSpecificEncodingID, aDestPlatformSpecificEncodingID);
  }
  void Clear() { fNameList->Clear(); }
  void RemoveEmptyLanguageLists() { fNameList->RemoveEmptyLanguageLists(); }

  // Reading never raises for bad data: what cannot be read is skipped with
  // a warning to the warning collector.
  void LoadFromStream(TStream& aStreamData) override;
  // Only the records of name ids 1, 2, 4, 6, 16 and 17, without the format warning.
  void LoadFromStreamLight(TStream& aStreamData);
  // Format 0. Every limit is checked before anything is written: a string
  // longer than 65535 bytes, a string stored beyond offset 65535 or more
  // records than the 16-bit string offset can pass raise Exception naming
  // the record (name id, platform, encoding, language) and the limit,
  // and leave the stream untouched. Leaves the stream at its end.
  void SaveToStream(TStream& aStreamData) const override;

  // Lookups.
  TText GetBestNameString(bool aIsSymbol, uint16_t aNameID) const;
  TNamePlatformList* FindPlatformWithName(uint16_t aNameID, bool aIsSymbol) const;
  // The texts of aNameID in the list FindPlatformWithName finds (under
  // 1033 from a list not of platform 3), then those of the other languages
  // of the Windows list when that was not the one.
  void FillSingleNameList(TSingleNameList& aSingleNameList, uint16_t aNameID, bool aIsSymbol) const;
  void FromSingleNameList(const TSingleNameList& aSingleNameList, uint16_t aNameID) {
    fNameList->FromSingleNameList(aSingleNameList, aNameID);
  }
  int32_t ForceNameString(const TSingleNameList& aNames, TValidNameIds aValidNameIds) {
    return fNameList->ForceNameString(aNames, aValidNameIds);
  }
  TNamePlatformList* GetDefaultPlatform() const { return fNameList->GetDefaultPlatform(); }
  TAdditionalFontNameInfo GetAdditionalFontNameInfoEx(int32_t aPrefPlatformID,
                                                      int32_t aPrefPlatformSpecificEncodingID) const;
  // Fills the names of a face record from the preferred platform list, else
  // the default one; leaves it unchanged when the table has no platform list.
  void AddFontNameInfo(TGeneralFontInfoItem& aGeneralFontInfoItem, int32_t aPrefPlatformID,
                       int32_t aPrefPlatformSpecificEncodingID) const;

 private:
  void Load(TStream& aStreamData, bool aLight);

  std::unique_ptr<TNameList> fNameList;
};

}  // namespace glyphtide
