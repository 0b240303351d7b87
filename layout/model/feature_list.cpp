// The feature set's owning feature list: look-ups, names, sorts, copies.
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fontdata/ot_tag_bytes.h"
#include "foundation/natural_compare.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/ot_features.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// Header texts' lengths, the tag and the lookup count.
constexpr int64_t kMinFeatureRecordSize = 4 + 4 + 4 + 4;

// The names given so far, compared as SameText compares (codepoints folded
// by LowerCase), and per base the number below which every numbered name
// is taken: the set only grows, so the first free number never falls.
class TTakenNames {
 public:
  bool Contains(TTextView aName) const { return fFolded.contains(LowerCase(aName)); }
  void Add(TTextView aName) { fFolded.insert(LowerCase(aName)); }

  // The base (with "_" after a final digit) and its first free number from 1.
  TText FirstFree(TText aBase) {
    // Without the underscore, base "a1" with number 1 would read "a11", the same as base "a" with
    // number 11; it becomes "a1_1" instead.
    if (!aBase.empty() && aBase.back() >= u'0' && aBase.back() <= u'9') aBase += u'_';
    // A reference into the map, so the loop's progress is kept for the next call with this base.
    // The number returned is not skipped by itself: the caller must Add the name, or the next call
    // returns it again. Once "x1" has been added, the next call starts at 1, finds it taken and
    // gives "x2".
    int32_t& next = fNextNumber.try_emplace(LowerCase(aBase), 1).first->second;
    for (;; ++next) {
      TText candidate = aBase + IntToText(next);
      if (!Contains(candidate)) return candidate;
    }
  }

 private:
  std::unordered_set<TText> fFolded;
  std::unordered_map<TText, int32_t> fNextNumber;
};

// The wanted name when it is free and not forced, else the base's first free numbered name.
TText CreateUniqueName(TTakenNames& aTaken, const TText& aWanted, const TText& aBase, bool aForce) {
  if (!aWanted.empty() && !aTaken.Contains(aWanted) && !aForce) return aWanted;
  return aTaken.FirstFree(aBase);
}

}  // namespace

// Several features may share a tag; the first in list order is returned, or null when there is
// none.
TOpenTypeFeature* TOpenTypeFeatureList::FindByTag(TOpenTypeFeatureTagRec aTag) const {
  for (TOpenTypeFeature* feature : *this)
    if (feature->Tag() == aTag) return feature;
  return nullptr;
}

// Compares the stored name as it is, without the trimming and case folding that HasUniqueName
// applies.
TOpenTypeFeature* TOpenTypeFeatureList::FindByName(TTextView aName) const {
  for (TOpenTypeFeature* feature : *this)
    if (feature->Name() == aName) return feature;
  return nullptr;
}

bool TOpenTypeFeatureList::HasUniqueName(const TOpenTypeFeature* aFeature) const {
  const TText name = Trim(aFeature->Name());
  if (name.empty()) return false;
  for (const TOpenTypeFeature* feature : *this)
    if (feature != aFeature && SameTextAscii(Trim(feature->Name()), name)) return false;
  return true;
}

bool TOpenTypeFeatureList::IncludesLookup(const TAbstractFeatureSetLookup* aLookup) const {
  for (const TOpenTypeFeature* feature : *this)
    if (feature->Lookups().IndexOf(aLookup) >= 0) return true;
  return false;
}

void TOpenTypeFeatureList::ForceUniqueName(TOpenTypeFeature* aFeature) const {
  TTakenNames taken;
  for (const TOpenTypeFeature* feature : *this)
    if (feature != aFeature) taken.Add(feature->Name());
  aFeature->SetName(CreateUniqueName(taken, aFeature->Name(), FeatureTagToShortName(aFeature->Tag()), false));
}

void TOpenTypeFeatureList::CreatePrettyNames(bool aForce) const {
  std::map<uint32_t, int32_t> tagCounts;
  // Counted before naming starts, so that the first of several features with one tag is numbered
  // too. When forced, two features with short name "X" become "X1" and "X2", while a single one
  // gets plain "X" if that is free.
  for (const TOpenTypeFeature* feature : *this) ++tagCounts[feature->Tag().Signature];
  TTakenNames taken;
  for (TOpenTypeFeature* feature : *this) {
    const TText shortName = FeatureTagToShortName(feature->Tag());
    // Names are checked only against those already given in this pass, so the earlier of two equal
    // names is kept and the later one is numbered from its short name. A name generated for an
    // earlier feature can likewise displace the same name further down.
    TText name = aForce || Trim(feature->Name()).empty()
                     ? CreateUniqueName(taken, shortName, shortName, tagCounts[feature->Tag().Signature] > 1)
                     : CreateUniqueName(taken, feature->Name(), shortName, false);
    // Must come before the move below, which gives the text away.
    taken.Add(name);
    feature->SetName(std::move(name));
  }
}

void TOpenTypeFeatureList::ForceValidNames() const {
  for (TOpenTypeFeature* feature : *this) feature->ForceValidName();
  // Runs second so that names changed by ForceValidName are made unique as well.
  CreatePrettyNames(false);
}

void TOpenTypeFeatureList::Assign(const TOpenTypeFeatureList& aFeatureList) {
  // Clear would otherwise empty the list that is about to be copied.
  if (&aFeatureList == this) return;
  Clear();
  // The list owns the copies made below, even if it only referred to its items before.
  SetOwnsObjects(true);
  for (const TOpenTypeFeature* source : aFeatureList) {
    auto feature = std::make_unique<TOpenTypeFeature>(FeatureSet(), source->Tag());
    feature->Assign(source);
    Add(std::move(feature));
  }
  RebuildIds();
}

void TOpenTypeFeatureList::AssignByRef(const TOpenTypeFeatureList& aFeatureList) {
  if (&aFeatureList == this) return;
  AssignItemsByRef(aFeatureList);
}

void TOpenTypeFeatureList::RemoveLookup(const TAbstractFeatureSetLookup* aLookup) const {
  for (TOpenTypeFeature* feature : *this) feature->RemoveLookup(aLookup);
}

void TOpenTypeFeatureList::SortByTag() {
  Sort([](const TOpenTypeFeature* a, const TOpenTypeFeature* b) {
    // Swapping the bytes makes the lowest byte of the signature decide first: 0x00000100 sorts
    // before 0x00000002, because they compare as 0x00010000 and 0x02000000.
    return SwapTagBytes(a->Tag().Signature) < SwapTagBytes(b->Tag().Signature);
  });
}

void TOpenTypeFeatureList::SortByNaturalName() {
  Sort([](const TOpenTypeFeature* a, const TOpenTypeFeature* b) { return NaturalCompare(a->Name(), b->Name()) < 0; });
}

void TOpenTypeFeatureList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  const int32_t count = project_stream::ReadCount(aStream, kMinFeatureRecordSize, u"feature");
  for (int32_t i = 0; i < count; ++i) {
    auto feature = std::make_unique<TOpenTypeFeature>(FeatureSet(), TOpenTypeFeatureTagRec());
    // The feature asks the set for its stream version to decide whether parameter bytes follow, so
    // the version must be set before the list is loaded.
    feature->LoadFromProjectStreamTL13(aStream);
    Add(std::move(feature));
  }
  RebuildIds();
}

}  // namespace glyphtide
