/*
 * Turns the scripts of a feature set into one ScriptList block, storing equal LangSys tables once.
 * AddScript serialises the language systems and links records to tables by pointer; only after
 * every script is added can AssignOffsets place the tables and SaveToStream write them. The layout
 * is the script records, then all Script tables, then all LangSys tables, and both functions have
 * to follow that order.
 */
#include "layout/tables/script_list_writer.h"

#include "fontdata/font_stream.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/language_system.h"
#include "layout/model/script.h"
#include "layout/tables/layout_table_fields.h"
#include "layout/tables/stream_range_helper.h"

namespace glyphtide {

// The table is serialised in full before the search, so equality is that of the written bytes;
// when an equal one exists, the new one is dropped and the earlier pointer returned.
TLangSysTable* TLangSysTables::Force(const TOpenTypeFeatureLanguage& aLanguage) {
  auto table = std::make_unique<TLangSysTable>();
  TMemoryStream& bytes = table->fStream;
  WriteUInt16BE(bytes, 0);       // lookupOrderOffset
  // 0xFFFF says that no feature is required.
  WriteUInt16BE(bytes, 0xFFFF);  // requiredFeatureIndex
  const TOpenTypeFeatureReferenceList& features = aLanguage.Features();
  WriteUInt16Field(bytes, features.Count(), fTableName, u"LangSys featureIndexCount");
  // The ids are fixed into the bytes here, so they must be final before a script is added.
  for (const TOpenTypeFeature* feature : features)
    WriteUInt16Field(bytes, feature->Id234(), fTableName, u"LangSys featureIndex");
  if (TLangSysTable* same = FindSame(*table)) return same;
  push_back(std::move(table));
  return back().get();
}

TLangSysTable* TLangSysTables::FindSame(const TLangSysTable& aTable) const {
  // Sizes are compared first, so the range comparison never reads past the shorter stream.
  const int64_t size = static_cast<int64_t>(aTable.fStream.Bytes().size());
  for (const auto& table : *this) {
    if (static_cast<int64_t>(table->fStream.Bytes().size()) == size &&
        TStreamRangeHelper::EqualMemoryRange(table->fStream, aTable.fStream, 0, 0, size))
      return table.get();
  }
  return nullptr;
}

bool TLangSysRecords::EqualsEx(const TLangSysRecords& aOther) const {
  if (size() != aOther.size()) return false;
  for (size_t i = 0; i < size(); ++i)
    if ((*this)[i].get() != aOther[i].get()) return false;
  return true;
}

TScriptTable* TScriptTables::FindSame(const TScriptTable& aTable) const {
  for (const auto& table : *this)
    if (table->fDefaultLangSysTable == aTable.fDefaultLangSysTable && table->fLangSysRecords.EqualsEx(aTable.fLangSysRecords))
      return table.get();
  return nullptr;
}

void TScriptRecords::AddScript(TOpenTypeFeatureScript& aScript) {
  auto table = std::make_unique<TScriptTable>();
  if (const TOpenTypeFeatureLanguage* language = aScript.DefaultLanguage())
    table->fDefaultLangSysTable = fLangSysTables.Force(*language);
  // This sorts the model's own list, and the records are written in the resulting order.
  aScript.Languages().SortByName();
  bool allDefault = true;
  for (const TOpenTypeFeatureLanguage* language : aScript.Languages()) {
    TLangSysTable* langSys = fLangSysTables.Force(*language);
    table->fLangSysRecords.push_back(std::make_unique<TLangSysRecord>(language, langSys));
    // Comparing pointers is enough, because Force returns the same table for equal bytes.
    allDefault = allDefault && langSys == table->fDefaultLangSysTable;
  }
  // A language without a record uses the default LangSys, so records that all point to it can go.
  // If the default and two languages all have features 1 and 4, one LangSys and no records remain.
  // Without a default the records must stay.
  if (table->fDefaultLangSysTable && allDefault) table->fLangSysRecords.clear();
  TScriptTable* scriptTable = fScriptTables.FindSame(*table);
  if (!scriptTable) {
    fScriptTables.push_back(std::move(table));
    scriptTable = fScriptTables.back().get();
  }
  push_back(std::make_unique<TScriptRecord>(&aScript, scriptTable));
}

void TScriptRecords::AssignOffsets() {
  // The count takes 2 bytes and each record 6, a tag and an offset, so with two scripts the first
  // Script table starts at 14.
  int64_t offset = 2 + 6 * static_cast<int64_t>(size());
  for (const auto& table : fScriptTables) {
    table->fOffset = offset;
    // CalcSize has to match what SaveToStream writes for the table, 4 bytes plus 6 per language
    // record, or every later offset is wrong.
    offset += table->CalcSize();
  }
  for (const auto& table : fLangSysTables) {
    table->fOffset = offset;
    offset += static_cast<int64_t>(table->fStream.Bytes().size());
  }
}

void TScriptRecords::SaveToStream(TStream& aStream) {
  // The offsets come first because records are written ahead of the tables they point to. The
  // bytes are gathered in memory, so a field that does not fit raises before aStream receives
  // anything.
  AssignOffsets();
  TMemoryStream bytes;
  WriteUInt16Field(bytes, static_cast<int64_t>(size()), fTableName, u"ScriptList scriptCount");
  for (const auto& record : *this) {
    WriteLayoutTag(bytes, record->fScript->Tag().Signature, true);
    WriteUInt16Field(bytes, record->fScriptTable->fOffset, fTableName, u"ScriptList scriptOffset");
  }
  for (const auto& table : fScriptTables) {
    // Script offsets count from the start of the ScriptList, but LangSys offsets from their own
    // Script table: a LangSys at 40 used by a Script at 14 is written as 26. A default offset of 0
    // means there is none.
    const int64_t start = table->fOffset;
    WriteUInt16Field(bytes, table->fDefaultLangSysTable ? table->fDefaultLangSysTable->fOffset - start : 0,
                     fTableName, u"Script defaultLangSysOffset");
    WriteUInt16Field(bytes, static_cast<int64_t>(table->fLangSysRecords.size()), fTableName,
                     u"Script langSysCount");
    for (const auto& record : table->fLangSysRecords) {
      WriteLayoutTag(bytes, record->fLanguage->Tag().Signature, true);
      WriteUInt16Field(bytes, record->fLangSysTable->fOffset - start, fTableName, u"Script langSysOffset");
    }
  }
  // Same order as in AssignOffsets, on which the offsets already written rely.
  for (const auto& table : fLangSysTables) table->fStream.SaveToStream(bytes);
  bytes.SaveToStream(aStream);
}

void TOTLFScriptList::SaveToStream(TStream& aStream) {
  TScriptRecords records(fTableName);
  for (TOpenTypeFeatureScript* script : fFeatureSet.Scripts()) records.AddScript(*script);
  records.SaveToStream(aStream);
}

}  // namespace glyphtide
