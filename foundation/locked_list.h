// A list guarded by a re-entrant lock. The locked operations take the lock
// themselves; the others are for callers that hold it through Acquire.
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide::lists {

// Wraps a vector and a mutex. Add, AddUnique, Extract, Remove, Delete, Insert and Clear lock for
// their own duration; First, IndexOf, Sort, Item, SetItem and Count do not, so a caller sharing
// the list must hold it around them.
template <class T>
class TThreadList : public TObjectEx {
 public:
  bool TryAcquire() { return fLock.try_lock(); }
  // Each Acquire or successful TryAcquire needs one Release on the same thread, as the lock counts
  // its holds.
  void Acquire() { fLock.lock(); }
  void Release() { fLock.unlock(); }

  int Add(const T& aValue) {
    std::lock_guard guard(fLock);
    fList.push_back(aValue);
    return static_cast<int>(fList.size()) - 1;
  }

  int AddUnique(const T& aValue) {
    std::lock_guard guard(fLock);
    // Search and append share one hold of the lock, so two threads cannot both add the same value.
    const int index = IndexOf(aValue);
    if (index >= 0) return index;
    fList.push_back(aValue);
    return static_cast<int>(fList.size()) - 1;
  }

  T Extract(int aIndex) {
    std::lock_guard guard(fLock);
    CheckIndex(aIndex);
    // Copied out before the erase, which destroys or overwrites the slot.
    T item = fList[aIndex];
    fList.erase(fList.begin() + aIndex);
    return item;
  }

  int Remove(const T& aItem) {
    std::lock_guard guard(fLock);
    const int index = IndexOf(aItem);
    // Takes out the first equal item only; the result is the index it had, or -1 if there was
    // none.
    if (index >= 0) fList.erase(fList.begin() + index);
    return index;
  }

  void Delete(int aIndex) {
    std::lock_guard guard(fLock);
    CheckIndex(aIndex);
    fList.erase(fList.begin() + aIndex);
  }

  void Insert(int aIndex, const T& aValue) {
    std::lock_guard guard(fLock);
    // An index equal to Count() is allowed and appends.
    if (aIndex < 0 || aIndex > Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
    fList.insert(fList.begin() + aIndex, aValue);
  }

  void Clear() {
    std::lock_guard guard(fLock);
    fList.clear();
  }

  // The reference points into the vector, so keep the lock while using it; a change to the list
  // may invalidate it.
  const T& First() const {
    if (fList.empty()) RaiseError(u"List index out of bounds (0)");
    return fList.front();
  }

  int IndexOf(const T& aItem) const {
    const auto it = std::find(fList.begin(), fList.end(), aItem);
    return it == fList.end() ? -1 : static_cast<int>(it - fList.begin());
  }

  template <class Compare>
  void Sort(Compare aComparer) {
    std::sort(fList.begin(), fList.end(), aComparer);
  }

  const T& Item(int aIndex) const {
    CheckIndex(aIndex);
    return fList[aIndex];
  }
  void SetItem(int aIndex, const T& aValue) {
    CheckIndex(aIndex);
    fList[aIndex] = aValue;
  }
  int Count() const { return static_cast<int>(fList.size()); }

 private:
  void CheckIndex(int aIndex) const {
    // The callers index the vector right after this check and so rely on RaiseError not returning.
    if (aIndex < 0 || aIndex >= Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
  }

  std::vector<T> fList;
  // Recursive, so that a thread holding the list through Acquire can still call Add or Remove; a
  // plain mutex would deadlock there.
  std::recursive_mutex fLock;
};

}  // namespace glyphtide::lists
