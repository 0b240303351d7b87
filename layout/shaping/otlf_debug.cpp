/*
 * Builds the tree that records what shaping did: features, lookups, rules and single actions, each
 * with a text for display. A node takes an index from the run when it is created, and comparing
 * that index with the run's break point tells whether its step lies before, at or after the stop.
 * List nodes own their children, and branches that recorded nothing can be pruned afterwards.
 */
#include "layout/shaping/otlf_debug.h"

#include <algorithm>

#include "container/glyph_container.h"
#include "foundation/garbage_collector.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/lookup_type_kind.h"
#include "layout/model/ot_features.h"
#include "layout/shaping/glyph_run.h"

namespace glyphtide {

namespace {

// Keeps unnamed or absent objects visible in the tree under a generic word.
TText NameOr(const TText& aName, const char16_t* aFallback) { return aName.empty() ? TText(aFallback) : aName; }

TText GlyphNameOf(const TGlyphContainer* aGlyph) { return aGlyph != nullptr ? aGlyph->Name() : TText(); }

}  // namespace

TOTLFDebugBase::TOTLFDebugBase(TGlyphRun* aRoot, TOTLFDebugBase* aParent) : fRoot(aRoot), fParent(aParent) {
  TakeNextIndex();
}

// Without a root no index is drawn and the field keeps its present value.
void TOTLFDebugBase::TakeNextIndex() {
  if (fRoot != nullptr) fInternalIndex = fRoot->NextInternalIndex();
}

// A missing root and a negative break point both mean that no stop is set. With the break point at
// 5, node 4 is processed, node 5 is at the stop and node 6 is ignored.
TBreakPointState TOTLFDebugBase::BreakPointState() const {
  const int32_t breakPoint = fRoot != nullptr ? fRoot->BreakPointIndex() : -1;
  if (breakPoint < 0) return bpsNone;
  if (fInternalIndex < breakPoint) return bpsProcessed;
  return fInternalIndex == breakPoint ? bpsAtBreakPoint : bpsIgnored;
}

// Looks through the children recursively, so a list holding only empty lists is empty too, as is
// one with no children.
bool TOTLFDebugActions::IsEmpty() const {
  return std::all_of(fActions.begin(), fActions.end(), [](const auto& aChild) { return aChild->IsEmpty(); });
}

void TOTLFDebugActions::RemoveUnused() {
  // Runs backwards so that erasing a child does not shift those still to be visited. A child that
  // is kept has something in it, and pruning below cannot make it empty.
  for (size_t i = fActions.size(); i-- > 0;) {
    if (fActions[i]->IsEmpty())
      fActions.erase(fActions.begin() + static_cast<ptrdiff_t>(i));
    else
      fActions[i]->RemoveUnused();
  }
}

// The range is checked here, since the vector access below is not; a bad index raises an
// exception.
TOTLFDebugBase& TOTLFDebugActions::Child(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
  return *fActions[static_cast<size_t>(aIndex)];
}

void TOTLFDebugActions::Clear() {
  if (fActions.empty()) return;
  // The children go to the collector instead of being destroyed on the spot. The clear() that
  // follows puts the moved-from list into a known empty state.
  TGarbageCollector::CollectList(std::move(fActions));
  fActions.clear();
}

// The message becomes a child of this node and, like other nodes, draws an index from the root.
void TOTLFDebugActions::StoreInformation(TTextView aInfo, TOTLFDebugMessageType aMessageType, bool aInsert) {
  InsertChild(std::make_unique<TOTLFDebugInfo>(Root(), this, TText(aInfo), aMessageType), aInsert);
}

// Takes ownership of the node; aFirst puts it ahead of the existing children, otherwise it goes to
// the end.
void TOTLFDebugActions::InsertChild(std::unique_ptr<TOTLFDebugBase> aNode, bool aFirst) {
  fActions.insert(aFirst ? fActions.begin() : fActions.end(), std::move(aNode));
}

TText TOTLFDebugInfo::DisplayName() const {
  switch (fMessageType) {
    case dmtInfo:
      return u"Info: " + fInfo;
    case dmtHint:
      return u"Hint: " + fInfo;
    case dmtWarning:
      return u"Warning: " + fInfo;
    case dmtError:
      return u"Error: " + fInfo;
    case dmtPlain:
      break;
  }
  return fInfo;
}

// Only warnings and errors carry an icon; -1 stands for none.
int32_t TOTLFDebugInfo::GetIcon() const { return fMessageType == dmtWarning || fMessageType == dmtError ? 158 : -1; }

TOTLFDebugFeature::TOTLFDebugFeature(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TOpenTypeFeature* aSourceFeature,
                                     TOpenTypeFeature* aTargetFeature)
    : TOTLFDebugActions(aRoot, aParent), fSourceFeature(aSourceFeature), fTargetFeature(aTargetFeature) {
  WarnAboutTag(fSourceFeature);
  // Source and target are often the same object, and comparing them avoids giving the same warning
  // twice.
  if (fTargetFeature != fSourceFeature) WarnAboutTag(fTargetFeature);
}

// An unregistered tag is reported as unknown and not tested for deprecation, so a feature yields
// one warning at most.
void TOTLFDebugFeature::WarnAboutTag(const TOpenTypeFeature* aFeature) {
  if (aFeature == nullptr) return;
  const TText tag = FeatureTagToTrimmedString(aFeature->Tag());
  if (!IsRegisteredFeatureTag(aFeature->Tag()))
    StoreInformation(SafeFormat(u"Feature with tag %s is unknown", {tag}), dmtWarning, false);
  else if (IsDeprecatedFeatureTag(aFeature->Tag()))
    StoreInformation(SafeFormat(u"Feature with tag %s is deprecated", {tag}), dmtWarning, false);
}

TText TOTLFDebugFeature::DisplayName() const {
  // The target is the feature named when there is one; the source is the fallback.
  const TOpenTypeFeature* feature = fTargetFeature != nullptr ? fTargetFeature : fSourceFeature;
  return NameOr(feature != nullptr ? feature->Name() : TText(), u"Feature");
}

int32_t TOTLFDebugFeature::GetIcon() const { return 182; }

TText TOTLFDebugVariation::DisplayName() const {
  return NameOr(fVariation != nullptr ? fVariation->Name() : TText(), u"Variation") + u" " + fConditionsName;
}

TText TOTLFDebugVariationSubstitution::DisplayName() const {
  return NameOr(fFeatureFrom != nullptr ? fFeatureFrom->Name() : TText(), u"Feature") + u" -> " +
         NameOr(fFeatureTo != nullptr ? fFeatureTo->Name() : TText(), u"Feature");
}

TText TOTLFDebugLookup::DisplayName() const {
  TText text = SafeFormat(u"%s (%s)", {NameOr(fLookup != nullptr ? fLookup->Name() : TText(), u"Lookup"),
                                       fLookup != nullptr ? fLookup->LookupTypeDescription() : TText()});
  // A negative sequence means the lookup was not called from a sequence position, so the suffix is
  // left out.
  if (fSequence >= 0) text += SafeFormat(u" (SequenceIndex = %d)", {fSequence});
  return text;
}

int32_t TOTLFDebugLookup::GetIcon() const {
  return fLookup != nullptr ? LookupTypeIconIndex(fLookup->GetLookupType()) : -1;
}

TText TOTLFDebugLookupSub::DisplayName() const {
  return NameOr(fLookupSub != nullptr ? fLookupSub->Name() : TText(), u"LookupSub");
}

TText TOTLFDebugContextRule::DisplayName() const {
  // For this kind of subtable the stored rule name is ignored in favour of the generic word.
  if (fFromReverseChainingContextualSingleSubstitutionSubtable) return u"Rule";
  return NameOr(fRuleName, u"Rule");
}

TText TOTLFDebugActionSingle::DisplayName() const {
  return SafeFormat(u"Index %d : %s -> %s", {fIndex, GlyphNameOf(fGlyph), fInfo});
}

TText TOTLFDebugActionPair::DisplayName() const {
  return SafeFormat(u"Index %d %d : %s %s -> %s",
                    {fIndex, fNextIndex, GlyphNameOf(fGlyphFirst), GlyphNameOf(fGlyphSecond), fInfo});
}

TText TOTLFDebugActionMark::DisplayName() const {
  // The component text brings its own trailing space, which is why the format below has none
  // before the arrow. Component 1 gives (ligComp 1) ahead of the arrow; 0 or less adds nothing.
  const TText component = fComponentIndex > 0 ? SafeFormat(u"(ligComp %d) ", {fComponentIndex}) : TText();
  return SafeFormat(u"Index %d %d : %s %s %s-> %s",
                    {fIndex, fNextIndex, GlyphNameOf(fGlyphFirst), GlyphNameOf(fGlyphSecond), component, fInfo});
}

TText TOTLFDebugActionSubstitution::DisplayName() const {
  return SafeFormat(u"Index %d : %s -> %s", {fIndex, fInput, fOutput});
}

// Matches by internal index, not by address, so a different object with the same index also counts
// as involved.
bool TOTLFDebugActionList::Involve(const TOTLFDebugBase& aOTLFDebugBase) const {
  return std::any_of(begin(), end(), [&](const TOTLFDebugActionBase* aAction) {
    return aAction->InternalIndex() == aOTLFDebugBase.InternalIndex();
  });
}

}  // namespace glyphtide
