// The parameters of 'size', 'ss01'..'ss20' and 'cv01'..'cv99', kept once
// for the whole font with their names as texts in every language: filled
// from a font's FeatureParams tables and name records, given fresh name ids
// and written into the features' FeatureParams streams on export.
//
// Sections: feature_params.cpp (the model, reading from a font, naming),
// feature_params_export.cpp (AddToName), feature_params_streams.cpp
// (project stream forms).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/character_selection.h"
#include "fontdata/name_info_list.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

class TFontReader;
class TFeatureParamNameIds;
class TNameList;
class TOpenTypeFeatureList;

class TFeatureParamOpticalSize : public TObjectEx {
 public:
  uint16_t DesignSize() const { return fDesignSize; }
  void SetDesignSize(uint16_t aValue) { fDesignSize = aValue; }
  uint16_t SubfamilyValue() const { return fSubfamilyValue; }
  void SetSubfamilyValue(uint16_t aValue) { fSubfamilyValue = aValue; }
  uint16_t UISubfamilyNameID() const { return fUISubfamilyNameID; }
  void SetUISubfamilyNameID(uint16_t aValue) { fUISubfamilyNameID = aValue; }
  uint16_t RangeStartAfter() const { return fRangeStartAfter; }
  void SetRangeStartAfter(uint16_t aValue) { fRangeStartAfter = aValue; }
  uint16_t RangeEndAt() const { return fRangeEndAt; }
  void SetRangeEndAt(uint16_t aValue) { fRangeEndAt = aValue; }
  // The subfamily name per language; the stored name id is always 0.
  TNameInfoList& Names() { return fNames; }
  const TNameInfoList& Names() const { return fNames; }

  // The four values and the names; the name id stays.
  void Clear();
  void Assign(const TFeatureParamOpticalSize& aSource);
  bool IncludesContent() const { return fDesignSize != 0; }
  // The five values of a 'size' table in table order; a short table reads nothing.
  bool LoadFeatureParamsFromStream(TFontReader& aTable);
  // A subfamily name record, the first per language.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString);
  bool AddNaming(int32_t aLanguageID, TTextView aNameString);
  void AddToName(TNameList& aNameTable, TFeatureParamNameIds& aIds, const TOpenTypeFeatureList& aFeatures);

 private:
  uint16_t fDesignSize = 0;
  uint16_t fSubfamilyValue = 0;
  uint16_t fUISubfamilyNameID = 0;
  uint16_t fRangeStartAfter = 0;
  uint16_t fRangeEndAt = 0;
  TNameInfoList fNames;
};

class TFeatureParamStylisticSets : public TObjectEx {
 public:
  static constexpr int32_t kSetCount = 20;

  TFeatureParamStylisticSets() { fIds.fill(-1); }

  // Entry k: the UINameID a font gave 'ss' k+1, or -1.
  std::array<int32_t, kSetCount>& Ids() { return fIds; }
  const std::array<int32_t, kSetCount>& Ids() const { return fIds; }
  // The set names; the stored name id is the set number 1 to 20.
  TNameInfoList& Names() { return fNames; }
  const TNameInfoList& Names() const { return fNames; }

  // The names; the ids stay.
  void Clear() { fNames.Clear(); }
  void Assign(const TFeatureParamStylisticSets& aSource) { fNames.Assign(aSource.fNames); }
  bool IncludesStylisticSet(int32_t aIndex) const;
  // The stored entries of set aIndex, in order.
  std::vector<const TNameInfo*> GetNamesByStylisticSet(int32_t aIndex) const;
  void AddSet(int32_t aIndex, const TNameInfoList& aNames);
  // Adds unless an entry of that language and set exists.
  bool AddNaming(int32_t aLanguageID, int32_t aIndex, TTextView aNameString);
  // The UINameID of an 'ssNN' table (aIndex 0 to 19); the first read wins.
  bool LoadFeatureParamsFromStream(int32_t aIndex, TFontReader& aTable);
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString);
  void AddToName(TNameList& aNameTable, TFeatureParamNameIds& aIds, const TOpenTypeFeatureList& aFeatures);

 private:
  std::array<int32_t, kSetCount> fIds;
  TNameInfoList fNames;
};

class TCharacterVariant : public TObjectEx {
 public:
  // Name roles.
  static constexpr int32_t kRoleLabel = 1;
  static constexpr int32_t kRoleTooltip = 2;
  static constexpr int32_t kRoleSampleText = 3;
  // 100 + n: the label of named parameter n.
  static constexpr int32_t kRoleFirstParameter = 100;

  TNameInfoList& Names() { return fNames; }
  const TNameInfoList& Names() const { return fNames; }
  TCharacterSelection& Characters() { return fCharacters; }
  const TCharacterSelection& Characters() const { return fCharacters; }
  uint16_t FeatUiLabelNameId() const { return fFeatUiLabelNameId; }
  void SetFeatUiLabelNameId(uint16_t aValue) { fFeatUiLabelNameId = aValue; }
  uint16_t FeatUiTooltipNameId() const { return fFeatUiTooltipNameId; }
  void SetFeatUiTooltipNameId(uint16_t aValue) { fFeatUiTooltipNameId = aValue; }
  uint16_t SampleTextNameId() const { return fSampleTextNameId; }
  void SetSampleTextNameId(uint16_t aValue) { fSampleTextNameId = aValue; }
  uint16_t NumberOfNamedParameters() const { return fNumberOfNamedParameters; }
  void SetNumberOfNamedParameters(uint16_t aValue) { fNumberOfNamedParameters = aValue; }
  uint16_t FirstParamUiLabelNamedId() const { return fFirstParamUiLabelNamedId; }
  void SetFirstParamUiLabelNamedId(uint16_t aValue) { fFirstParamUiLabelNamedId = aValue; }
  bool IsAvailable() const { return fIsAvailable; }
  void SetIsAvailable(bool aValue) { fIsAvailable = aValue; }

  // Names and characters; numbers and flag stay.
  void Clear();
  // Names and characters only.
  void Assign(const TCharacterVariant& aSource);
  // The five name-table numbers to 0.
  void Init();
  bool IsEmpty() const { return fNames.Count() == 0 && fCharacters.Count() == 0; }
  // A 'cvNN' table: the five ids and the characters; the character count
  // is bounded by the table, code points that are no Unicode scalar values
  // are dropped. A short table reads nothing.
  bool LoadFromStream(TFontReader& aTable);
  // The table written for export, big-endian.
  void SaveToStream(TStream& aStream) const;
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString);

 private:
  TNameInfoList fNames;
  TCharacterSelection fCharacters;
  uint16_t fFeatUiLabelNameId = 0;
  uint16_t fFeatUiTooltipNameId = 0;
  uint16_t fSampleTextNameId = 0;
  uint16_t fNumberOfNamedParameters = 0;
  uint16_t fFirstParamUiLabelNamedId = 0;
  bool fIsAvailable = false;
};

class TFeatureParamCharacterVariants : public TObjectEx {
 public:
  static constexpr int32_t kVariantCount = 99;

  TFeatureParamCharacterVariants();

  // Entry k for 'cv' k+1; out of range raises.
  TCharacterVariant& Items(int32_t aIndex) const;
  void Clear();
  void Assign(const TFeatureParamCharacterVariants& aSource);
  bool IncludesCharacterVariant(int32_t aIndex) const;
  bool LoadFeatureParamsFromStream(int32_t aIndex, TFontReader& aTable);
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString);
  void AddToName(TNameList& aNameTable, TFeatureParamNameIds& aIds, const TOpenTypeFeatureList& aFeatures);

 private:
  std::vector<std::unique_ptr<TCharacterVariant>> fItems;
};

class TFeatureParams : public TObjectEx {
 public:
  TFeatureParams();
  ~TFeatureParams() override;

  TFeatureParamCharacterVariants& OTLFFeatureParamCharacterVariants() const { return *fCharacterVariants; }
  TFeatureParamOpticalSize& OTLFFeatureParamOpticalSize() const { return *fOpticalSize; }
  TFeatureParamStylisticSets& OTLFFeatureParamStylisticSets() const { return *fStylisticSets; }

  void Clear();
  void Assign(const TFeatureParams& aSource);
  // No optical-size values or names, no set names, no variant content.
  bool IsEmpty() const;
  // False for name id 0; else offered to all three parts.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString);
  // Names under fresh ids and the FeatureParams tables of aFeatures:
  // character variants, optical size, stylistic sets. Ids past 32,767 are
  // never given: that feature's names and table are left out with a warning.
  void AddToName(TNameList& aNameTable, const TOpenTypeFeatureList& aFeatures);

  // Project stream forms; every count and text length is checked against
  // the bytes left. The readers fill a fresh object that replaces this
  // one's content only on success.
  void LoadFromProjectStreamTL14(TStream& aStream);
  // The older form; does not clear first.
  void LoadFromProjectStreamTL13(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;

 private:
  std::unique_ptr<TFeatureParamCharacterVariants> fCharacterVariants;
  std::unique_ptr<TFeatureParamOpticalSize> fOpticalSize;
  std::unique_ptr<TFeatureParamStylisticSets> fStylisticSets;
};

// Name ids for export: the smallest id from 256 up that the name table does
// not use and that is not reserved, up to 32,767.
class TFeatureParamNameIds {
 public:
  static constexpr int32_t kFirstId = 256;
  static constexpr int32_t kLastId = 32767;

  explicit TFeatureParamNameIds(const TNameList& aNameTable) : fNameTable(aNameTable) {}

  // -1 when none is left.
  int32_t Next();
  // The first of aCount consecutive free ids, all reserved; -1 when none.
  int32_t NextRun(int32_t aCount);

 private:
  bool Free(int32_t aId) const;

  const TNameList& fNameTable;
  int32_t fCursor = kFirstId;  // no id below it is free
  std::vector<bool> fReserved = std::vector<bool>(kLastId + 1, false);
};

}  // namespace glyphtide
