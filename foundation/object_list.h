// The generic object list of the class library: an ordered list of objects
// with an owns-objects switch. While the switch is on, the list frees an item
// when it is deleted, removed, replaced or the list is emptied or freed;
// Extract always hands the item back without freeing it. An index outside
// the list raises EListError. Every change of the items or their order
// gives the list a new edit stamp, by which caches made from it know
// whether they still hold.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EObjectListError, Exception);

// A number from one process-wide counter: an object that answers the same
// stamp as when a cache was made has not changed since, also when another
// object now stands at its address.
inline uint64_t NextEditStamp() {
  static std::atomic<uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

enum class TObjectListNotification : uint8_t { onAdded, onExtracted, onDeleted };
using enum TObjectListNotification;

template <class T>
class TObjectList : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EObjectListError)

  explicit TObjectList(bool aOwnsObjects = true) : fOwnsObjects(aOwnsObjects) {}
  ~TObjectList() override { Clear(); }
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool Empty() const { return fItems.empty(); }
  bool OwnsObjects() const { return fOwnsObjects; }
  // Renewed by every change of the items or their order.
  uint64_t EditStamp() const { return fEditStamp; }
  void SetOwnsObjects(bool aValue) { fOwnsObjects = aValue; }
  T* Items(int32_t aIndex) const { return fItems[CheckIndex(aIndex)]; }
  T* operator[](int32_t aIndex) const { return Items(aIndex); }
  T* First() const { return Items(0); }
  T* Last() const { return Items(Count() - 1); }
  const std::vector<T*>& Values() const { return fItems; }
  typename std::vector<T*>::const_iterator begin() const { return fItems.begin(); }
  typename std::vector<T*>::const_iterator end() const { return fItems.end(); }

  // Adds an owned object; the list frees it while it owns its items.
  int32_t Add(std::unique_ptr<T> aItem) { return Add(aItem.release()); }
  void Insert(int32_t aIndex, std::unique_ptr<T> aItem) { Insert(aIndex, aItem.release()); }
  // Adds an object owned elsewhere; only for lists that do not own their items.
  int32_t AddRef(T* aItem) { return Add(aItem); }
  void InsertRef(int32_t aIndex, T* aItem) { Insert(aIndex, aItem); }

  void Delete(int32_t aIndex) {
    T* item = fItems[CheckIndex(aIndex)];
    fItems.erase(fItems.begin() + aIndex);
    Edited();
    Notify(item, onDeleted);
    Release(item);
  }
  // Removes the first occurrence; answers its former index or -1.
  int32_t Remove(const T* aItem) {
    const int32_t index = IndexOf(aItem);
    if (index >= 0) Delete(index);
    return index;
  }
  // Takes the item out without freeing it; the caller becomes its owner.
  std::unique_ptr<T> ExtractAt(int32_t aIndex) {
    T* item = fItems[CheckIndex(aIndex)];
    fItems.erase(fItems.begin() + aIndex);
    Edited();
    Notify(item, onExtracted);
    return std::unique_ptr<T>(item);
  }
  std::unique_ptr<T> Extract(const T* aItem) {
    const int32_t index = IndexOf(aItem);
    return index < 0 ? nullptr : ExtractAt(index);
  }
  void Clear() {
    while (!fItems.empty()) Delete(Count() - 1);
  }
  // Deletes every item aMatch answers true for, in one linear pass; the
  // others keep their order.
  template <class Predicate>
  int32_t DeleteIf(Predicate aMatch) {
    std::vector<T*> kept;
    kept.reserve(fItems.size());
    std::vector<T*> deleted;
    for (T* item : fItems) (aMatch(item) ? deleted : kept).push_back(item);
    fItems = std::move(kept);
    Edited();
    for (T* item : deleted) {
      Notify(item, onDeleted);
      Release(item);
    }
    return static_cast<int32_t>(deleted.size());
  }
  // Empties the list without freeing; the caller takes the items over
  // (only an owning list may hand them out).
  std::vector<std::unique_ptr<T>> ExtractAll() {
    std::vector<std::unique_ptr<T>> items;
    items.reserve(fItems.size());
    for (T* item : fItems) {
      Notify(item, onExtracted);
      items.emplace_back(item);
    }
    fItems.clear();
    Edited();
    return items;
  }
  int32_t IndexOf(const T* aItem) const {
    const auto it = std::find(fItems.begin(), fItems.end(), aItem);
    return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
  }
  void Move(int32_t aCurIndex, int32_t aNewIndex) {
    T* item = fItems[CheckIndex(aCurIndex)];
    CheckIndex(aNewIndex);
    fItems.erase(fItems.begin() + aCurIndex);
    fItems.insert(fItems.begin() + aNewIndex, item);
    Edited();
  }
  void Exchange(int32_t aIndex1, int32_t aIndex2) {
    std::swap(fItems[CheckIndex(aIndex1)], fItems[CheckIndex(aIndex2)]);
    Edited();
  }
  void Reserve(int32_t aCapacity) { fItems.reserve(static_cast<size_t>(std::max(aCapacity, 0))); }
  template <class Less>
  void Sort(Less aLess) {
    std::stable_sort(fItems.begin(), fItems.end(), aLess);
    Edited();
  }

 protected:
  virtual void Notify(T* /*aItem*/, TObjectListNotification /*aAction*/) {}

 private:
  int32_t Add(T* aItem) {
    fItems.push_back(aItem);
    Edited();
    Notify(aItem, onAdded);
    return Count() - 1;
  }
  void Insert(int32_t aIndex, T* aItem) {
    if (aIndex < 0 || aIndex > Count()) {
      if (fOwnsObjects) delete aItem;
      RaiseIndexError(aIndex);
    }
    fItems.insert(fItems.begin() + aIndex, aItem);
    Edited();
    Notify(aItem, onAdded);
  }
  void Edited() { fEditStamp = NextEditStamp(); }
  void Release(T* aItem) {
    if (fOwnsObjects) delete aItem;
  }
  size_t CheckIndex(int32_t aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
    return static_cast<size_t>(aIndex);
  }
  [[noreturn]] static void RaiseIndexError(int32_t aIndex) { RaiseError(u"List index out of bounds (%d)", {aIndex}); }

  std::vector<T*> fItems;  // owned while fOwnsObjects
  bool fOwnsObjects;
  uint64_t fEditStamp = NextEditStamp();
};

}  // namespace glyphtide
