// The ScriptList of a GSUB or GPOS table: every distinct LangSys table is
// stored once, scripts that carry nothing but the same default language
// system share one Script table, and all Script tables, then all LangSys
// tables, follow the ScriptList header.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

class TLangSysTable : public TObjectEx {
 public:
  TMemoryStream fStream;
  int64_t fOffset = 0;  // from the ScriptList's start
};

class TLangSysTables : public std::vector<std::unique_ptr<TLangSysTable>> {
 public:
  explicit TLangSysTables(TTextView aTableName) : fTableName(aTableName) {}
  // The distinct table with the language system's bytes, appended when new.
  TLangSysTable* Force(const TOpenTypeFeatureLanguage& aLanguage);
  TLangSysTable* FindSame(const TLangSysTable& aTable) const;

 private:
  TText fTableName;
};

class TLangSysRecord : public TObjectEx {
 public:
  TLangSysRecord(const TOpenTypeFeatureLanguage* aLanguage, TLangSysTable* aLangSysTable)
      : fLanguage(aLanguage), fLangSysTable(aLangSysTable) {}
  const TOpenTypeFeatureLanguage* fLanguage;  // not owned
  TLangSysTable* fLangSysTable;               // not owned
};

class TLangSysRecords : public std::vector<std::unique_ptr<TLangSysRecord>> {
 public:
  // The very same record objects, position by position.
  bool EqualsEx(const TLangSysRecords& aOther) const;
};

class TScriptTable : public TObjectEx {
 public:
  int64_t CalcSize() const { return 4 + 6 * static_cast<int64_t>(fLangSysRecords.size()); }

  int64_t fOffset = 0;
  TLangSysTable* fDefaultLangSysTable = nullptr;  // not owned
  TLangSysRecords fLangSysRecords;
};

class TScriptTables : public std::vector<std::unique_ptr<TScriptTable>> {
 public:
  TScriptTable* FindSame(const TScriptTable& aTable) const;
};

class TScriptRecord : public TObjectEx {
 public:
  TScriptRecord(const TOpenTypeFeatureScript* aScript, TScriptTable* aScriptTable)
      : fScript(aScript), fScriptTable(aScriptTable) {}
  const TOpenTypeFeatureScript* fScript;  // not owned
  TScriptTable* fScriptTable;             // not owned
};

class TScriptRecords : public std::vector<std::unique_ptr<TScriptRecord>> {
 public:
  explicit TScriptRecords(TTextView aTableName) : fLangSysTables(aTableName), fTableName(aTableName) {}
  // Sorts the script's language systems by tag.
  void AddScript(TOpenTypeFeatureScript& aScript);
  void SaveToStream(TStream& aStream);

  TScriptTables fScriptTables;
  TLangSysTables fLangSysTables;

 private:
  void AssignOffsets();
  TText fTableName;
};

class TOTLFScriptList : public TObjectEx {
 public:
  // aTableName ("GSUB", "GPOS") names the table in overflow errors.
  TOTLFScriptList(TOpenTypeFeatureSet& aFeatureSet, TTextView aTableName)
      : fFeatureSet(aFeatureSet), fTableName(aTableName) {}
  void SaveToStream(TStream& aStream);

 private:
  TOpenTypeFeatureSet& fFeatureSet;
  TText fTableName;
};

}  // namespace glyphtide
