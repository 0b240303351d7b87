// Writing the parameters for export: names under fresh ids in the name
// table, FeatureParams tables into the features' streams. Ids rise in the
// order character variants (by number and role), optical size, stylistic
// sets by number.
#include <algorithm>
#include <set>
#include <vector>

#include "fontdata/name_table_model.h"
#include "fontdata/stream_bytes.h"
#include "fontdata/warning_collector.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"

namespace glyphtide {

namespace {

constexpr uint16_t kPlatformWindows = 3;
constexpr uint16_t kEncodingUnicodeBmp = 1;

// 'cv01'..'cv99' and 'ss01'..'ss20'.
TOpenTypeFeatureTagRec NumberedTag(char aFirst, char aSecond, int32_t aNumber) {
  // Each digit becomes one character, so number 7 gives '0' and '7' and the tag 'cv07'. This holds
  // for 1 to 99 only; 100 would put a character past '9' into the tens place.
  const char tag[5] = {aFirst, aSecond, char('0' + aNumber / 10), char('0' + aNumber % 10), 0};
  return TOpenTypeFeatureTagRec(OTSignature(tag));
}

// The result keeps list order and can hold several features, since one tag may occur more than
// once in the list. Callers treat an empty result as nothing to export for that tag.
std::vector<TOpenTypeFeature*> FeaturesWithTag(const TOpenTypeFeatureList& aFeatures, TOpenTypeFeatureTagRec aTag) {
  std::vector<TOpenTypeFeature*> found;
  for (TOpenTypeFeature* feature : aFeatures)
    if (feature->Tag() == aTag) found.push_back(feature);
  return found;
}

// Stale tables name ids of another name table: every feature of the tag
// loses its bytes, and gets aTable when one is given.
void WriteTables(const std::vector<TOpenTypeFeature*>& aFeatures, const TMemoryStream* aTable) {
  for (TOpenTypeFeature* feature : aFeatures) {
    // Clearing comes before the null test, so a call without a table still leaves the streams
    // empty.
    feature->FeatureParams().Clear();
    if (aTable != nullptr) aTable->SaveToStream(feature->FeatureParams());
  }
}

void WriteName(TNameList& aNameTable, const TNameInfo& aName, int32_t aId) {
  aNameTable.SetNameString(kPlatformWindows, kEncodingUnicodeBmp, static_cast<uint16_t>(aName.LanguageID),
                           static_cast<uint16_t>(aId), aName.NameString);
}

void NoIdLeft(TOpenTypeFeatureTagRec aTag) {
  TWarningCollector::AddFmt(u"The parameters of feature '%s' are left out: no name id up to 32767 is free",
                            {aTag.ToWideString()});
}

}  // namespace

// One id source serves all three parts, so an id reserved for a variant is not handed out again to
// a stylistic set. The order of the calls decides which part gets the lower ids.
void TFeatureParams::AddToName(TNameList& aNameTable, const TOpenTypeFeatureList& aFeatures) {
  TFeatureParamNameIds ids(aNameTable);
  fCharacterVariants->AddToName(aNameTable, ids, aFeatures);
  if (fOpticalSize->IncludesContent()) fOpticalSize->AddToName(aNameTable, ids, aFeatures);
  fStylisticSets->AddToName(aNameTable, ids, aFeatures);
}

// The roles in order get their ids first; the named parameters take a run
// of consecutive ids, so no later name lands inside the run.
void TFeatureParamCharacterVariants::AddToName(TNameList& aNameTable, TFeatureParamNameIds& aIds,
                                               const TOpenTypeFeatureList& aFeatures) {
  for (int32_t k = 0; k < kVariantCount; ++k) {
    TCharacterVariant& variant = *fItems[static_cast<size_t>(k)];
    // The reset stands before the feature check, so a variant without a feature also loses the
    // numbers of an earlier import or export.
    variant.Init();
    const TOpenTypeFeatureTagRec tag = NumberedTag('c', 'v', k + 1);
    const std::vector<TOpenTypeFeature*> features = FeaturesWithTag(aFeatures, tag);
    if (features.empty()) continue;
    TNameInfoList& names = variant.Names();
    names.SortByNameId();
    std::set<int32_t> roles;
    // The set folds languages together: a label in English and German is one role 1, takes one id
    // and later yields two name records under it.
    for (int32_t i = 0; i < names.Count(); ++i) roles.insert(names.Get(i).NameID);
    bool ok = true;
    // A failed request clears ok for the rest of this variant and returns 0. Without the max, -1
    // would turn into 65535 in the cast.
    const auto take = [&](int32_t aCount) {
      const int32_t id = aIds.NextRun(aCount);
      if (id < 0) ok = false;
      return static_cast<uint16_t>(std::max(id, 0));
    };
    if (roles.contains(TCharacterVariant::kRoleLabel)) variant.SetFeatUiLabelNameId(take(1));
    if (roles.contains(TCharacterVariant::kRoleTooltip)) variant.SetFeatUiTooltipNameId(take(1));
    if (roles.contains(TCharacterVariant::kRoleSampleText)) variant.SetSampleTextNameId(take(1));
    // Roles from 4 to 99 belong to none of these cases, so they get no id here and are passed over
    // when the names are written.
    const auto firstParameter = roles.lower_bound(TCharacterVariant::kRoleFirstParameter);
    if (firstParameter != roles.end()) {
      // The count runs from 100 to the highest role, gaps included. Roles 100 and 102 give 3; if
      // the run starts at 260, role 102 is written under 262 and 261 stays reserved without a
      // name.
      const int32_t count = *roles.rbegin() - TCharacterVariant::kRoleFirstParameter + 1;
      // The table field has 16 bits. A larger count clears ok, which also keeps take from being
      // called with it below.
      if (count > 0xFFFF) ok = false;
      variant.SetNumberOfNamedParameters(static_cast<uint16_t>(std::min(count, 0xFFFF)));
      variant.SetFirstParamUiLabelNamedId(ok ? take(count) : 0);
    }
    // This test must stay ahead of the loop that writes names, so a variant that fails leaves no
    // record in the name table. Ids it had already taken stay reserved, and later variants still
    // get their try, since they may need a shorter run.
    if (!ok) {
      NoIdLeft(tag);
      variant.Init();
      WriteTables(features, nullptr);
      continue;
    }
    for (int32_t i = 0; i < names.Count(); ++i) {
      const TNameInfo& name = names.Get(i);
      // Starting at -1 makes a name with an unhandled role fail the id > 0 test and go unwritten.
      int32_t id = -1;
      if (name.NameID == TCharacterVariant::kRoleLabel) id = variant.FeatUiLabelNameId();
      if (name.NameID == TCharacterVariant::kRoleTooltip) id = variant.FeatUiTooltipNameId();
      if (name.NameID == TCharacterVariant::kRoleSampleText) id = variant.SampleTextNameId();
      if (name.NameID >= TCharacterVariant::kRoleFirstParameter)
        id = variant.FirstParamUiLabelNamedId() + name.NameID - TCharacterVariant::kRoleFirstParameter;
      if (id > 0) WriteName(aNameTable, name, id);
    }
    // Names decide whether there is a table: a variant that has only characters leaves its
    // features with empty streams.
    if (names.Count() == 0) {
      WriteTables(features, nullptr);
      continue;
    }
    TMemoryStream table;
    // The table can be built only now, after the ids and the parameter count are set in the
    // variant. Features sharing the tag receive the same bytes.
    variant.SaveToStream(table);
    WriteTables(features, &table);
  }
}

void TFeatureParamOpticalSize::AddToName(TNameList& aNameTable, TFeatureParamNameIds& aIds,
                                         const TOpenTypeFeatureList& aFeatures) {
  const TOpenTypeFeatureTagRec tag(OTSignature("size"));
  const std::vector<TOpenTypeFeature*> features = FeaturesWithTag(aFeatures, tag);
  if (features.empty()) return;
  // The subfamily value decides whether names are exported. When it is 0, no id is taken, and the
  // name id and both range ends are reset in the model itself, not just in the written table.
  if (fSubfamilyValue != 0) {
    const int32_t id = aIds.Next();
    if (id < 0) {
      NoIdLeft(tag);
      WriteTables(features, nullptr);
      return;
    }
    fUISubfamilyNameID = static_cast<uint16_t>(id);
    for (int32_t i = 0; i < fNames.Count(); ++i) WriteName(aNameTable, fNames.Get(i), id);
  } else {
    fUISubfamilyNameID = 0;
    fRangeStartAfter = 0;
    fRangeEndAt = 0;
  }
  TMemoryStream table;
  // The order of this list is the table layout: five 16-bit values, ten bytes in all.
  for (const uint16_t value : {fDesignSize, fSubfamilyValue, fUISubfamilyNameID, fRangeStartAfter, fRangeEndAt})
    stream_bytes::WriteBigEndian<2>(table, value);
  WriteTables(features, &table);
}

// The new ids go into the name table and the streams only; fIds keeps what was read from a font.
void TFeatureParamStylisticSets::AddToName(TNameList& aNameTable, TFeatureParamNameIds& aIds,
                                           const TOpenTypeFeatureList& aFeatures) {
  for (int32_t k = 0; k < kSetCount; ++k) {
    const TOpenTypeFeatureTagRec tag = NumberedTag('s', 's', k + 1);
    const std::vector<TOpenTypeFeature*> features = FeaturesWithTag(aFeatures, tag);
    if (features.empty()) continue;
    // Sets are stored under 1 to 20 while k starts at 0, hence k + 1 here as in the tag. The
    // pointers refer to entries of fNames, which must not change while they are in use.
    const std::vector<const TNameInfo*> names = GetNamesByStylisticSet(k + 1);
    if (names.empty()) {
      WriteTables(features, nullptr);
      continue;
    }
    // The id is requested after the check for names, so a set without names uses none up.
    const int32_t id = aIds.Next();
    if (id < 0) {
      NoIdLeft(tag);
      WriteTables(features, nullptr);
      continue;
    }
    for (const TNameInfo* name : names) WriteName(aNameTable, *name, id);
    TMemoryStream table;
    // A 16-bit version 0 comes first, then the name id. With id 258 the four bytes are 00 00 01
    // 02.
    stream_bytes::WriteBigEndian<2>(table, 0);
    stream_bytes::WriteBigEndian<2>(table, static_cast<uint64_t>(id));
    WriteTables(features, &table);
  }
}

}  // namespace glyphtide
