// The owning header list of every interpolator: the headers of one kind
// (T derives from TVarBaseHeader) with the default object of the data, the
// merging of headers whose work a widened neighbour takes over, and the
// delta distance each concrete list defines.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/comparisons.h"
#include "fontdata/number_list.h"
#include "variations/variation_region.h"

namespace glyphtide {

template <class T>
class TObjectVarHeaderList : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EListError)

  explicit TObjectVarHeaderList(const TObjectEx* aDefault) : fDefault(aDefault) {}
  TObjectVarHeaderList(const TObjectVarHeaderList&) = delete;
  TObjectVarHeaderList& operator=(const TObjectVarHeaderList&) = delete;

  const TObjectEx* Default() const { return fDefault; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool Empty() const { return fItems.empty(); }
  T& Items(int32_t aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
    return *fItems[static_cast<size_t>(aIndex)];
  }
  T& operator[](int32_t aIndex) const { return Items(aIndex); }
  T& Add(std::unique_ptr<T> aHeader) {
    fItems.push_back(std::move(aHeader));
    return *fItems.back();
  }
  void Delete(int32_t aIndex) {
    Items(aIndex);
    fItems.erase(fItems.begin() + aIndex);
  }
  void Clear() { fItems.clear(); }
  typename std::vector<std::unique_ptr<T>>::const_iterator begin() const { return fItems.begin(); }
  typename std::vector<std::unique_ptr<T>>::const_iterator end() const { return fItems.end(); }

  // Peaks farthest from the default first; equal distances keep list order.
  void SortForCombine() {
    std::stable_sort(fItems.begin(), fItems.end(), [](const std::unique_ptr<T>& x, const std::unique_ptr<T>& y) {
      return CompareDoubles(y->PeakTuple().DistanceToDefault(), x->PeakTuple().DistanceToDefault()) < 0;
    });
  }

  // Drops every header that another header takes over by widening.
  void DoCombineEx() {
    if (Count() < 2) return;
    SortForCombine();
    for (int32_t a = Count() - 1; a >= 0; --a) {
      if (Items(a).Incompatible()) continue;
      for (int32_t i = 0; i < Count(); ++i) {
        if (i == a || Items(i).Incompatible() || !CanCombine(i, a)) continue;
        Delete(a);
        break;
      }
    }
  }

  // Every header useless (true when empty).
  bool Useless() const {
    return std::all_of(fItems.begin(), fItems.end(), [](const std::unique_ptr<T>& h) { return h->Useless(); });
  }

  // Whether header aIndex takes over header aIndex2 by widening its region
  // on their one differing axis; widens it when so.
  bool CanCombine(int32_t aIndex, int32_t aIndex2) {
    T& kept = Items(aIndex);
    T& taken = Items(aIndex2);
    const int32_t k = SingleDifferingAxis(kept, taken);
    if (k < 0) return false;
    const double peak = taken.PeakTuple()[k];
    if (AlmostEqual(kept.EndTuple()[k], peak) &&
        (AlmostEqual(kept.StartTuple()[k], taken.StartTuple()[k]) || AlmostEqual(kept.PeakTuple()[k], taken.StartTuple()[k]))) {
      const double s = CalcRegionScalar(taken.PeakTuple(), kept.StartTuple(), kept.PeakTuple(), taken.EndTuple());
      if (WithinTolerance(DeltaDistance(aIndex2, aIndex, s), s)) {
        kept.EndTuple().Assign(taken.EndTuple());
        return true;
      }
    }
    if (AlmostEqual(kept.StartTuple()[k], peak) &&
        (AlmostEqual(kept.EndTuple()[k], taken.EndTuple()[k]) || AlmostEqual(kept.PeakTuple()[k], taken.EndTuple()[k]))) {
      const double s = CalcRegionScalar(taken.PeakTuple(), taken.StartTuple(), kept.PeakTuple(), kept.EndTuple());
      if (WithinTolerance(DeltaDistance(aIndex2, aIndex, s), s)) {
        kept.StartTuple().Assign(taken.StartTuple());
        return true;
      }
    }
    return false;
  }

  // The one axis on which the regions differ, else -1.
  static int32_t SingleDifferingAxis(const T& aHeader1, const T& aHeader2) {
    int32_t result = -1;
    for (int32_t i = 0; i < aHeader1.StartTuple().Count(); ++i) {
      const bool same = AlmostEqual(aHeader1.StartTuple()[i], aHeader2.StartTuple()[i]) &&
                        AlmostEqual(aHeader1.PeakTuple()[i], aHeader2.PeakTuple()[i]) &&
                        AlmostEqual(aHeader1.EndTuple()[i], aHeader2.EndTuple()[i]);
      if (same) continue;
      if (result >= 0) return -1;
      result = i;
    }
    return result;
  }

  static bool WithinTolerance(double aDistance, double aScalar) { return aDistance < 0.25 * aScalar; }

  // The largest difference between a value of header aIndex1 and aFactor
  // times the value of header aIndex2; 0 when header aIndex1 has none.
  virtual double DeltaDistance(int32_t aIndex1, int32_t aIndex2, double aFactor) const = 0;

 private:
  const TObjectEx* fDefault;  // not owned, may be nil
  std::vector<std::unique_ptr<T>> fItems;
};

// Lists of headers whose fDeltas is a list of numbers (integer or single
// precision).
template <class T>
class TObjectVarNumberHeaderList : public TObjectVarHeaderList<T> {
 public:
  using TObjectVarHeaderList<T>::TObjectVarHeaderList;

  double DeltaDistance(int32_t aIndex1, int32_t aIndex2, double aFactor) const override {
    const auto& a = this->Items(aIndex1).fDeltas;
    const auto& b = this->Items(aIndex2).fDeltas;
    double result = 0;
    for (int32_t k = 0; k < a.Count(); ++k)
      result = std::max(result, std::fabs(static_cast<double>(a[k]) - aFactor * static_cast<double>(b[k])));
    return result;
  }
};

template <class T>
using TObjectVarIntegerHeaderList = TObjectVarNumberHeaderList<T>;
template <class T>
using TObjectVarSingleHeaderList = TObjectVarNumberHeaderList<T>;

}  // namespace glyphtide
