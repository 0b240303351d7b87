#include "layout/lookups/kerning_converter.h"

#include <unordered_set>
#include <vector>

#include "container/font_container.h"
#include "fontdata/kern_table.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_array.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "variations/font_masters.h"

namespace glyphtide {

namespace {

// Closes the fast glyph-id bracket on every way out.
class TFastGlyphIdBracket {
 public:
  explicit TFastGlyphIdBracket(TGlyphClassList& aClasses) : fClasses(aClasses) { fClasses.BeginFastGlyphId(); }
  ~TFastGlyphIdBracket() { fClasses.EndFastGlyphId(); }
  TFastGlyphIdBracket(const TFastGlyphIdBracket&) = delete;
  TFastGlyphIdBracket& operator=(const TFastGlyphIdBracket&) = delete;

 private:
  TGlyphClassList& fClasses;
};

bool HasCodePointAboveZero(const TGlyphContainer& aGlyph) {
  for (const int32_t codePoint : aGlyph.CodePoints().Values())
    if (codePoint > 0) return true;
  return false;
}

struct TKernTablePair {
  int32_t Left;
  int32_t Right;
  int32_t Value;
};

// Class pairs expand glyph by glyph; past sixteen full tables of glyph
// pairs the rest is not read, so a few large classes cannot take minutes
// and gigabytes.
constexpr size_t kMaxExpandedPairs = 16 * static_cast<size_t>(cMaxKerningPairs);

struct TExpandedPairs {
  std::vector<TKernTablePair> Pairs;
  bool Cut = false;

  // False once the limit is reached: the caller stops expanding.
  bool Add(int32_t aLeft, int32_t aRight, int32_t aValue) {
    if (Pairs.size() >= kMaxExpandedPairs) {
      Cut = true;
      return false;
    }
    Pairs.push_back({aLeft, aRight, aValue});
    return true;
  }
};

// The qualifying glyph pairs of one subtable, in class order; false when
// the expansion limit stopped it.
bool CollectSubTablePairs(const TGPOSPairLookupSub& aSub, TExpandedPairs& aPairs) {
  if (aSub.GetValueFormatsLeft() != TValueFormats{vfXAdvance} || !aSub.GetValueFormatsRight().Empty()) return true;
  for (const TGPOSPair* pair : aSub.Items()) {
    if (pair->HasMissingClass()) continue;
    const TGPOSValueLayerMasterPrimary* layer = pair->LayersFirst().DefaultMaster();
    if (layer == nullptr || layer->Value().XAdvance() == 0) continue;
    const int32_t value = layer->Value().XAdvance();
    for (const TGlyphContainer* first : pair->ClassFirst()->Glyphs()) {
      if (!HasCodePointAboveZero(*first)) continue;
      for (const TGlyphContainer* second : pair->ClassSecond()->Glyphs())
        if (HasCodePointAboveZero(*second) && !aPairs.Add(first->GlyphIndex(), second->GlyphIndex(), value))
          return false;
    }
  }
  return true;
}

// Every glyph pair of a lookup's subtables with the first glyph's x
// advance at the default master, whatever the value formats.
void CollectLookupPairs(const TGPOSPairLookup& aLookup, TExpandedPairs& aPairs) {
  for (const TAbstractFeatureSetLookupSub* sub : aLookup.SubTables()) {
    const auto* pairSub = dynamic_cast<const TGPOSPairLookupSub*>(sub);
    if (pairSub == nullptr) continue;
    for (const TGPOSPair* pair : pairSub->Items()) {
      if (pair->HasMissingClass()) continue;
      const TGPOSValueLayerMasterPrimary* layer = pair->LayersFirst().DefaultMaster();
      const int32_t value = layer == nullptr ? 0 : layer->Value().XAdvance();
      for (const TGlyphContainer* first : pair->ClassFirst()->Glyphs())
        for (const TGlyphContainer* second : pair->ClassSecond()->Glyphs())
          if (!aPairs.Add(first->GlyphIndex(), second->GlyphIndex(), value)) return;
    }
  }
}

uint32_t PairKey(const TKernTablePair& aPair) { return (uint32_t(aPair.Left) << 16) | uint32_t(aPair.Right); }

// The table holds the pairs in order, the first of repeated ones; what
// does not fit is dropped, each with one warning. Returns the number of
// distinct pairs, written or dropped.
int32_t FillKernTable(const TExpandedPairs& aPairs, TTableKern& aKernTable) {
  aKernTable.Clear();
  // The first of repeated pairs stays, as the table's own duplicate removal keeps it.
  std::unordered_set<uint32_t> seen;
  int32_t repeated = 0;
  int32_t dropped = 0;
  for (const TKernTablePair& pair : aPairs.Pairs) {
    if (!seen.insert(PairKey(pair)).second) {
      ++repeated;
      continue;
    }
    if (aKernTable.Count() >= cMaxKerningPairs) {
      ++dropped;
      continue;
    }
    aKernTable.AddKerningPairNew(pair.Left, pair.Right, pair.Value);
  }
  aKernTable.RemoveDuplicates();
  if (repeated > 0)
    TWarningCollector::AddFmt(u"%d repeated kerning pairs were written to the 'kern' table once.", {repeated});
  if (dropped > 0)
    TWarningCollector::AddFmt(u"The 'kern' table holds at most %d pairs: %d kerning pairs were dropped.",
                              {cMaxKerningPairs, dropped});
  if (aPairs.Cut)
    TWarningCollector::AddFmt(
        u"The kerning classes expand to more than %d glyph pairs: the 'kern' table was made from the first %d.",
        {static_cast<long long>(kMaxExpandedPairs), static_cast<long long>(kMaxExpandedPairs)});
  return static_cast<int32_t>(seen.size());
}

}  // namespace

uint32_t TKerningConverter::GetLogTag() {
  static const uint32_t tag = RegLogTag(u"KerningConverter");
  return tag;
}

TGPOSPairLookup* TKerningConverter::KernToGPOS(TOpenTypeFeatureSet& aFeatureSet, const TTableKern& aKernTable) {
  // Made here, not through the class registry, so that an import converts
  // in a process that has registered no lookup classes.
  auto made = std::make_unique<TGPOSPairLookup>(&aFeatureSet);
  TGPOSPairLookup* lookup = made.get();
  aFeatureSet.Lookups().Add(std::move(made));
  lookup->SetName(kLookupName);
  lookup->AddSubTable();
  TGPOSPairLookupSub& sub = *lookup->SubTable(0);
  TFontContainer* font = aFeatureSet.FontContainer();
  if (font == nullptr) return lookup;
  TFontMaster& master = *font->FontMasters().DefaultMaster();
  TGlyphClassList& classes = aFeatureSet.GlyphClasses();
  const TFastGlyphIdBracket bracket(classes);
  int32_t skipped = 0;
  int32_t firstLeft = 0;
  int32_t firstRight = 0;
  for (int32_t i = 0; i < aKernTable.Count(); ++i) {
    const TKerningPairEx& entry = aKernTable.Get(i);
    if (!font->ValidGlyphId(entry.Left) || !font->ValidGlyphId(entry.Right)) {
      if (skipped++ == 0) {
        firstLeft = entry.Left;
        firstRight = entry.Right;
      }
      continue;
    }
    auto pair = std::make_unique<TGPOSPair>(&aFeatureSet, classes.ForceByGlyphId(entry.Left),
                                            classes.ForceByGlyphId(entry.Right));
    pair->LayersFirst().AddMaster(master).Value().SetXAdvance(entry.Value);
    pair->LayersSecond().AddMaster(master);
    sub.Items().Add(std::move(pair));
  }
  if (skipped > 0)
    TWarningCollector::AddFmt(
        u"%d pairs of the 'kern' table name glyphs the font does not have (the first: %d and %d) and were skipped.",
        {skipped, firstLeft, firstRight});
  return lookup;
}

void TKerningConverter::GPOSToKern(const TOpenTypeFeatureSet& aFeatureSet, TTableKern& aKernTable) {
  TExpandedPairs pairs;
  for (TAbstractFeatureSetLookup* lookup : TOpenTypeFeatureArray::PairAdjustmentLookups(aFeatureSet))
    for (const TAbstractFeatureSetLookupSub* sub : lookup->SubTables())
      if (const auto* pairSub = dynamic_cast<const TGPOSPairLookupSub*>(sub); pairSub != nullptr)
        if (!CollectSubTablePairs(*pairSub, pairs)) break;
  FillKernTable(pairs, aKernTable);
}

TGPOSPairLookup* TKerningConverter::KeptKernTable(TOpenTypeFeatureSet& aFeatureSet) {
  auto* lookup = dynamic_cast<TGPOSPairLookup*>(aFeatureSet.Lookups().FindByName(kLookupName));
  if (lookup == nullptr) return nullptr;
  aFeatureSet.UpdateReferenceCounters();
  return lookup->RefCount() == 0 ? lookup : nullptr;
}

int32_t TKerningConverter::GlyphPairCount(const TGPOSPairLookup& aLookup) {
  TExpandedPairs pairs;
  CollectLookupPairs(aLookup, pairs);
  std::unordered_set<uint32_t> seen;
  for (const TKernTablePair& pair : pairs.Pairs) seen.insert(PairKey(pair));
  return static_cast<int32_t>(seen.size());
}

int32_t TKerningConverter::KeptLookupToKern(const TGPOSPairLookup& aLookup, TTableKern& aKernTable) {
  TExpandedPairs pairs;
  CollectLookupPairs(aLookup, pairs);
  return FillKernTable(pairs, aKernTable);
}

}  // namespace glyphtide
