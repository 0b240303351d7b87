// The owning and the non-owning generic lists of layout objects. Every list
// of the layout model is one of their instances; ids are list positions
// after the last renumbering, and streams refer to objects by those ids.
#pragma once

#include <cstdint>

#include "fontdata/stream_bytes.h"
#include "foundation/object_list.h"
#include "foundation/streams.h"
#include "layout/model/feature_set_object.h"

namespace glyphtide {

class TOpenTypeFeatureSet;

template <class T>
class TFeatureSetObjectList : public TObjectList<T> {
 public:
  TFeatureSetObjectList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects)
      : TObjectList<T>(aOwnsObjects), fFeatureSet(aFeatureSet) {}

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < this->Count(); }

  // Empties the list and makes it a view of aSource's objects, owning none.
  virtual void AssignItemsByRef(const TObjectList<T>& aSource) {
    this->Clear();
    this->SetOwnsObjects(false);
    for (T* item : aSource) this->AddRef(item);
  }
  virtual void ClearReferences() {
    for (T* item : *this) item->ClearReferences();
  }
  virtual void RebuildIds() {
    for (int32_t i = 0; i < this->Count(); ++i) this->Items(i)->SetId234(i);
  }
  virtual void ReferenceItems() {
    for (T* item : *this) item->Reference();
  }
  virtual void LoadFromProjectStream(TStream& /*aStream*/) {}
  virtual void LoadFromUndoStream(TStream& /*aStream*/) {}
  virtual void SaveToProjectStream(TStream& aStream) const {
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(this->Count()));
    for (T* item : *this) item->SaveToProjectStreamTL14(aStream);
  }
  virtual void SaveToUndoStream(TStream& /*aStream*/) const {}

 private:
  TOpenTypeFeatureSet* fFeatureSet;  // not owned
};

// Refers to objects owned by the feature set's lists or by a subtable.
template <class T>
class TFeatureSetReferenceList : public TFeatureSetObjectList<T> {
 public:
  explicit TFeatureSetReferenceList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList<T>(aFeatureSet, false) {}

  // The ids belong to the owning lists of the referenced objects.
  void RebuildIds() override {}
  void SaveToProjectStream(TStream& aStream) const override {
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(this->Count()));
    for (T* item : *this) stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(item->Id234()));
  }

  void AddUnique(T* aValue) {
    if (this->IndexOf(aValue) < 0) this->AddRef(aValue);
  }
  // Removes every occurrence, from the last item to the first.
  bool RemoveAll(const T* aValue) {
    bool removed = false;
    for (int32_t i = this->Count() - 1; i >= 0; --i) {
      if (this->Items(i) == aValue) {
        this->Delete(i);
        removed = true;
      }
    }
    return removed;
  }
};

}  // namespace glyphtide
