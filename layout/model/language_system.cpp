/*
 * Implements copying, streaming and marking for a language system, and the list that finds,
 * creates, copies and loads such systems. A language holds a tag and a feature reference list and
 * leaves the feature work to that list; the language list passes calls on to its languages one by
 * one. Languages made here get the list's own feature set and the list as parent, and are then
 * handed over through Add. Copying and loading both clear the list first.
 */
#include "layout/model/language_system.h"

#include "fontdata/ot_tag_bytes.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/feature.h"
#include "layout/model/ot_languages.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// Header texts' lengths, the tag and the feature count.
constexpr int64_t kMinLanguageRecordSize = 4 + 4 + 4 + 4;

}  // namespace

TOpenTypeFeatureLanguage::TOpenTypeFeatureLanguage(TOpenTypeFeatureSet* aFeatureSet,
                                                   TOpenTypeFeatureLanguageList* aParent, TOpenTypeLanguageTag aTag)
    : TAbstractFeatureSetObject(aFeatureSet),
      fFeatures(std::make_unique<TOpenTypeFeatureReferenceList>(aFeatureSet)),
      fTag(aTag),
      fParent(aParent) {}

TText TOpenTypeFeatureLanguage::GetDisplayName() const {
  if (IsDefault()) return u"Default";
  return LanguageTagToName(fTag) + u" (" + LanguageTagToTrimmedString(fTag) + u")";
}

// The cast is unchecked, so aObject must be a language system. fParent is left alone: the target
// keeps the parent it was constructed with.
void TOpenTypeFeatureLanguage::DoAssign(const TAbstractFeatureSetObject& aObject) {
  TAbstractFeatureSetObject::DoAssign(aObject);
  const auto& source = static_cast<const TOpenTypeFeatureLanguage&>(aObject);
  fTag = source.fTag;
  fFeatures->Assign(*source.fFeatures);
}

// Reads in the order SaveToProjectStreamTL14 writes: the base class part, the four-byte tag, then
// the feature references. A change to one side needs the same change on the other.
void TOpenTypeFeatureLanguage::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetObject::LoadFromProjectStreamTL13(aStream);
  fTag = TOpenTypeLanguageTag(static_cast<uint32_t>(project_stream::ReadInt32(aStream)));
  fFeatures->LoadFromProjectStream(aStream);
}

void TOpenTypeFeatureLanguage::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetObject::SaveToProjectStreamTL14(aStream);
  stream_bytes::WriteLittleEndian<4>(aStream, fTag.Signature);
  fFeatures->SaveToProjectStream(aStream);
}

// A feature listed twice gets the call twice.
void TOpenTypeFeatureLanguage::ReferenceFeatures() const {
  for (TOpenTypeFeature* feature : *fFeatures) feature->Reference();
}

TOpenTypeFeatureLanguage* TOpenTypeFeatureLanguageList::FindByTag(TOpenTypeLanguageTag aTag) const {
  for (TOpenTypeFeatureLanguage* language : *this)
    if (language->Tag() == aTag) return language;
  return nullptr;
}

// Compares the whole display text, so a bare language name without its tag in parentheses finds
// nothing. The first match wins.
TOpenTypeFeatureLanguage* TOpenTypeFeatureLanguageList::FindByDisplayName(TTextView aName) const {
  for (TOpenTypeFeatureLanguage* language : *this)
    if (language->DisplayName() == aName) return language;
  return nullptr;
}

// Returns the language already listed under the tag, if there is one, so repeated calls add no
// duplicate.
TOpenTypeFeatureLanguage* TOpenTypeFeatureLanguageList::ForceByTag(TOpenTypeLanguageTag aTag) {
  if (TOpenTypeFeatureLanguage* found = FindByTag(aTag)) return found;
  auto language = std::make_unique<TOpenTypeFeatureLanguage>(FeatureSet(), this, aTag);
  // Taken before the move below, which leaves the unique_ptr null.
  TOpenTypeFeatureLanguage* result = language.get();
  Add(std::move(language));
  return result;
}

void TOpenTypeFeatureLanguageList::Assign(const TOpenTypeFeatureLanguageList& aSource) {
  // Without this check, Clear would empty the source as well.
  if (&aSource == this) return;
  Clear();
  for (const TOpenTypeFeatureLanguage* source : aSource) {
    auto language = std::make_unique<TOpenTypeFeatureLanguage>(FeatureSet(), this, source->Tag());
    language->Assign(source);
    Add(std::move(language));
  }
}

void TOpenTypeFeatureLanguageList::AssignByRef(const TOpenTypeFeatureLanguageList& aObject) {
  if (&aObject == this) return;
  AssignItemsByRef(aObject);
}

// Runs from the end so that a deletion shifts only items already visited: with items 0 to 3,
// deleting 2 leaves 0 and 1 in place for the next steps.
void TOpenTypeFeatureLanguageList::DeleteEmptyLanguages() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->Features().Empty()) Delete(i);
}

void TOpenTypeFeatureLanguageList::ReferenceFeatures() const {
  for (const TOpenTypeFeatureLanguage* language : *this) language->ReferenceFeatures();
}

void TOpenTypeFeatureLanguageList::ReferenceLookups(bool aIncludeRev) const {
  for (const TOpenTypeFeatureLanguage* language : *this) language->ReferenceLookups(aIncludeRev);
}

void TOpenTypeFeatureLanguageList::RemoveFeature(const TOpenTypeFeature* aFeature) const {
  for (TOpenTypeFeatureLanguage* language : *this) language->RemoveFeature(aFeature);
}

// The order follows the byte-swapped signatures, not the raw numbers, so code that relies on the
// sorted order must compare the same way.
void TOpenTypeFeatureLanguageList::SortByName() {
  Sort([](const TOpenTypeFeatureLanguage* a, const TOpenTypeFeatureLanguage* b) {
    return SwapTagBytes(a->Tag().Signature) < SwapTagBytes(b->Tag().Signature);
  });
}

void TOpenTypeFeatureLanguageList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  // A record takes at least 16 bytes, which lets the count be checked against the bytes left: 32
  // bytes have room for at most 2 languages.
  const int32_t count = project_stream::ReadCount(aStream, kMinLanguageRecordSize, u"language system");
  for (int32_t i = 0; i < count; ++i) {
    // The empty tag is a placeholder that loading overwrites. The language joins the list only
    // once fully read, so an exception while reading it frees it and adds no half-read entry.
    auto language = std::make_unique<TOpenTypeFeatureLanguage>(FeatureSet(), this, TOpenTypeLanguageTag());
    language->LoadFromProjectStreamTL13(aStream);
    Add(std::move(language));
  }
}

}  // namespace glyphtide
