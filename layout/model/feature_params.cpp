/*
 * Reads feature parameter records and gathers the name strings they refer to. This takes two
 * steps: loading stores the name ids of a record, then ProcessNaming is given the name records one
 * by one and keeps the strings whose ids match. Parameters must be loaded first, because a name
 * that matches nothing is dropped. TFeatureParams spreads each name over its three parts, and
 * TFeatureParamNameIds finds ids that a name table does not use yet.
 */
#include "layout/model/feature_params.h"

#include <algorithm>

#include "fontdata/font_reader.h"
#include "fontdata/name_table_model.h"
#include "fontdata/number_list.h"
#include "fontdata/stream_bytes.h"

namespace glyphtide {

// Optical size.

void TFeatureParamOpticalSize::Clear() {
  fDesignSize = 0;
  fSubfamilyValue = 0;
  fRangeStartAfter = 0;
  fRangeEndAt = 0;
  fNames.Clear();
}

void TFeatureParamOpticalSize::Assign(const TFeatureParamOpticalSize& aSource) {
  fDesignSize = aSource.fDesignSize;
  fSubfamilyValue = aSource.fSubfamilyValue;
  fRangeStartAfter = aSource.fRangeStartAfter;
  fRangeEndAt = aSource.fRangeEndAt;
  fNames.Assign(aSource.fNames);
}

bool TFeatureParamOpticalSize::LoadFeatureParamsFromStream(TFontReader& aTable) {
  // Covers the five 16-bit fields at once, so a short record changes nothing.
  if (!aTable.CanRead(10)) return false;
  fDesignSize = aTable.ReadUInt16();
  fSubfamilyValue = aTable.ReadUInt16();
  fUISubfamilyNameID = aTable.ReadUInt16();
  fRangeStartAfter = aTable.ReadUInt16();
  fRangeEndAt = aTable.ReadUInt16();
  return true;
}

bool TFeatureParamOpticalSize::AddNaming(int32_t aLanguageID, TTextView aNameString) {
  // The first string for a language wins. There is only one name per language here, so the id part
  // of the key is fixed at 0.
  if (fNames.Exists(aLanguageID, 0)) return false;
  fNames.AddName(aLanguageID, 0, aNameString);
  return true;
}

bool TFeatureParamOpticalSize::ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString) {
  // A zero subfamily value turns naming off, whatever the stored name id is.
  if (fSubfamilyValue == 0 || aNameID != fUISubfamilyNameID) return false;
  return AddNaming(aLanguageID, aNameString);
}

// Stylistic sets.

bool TFeatureParamStylisticSets::IncludesStylisticSet(int32_t aIndex) const {
  for (int32_t i = 0; i < fNames.Count(); ++i)
    if (fNames.Get(i).NameID == aIndex) return true;
  return false;
}

std::vector<const TNameInfo*> TFeatureParamStylisticSets::GetNamesByStylisticSet(int32_t aIndex) const {
  std::vector<const TNameInfo*> names;
  for (int32_t i = 0; i < fNames.Count(); ++i)
    if (fNames.Get(i).NameID == aIndex) names.push_back(&fNames.Get(i));
  return names;
}

void TFeatureParamStylisticSets::AddSet(int32_t aIndex, const TNameInfoList& aNames) {
  // Names for a language the set already has are skipped, because AddNaming keeps the first.
  for (int32_t i = 0; i < aNames.Count(); ++i) AddNaming(aNames.Get(i).LanguageID, aIndex, aNames.Get(i).NameString);
}

bool TFeatureParamStylisticSets::AddNaming(int32_t aLanguageID, int32_t aIndex, TTextView aNameString) {
  if (fNames.Exists(aLanguageID, aIndex)) return false;
  fNames.AddName(aLanguageID, aIndex, aNameString);
  return true;
}

bool TFeatureParamStylisticSets::LoadFeatureParamsFromStream(int32_t aIndex, TFontReader& aTable) {
  if (aIndex < 0 || aIndex >= kSetCount || !aTable.CanRead(4)) return false;
  // Read only to step over the field in front of the name id.
  aTable.ReadUInt16();
  const uint16_t id = aTable.ReadUInt16();
  // A negative entry means that no id has been loaded. The first id for a set stays; a later
  // record is still consumed and answered with true.
  if (fIds[static_cast<size_t>(aIndex)] < 0) fIds[static_cast<size_t>(aIndex)] = id;
  return true;
}

bool TFeatureParamStylisticSets::ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString) {
  bool result = false;
  // The loop does not stop at a match, since sets may share a name id and each needs the string.
  // An id loaded at index 2 files its string under set 3.
  for (int32_t k = 0; k < kSetCount; ++k)
    if (aNameID == fIds[static_cast<size_t>(k)]) result = AddNaming(aLanguageID, k + 1, aNameString);
  return result;
}

// Character variants.

void TCharacterVariant::Clear() {
  fNames.Clear();
  fCharacters.Clear();
}

void TCharacterVariant::Assign(const TCharacterVariant& aSource) {
  fNames.Assign(aSource.fNames);
  fCharacters.Assign(aSource.fCharacters);
}

void TCharacterVariant::Init() {
  fFeatUiLabelNameId = 0;
  fFeatUiTooltipNameId = 0;
  fSampleTextNameId = 0;
  fNumberOfNamedParameters = 0;
  fFirstParamUiLabelNamedId = 0;
}

bool TCharacterVariant::LoadFromStream(TFontReader& aTable) {
  // Covers the seven 16-bit fields of the fixed part; the characters after it are checked
  // separately.
  if (!aTable.CanRead(14)) return false;
  aTable.ReadUInt16();
  fFeatUiLabelNameId = aTable.ReadUInt16();
  fFeatUiTooltipNameId = aTable.ReadUInt16();
  fSampleTextNameId = aTable.ReadUInt16();
  fNumberOfNamedParameters = aTable.ReadUInt16();
  fFirstParamUiLabelNamedId = aTable.ReadUInt16();
  const uint16_t count = aTable.ReadUInt16();
  // The declared count is limited to the whole three-byte entries that are there: a count of 5
  // with 10 bytes left reads 3 characters.
  const size_t present = std::min<size_t>(count, aTable.Remaining() / 3);
  for (size_t i = 0; i < present; ++i) {
    const uint32_t codepoint = aTable.ReadUInt24();
    // Surrogates and values above the Unicode range are dropped, so fewer characters may be kept
    // than the record declares.
    if (codepoint <= 0x10FFFF && (codepoint < 0xD800 || codepoint > 0xDFFF))
      fCharacters.Add(static_cast<int32_t>(codepoint));
  }
  fIsAvailable = true;
  return true;
}

// Writes the fields in the order LoadFromStream reads them, starting with the zero that the loader
// steps over.
void TCharacterVariant::SaveToStream(TStream& aStream) const {
  stream_bytes::WriteBigEndian<2>(aStream, 0);
  stream_bytes::WriteBigEndian<2>(aStream, fFeatUiLabelNameId);
  stream_bytes::WriteBigEndian<2>(aStream, fFeatUiTooltipNameId);
  stream_bytes::WriteBigEndian<2>(aStream, fSampleTextNameId);
  stream_bytes::WriteBigEndian<2>(aStream, fNumberOfNamedParameters);
  stream_bytes::WriteBigEndian<2>(aStream, fFirstParamUiLabelNamedId);
  // The count field has 16 bits. With 70000 characters, 65535 is written and the loop stops there
  // too, so count and data agree.
  const int32_t count = std::min<int32_t>(fCharacters.Count(), 0xFFFF);
  stream_bytes::WriteBigEndian<2>(aStream, static_cast<uint64_t>(count));
  for (int32_t i = 0; i < count; ++i)
    stream_bytes::WriteBigEndian<3>(aStream, static_cast<uint64_t>(fCharacters[i]) & 0xFFFFFF);
}

// The parameter range in 32 bits, so first + count cannot wrap.
bool TCharacterVariant::ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString) {
  bool result = false;
  // One name record can fill several roles when the ids coincide, so the tests below are
  // independent and each adds its own entry.
  const auto add = [&](int32_t aRole) {
    fNames.AddName(aLanguageID, aRole, aNameString);
    result = true;
  };
  if (aNameID == fFeatUiLabelNameId) add(kRoleLabel);
  if (aNameID == fFeatUiTooltipNameId) add(kRoleTooltip);
  if (aNameID == fSampleTextNameId) add(kRoleSampleText);
  const int64_t first = fFirstParamUiLabelNamedId;
  // With first id 300 and three parameters, ids 300 to 302 match, and 301 is stored as
  // kRoleFirstParameter + 1.
  if (fNumberOfNamedParameters != 0 && first <= aNameID && aNameID <= first + fNumberOfNamedParameters - 1)
    add(kRoleFirstParameter + static_cast<int32_t>(aNameID - first));
  return result;
}

TFeatureParamCharacterVariants::TFeatureParamCharacterVariants() {
  // Every slot gets an object, so the indexing methods need only a range check and no null check.
  for (int32_t i = 0; i < kVariantCount; ++i) fItems.push_back(std::make_unique<TCharacterVariant>());
}

TCharacterVariant& TFeatureParamCharacterVariants::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= kVariantCount)
    RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return *fItems[static_cast<size_t>(aIndex)];
}

void TFeatureParamCharacterVariants::Clear() {
  for (const auto& item : fItems) item->Clear();
}

void TFeatureParamCharacterVariants::Assign(const TFeatureParamCharacterVariants& aSource) {
  for (int32_t i = 0; i < kVariantCount; ++i) {
    // Each copy is complete before it replaces the old item. The old object is then freed, so
    // references obtained earlier through Items become invalid.
    auto copy = std::make_unique<TCharacterVariant>();
    copy->Assign(aSource.Items(i));
    fItems[static_cast<size_t>(i)] = std::move(copy);
  }
}

bool TFeatureParamCharacterVariants::IncludesCharacterVariant(int32_t aIndex) const {
  // An index out of range gives false here, whereas Items raises.
  return aIndex >= 0 && aIndex < kVariantCount && !fItems[static_cast<size_t>(aIndex)]->IsEmpty();
}

bool TFeatureParamCharacterVariants::LoadFeatureParamsFromStream(int32_t aIndex, TFontReader& aTable) {
  if (aIndex < 0 || aIndex >= kVariantCount) return false;
  return fItems[static_cast<size_t>(aIndex)]->LoadFromStream(aTable);
}

bool TFeatureParamCharacterVariants::ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString) {
  bool result = false;
  for (const auto& item : fItems)
    if (item->ProcessNaming(aLanguageID, aNameID, aNameString)) result = true;
  return result;
}

// The whole.

TFeatureParams::TFeatureParams()
    : fCharacterVariants(std::make_unique<TFeatureParamCharacterVariants>()),
      fOpticalSize(std::make_unique<TFeatureParamOpticalSize>()),
      fStylisticSets(std::make_unique<TFeatureParamStylisticSets>()) {}

TFeatureParams::~TFeatureParams() = default;

void TFeatureParams::Clear() {
  fCharacterVariants->Clear();
  fOpticalSize->Clear();
  fStylisticSets->Clear();
}

void TFeatureParams::Assign(const TFeatureParams& aSource) {
  if (&aSource == this) return;
  fCharacterVariants->Assign(*aSource.fCharacterVariants);
  fOpticalSize->Assign(*aSource.fOpticalSize);
  fStylisticSets->Assign(*aSource.fStylisticSets);
}

// Name ids still waiting for their strings do not count: stylistic sets with loaded ids but no
// names are empty.
bool TFeatureParams::IsEmpty() const {
  const TFeatureParamOpticalSize& size = *fOpticalSize;
  if (size.DesignSize() != 0 || size.SubfamilyValue() != 0 || size.RangeStartAfter() != 0 || size.RangeEndAt() != 0 ||
      size.Names().Count() != 0 || fStylisticSets->Names().Count() != 0)
    return false;
  for (int32_t k = 0; k < TFeatureParamCharacterVariants::kVariantCount; ++k)
    if (fCharacterVariants->IncludesCharacterVariant(k)) return false;
  return true;
}

// All three parts see every record.
bool TFeatureParams::ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString) {
  // Unset id fields hold zero, so a name record with id 0 would match them by accident.
  if (aNameID == 0) return false;
  // Kept as separate statements because joining the calls with || would skip the later parts after
  // the first match.
  const bool variants = fCharacterVariants->ProcessNaming(aLanguageID, aNameID, aNameString);
  const bool size = fOpticalSize->ProcessNaming(aLanguageID, aNameID, aNameString);
  const bool sets = fStylisticSets->ProcessNaming(aLanguageID, aNameID, aNameString);
  return variants || size || sets;
}

// Name ids.

bool TFeatureParamNameIds::Free(int32_t aId) const {
  // The id is used as an index unchecked, so callers must keep it within 0 and kLastId. Reserved
  // ids are tested as well because an id handed out earlier need not be in the name table yet.
  if (fReserved[static_cast<size_t>(aId)]) return false;
  for (int32_t i = 0; i < fNameTable.Count(); ++i)
    if (fNameTable.Get(i).ContainsNameId(static_cast<uint16_t>(aId))) return false;
  return true;
}

int32_t TFeatureParamNameIds::Next() { return NextRun(1); }

int32_t TFeatureParamNameIds::NextRun(int32_t aCount) {
  if (aCount < 1) return -1;
  while (fCursor <= kLastId && !Free(fCursor)) ++fCursor;
  // The search moves its own variable and leaves fCursor at the first free id, so a gap too short
  // for this run stays available. With the cursor at 256, only 257 taken and a run of 3 wanted,
  // the result is 258, and a following Next() gives 256.
  for (int32_t first = fCursor; first + aCount - 1 <= kLastId; ++first) {
    int32_t length = 0;
    while (length < aCount && Free(first + length)) ++length;
    if (length < aCount) {
      // Lands on the id that broke the run; the loop's increment then steps past it, since no run
      // can contain it.
      first += length;
      continue;
    }
    // Reserving the whole run keeps later calls from returning any of its ids before they are in
    // the name table.
    for (int32_t id = first; id < first + aCount; ++id) fReserved[static_cast<size_t>(id)] = true;
    return first;
  }
  return -1;
}

}  // namespace glyphtide
