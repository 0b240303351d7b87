/*
 * Turns the raw bytes of a VariationIndex into masters and deltas. An index from ReadAt goes
 * through Resolvable before ForceMasters or DeltaAt use it, since those two do not check it
 * against the store themselves; AddClamped then joins the delta to its base value. Warnings go
 * through one function that shares per-thread state with TWarnOnceScope.
 */
#include "layout/model/variation_index_reads.h"

#include <algorithm>
#include <limits>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "variations/font_masters.h"
#include "variations/item_variation_store.h"

namespace glyphtide::variation_index_reads {

namespace {

constexpr uint16_t kVariationIndexFormat = 0x8000;
constexpr size_t kTableSize = 6;

// Each kind is a bit of its own, so gWarned can hold them all together.
enum TWarning : uint32_t { kPastWindow = 1, kNoStore = 2, kPastStore = 4 };

thread_local bool gActive = false;
thread_local uint32_t gWarned = 0;

void Warn(TWarning aKind, TTextView aMsg, const TFormatArgs& aArgs) {
  // Without a live scope nothing is remembered and each warning is passed on.
  if (gActive) {
    if ((gWarned & aKind) != 0) return;
    gWarned |= aKind;
  }
  TWarningCollector::AddFmt(aMsg, aArgs);
}

}  // namespace

// The inner scope starts with no kinds given, so it may repeat a warning the outer one already
// gave.
TWarnOnceScope::TWarnOnceScope() : fOuterWarned(gWarned), fOuterActive(gActive) {
  gActive = true;
  gWarned = 0;
}

// Restores the outer scope's record, so scopes must end in the reverse order of their start.
TWarnOnceScope::~TWarnOnceScope() {
  gActive = fOuterActive;
  gWarned = fOuterWarned;
}

TVariationIndex ReadAt(const TFontReader& aWindow, uint32_t aOffset, TTextView aTable) {
  TVariationIndex result;
  if (aOffset == 0) return result;
  // The offset is compared first because the unsigned subtraction would wrap. In 14 bytes, offset
  // 8 leaves 6 and passes; offset 10 leaves 4 and fails.
  if (aOffset > aWindow.Size() || aWindow.Size() - aOffset < kTableSize) {
    Warn(kPastWindow, u"%s: a device table at offset %d lies past the %d bytes of its table; the value keeps its default",
         {TText(aTable), int64_t(aOffset), int64_t(aWindow.Size())});
    return result;
  }
  if (aWindow.PeekUInt16(aOffset + 4) != kVariationIndexFormat) return result;
  result.Present = true;
  result.Outer = aWindow.PeekUInt16(aOffset);
  result.Inner = aWindow.PeekUInt16(aOffset + 2);
  return result;
}

bool Resolvable(const TFontContainer& aFont, const TVariationIndex& aIndex, TTextView aTable) {
  if (!aIndex.Present) return false;
  if (aIndex.Outer == 0xFFFF && aIndex.Inner == 0xFFFF) return false;  // does not vary
  const TItemVariationStore& store = aFont.ItemVariationStore();
  if (store.IsEmpty()) {
    Warn(kNoStore, u"%s: a VariationIndex names an item variation store, but the font has none; the value keeps its default",
         {TText(aTable)});
    return false;
  }
  const TItemVariationDataSubtables& subtables = store.ItemVariationDataSubtables();
  // Outer is checked before it is used to reach the delta sets.
  if (!subtables.ValidIndex(aIndex.Outer) || aIndex.Inner >= subtables[aIndex.Outer].DeltaSets.Count()) {
    Warn(kPastStore,
         u"%s: the VariationIndex (%d, %d) lies past the item variation store; the value keeps its default",
         {TText(aTable), int32_t(aIndex.Outer), int32_t(aIndex.Inner)});
    return false;
  }
  return true;
}

void ForceMasters(TFontContainer& aFont, const TVariationIndex& aIndex, std::vector<TFontMaster*>& aMasters) {
  TVarTupleRefs tuples;
  aFont.ItemVariationStore().ApplicableTuples(aIndex.Outer, tuples);
  TFontMasters& masters = aFont.FontMasters();
  for (int32_t i = 0; i < tuples.Count(); ++i) {
    TVarTuple tuple;
    tuple.Assign(tuples.Items(i));
    TFontMaster* master = &masters.ForceMaster(tuple, true);
    // Regions can share tuples, and aMasters may hold masters from earlier calls; the search keeps
    // each once, in order of first appearance.
    if (std::find(aMasters.begin(), aMasters.end(), master) == aMasters.end()) aMasters.push_back(master);
  }
}

int32_t DeltaAt(const TFontContainer& aFont, const TFontMaster& aMaster, const TVariationIndex& aIndex) {
  if (!aIndex.Present) return 0;
  return aFont.ItemVariationStore().GetDelta(aMaster.Tuple(), aIndex.Outer, aIndex.Inner);
}

int16_t AddClamped(int32_t aValue, int32_t aDelta) {
  // The sum is taken in 64 bits so it cannot overflow: 32000 plus 1000 gives 33000, kept to 32767.
  const int64_t sum = int64_t(aValue) + aDelta;
  return static_cast<int16_t>(std::clamp<int64_t>(sum, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

}  // namespace glyphtide::variation_index_reads
