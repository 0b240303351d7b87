// The feature list, the features' lookup indexes and their parameters.
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "layout/tables/gsub_gpos_reader_tags.h"

namespace glyphtide {

namespace {

// Turns the records of a feature list into features of the set and links them to the lookups their
// indexes name. ReadFeatureList passes the feature tables the budget allows to ReadFeature, which
// hands a nonzero parameters offset to ReadFeatureParams and then resolves the lookup indexes
// against fLookupList. That list must therefore be filled before a feature is read. ReadFeature
// also serves the alternate features of the feature variations.
constexpr uint32_t kVisitFeature = 3;
constexpr int32_t kFirstCharacterVariant = 1;
constexpr int32_t kLastCharacterVariant = 99;
constexpr int32_t kFirstStylisticSet = 1;
constexpr int32_t kLastStylisticSet = 20;

}  // namespace

void TOpenTypeFeatureSetReader::ReadFeatureList(const TFontReader& aTable, uint32_t aOffset) {
  TFontReader list = aTable.SubReaderFrom(aOffset);
  const uint16_t count = list.ReadUInt16();
  if (list.Failed() || !list.CheckRecords(count, 6)) {
    DoWarningFmt(u"%s: the feature list of %d features does not fit the table", {TText(TableName()), int32_t{count}});
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    TOpenTypeFeatureTagRec tag(reader_tags::ReadTag(list));
    const uint16_t offset = list.ReadUInt16();
    if (reader_tags::IsBlank(tag)) tag = TOpenTypeFeatureTagRec(reader_tags::IndexTag(i));
    // Added even when the budget then refuses to read its table: language systems and variations
    // find a feature by record index plus fFeatureOffset, so a missing entry would shift the later
    // ones.
    TOpenTypeFeature* feature = fFeatureSet->AddFeature(tag, false);
    const uint32_t at = aOffset + offset;
    // The lookup count lies at + 2, behind the parameters offset, so a table with 3 lookups costs
    // 4 units when read again.
    if (Visit(kVisitFeature, at, 1 + aTable.PeekUInt16(at + 2))) ReadFeature(aTable, at, *feature);
  }
}

void TOpenTypeFeatureSetReader::ReadFeature(const TFontReader& aTable, uint32_t aOffset, TOpenTypeFeature& aFeature) {
  const TFontReader start = aTable.SubReaderFrom(aOffset);
  // This copy moves on while start stays at the table's first byte, from which the parameters
  // offset counts.
  TFontReader feature = start;
  const uint16_t paramsOffset = feature.ReadUInt16();
  const uint16_t count = feature.ReadUInt16();
  if (feature.Failed() || !feature.CheckRecords(count, 2)) {
    DoWarningFmt(u"%s: the feature '%s' does not fit the table", {TText(TableName()), aFeature.Tag().ToWideString()});
    return;
  }
  if (paramsOffset != 0) ReadFeatureParams(start, paramsOffset, aFeature);
  bool warned = false;
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t index = feature.ReadUInt16();
    // The index is used as stored, without fLookupOffset, because fLookupList holds this table's
    // lookups alone. An entry whose lookup is nil is passed over without a warning.
    if (index < fLookupList.Count()) {
      if (TAbstractFeatureSetLookup* lookup = fLookupList.Items(index).fLookup) aFeature.Lookups().AddRef(lookup);
    } else if (!warned) {
      warned = true;
      DoWarning(u"Feature is referencing a lookuptable that is out of bounds");
    }
  }
}

// 'cvNN', 'size' and 'ssNN' parameters go to the set's feature parameters;
// the first feature of a tag decides.
void TOpenTypeFeatureSetReader::ReadFeatureParams(const TFontReader& aFeatureTable, uint32_t aOffset,
                                                  TOpenTypeFeature& aFeature) {
  TFontReader params = aFeatureTable.SubReaderFrom(aOffset);
  if (params.Failed()) {
    DoWarningFmt(u"%s: the parameters of feature '%s' lie past the table",
                 {TText(TableName()), aFeature.Tag().ToWideString()});
    return;
  }
  const TOpenTypeFeatureTagRec tag = aFeature.Tag();
  const int32_t n = tag.TagIndex();
  TFeatureParams& featureParams = fFeatureSet->FeatureParams();
  if (tag.Char(0) == 'c' && tag.Char(1) == 'v' && n >= kFirstCharacterVariant && n <= kLastCharacterVariant) {
    TFeatureParamCharacterVariants& variants = featureParams.OTLFFeatureParamCharacterVariants();
    // Slots count from 0 but tags from 1, so a TagIndex of 12 uses slot 11.
    if (!variants.Items(n - 1).IsAvailable()) variants.LoadFeatureParamsFromStream(n - 1, params);
  } else if (tag == TOpenTypeFeatureTagRec(OTSignature("size"))) {
    featureParams.OTLFFeatureParamOpticalSize().LoadFeatureParamsFromStream(params);
  } else if (tag.Char(0) == 's' && tag.Char(1) == 's' && n >= kFirstStylisticSet && n <= kLastStylisticSet) {
    featureParams.OTLFFeatureParamStylisticSets().LoadFeatureParamsFromStream(n - 1, params);
  } else {
    OTLFTrace(u"Offset to an unknown Feature Parameters table " + tag.ToWideString());
  }
}

}  // namespace glyphtide
