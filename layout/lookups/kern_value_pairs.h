// The distinct value combinations of a kerning grid with their counts:
// each entry holds both sides' whole layer sets (every master), found
// through a hash and kept in order of first appearance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/object_list.h"

namespace glyphtide {

class TGPOSValueLayers;
class TOpenTypeFeatureSet;

// Equal layer sets (TGPOSValueLayers::Matches) hash equally.
size_t HashValueLayers(const TGPOSValueLayers& aLayers);

class TValuePair : public TObjectEx {
 public:
  // Copies of both layer sets, Count 1.
  TValuePair(TOpenTypeFeatureSet* aFeatureSet, const TGPOSValueLayers& aValue1, const TGPOSValueLayers& aValue2);
  ~TValuePair() override;

  const TGPOSValueLayers& Value1() const { return *fValue1; }
  const TGPOSValueLayers& Value2() const { return *fValue2; }
  bool Matches(const TGPOSValueLayers& aValue1, const TGPOSValueLayers& aValue2) const;

  int32_t Count = 1;

 private:
  std::unique_ptr<TGPOSValueLayers> fValue1;
  std::unique_ptr<TGPOSValueLayers> fValue2;
};

class TValuePairList : public TObjectList<TValuePair> {
 public:
  explicit TValuePairList(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}

  // The entry of these values counts one more; a new entry of Count 1 is
  // appended for values not met before.
  void Reference(const TGPOSValueLayers& aValue1, const TGPOSValueLayers& aValue2);
  // Highest count first; of equal counts the first met stays first.
  void SortByCountHighToLow();
  void Reset();

 private:
  TOpenTypeFeatureSet* fFeatureSet;  // not owned
  std::unordered_map<size_t, std::vector<TValuePair*>> fIndex;
};

}  // namespace glyphtide
