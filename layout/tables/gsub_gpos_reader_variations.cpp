// Feature variations: condition sets on the font's axes and the alternate
// features that replace features of the list where they hold.
#include "container/font_container.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_variation.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "variations/variation_axes.h"
#include "variations/variation_axis.h"

namespace glyphtide {

namespace {

// Reads the variation records of a table, each pairing a condition set with a feature table
// substitution, into variations of the set. ReadFeatureVariations creates one variation per record
// it reaches and lets ReadConditionSet add axis ranges and ReadFeatureTableSubstitution add
// feature pairs. Alternate features are read by the ordinary ReadFeature, so the lookups and the
// feature list must be in place first. Offsets here are 32 bits wide and pass through InsideTable
// before use.
constexpr uint32_t kVisitConditionSet = 6;
constexpr uint32_t kVisitAlternateFeature = 7;
constexpr uint16_t kConditionFormatRange = 1;

// The used axis at that place of the font's tuples, or nil.
TVariationAxis* UsedAxisAt(const TOpenTypeFeatureSet& aFeatureSet, uint16_t aAxisIndex) {
  const TFontContainer* font = aFeatureSet.FontContainer();
  if (font == nullptr) return nullptr;
  // Matches the axis's own LocationIndex and not its place in UsedAxes, which may differ. Without
  // a font container there are no axes to match and the result is nil.
  for (TVariationAxis* axis : font->VariationAxes().UsedAxes())
    if (axis->LocationIndex() == aAxisIndex) return axis;
  return nullptr;
}

// The offset from aBase inside the table, or 0 when it leaves it.
uint32_t InsideTable(const TFontReader& aTable, uint64_t aBase, uint32_t aOffset) {
  // The sum is made in 64 bits so that a large offset cannot wrap: 0x100 + 0xFFFFFF80 is
  // 0x100000080 and is rejected, where 32 bits would give 0x80. An offset equal to the table's
  // size is rejected too.
  const uint64_t at = aBase + aOffset;
  return at < aTable.Size() ? static_cast<uint32_t>(at) : 0;
}

}  // namespace

void TOpenTypeFeatureSetReader::ReadFeatureVariations(const TFontReader& aTable, uint32_t aOffset) {
  TFontReader variations = aTable.SubReaderFrom(aOffset);
  variations.ReadUInt32();  // version, not tested
  const uint32_t count = variations.ReadUInt32();
  if (variations.Failed() || !variations.CheckRecords(count, 8)) {
    DoWarningFmt(u"%s: the feature variations of %d records do not fit the table",
                 {TText(TableName()), int64_t{count}});
    return;
  }
  for (uint32_t i = 0; i < count && !fBudget->Exhausted(); ++i) {
    const uint32_t conditionSet = variations.ReadUInt32();
    const uint32_t substitution = variations.ReadUInt32();
    // Added before its parts are read, so a record with a missing or unreadable part still leaves
    // a variation in its place.
    TOpenTypeFeatureVariation* variation = fFeatureSet->Variations().AddVariation();
    // The stored offset needs its own test against 0, because InsideTable would turn 0 into the
    // start of the variations table, a valid position.
    if (const uint32_t at = InsideTable(aTable, aOffset, conditionSet); conditionSet != 0 && at != 0)
      ReadConditionSet(aTable, at, *variation);
    if (const uint32_t at = InsideTable(aTable, aOffset, substitution); substitution != 0 && at != 0)
      ReadFeatureTableSubstitution(aTable, at, *variation);
  }
}

void TOpenTypeFeatureSetReader::ReadConditionSet(const TFontReader& aTable, uint32_t aOffset,
                                                 TOpenTypeFeatureVariation& aVariation) {
  // The count is the first field of a condition set, so a set of 2 conditions costs 3 units when
  // read again.
  if (!Visit(kVisitConditionSet, aOffset, 1 + aTable.PeekUInt16(aOffset))) return;
  TFontReader set = aTable.SubReaderFrom(aOffset);
  const uint16_t count = set.ReadUInt16();
  if (set.Failed() || !set.CheckRecords(count, 4)) {
    DoWarningFmt(u"%s: a condition set of %d conditions does not fit the table", {TText(TableName()), int32_t{count}});
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t offset = set.ReadUInt32();
    const uint32_t at = InsideTable(aTable, aOffset, offset);
    if (at == 0) continue;
    TFontReader condition = aTable.SubReaderFrom(at);
    const uint16_t format = condition.ReadUInt16();
    const uint16_t axisIndex = condition.ReadUInt16();
    // F2Dot14 holds normalized axis positions with 14 fraction bits: 0x2000 is 0.5 and 0xC000 is
    // -1.0.
    const double low = condition.ReadF2Dot14();
    const double high = condition.ReadF2Dot14();
    // One test after the four reads covers them all. A condition that is cut off or of another
    // format is left out, and the rest of the set is still read.
    if (condition.Failed() || format != kConditionFormatRange) continue;
    if (TVariationAxis* axis = UsedAxisAt(*fFeatureSet, axisIndex)) aVariation.AddCondition(axis, low, high);
  }
}

// A substitution naming a feature outside the list is skipped with a warning.
void TOpenTypeFeatureSetReader::ReadFeatureTableSubstitution(const TFontReader& aTable, uint32_t aOffset,
                                                             TOpenTypeFeatureVariation& aVariation) {
  TFontReader table = aTable.SubReaderFrom(aOffset);
  table.ReadUInt32();  // version, not tested
  const uint16_t count = table.ReadUInt16();
  if (table.Failed() || !table.CheckRecords(count, 6)) {
    DoWarningFmt(u"%s: a feature table substitution of %d records does not fit the table",
                 {TText(TableName()), int32_t{count}});
    return;
  }
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t i = 0; i < count && !fBudget->Exhausted(); ++i) {
    const uint16_t featureIndex = table.ReadUInt16();
    const uint32_t alternate = table.ReadUInt32();
    // The same shift as in ReadLangSys: the record's index counts within this table's feature
    // list, not within the whole set.
    const int64_t index = int64_t{featureIndex} + fFeatureOffset;
    if (index >= features.Count()) {
      DoWarningFmt(u"%s: a feature variation replaces feature %d, which the feature list lacks; it is skipped",
                   {TText(TableName()), int32_t{featureIndex}});
      continue;
    }
    const uint32_t at = InsideTable(aTable, aOffset, alternate);
    if (at == 0) {
      DoWarningFmt(u"%s: an alternate feature lies outside the table", {TText(TableName())});
      continue;
    }
    // The visit comes before AddFeature, so a refusal leaves no empty alternate behind. Unlike in
    // the feature list, no index depends on an entry being there.
    if (!Visit(kVisitAlternateFeature, at, 1 + aTable.PeekUInt16(at + 2))) break;
    TOpenTypeFeature* from = features.Items(static_cast<int32_t>(index));
    // The alternate joins the set as a further feature with the same tag, and the original stays
    // where it is. Only the pair stored in the variation connects them.
    TOpenTypeFeature* to = fFeatureSet->AddFeature(from->Tag(), false);
    ReadFeature(aTable, at, *to);
    aVariation.Substitutions().AddSubstitution(from, to);
  }
}

}  // namespace glyphtide
