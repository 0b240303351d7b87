/*
 * Assembles a whole GSUB or GPOS table in memory and copies it to the destination in one step at
 * the end. Each part is built in its own stream first, because the header's offsets follow from
 * the sizes of the parts before them. The parts then go out in the order the offsets assume:
 * ScriptList, FeatureList, LookupList and, for a variable font with feature variations,
 * FeatureVariations.
 */
#include "layout/tables/feature_set_writer.h"

#include "container/font_container.h"
#include "fontdata/font_stream.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "layout/tables/feature_variations_writer.h"
#include "layout/tables/layout_table_fields.h"
#include "layout/tables/lookup_object_list.h"
#include "layout/tables/script_list_writer.h"

namespace glyphtide {

namespace {
// Two version words and three 16-bit offsets.
constexpr int64_t kHeaderSize = 10;
// Version 1.1 adds the 32-bit featureVariationsOffset.
constexpr int64_t kHeaderSizeWithVariations = 14;
// A four-byte tag and a 16-bit offset.
constexpr int64_t kFeatureRecordSize = 6;
}  // namespace

TOpenTypeFeatureSetWriter::TOpenTypeFeatureSetWriter(TOpenTypeFeatureSet* aFeatureSet)
    : fFeatureSet(aFeatureSet), fHelper(std::make_unique<TLookupObjectList>()) {
  if (!aFeatureSet) RaiseError(u"FeatureSet is not assigned!");
}

TOpenTypeFeatureSetWriter::~TOpenTypeFeatureSetWriter() = default;

// One positioning lookup is enough to make the table GPOS; a set without lookups counts as GSUB.
TText TOpenTypeFeatureSetWriter::TableName() const {
  for (const TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups())
    if (lookup->IsGPOS()) return u"GPOS";
  return u"GSUB";
}

void TOpenTypeFeatureSetWriter::SaveToStream(TStream& aStream) {
  // Must run before the table name is taken and any part is built, since they all read the
  // prepared set.
  fFeatureSet->PrepareForSave();
  fTableName = TableName();
  const TFontContainer* font = fFeatureSet->FontContainer();
  const bool variations = font != nullptr && font->IsVariable() && !fFeatureSet->Variations().Empty();
  TMemoryStream featureVariations;
  if (variations) WriteFeatureVariations(*fFeatureSet, featureVariations);
  TMemoryStream lookupList;
  WriteLookupList(lookupList);
  TMemoryStream featureList;
  WriteFeatureList(*fFeatureSet, featureList, fTableName);
  TMemoryStream scriptList;
  TOTLFScriptList(*fFeatureSet, fTableName).SaveToStream(scriptList);

  TMemoryStream table;
  const int64_t headerSize = variations ? kHeaderSizeWithVariations : kHeaderSize;
  WriteUInt16BE(table, 1);
  WriteUInt16BE(table, variations ? 1 : 0);
  // Offsets count from the table's start. With a header of 10 bytes, a ScriptList of 40 and a
  // FeatureList of 100, the FeatureList lies at 50 and the LookupList at 150.
  const int64_t featureListOffset = headerSize + scriptList.Size();
  const int64_t lookupListOffset = featureListOffset + featureList.Size();
  WriteUInt16BE(table, static_cast<int32_t>(headerSize));
  WriteUInt16Field(table, featureListOffset, fTableName, u"header featureListOffset");
  WriteUInt16Field(table, lookupListOffset, fTableName, u"header lookupListOffset");
  // This part follows the LookupList with its extension data, so its offset can outgrow 16 bits.
  if (variations) WriteUInt32BE(table, static_cast<uint32_t>(lookupListOffset + lookupList.Size()));
  scriptList.SaveToStream(table);
  featureList.SaveToStream(table);
  lookupList.SaveToStream(table);
  if (variations) featureVariations.SaveToStream(table);
  table.SaveToStream(aStream);
}

void TOpenTypeFeatureSetWriter::WriteFeatureList(const TOpenTypeFeatureSet& aFeatureSet, TStream& aStream,
                                                 TTextView aTableName) {
  const TOpenTypeFeatureList& features = aFeatureSet.Features();
  TMemoryStream records;
  TMemoryStream tables;
  WriteUInt16Field(records, features.Count(), aTableName, u"FeatureList featureCount");
  // Feature tables start behind the count and all records, and offsets are taken from the count.
  // With two features the first table lies at 2 + 6 * 2 = 14.
  const int64_t headerSize = 2 + kFeatureRecordSize * features.Count();
  for (const TOpenTypeFeature* feature : features) {
    WriteLayoutTag(records, feature->Tag().Signature, false);
    WriteUInt16Field(records, headerSize + tables.Size(), aTableName, u"FeatureList featureOffset");
    const TFeatureSetLookupReferenceList& lookups = feature->Lookups();
    const int64_t params = feature->FeatureParams().Size();
    // The parameters follow the lookup indices, so three lookups put them at 4 + 2 * 3 = 10. An
    // offset of 0 says there are none.
    WriteUInt16Field(tables, params == 0 ? 0 : 4 + 2 * int64_t{lookups.Count()}, aTableName,
                     u"Feature featureParamsOffset");
    WriteUInt16Field(tables, lookups.Count(), aTableName, u"Feature lookupIndexCount");
    for (const TAbstractFeatureSetLookup* lookup : lookups)
      WriteUInt16Field(tables, lookup->Id234(), aTableName, u"Feature lookupListIndex");
    feature->FeatureParams().SaveToStream(tables);
  }
  // Records and tables grow side by side above, but the records must all come first, as their
  // offsets assume.
  records.SaveToStream(aStream);
  tables.SaveToStream(aStream);
}

}  // namespace glyphtide
