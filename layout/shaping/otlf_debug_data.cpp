/*
 * Builds the trace of one script segment while shaping reports its steps. A feature, its lookups,
 * their subtables and then rules or actions are reported from the outside in, and each Store call
 * hangs its node under the last node of the level above, which the fLast pointers remember. An
 * open context rule brings its own lookup and subtable pointers, so nested lookups leave the outer
 * ones alone, and fStack holds the rules around it. Messages go to the deepest node open at that
 * moment. The fLast pointers own nothing; the nodes belong to the tree.
 */
#include "layout/shaping/otlf_debug_data.h"

#include "layout/model/feature.h"
#include "layout/model/feature_ex_list.h"
#include "layout/model/language_system.h"
#include "layout/model/ot_languages.h"
#include "layout/model/ot_scripts.h"
#include "layout/model/script.h"
#include "layout/shaping/glyph_run.h"

namespace glyphtide {

// The run's trace switch is read once, here, so switching it later does not affect this segment.
// Without a run the trace is on.
TOTLFDebugData::TOTLFDebugData(TGlyphRun* aRoot, TOTLFDebugBase* aParent)
    : TOTLFDebugActions(aRoot, aParent), fTracing(aRoot == nullptr || aRoot->TraceEnabled()) {}

// Both script and language must be set for the features to be named; if either is null, the text
// says that there are none.
TText TOTLFDebugData::DisplayName() const {
  TText text = SafeFormat(u"Cluster: %s - ", {ScriptTagToName(fClusterScript)});
  if (fScript == nullptr || fLanguage == nullptr) return text + u"no OpenType layout features available.";
  return text + u"using features from " + ScriptTagToName(fScript->Tag()) + u" " +
         LanguageTagToName(fLanguage->Tag());
}

// Gives the node a step number taken now, in place of the one from its construction.
void TOTLFDebugData::Start() { TakeNextIndex(); }

void TOTLFDebugData::StoreScriptLanguage(TOpenTypeFeatureScript* aScript, TOpenTypeFeatureLanguage* aLanguage,
                                         TOpenTypeScriptTag aClusterScript) {
  fScript = aScript;
  fLanguage = aLanguage;
  fClusterScript = aClusterScript;
  // The pointers are set before the tags are tested. With no feature open yet, the warnings land
  // directly under this node. A null script or language is accepted and gives no warning.
  if (aScript != nullptr && !IsKnownScriptTag(aScript->Tag()))
    StoreWarning(SafeFormat(u"Script with tag %s is unknown", {OTTagToTrimmedString(aScript->Tag())}));
  // The default language is left out of the test, as its tag need not be a registered one.
  if (aLanguage != nullptr && !aLanguage->IsDefault() && !IsRegisteredLanguageTag(aLanguage->Tag()))
    StoreWarning(SafeFormat(u"Language with tag %s is unknown", {LanguageTagToTrimmedString(aLanguage->Tag())}));
}

// Opens the node for a feature, or goes on with the last one when source and target are both the
// same as before. In that case the lookup pointers stay as they are too.
void TOTLFDebugData::StoreFeature(const TOpenTypeFeatureEx& aFeatureEx) {
  // Set ahead of the early return and regardless of tracing, because GetCurrentFeatureTag() has to
  // answer in both cases.
  fCurrentFeatureTag = aFeatureEx.SourceFeature != nullptr ? aFeatureEx.SourceFeature->Tag().Signature : 0;
  // The remembered features start as null, so a first call with two null features would look like
  // a repeat; asking for an existing node prevents that. Without a trace there never is a node, so
  // the comparison alone decides.
  const bool repeated = fLastSourceFeature == aFeatureEx.SourceFeature &&
                        fLastTargetFeature == aFeatureEx.TargetFeature && (fLastFeature != nullptr || !fTracing);
  fLastSourceFeature = aFeatureEx.SourceFeature;
  fLastTargetFeature = aFeatureEx.TargetFeature;
  if (repeated) return;
  if (fTracing) fLastFeature = AddChild<TOTLFDebugFeature>(aFeatureEx.SourceFeature, aFeatureEx.TargetFeature);
  // The old pointers lead into the previous feature's node, and a lookup or action stored next
  // would otherwise be listed there.
  fLastLookup = nullptr;
  fLastLookupSub = nullptr;
}

void TOTLFDebugData::StoreLookup(const TAbstractFeatureSetLookup* aLookup, int32_t aSequence) {
  if (!fTracing) return;
  // Inside a rule the lookup goes under the last match, and a new node is made each time without
  // comparing, so two runs of the same nested lookup are listed separately.
  if (TOTLFDebugContextRule* rule = fLastContextRule) {
    if (rule->fLastRuleMatch != nullptr)
      rule->fLastLookup = rule->fLastRuleMatch->AddChild<TOTLFDebugLookup>(aLookup, aSequence);
    rule->fLastLookupSub = nullptr;
    return;
  }
  // Storing lookup L at sequence 0 twice in a row keeps one node; L at sequence 1 opens another.
  // After StoreLookupDone() the pointer is null and even the same pair starts a new node.
  if (fLastLookup == nullptr || fLastLookup->Lookup() != aLookup || fLastLookup->Sequence() != aSequence) {
    if (fLastFeature == nullptr) return;
    fLastLookup = fLastFeature->AddChild<TOTLFDebugLookup>(aLookup, aSequence);
  }
  // Cleared for a reused lookup as well, so the next subtable gets its own node.
  fLastLookupSub = nullptr;
}

void TOTLFDebugData::StoreLookupSub(const TAbstractFeatureSetLookupSub* aLookupSub) {
  if (!fTracing) return;
  // References to the pointers themselves, so that the assignment at the end updates the open rule
  // or this object, whichever the lookup came from.
  TOTLFDebugLookup*& lookup = fLastContextRule != nullptr ? fLastContextRule->fLastLookup : fLastLookup;
  TOTLFDebugLookupSub*& sub = fLastContextRule != nullptr ? fLastContextRule->fLastLookupSub : fLastLookupSub;
  if (lookup == nullptr || (sub != nullptr && sub->LookupSub() == aLookupSub)) return;
  sub = lookup->AddChild<TOTLFDebugLookupSub>(aLookupSub);
}

// Closes the lookup at the current level only: with a rule open, the outer lookup and subtable
// stay, since the rule runs inside them.
void TOTLFDebugData::StoreLookupDone() {
  if (fLastContextRule != nullptr) {
    fLastContextRule->fLastLookup = nullptr;
    fLastContextRule->fLastLookupSub = nullptr;
    return;
  }
  fLastLookup = nullptr;
  fLastLookupSub = nullptr;
}

TOTLFDebugLookupSub* TOTLFDebugData::CurrentLookupSub() const {
  return fLastContextRule != nullptr ? fLastContextRule->fLastLookupSub : fLastLookupSub;
}

// Opens a rule below the current subtable, which for a nested rule is the subtable of the rule
// around it. An example: A opens and the stack stays empty; B opens inside A, A is pushed and B is
// current; the first StoreEndContextRule() brings A back and the second leaves no rule open.
void TOTLFDebugData::StoreBeginContextRule(const TContextRule* aContextRule, TTextView aRuleName) {
  TOTLFDebugLookupSub* sub = CurrentLookupSub();
  if (!fTracing || sub == nullptr) return;
  if (fLastContextRule != nullptr) fStack.push_back(fLastContextRule);
  fLastContextRule = sub->AddChild<TOTLFDebugContextRule>(aContextRule, TText(aRuleName), false);
}

void TOTLFDebugData::StoreBeginContextRuleRev() {
  TOTLFDebugLookupSub* sub = CurrentLookupSub();
  if (!fTracing || sub == nullptr) return;
  if (fLastContextRule != nullptr) fStack.push_back(fLastContextRule);
  fLastContextRule = sub->AddChild<TOTLFDebugContextRule>(nullptr, TText(), true);
}

// With an empty stack the outermost rule ends, and the pointers of this object are in force again,
// unchanged since before the rule.
void TOTLFDebugData::StoreEndContextRule() {
  if (fStack.empty()) {
    fLastContextRule = nullptr;
    return;
  }
  fLastContextRule = fStack.back();
  fStack.pop_back();
}

void TOTLFDebugData::StoreRuleMatch(TTextView aInfo) {
  if (!fTracing) return;
  if (fLastContextRule == nullptr) {
    StoreError(u"Failed to store substitution");
    return;
  }
  // Remembered as the parent for the lookups that this match runs.
  fLastContextRule->fLastRuleMatch = fLastContextRule->AddChild<TOTLFDebugActionRuleMatch>(TText(aInfo));
}

// A variation stands beside the features, not within one, so the open feature is closed. The next
// StoreFeature() then makes a new node even for the pair stored before the variation.
void TOTLFDebugData::StoreVariation(const TAbstractFeatureSetObject* aVariation, TTextView aConditionsName) {
  fLastFeature = nullptr;
  fLastSourceFeature = fLastTargetFeature = nullptr;
  fLastLookup = nullptr;
  fLastLookupSub = nullptr;
  if (fTracing) fLastVariation = AddChild<TOTLFDebugVariation>(aVariation, TText(aConditionsName));
}

void TOTLFDebugData::StoreVariationSubstitution(TOpenTypeFeature* aFeatureFrom, TOpenTypeFeature* aFeatureTo) {
  if (fTracing && fLastVariation != nullptr)
    fLastVariation->AddChild<TOTLFDebugVariationSubstitution>(aFeatureFrom, aFeatureTo);
}

// Searches from the inside out: subtable, then lookup, then rule or feature, and last this node,
// so there is always a target. With a rule open the outer lookup is not considered, so a message
// before the rule's first nested lookup goes to the rule itself.
TOTLFDebugActions& TOTLFDebugData::CurrentNode() {
  if (TOTLFDebugContextRule* rule = fLastContextRule) {
    if (rule->fLastLookupSub != nullptr) return *rule->fLastLookupSub;
    if (rule->fLastLookup != nullptr) return *rule->fLastLookup;
    return *rule;
  }
  if (fLastLookupSub != nullptr) return *fLastLookupSub;
  if (fLastLookup != nullptr) return *fLastLookup;
  if (fLastFeature != nullptr) return *fLastFeature;
  return *this;
}

void TOTLFDebugData::StoreMessage(TTextView aInfo, TOTLFDebugMessageType aMessageType) {
  if (fTracing) CurrentNode().StoreInformation(aInfo, aMessageType, false);
}

// The group pointer is passed by reference to the member, so the first message creates the group
// and later ones find it. Groups sit directly under this node, whatever feature or lookup is open.
void TOTLFDebugData::StoreGrouped(TOTLFDebugGeneric*& aGroup, const char16_t* aGroupName, TTextView aInfo) {
  if (!fTracing) return;
  if (aGroup == nullptr) aGroup = AddChild<TOTLFDebugGeneric>(TText(aGroupName));
  aGroup->StoreRootPlain(aInfo);
}

// Null has two causes: no trace, which is silent, or no open subtable, which leaves the given text
// as an error at the current node. The callers pass the null on.
TOTLFDebugLookupSub* TOTLFDebugData::ActionParent(const char16_t* aFailure) {
  if (!fTracing) return nullptr;
  TOTLFDebugLookupSub* sub = CurrentLookupSub();
  if (sub == nullptr) StoreError(aFailure);
  return sub;
}

// The returned node still belongs to the subtable node; the caller only borrows it. The text is
// moved just when a node is made.
TOTLFDebugActionSingle* TOTLFDebugData::StoreSingleAction(const TGPOSSingleItem* aItem,
                                                          const TGlyphContainer* aGlyph, TText aInfo,
                                                          int32_t aIndex) {
  TOTLFDebugLookupSub* sub = ActionParent(u"Failed to store single");
  return sub != nullptr ? sub->AddChild<TOTLFDebugActionSingle>(aItem, aGlyph, std::move(aInfo), aIndex) : nullptr;
}

TOTLFDebugActionPair* TOTLFDebugData::StorePairAction(const TGPOSPair* aItem, const TGlyphContainer* aGlyphFirst,
                                                      const TGlyphContainer* aGlyphSecond, TText aInfo,
                                                      int32_t aIndex, int32_t aNextIndex) {
  TOTLFDebugLookupSub* sub = ActionParent(u"Failed to store pair");
  return sub != nullptr ? sub->AddChild<TOTLFDebugActionPair>(aItem, aGlyphFirst, aGlyphSecond, std::move(aInfo),
                                                             aIndex, aNextIndex)
                        : nullptr;
}

// Like the other action calls, but with the two groups and the component index, handed on in the
// order that the node's constructor expects after run and parent.
TOTLFDebugActionMark* TOTLFDebugData::StoreMarkAction(const TObjectEx* aGroupFirst, const TObjectEx* aGroupSecond,
                                                      const TGlyphContainer* aGlyphFirst,
                                                      const TGlyphContainer* aGlyphSecond, int32_t aComponentIndex,
                                                      TText aInfo, int32_t aIndex, int32_t aNextIndex) {
  TOTLFDebugLookupSub* sub = ActionParent(u"Failed to store mark");
  return sub != nullptr ? sub->AddChild<TOTLFDebugActionMark>(aGroupFirst, aGroupSecond, aGlyphFirst, aGlyphSecond,
                                                             aComponentIndex, std::move(aInfo), aIndex, aNextIndex)
                        : nullptr;
}

// Input and output texts are moved into the node, which keeps them independently of the glyph
// pointers.
TOTLFDebugActionSubstitution* TOTLFDebugData::StoreSubstitutionAction(const TGSUBSimpleItem* aItem,
                                                                      const TGlyphContainer* aGlyphInput,
                                                                      const TGlyphContainer* aGlyphOutput,
                                                                      TText aInput, TText aOutput, int32_t aIndex) {
  TOTLFDebugLookupSub* sub = ActionParent(u"Failed to store substitution");
  return sub != nullptr ? sub->AddChild<TOTLFDebugActionSubstitution>(aItem, aGlyphInput, aGlyphOutput,
                                                                     std::move(aInput), std::move(aOutput), aIndex)
                        : nullptr;
}

}  // namespace glyphtide
