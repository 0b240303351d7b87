/*
 * Names, copies, compares and streams a single feature. Loading and saving both go through the
 * base fields, the tag, the lookup references and then the parameter bytes, so a change to one
 * direction needs the same change in the other. The parameter bytes are carried as an opaque block
 * that nothing here interprets.
 */
#include "layout/model/feature.h"

#include <algorithm>
#include <vector>

#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/ot_features.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// The first stream version whose feature records carry parameter bytes.
constexpr uint32_t kFeatureParamsVersion = 9;

}  // namespace

// Both members are created up front, so FeatureParams() and Lookups() can dereference them without
// a check.
TOpenTypeFeature::TOpenTypeFeature(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeatureTagRec aTag)
    : TAbstractFeatureSetObject(aFeatureSet),
      fTag(aTag),
      fFeatureParams(std::make_unique<TMemoryStream>()),
      fLookups(std::make_unique<TFeatureSetLookupReferenceList>(aFeatureSet)) {}

TText TOpenTypeFeature::GetDisplayName() const {
  const TText name = Name().empty() ? FeatureTagToDisplayName(fTag) : Name();
  return name + u" (" + FeatureTagToTrimmedString(fTag) + u")";
}

TText TOpenTypeFeature::GetDisplayNameEx() const {
  TText text = Name() + u" (" + FeatureTagToTrimmedString(fTag) + u")";
  if (RefCount() == 0) text += u" <- not used!";
  return text;
}

void TOpenTypeFeature::DoAssign(const TAbstractFeatureSetObject& aObject) {
  TAbstractFeatureSetObject::DoAssign(aObject);
  const auto& source = static_cast<const TOpenTypeFeature&>(aObject);
  fTag = source.fTag;
  // The tag may be copied onto itself, but clearing the parameters of the source would lose them,
  // so self-assignment stops here.
  if (&source != this) {
    fFeatureParams->Clear();
    const std::vector<uint8_t>& bytes = source.fFeatureParams->Bytes();
    if (!bytes.empty()) fFeatureParams->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    fLookups->Assign(*source.fLookups);
  }
}

void TOpenTypeFeature::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetObject::LoadFromProjectStreamTL13(aStream);
  fTag = TOpenTypeFeatureTagRec(static_cast<uint32_t>(project_stream::ReadInt32(aStream)));
  fLookups->LoadFromProjectStream(aStream);
  // Older streams end the record after the lookups; reading a size from them would consume bytes
  // of whatever follows.
  if (FeatureSet()->Version() < kFeatureParamsVersion) return;
  const uint32_t size = project_stream::ReadUInt32BigEndian(aStream);
  if (size == 0) return;
  std::vector<uint8_t> bytes;
  project_stream::ReadBytes(aStream, size, bytes, u"feature parameters");
  // The old bytes are dropped only once ReadBytes has returned with the new ones.
  fFeatureParams->Clear();
  fFeatureParams->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TOpenTypeFeature::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetObject::SaveToProjectStreamTL14(aStream);
  stream_bytes::WriteLittleEndian<4>(aStream, fTag.Signature);
  fLookups->SaveToProjectStream(aStream);
  const std::vector<uint8_t>& bytes = fFeatureParams->Bytes();
  // The size is written even when it is zero, because the loader expects it; unlike the tag it is
  // big-endian.
  stream_bytes::WriteBigEndian<4>(aStream, static_cast<uint32_t>(bytes.size()));
  if (!bytes.empty()) aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Equal counts and membership are enough, so order is ignored: [A, B] matches [B, A]. Names and
// parameter bytes take no part.
bool TOpenTypeFeature::Matches(const TOpenTypeFeature& aFeature) const {
  if (fTag != aFeature.fTag || fLookups->Count() != aFeature.fLookups->Count()) return false;
  return std::all_of(fLookups->begin(), fLookups->end(),
                     [&](const TAbstractFeatureSetLookup* lookup) { return aFeature.fLookups->IndexOf(lookup) >= 0; });
}

void TOpenTypeFeature::ReferenceLookups(bool aIncludeRev) const {
  for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->Reference();
  fLookups->ReferenceLookups(aIncludeRev);
}

}  // namespace glyphtide
