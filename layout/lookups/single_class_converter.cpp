/*
 * Groups the items of one single adjustment subtable by equal value and puts one class item in
 * place of each group that is large enough. ConvertSingleLookupSub sets the subtable the later
 * steps work on, ConvertSingleItems sorts its items into rows, and AddClassItem turns a row into a
 * class item. The rows point at items they do not own, so the array is emptied before and after
 * each pass.
 */
#include "layout/lookups/single_class_converter.h"

#include <unordered_set>

#include "layout/lookups/gpos_single_lookup.h"
#include "layout/lookups/kern_value_pairs.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"

namespace glyphtide {

TSingeAdjArrayRow::TSingeAdjArrayRow(TOpenTypeFeatureSet* aFeatureSet, const TGPOSValueLayers& aValue)
    : fValue(std::make_unique<TGPOSValueLayers>(aFeatureSet)) {
  // The row fills layers of its own, because AddClassItem still needs the value after the items
  // that carried it have left the subtable.
  fValue->Assign(aValue);
}

TSingeAdjArrayRow::~TSingeAdjArrayRow() = default;

bool TSingeAdjArray::FindByValue(const TGPOSValueLayers& aValue, TSingeAdjArrayRow*& aRow) const {
  aRow = nullptr;
  const auto bucket = fIndex.find(HashValueLayers(aValue));
  if (bucket == fIndex.end()) return false;
  for (TSingeAdjArrayRow* row : bucket->second) {
    // The hash only picks the bucket; Matches decides, so different values with the same hash get
    // separate rows.
    if (row->Value().Matches(aValue)) {
      aRow = row;
      return true;
    }
  }
  return false;
}

TSingeAdjArrayRow& TSingeAdjArray::ForceByValue(const TGPOSValueLayers& aValue) {
  TSingeAdjArrayRow* row = nullptr;
  if (FindByValue(aValue, row)) return *row;
  auto made = std::make_unique<TSingeAdjArrayRow>(fFeatureSet, aValue);
  row = made.get();
  fIndex[HashValueLayers(aValue)].push_back(row);
  Add(std::move(made));
  return *row;
}

void TSingeAdjArray::Reset() {
  // The index points at rows the list owns, so both have to be emptied together.
  fIndex.clear();
  Clear();
}

TAdvancedSingleToClassKernConverter::TAdvancedSingleToClassKernConverter(TOpenTypeFeatureSet& aFeatureSet)
    : TAbstractKernConverter(aFeatureSet), fArray(&aFeatureSet) {}

TAdvancedSingleToClassKernConverter::~TAdvancedSingleToClassKernConverter() = default;

void TAdvancedSingleToClassKernConverter::ConvertSingleLookupSub(TGPOSSingleLookupSub& aLookupSub) {
  fLookup = &aLookupSub;
  const TKernConverterTimer timer(Timers(), u"KernConverter.ConvertSingleLookup");
  ConvertSingleItems();
}

void TAdvancedSingleToClassKernConverter::ConvertSingleItems() {
  fArray.Reset();
  for (TGPOSSingleItem* item : fLookup->Items()) {
    // Items without a class or with an empty one join no row and stay in the subtable unchanged.
    if (item->GlyphClass() == nullptr || item->GlyphClass()->GetEmpty()) continue;
    fArray.ForceByValue(item->Layers()).Entries().Add(std::make_unique<TSingleAdjArrayEntry>(item));
  }
  for (TSingeAdjArrayRow* row : fArray)
    if (row->Entries().Count() > kMaxUngroupedItems) AddClassItem(*row);
  fArray.Reset();
}

void TAdvancedSingleToClassKernConverter::AddClassItem(TSingeAdjArrayRow& aRow) {
  TGlyphClassList& classes = FeatureSet().GlyphClasses();
  std::unique_ptr<TGlyphClass> made = classes.AddGlyphClass(gcsAuto, u"");
  std::unordered_set<const TGPOSSingleItem*> leaving;
  std::unordered_set<const TGlyphContainer*> glyphs;
  for (const TSingleAdjArrayEntry* entry : aRow.Entries()) {
    TGlyphClass* source = entry->Entry()->GlyphClass();
    if (glyphs.insert(source->PrimaryGlyph()).second) made->AddGlyphByID(source->PrimaryGlyphIndex());
    leaving.insert(entry->Entry());
  }
  // The entries point at the items about to be deleted, so they go first. The set is then used
  // only to compare addresses.
  aRow.Entries().Clear();
  fLookup->Items().DeleteIf([&leaving](const TGPOSSingleItem* aItem) { return leaving.contains(aItem); });
  TGlyphClass* glyphClass = nullptr;
  if (classes.FindByClass(*made, glyphClass)) {
    made.reset();
  } else {
    // The pointer is taken before ownership moves to the class list. When an equal class exists,
    // that one is used and the new one is dropped.
    glyphClass = made.get();
    classes.Add(std::move(made));
    classes.CreateUniqueAutoClassName(*glyphClass, u"SingleClass");
  }
  auto item = std::make_unique<TGPOSSingleItem>(&FeatureSet(), glyphClass);
  item->Layers().Assign(aRow.Value());
  fLookup->Items().Add(std::move(item));
}

}  // namespace glyphtide
