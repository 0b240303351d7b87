// The project streams of records, rules and rule lists (little-endian).
#include "fontdata/stream_bytes.h"
#include "layout/lookups/context_rule.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// The cast keeps the bit pattern, so -1 is written as four FF bytes.
void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

// A record: lookup index and sequence index.
constexpr int64_t kRecordBytes = 8;
// The least a rule takes: two empty texts, three empty lists, no records.
constexpr int64_t kMinRuleBytes = 24;

}  // namespace

// The stream holds only an index. ResolveLookupReferences must bind the lookup before the record
// can be applied or saved.
void TContextSubstTable::LoadFromProjectStreamTL13(TStream& aStream) {
  fTable = nullptr;
  fIndex = project_stream::ReadInt32(aStream);
  fSequence = project_stream::ReadInt32(aStream);
}

void TContextSubstTable::SaveToProjectStreamTL14(TStream& aStream) const {
  if (fTable == nullptr) RaiseError(u"fTable is not assigned, did you forget to resolve references?");
  // The lookup's own id is written, not fIndex, which may be out of date once lookups have moved.
  WriteInt32(aStream, fTable->Id234());
  WriteInt32(aStream, fSequence);
}

void TContextSubstTableList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  const int32_t count = project_stream::ReadCount(aStream, kRecordBytes, u"context substitution record");
  // The values -1 and 0 are placeholders that the load overwrites at once.
  for (int32_t i = 0; i < count; ++i) Add(-1, 0)->LoadFromProjectStreamTL13(aStream);
}

// The fields carry no tags, so the order here must equal that of SaveToProjectStreamTL14.
void TContextRule::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetObject::LoadFromProjectStreamTL13(aStream);
  fBackTrack.LoadFromProjectStream(aStream);
  fInput.LoadFromProjectStream(aStream);
  fLookAhead.LoadFromProjectStream(aStream);
  fSubstTables.LoadFromProjectStream(aStream);
}

void TContextRule::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetObject::SaveToProjectStreamTL14(aStream);
  fBackTrack.SaveToProjectStream(aStream);
  fInput.SaveToProjectStream(aStream);
  fLookAhead.SaveToProjectStream(aStream);
  fSubstTables.SaveToProjectStream(aStream);
}

void TContextRuleList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  const int32_t count = project_stream::ReadCount(aStream, kMinRuleBytes, u"context rule");
  for (int32_t i = 0; i < count; ++i) {
    auto rule = std::make_unique<TContextRule>(FeatureSet());
    // Loaded before it joins the list: if reading throws, the unfinished rule is freed and the
    // list keeps only the complete rules read before it.
    rule->LoadFromProjectStreamTL13(aStream);
    Add(std::move(rule));
  }
}

}  // namespace glyphtide
