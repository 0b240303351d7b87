#include "fontdata/stream_bytes.h"
#include "layout/lookups/context_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/lookup_classes.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

template <class TLookup>
void RegisterClass(TAbstractFeatureSetLookupClass aClass) {
  TLookupClassRegistry::Register(aClass, [](TOpenTypeFeatureSet* aFeatureSet) {
    return std::unique_ptr<TAbstractFeatureSetObject>(std::make_unique<TLookup>(aFeatureSet));
  });
}

void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

}  // namespace

void TGSUBContextLookup::Register() { RegisterClass<TGSUBContextLookup>(u"TGSUBContextLookup"); }
void TGSUBChainedContextLookup::Register() { RegisterClass<TGSUBChainedContextLookup>(u"TGSUBChainedContextLookup"); }
void TGPOSContextLookup::Register() { RegisterClass<TGPOSContextLookup>(u"TGPOSContextLookup"); }
void TGPOSChainedContextLookup::Register() { RegisterClass<TGPOSChainedContextLookup>(u"TGPOSChainedContextLookup"); }

std::unique_ptr<TAbstractFeatureSetLookupSub> TGSUBContextLookup::NewSubTable() {
  return std::make_unique<TGSUBContextLookupSub>(FeatureSet(), this);
}
std::unique_ptr<TAbstractFeatureSetLookupSub> TGSUBChainedContextLookup::NewSubTable() {
  return std::make_unique<TGSUBChainedContextLookupSub>(FeatureSet(), this);
}
std::unique_ptr<TAbstractFeatureSetLookupSub> TGPOSContextLookup::NewSubTable() {
  return std::make_unique<TGPOSContextLookupSub>(FeatureSet(), this);
}
std::unique_ptr<TAbstractFeatureSetLookupSub> TGPOSChainedContextLookup::NewSubTable() {
  return std::make_unique<TGPOSChainedContextLookupSub>(FeatureSet(), this);
}

TAbstractContextBaseLookupSub* TAbstractContextBaseLookup::SubTable(int32_t aIndex) const {
  return dynamic_cast<TAbstractContextBaseLookupSub*>(SubTables().Items(aIndex));
}

void TAbstractContextBaseLookup::SaveToUndoStream(TStream& aStream) const {
  SaveFilterClass(aStream);
  const int64_t countPosition = aStream.Position();
  WriteInt32(aStream, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < SubTables().Count(); ++i) {
    const TAbstractContextBaseLookupSub* sub = SubTable(i);
    if (sub == nullptr || sub->Flags().Empty()) continue;
    WriteInt32(aStream, i);
    stream_bytes::WriteLittleEndian<1>(aStream, sub->Flags().Contains(ccfDelete) ? 1 : 0);
    sub->SaveToUndoStream(aStream);
    ++count;
  }
  const int64_t end = aStream.Position();
  aStream.SetPosition(countPosition);
  WriteInt32(aStream, count);
  aStream.SetPosition(end);
}

void TAbstractContextBaseLookup::LoadFromUndoStream(TStream& aStream) {
  LoadFilterClass(aStream);
  const int32_t count = project_stream::ReadCount(aStream, 5, u"context undo entry");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = project_stream::ReadInt32(aStream);
    const bool inserted = project_stream::ReadUInt8(aStream) == 1;
    if (index < 0 || index > SubTables().Count() || (!inserted && index == SubTables().Count()))
      RaiseErrorAs<EContextLookupError>(SafeFormat(u"Undo/Redo stream error: Chain index out of bounds (%d)", {index}));
    TAbstractFeatureSetLookupSub* sub = nullptr;
    if (inserted) {
      std::unique_ptr<TAbstractFeatureSetLookupSub> made = CreateSubTable();
      sub = made.get();
      SubTables().Insert(index, std::move(made));
    } else {
      sub = SubTables().Items(index);
    }
    sub->LoadFromUndoStream(aStream);
  }
  ResolveReferences(nullptr);
}

void TAbstractContextBaseLookup::DeleteMarkedGlyphs() {
  TAbstractFeatureSetLookup::DeleteMarkedGlyphs();
  SubTables().DeleteIf([](const TAbstractFeatureSetLookupSub* s) {
    const auto* sub = dynamic_cast<const TAbstractContextBaseLookupSub*>(s);
    return sub != nullptr && sub->Flags().Contains(ccfDelete);
  });
}

void TAbstractContextBaseLookup::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  for (int32_t i = SubTables().Count() - 1; i >= 0; --i) {
    TAbstractContextBaseLookupSub* sub = SubTable(i);
    if (sub == nullptr) continue;
    sub->Rules().RemoveLookup(aLookup);
    if (sub->Rules().Empty()) SubTables().Delete(i);
  }
}

void TAbstractContextBaseLookup::Optimize() {
  for (int32_t i = SubTables().Count() - 1; i >= 0; --i) {
    TAbstractContextBaseLookupSub* sub = SubTable(i);
    if (sub == nullptr) continue;
    for (TContextRule* rule : sub->Rules()) {
      TContextSubstTableList& records = rule->SubstTables();
      if (records.Count() == 1 && records.First()->Table() != nullptr && records.First()->Table()->Empty())
        records.Delete(0);
    }
  }
}

void TAbstractContextBaseLookup::CreatePrettySubTableNames(bool aForce) {
  TAbstractFeatureSetLookup::CreatePrettySubTableNames(aForce);
  for (int32_t i = 0; i < SubTables().Count(); ++i)
    if (TAbstractContextBaseLookupSub* sub = SubTable(i)) sub->CreatePrettyRuleNames(aForce);
}

void TAbstractContextBaseLookup::GetUsedLookups(TLookupList& aLookups, int32_t aDepth) const {
  const int32_t depth = aDepth - 1;
  if (depth <= 0) return;
  for (int32_t i = 0; i < SubTables().Count(); ++i) {
    const TAbstractContextBaseLookupSub* sub = SubTable(i);
    if (sub == nullptr) continue;
    for (const TContextRule* rule : sub->Rules())
      for (const TContextSubstTable* record : rule->SubstTables()) {
        TAbstractFeatureSetLookup* lookup = record->Table();
        if (lookup == nullptr) continue;
        aLookups.Remove(lookup);
        aLookups.InsertRef(0, lookup);
        lookup->GetUsedLookups(aLookups, depth);
      }
  }
}

bool TAbstractContextBaseLookup::IsReferencingTables() const {
  for (int32_t i = 0; i < SubTables().Count(); ++i) {
    const TAbstractContextBaseLookupSub* sub = SubTable(i);
    if (sub == nullptr) continue;
    for (const TContextRule* rule : sub->Rules())
      if (!rule->SubstTables().Empty()) return true;
  }
  return false;
}

}  // namespace glyphtide
