// One GSUB or GPOS table from a feature set: header, ScriptList,
// FeatureList and LookupList. Lookup tables come first in the LookupList,
// then the subtables of the lookups written in place with their deferred
// data shared across them, then the subtables of extension lookups.
// Nothing reaches the destination before every part is built.
//
// Sections: feature_set_writer.cpp (header, FeatureList),
// feature_set_writer_lookups.cpp (LookupList, extension lookups).
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/exceptions.h"
#include "layout/model/feature_set_object.h"

namespace glyphtide {

class TLookup;
class TLookupObjectList;
class TOpenTypeFeatureSet;
class TTableOptimizer;

class TOpenTypeFeatureSetWriter : public TObjectEx {
 public:
  explicit TOpenTypeFeatureSetWriter(TOpenTypeFeatureSet* aFeatureSet);
  ~TOpenTypeFeatureSetWriter() override;
  TOpenTypeFeatureSetWriter(const TOpenTypeFeatureSetWriter&) = delete;
  TOpenTypeFeatureSetWriter& operator=(const TOpenTypeFeatureSetWriter&) = delete;

  // Prepares the set for saving, then writes the table at aStream's position.
  void SaveToStream(TStream& aStream);

  // The builder of the table last written (tests read its measurements).
  const TLookupObjectList& Helper() const { return *fHelper; }

  // The FeatureList of the set's features (ids as numbered); aTableName
  // names the table in overflow errors. Nothing is written on an error.
  static void WriteFeatureList(const TOpenTypeFeatureSet& aFeatureSet, TStream& aStream, TTextView aTableName);

 private:
  // --- feature_set_writer.cpp
  // "GPOS" when the set's lookups are positioning lookups, else "GSUB".
  TText TableName() const;

  // --- feature_set_writer_lookups.cpp
  void WriteLookupList(TStream& aStream);
  void WriteLookupTable(TLookup& aEntry, TTableOptimizer& aOptimizer);
  void WriteSubTables(TLookup& aEntry, TTableOptimizer& aOptimizer);
  void WriteExtensionSubTables(TLookup& aEntry);
  void WriteExtensionAttempt(TLookup& aEntry, bool aShared);
  // The 16-bit offset from the entry's Lookup table to the subtable area's end.
  void WriteSubTableOffset(const TLookup& aEntry);
  void FillExtensionRecords();
  [[noreturn]] void RaiseOverrun() const;

  TOpenTypeFeatureSet* fFeatureSet;  // not owned
  std::unique_ptr<TLookupObjectList> fHelper;
  TOpenTypeFeatureFontStream fLookupStream;
  TOpenTypeFeatureFontStream fSubTableStream;
  TOpenTypeFeatureFontStream fExtensionStream;
  int64_t fLookupListSize = 0;
  TText fTableName;
};

}  // namespace glyphtide
