// The common base of every object of the OpenType layout model: a name, a
// comment, a stream id, a reference count and the feature set it belongs to.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "fontdata/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

class TOpenTypeFeatureSet;
class TTableOptimizer;

// The stream through which binary GSUB, GPOS and GDEF data are read and written.
class TOpenTypeFeatureFontStream : public TMemoryStream {};

// TObjectEx with a name and an optional user object that it owns.
class TObjectExData : public TObjectEx {
 public:
  const TText& Name() const { return fName; }
  void SetName(TText aName);
  // The name of an object that no list holds yet: no index can have it, so
  // the epoch stays.
  void SetNameOfNew(TText aName) { fName = std::move(aName); }
  TObjectEx* UserData() const { return fUserData.get(); }
  void SetUserData(std::unique_ptr<TObjectEx> aUserData) { fUserData = std::move(aUserData); }
  // Keeps the characters 33..126 except % ( ) / < > [ ] { }.
  void ForceValidName();
  // Advances whenever an object anywhere is renamed, so that an index of
  // names can tell that it may be stale.
  static uint64_t NameEpoch();
  // For changes that decide which names an index holds (a class's kind).
  static void AdvanceNameEpoch();

 private:
  TText fName;
  std::unique_ptr<TObjectEx> fUserData;
};

enum class TOTFeatureSetState : uint8_t { fssMarkedForDeletion };
using enum TOTFeatureSetState;
using TOpenTypeFeatureSetStates = TEnumSet<TOTFeatureSetState>;

class TAbstractFeatureSetObject : public TObjectExData {
 public:
  explicit TAbstractFeatureSetObject(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}

  static uint32_t LogTag();

  const TText& Comment() const { return fComment; }
  void SetComment(TText aComment) { fComment = std::move(aComment); }
  int32_t Id234() const { return fId234; }
  void SetId234(int32_t aValue) { fId234 = aValue; }
  TOpenTypeFeatureSetStates& State() { return fState; }
  int32_t RefCount() const { return fRefCount; }
  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }

  TText DisplayName() const { return GetDisplayName(); }
  TText DisplayNameEx() const { return GetDisplayNameEx(); }
  bool Empty() const { return GetEmpty(); }

  // Copies aObject (also from another feature set); nil raises.
  void Assign(const TAbstractFeatureSetObject* aObject);
  // Copies aObject sharing what it refers to; only within one feature set.
  void AssignByRef(const TAbstractFeatureSetObject* aObject);

  virtual TText GetDisplayName() const { return Name(); }
  virtual TText GetDisplayNameEx() const { return GetDisplayName(); }
  virtual bool GetEmpty() const { return false; }
  virtual void LoadFromProjectStreamTL13(TStream& aStream);
  virtual void SaveToProjectStreamTL14(TStream& aStream) const;
  virtual void SaveToUndoStream(TStream& /*aStream*/) const {}
  virtual void Clear() {}
  virtual void AssignTL14(const TAbstractFeatureSetObject& aSource);
  virtual void LoadFromUndoStream(TStream& /*aStream*/) {}
  virtual void ClearReferences() { fRefCount = 0; }
  virtual void Reference() { ++fRefCount; }
  virtual void LoadFromFontStream(TOpenTypeFeatureFontStream& /*aStream*/) {}
  virtual void SaveToFontStream(TOpenTypeFeatureFontStream& /*aStream*/, TTableOptimizer* /*aOptimizer*/) {}

 protected:
  // Whether aObject is of this object's class or a descendant of it.
  virtual bool AcceptsClassOf(const TAbstractFeatureSetObject& aObject) const;
  virtual void DoAssign(const TAbstractFeatureSetObject& aObject);
  virtual void DoAssignByRef(const TAbstractFeatureSetObject& aObject);

 private:
  TText fComment;
  int32_t fId234 = 0;
  TOpenTypeFeatureSetStates fState;
  int32_t fRefCount = 0;
  TOpenTypeFeatureSet* fFeatureSet;  // not owned
};

// Lets a class accept only objects of its own class or a descendant in AssignByRef.
#define GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(Class)                                    \
 protected:                                                                          \
  bool AcceptsClassOf(const ::glyphtide::TAbstractFeatureSetObject& aObject) const override { \
    return dynamic_cast<const Class*>(&aObject) != nullptr;                          \
  }                                                                                  \
                                                                                     \
 public:

}  // namespace glyphtide
