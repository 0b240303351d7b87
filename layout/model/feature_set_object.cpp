/*
 * Copies and streams the name and comment that layout objects share, and counts renamings across
 * the whole process. Assign and AssignByRef check their argument and then call the virtual
 * DoAssign and DoAssignByRef, where derived classes can copy more. These copies and the loads set
 * names through SetName, which advances the epoch.
 */
#include "layout/model/feature_set_object.h"

#include <atomic>

#include "fontdata/font_stream_text.h"
#include "fontdata/postscript_names.h"

namespace glyphtide {

namespace {

// Shared by all feature sets, so a rename in one also makes the name indexes of the others look
// stale. Relaxed order is enough for a counter, but seeing a new epoch does not guarantee that
// another thread sees the new name.
std::atomic<uint64_t> gNameEpoch{0};

}  // namespace

void TObjectExData::AdvanceNameEpoch() { gNameEpoch.fetch_add(1, std::memory_order_relaxed); }

void TObjectExData::SetName(TText aName) {
  fName = std::move(aName);
  AdvanceNameEpoch();
}

void TObjectExData::ForceValidName() {
  fName = FilterPostScriptName(fName);
  AdvanceNameEpoch();
}

uint64_t TObjectExData::NameEpoch() { return gNameEpoch.load(std::memory_order_relaxed); }

uint32_t TAbstractFeatureSetObject::LogTag() {
  static const uint32_t tag = RegLogTag(u"DBG:FeatureSet");
  return tag;
}

void TAbstractFeatureSetObject::Assign(const TAbstractFeatureSetObject* aObject) {
  if (aObject == nullptr) RaiseError(u"Cannot assign \"nil\" to \"%s\"", {ClassName()});
  DoAssign(*aObject);
}

void TAbstractFeatureSetObject::AssignByRef(const TAbstractFeatureSetObject* aObject) {
  if (aObject == nullptr) RaiseError(u"Cannot assign \"nil\" to \"%s\"", {ClassName()});
  if (!AcceptsClassOf(*aObject)) RaiseError(u"Cannot assign \"%s\" to \"%s\"", {aObject->ClassName(), ClassName()});
  // Sharing is limited to one feature set because references into another would dangle once that
  // set is destroyed.
  if (aObject->fFeatureSet != fFeatureSet)
    RaiseError(u"Cannot assign \"%s\" by reference to \"%s\" because they are not part of the same featureset!",
               {aObject->ClassName(), ClassName()});
  DoAssignByRef(*aObject);
}

bool TAbstractFeatureSetObject::AcceptsClassOf(const TAbstractFeatureSetObject& aObject) const {
  // Accepts every layout object; derived classes narrow this with
  // GLYPHTIDE_FEATURE_SET_OBJECT_CLASS.
  return dynamic_cast<const TAbstractFeatureSetObject*>(&aObject) != nullptr;
}

void TAbstractFeatureSetObject::DoAssign(const TAbstractFeatureSetObject& aObject) {
  SetName(aObject.Name());
  fComment = aObject.fComment;
}

void TAbstractFeatureSetObject::DoAssignByRef(const TAbstractFeatureSetObject& aObject) {
  SetName(aObject.Name());
  fComment = aObject.fComment;
}

void TAbstractFeatureSetObject::LoadFromProjectStreamTL13(TStream& aStream) {
  Clear();
  SetName(ReadString(aStream));
  fComment = ReadString(aStream);
}

void TAbstractFeatureSetObject::SaveToProjectStreamTL14(TStream& aStream) const {
  WriteString(aStream, Name());
  WriteString(aStream, fComment);
}

void TAbstractFeatureSetObject::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  Clear();
  SetName(aSource.Name());
  fComment = aSource.fComment;
}

}  // namespace glyphtide
