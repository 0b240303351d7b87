/*
 * Turns the feature variations of a set into one table of fixed records followed by a data area.
 * Each variation yields a condition set and a substitution table as byte vectors; a variation
 * whose conditions cannot be met yields no record. Only when the number of records is known can
 * the start of the area, and with it the offsets, be computed. The parts then go through one
 * store, which reuses the offset of bytes it has already placed.
 */
#include "layout/tables/feature_variations_writer.h"

#include <algorithm>
#include <map>
#include <vector>

#include "fontdata/font_stream.h"
#include "fontdata/stream_bytes.h"
#include "foundation/rounding.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "variations/variation_axis.h"

namespace glyphtide {

namespace {

using TBytes = std::vector<uint8_t>;

// High byte first; the casts drop higher bits, so callers must pass values that fit.
void UInt16(TBytes& aBytes, uint32_t aValue) {
  aBytes.push_back(static_cast<uint8_t>(aValue >> 8));
  aBytes.push_back(static_cast<uint8_t>(aValue));
}

void UInt32(TBytes& aBytes, uint32_t aValue) {
  UInt16(aBytes, aValue >> 16);
  UInt16(aBytes, aValue & 0xFFFF);
}

int32_t F2Dot14(double aValue) {
  // NaN is the one value unequal to itself. It has to be caught here, as clamping would let it
  // through to the rounding.
  if (!(aValue == aValue)) return 0;
  // The format has 14 fraction bits, so 0.5 becomes 8192 and 1.0 becomes 16384.
  return RoundToInt(std::clamp(aValue, -1.0, 1.0) * 16384.0);
}

// The Condition tables of a variation (format 1); false when the variation
// can never hold.
bool ConditionTables(const TOpenTypeFeatureVariation& aVariation, std::vector<TBytes>& aTables) {
  for (const TVarCondition* condition : aVariation.Conditions()) {
    const int32_t low = F2Dot14(condition->NormalizedMinValue());
    const int32_t high = F2Dot14(condition->NormalizedMaxValue());
    const int32_t index = condition->Axis()->LocationIndex();
    if (index < 0) {
      // A range of 0.25 to 1 gives 4096 to 16384, which leaves out 0, so the variation is dropped.
      // The range -1 to 1 holds 0, and only the condition is left out.
      if (low > 0 || high < 0) return false;
      continue;
    }
    TBytes table;
    UInt16(table, 1);
    UInt16(table, static_cast<uint32_t>(index));
    // The mask keeps the two's complement form of negative values: -1.0 is -16384 and is stored as
    // 0xC000.
    UInt16(table, static_cast<uint32_t>(low) & 0xFFFF);
    UInt16(table, static_cast<uint32_t>(high) & 0xFFFF);
    aTables.push_back(std::move(table));
  }
  return true;
}

TBytes ConditionSet(const std::vector<TBytes>& aTables) {
  TBytes set;
  UInt16(set, static_cast<uint32_t>(aTables.size()));
  // Offsets count from the start of the set. Two conditions of 8 bytes each lie at 2 + 4 * 2 = 10
  // and at 18. Without conditions only a zero count is written, and such a set matches everywhere.
  uint32_t offset = 2 + 4 * static_cast<uint32_t>(aTables.size());
  for (const TBytes& table : aTables) {
    UInt32(set, offset);
    offset += static_cast<uint32_t>(table.size());
  }
  for (const TBytes& table : aTables) set.insert(set.end(), table.begin(), table.end());
  return set;
}

TBytes AlternateFeature(const TOpenTypeFeature& aFeature) {
  TBytes table;
  const TFeatureSetLookupReferenceList& lookups = aFeature.Lookups();
  const std::vector<uint8_t>& params = aFeature.FeatureParams().Bytes();
  // Same layout as a table in the FeatureList: parameters behind the indices, or offset 0 when
  // there are none.
  UInt16(table, params.empty() ? 0 : 4 + 2 * static_cast<uint32_t>(lookups.Count()));
  UInt16(table, static_cast<uint32_t>(lookups.Count()));
  for (const TAbstractFeatureSetLookup* lookup : lookups) UInt16(table, static_cast<uint32_t>(lookup->Id234()));
  table.insert(table.end(), params.begin(), params.end());
  return table;
}

// Substitutions sorted by feature index, one per index.
TBytes Substitutions(const TOpenTypeFeatureSet& aSet, const TOpenTypeFeatureVariation& aVariation) {
  // The map gives the ascending index order the format asks for. emplace keeps the first entry, so
  // a second substitution for the same feature is ignored.
  std::map<int32_t, const TOpenTypeFeature*> byIndex;
  for (const TVarFeatureSubstitution* substitution : aVariation.Substitutions()) {
    const TOpenTypeFeature* from = substitution->FeatureFrom();
    if (from == nullptr || substitution->FeatureTo() == nullptr) continue;
    const int32_t index = aSet.Features().IndexOf(from);
    if (index >= 0) byIndex.emplace(index, substitution->FeatureTo());
  }
  TBytes table;
  UInt16(table, 1);
  UInt16(table, 0);
  UInt16(table, static_cast<uint32_t>(byIndex.size()));
  // Alternate tables follow the 6-byte head and all 6-byte records; with two substitutions the
  // first lies at 6 + 6 * 2 = 18.
  uint32_t offset = 6 + 6 * static_cast<uint32_t>(byIndex.size());
  std::vector<TBytes> alternates;
  for (const auto& [index, to] : byIndex) {
    alternates.push_back(AlternateFeature(*to));
    UInt16(table, static_cast<uint32_t>(index));
    UInt32(table, offset);
    offset += static_cast<uint32_t>(alternates.back().size());
  }
  for (const TBytes& alternate : alternates) table.insert(table.end(), alternate.begin(), alternate.end());
  return table;
}

// Appends aPart unless the same bytes were stored; answers its offset.
uint32_t Store(TBytes& aArea, std::map<TBytes, uint32_t>& aStored, uint32_t aBase, TBytes aPart) {
  const auto found = aStored.find(aPart);
  if (found != aStored.end()) return found->second;
  // Taken before the insert, while the area's size is still the place where the part will begin.
  const uint32_t offset = aBase + static_cast<uint32_t>(aArea.size());
  aArea.insert(aArea.end(), aPart.begin(), aPart.end());
  aStored.emplace(std::move(aPart), offset);
  return offset;
}

}  // namespace

void WriteFeatureVariations(const TOpenTypeFeatureSet& aFeatureSet, TStream& aStream) {
  // Record order follows the set's order, which matters because the first matching record wins
  // when a font is used.
  std::vector<std::pair<TBytes, TBytes>> records;
  for (const TOpenTypeFeatureVariation* variation : aFeatureSet.Variations()) {
    std::vector<TBytes> conditions;
    if (!ConditionTables(*variation, conditions)) continue;
    records.emplace_back(ConditionSet(conditions), Substitutions(aFeatureSet, *variation));
  }
  // A version, a count and two 32-bit offsets per record: three records put the area at 8 + 8 * 3
  // = 32.
  const uint32_t base = 8 + 8 * static_cast<uint32_t>(records.size());
  TBytes head;
  UInt32(head, 0x00010000);
  UInt32(head, static_cast<uint32_t>(records.size()));
  TBytes area;
  std::map<TBytes, uint32_t> stored;
  for (auto& [conditionSet, substitutions] : records) {
    // The condition set offset must be written before the substitution offset, as each record
    // holds them in that order.
    UInt32(head, Store(area, stored, base, std::move(conditionSet)));
    UInt32(head, Store(area, stored, base, std::move(substitutions)));
  }
  aStream.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));
  // With no records the table is just its 8-byte head.
  if (!area.empty()) aStream.WriteBuffer(area.data(), static_cast<int64_t>(area.size()));
}

}  // namespace glyphtide
