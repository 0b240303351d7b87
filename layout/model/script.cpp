/*
 * Holds a script's tag and language systems, and the list of such scripts. The default language
 * system lives in its own pointer and the others in a list, so operations over languages have to
 * handle both places. The script list mostly forwards to its scripts, and after loading or
 * assigning it rebuilds the ids once the scripts are in place. Cleaning up takes two steps in
 * order: first the empty languages, then the scripts left without any.
 */
#include "layout/model/script.h"

#include "fontdata/ot_scripts.h"
#include "fontdata/ot_tag_bytes.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// Bit in the flags word of a script record that tells whether a default language record follows.
constexpr int32_t kScriptHasDefaultLanguage = 1;
// The tag, the flags and the language count.
constexpr int64_t kMinScriptRecordSize = 4 + 4 + 4;

}  // namespace

TOpenTypeFeatureScript::TOpenTypeFeatureScript(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeScriptTag aTag)
    : TAbstractFeatureSetObject(aFeatureSet),
      fLanguages(std::make_unique<TOpenTypeFeatureLanguageList>(aFeatureSet, this, true)),
      fTag(aTag) {}

TText TOpenTypeFeatureScript::GetDisplayName() const {
  return ScriptTagToName(fTag) + u" (" + OTTagToTrimmedString(fTag) + u")";
}

// The tag is kept; loading and assigning set it themselves after this call.
void TOpenTypeFeatureScript::Clear() {
  TAbstractFeatureSetObject::Clear();
  fLanguages->Clear();
  fDefaultLanguage.reset();
}

// A script record has no name or comment.
void TOpenTypeFeatureScript::LoadFromProjectStreamTL13(TStream& aStream) {
  Clear();
  fTag = TOpenTypeScriptTag(static_cast<uint32_t>(project_stream::ReadInt32(aStream)));
  const int32_t flags = project_stream::ReadInt32(aStream);
  // The default language's record stands between the flags and the language list, so it must be
  // read first; this order has to match SaveToProjectStreamTL14.
  if ((flags & kScriptHasDefaultLanguage) != 0)
    AddLanguage(cDefaultLanguageTag)->LoadFromProjectStreamTL13(aStream);
  fLanguages->LoadFromProjectStream(aStream);
}

void TOpenTypeFeatureScript::SaveToProjectStreamTL14(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, fTag.Signature);
  stream_bytes::WriteLittleEndian<4>(aStream, fDefaultLanguage ? kScriptHasDefaultLanguage : 0);
  if (fDefaultLanguage) fDefaultLanguage->SaveToProjectStreamTL14(aStream);
  fLanguages->SaveToProjectStream(aStream);
}

void TOpenTypeFeatureScript::Assign(const TOpenTypeFeatureScript& aSource) {
  // Without this test, assigning a script to itself would clear the source before it is copied.
  if (&aSource == this) return;
  Clear();
  fTag = aSource.fTag;
  fLanguages->Assign(*aSource.fLanguages);
  // A new language is created under this script's feature set and then filled, so the two scripts
  // do not share the object.
  if (aSource.fDefaultLanguage) AddLanguage(cDefaultLanguageTag)->Assign(aSource.fDefaultLanguage.get());
}

bool TOpenTypeFeatureScript::ContainsLanguage(TOpenTypeLanguageTag aTag) const {
  if (aTag.IsDefault()) return fDefaultLanguage != nullptr;
  return fLanguages->FindByTag(aTag) != nullptr;
}

// Does not look for an existing language. A default tag replaces the present default language and
// destroys it, which leaves earlier pointers to it dangling; another tag is appended even if the
// list already has it. ForceLanguage is the call that reuses what is there.
TOpenTypeFeatureLanguage* TOpenTypeFeatureScript::AddLanguage(TOpenTypeLanguageTag aTag) {
  auto language = std::make_unique<TOpenTypeFeatureLanguage>(FeatureSet(), fLanguages.get(), aTag);
  // Taken before the moves below, which leave the unique_ptr null.
  TOpenTypeFeatureLanguage* result = language.get();
  if (aTag.IsDefault())
    fDefaultLanguage = std::move(language);
  else
    fLanguages->Add(std::move(language));
  return result;
}

TOpenTypeFeatureLanguage* TOpenTypeFeatureScript::ForceLanguage(TOpenTypeLanguageTag aTag) {
  if (!aTag.IsDefault()) return fLanguages->ForceByTag(aTag);
  return fDefaultLanguage ? fDefaultLanguage.get() : AddLanguage(aTag);
}

void TOpenTypeFeatureScript::DeleteEmptyLanguages() {
  // A default language without features is removed entirely, which lets GetEmpty become true for
  // the script.
  if (fDefaultLanguage && fDefaultLanguage->Features().Empty()) fDefaultLanguage.reset();
  fLanguages->DeleteEmptyLanguages();
}

void TOpenTypeFeatureScript::ReferenceFeatures() const {
  if (fDefaultLanguage) fDefaultLanguage->ReferenceFeatures();
  fLanguages->ReferenceFeatures();
}

void TOpenTypeFeatureScript::ReferenceLookups(bool aIncludeRev) const {
  if (fDefaultLanguage) fDefaultLanguage->ReferenceLookups(aIncludeRev);
  fLanguages->ReferenceLookups(aIncludeRev);
}

// Const because the pointers held by the script do not change; the languages behind them do.
void TOpenTypeFeatureScript::RemoveFeature(const TOpenTypeFeature* aFeature) const {
  if (fDefaultLanguage) fDefaultLanguage->RemoveFeature(aFeature);
  fLanguages->RemoveFeature(aFeature);
}

TOpenTypeFeatureScript* TOpenTypeFeatureScriptList::FindByTag(TOpenTypeScriptTag aTag) const {
  for (TOpenTypeFeatureScript* script : *this)
    if (script->Tag() == aTag) return script;
  return nullptr;
}

TOpenTypeFeatureScript* TOpenTypeFeatureScriptList::FindByDisplayName(TTextView aName) const {
  for (TOpenTypeFeatureScript* script : *this)
    if (script->DisplayName() == aName) return script;
  return nullptr;
}

// Returns the script already in the list or appends a new one, so repeated calls with one tag do
// not create duplicates.
TOpenTypeFeatureScript* TOpenTypeFeatureScriptList::ForceByTag(TOpenTypeScriptTag aTag) {
  if (TOpenTypeFeatureScript* found = FindByTag(aTag)) return found;
  auto script = std::make_unique<TOpenTypeFeatureScript>(FeatureSet(), aTag);
  TOpenTypeFeatureScript* result = script.get();
  Add(std::move(script));
  return result;
}

void TOpenTypeFeatureScriptList::Assign(const TOpenTypeFeatureScriptList& aSource) {
  if (&aSource == this) return;
  Clear();
  for (const TOpenTypeFeatureScript* source : aSource) {
    // Each script is built anew for this list's feature set, which may differ from the source's.
    auto script = std::make_unique<TOpenTypeFeatureScript>(FeatureSet(), source->Tag());
    script->Assign(*source);
    Add(std::move(script));
  }
  RebuildIds();
}

void TOpenTypeFeatureScriptList::DeleteEmptyLanguages() const {
  for (TOpenTypeFeatureScript* script : *this) script->DeleteEmptyLanguages();
}

void TOpenTypeFeatureScriptList::DeleteEmptyScripts() {
  // Runs backwards so that a deletion does not shift the items still to be visited. A script whose
  // languages all lack features still counts as non-empty until DeleteEmptyLanguages has run.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->Empty()) Delete(i);
}

void TOpenTypeFeatureScriptList::ReferenceFeatures() const {
  for (const TOpenTypeFeatureScript* script : *this) script->ReferenceFeatures();
}

void TOpenTypeFeatureScriptList::ReferenceLookups() const {
  for (const TOpenTypeFeatureScript* script : *this) script->ReferenceLookups(true);
}

void TOpenTypeFeatureScriptList::RemoveFeature(const TOpenTypeFeature* aFeature) const {
  for (const TOpenTypeFeatureScript* script : *this) script->RemoveFeature(aFeature);
}

void TOpenTypeFeatureScriptList::SortByTag() {
  Sort([](const TOpenTypeFeatureScript* a, const TOpenTypeFeatureScript* b) {
    // Swapping puts the first character in the highest byte, so comparing numbers orders the tags
    // by character: "latn" comes before "mand", although unswapped the last letters 'n' and 'd'
    // would decide the other way. Case counts, so "DFLT" precedes lower-case tags.
    return SwapTagBytes(a->Tag().Signature) < SwapTagBytes(b->Tag().Signature);
  });
}

void TOpenTypeFeatureScriptList::SortScriptLanguagesByName() const {
  for (const TOpenTypeFeatureScript* script : *this) script->Languages().SortByName();
}

void TOpenTypeFeatureScriptList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  // The minimum of 12 bytes per script bounds the count before any script is created: 40 bytes
  // left allow at most 3.
  const int32_t count = project_stream::ReadCount(aStream, kMinScriptRecordSize, u"script");
  for (int32_t i = 0; i < count; ++i) {
    // The empty tag is a placeholder that the load replaces with the one in the record.
    auto script = std::make_unique<TOpenTypeFeatureScript>(FeatureSet(), TOpenTypeScriptTag());
    script->LoadFromProjectStreamTL13(aStream);
    // Added after its record is read, so a record that raises leaves the earlier scripts in the
    // list but not the partial one.
    Add(std::move(script));
  }
  RebuildIds();
}

}  // namespace glyphtide
