// The generic value list under the number lists of the font model: add,
// insert, delete, index-of, count and item access. Every change passes
// through Notify, which derived lists extend. An index outside the list
// raises EListError.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EListError, Exception);

// Raises EReadError unless aCount items of aItemSize bytes are left in the
// stream; list loaders call it before they allocate.
void CheckListItemsLeft(TStream& aStream, int64_t aCount, int64_t aItemSize);

enum class TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };
using enum TListNotification;

template <class T>
class TValueList : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EListError)

  TValueList() = default;
  TValueList(std::initializer_list<T> aValues) : fItems(aValues) {}

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool Empty() const { return fItems.empty(); }
  T operator[](int32_t aIndex) const { return fItems[CheckIndex(aIndex)]; }
  T Items(int32_t aIndex) const { return (*this)[aIndex]; }
  T First() const { return Items(0); }
  T Last() const { return Items(Count() - 1); }
  const std::vector<T>& Values() const { return fItems; }
  typename std::vector<T>::const_iterator begin() const { return fItems.begin(); }
  typename std::vector<T>::const_iterator end() const { return fItems.end(); }

  void SetItem(int32_t aIndex, T aValue) {
    T& item = fItems[CheckIndex(aIndex)];
    const T old = item;
    item = aValue;
    Notify(old, lnDeleted);
    Notify(aValue, lnAdded);
  }
  int32_t Add(T aValue) {
    fItems.push_back(aValue);
    Notify(aValue, lnAdded);
    return Count() - 1;
  }
  void Insert(int32_t aIndex, T aValue) {
    if (aIndex < 0 || aIndex > Count()) RaiseIndexError(aIndex);
    fItems.insert(fItems.begin() + aIndex, aValue);
    Notify(aValue, lnAdded);
  }
  void Delete(int32_t aIndex) {
    const T old = fItems[CheckIndex(aIndex)];
    fItems.erase(fItems.begin() + aIndex);
    Notify(old, lnDeleted);
  }
  // Removes the first item equal to aValue; returns its index or -1.
  int32_t Remove(T aValue) {
    const int32_t index = IndexOf(aValue);
    if (index >= 0) Delete(index);
    return index;
  }
  void Clear() {
    while (!fItems.empty()) Delete(Count() - 1);
  }
  int32_t IndexOf(T aValue) const {
    const auto it = std::find(fItems.begin(), fItems.end(), aValue);
    return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
  }
  bool Contains(T aValue) const { return IndexOf(aValue) >= 0; }
  void Exchange(int32_t aIndex1, int32_t aIndex2) {
    std::swap(fItems[CheckIndex(aIndex1)], fItems[CheckIndex(aIndex2)]);
    Notify(fItems[aIndex1], lnAdded);
  }
  void Sort() {
    std::sort(fItems.begin(), fItems.end());
    if (!fItems.empty()) Notify(fItems.front(), lnAdded);
  }
  // Room for aCount more items; no change of the items.
  void Reserve(int32_t aCount) { fItems.reserve(fItems.size() + static_cast<size_t>(std::max(aCount, 0))); }

 protected:
  virtual void Notify(const T& /*aItem*/, TListNotification /*aAction*/) {}

 private:
  size_t CheckIndex(int32_t aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
    return static_cast<size_t>(aIndex);
  }
  [[noreturn]] static void RaiseIndexError(int32_t aIndex) { RaiseError(u"List index out of bounds (%d)", {aIndex}); }

  std::vector<T> fItems;
};

}  // namespace glyphtide
