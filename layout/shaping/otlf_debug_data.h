// The trace of one script segment, listed under the run's trace root. With
// the run's trace switched off it makes no node at all, but still answers
// the tag of the feature being applied.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/shaping/otlf_debug.h"

namespace glyphtide {

class TOTLFDebugData : public TOTLFDebugActions {
 public:
  TOTLFDebugData(TGlyphRun* aRoot, TOTLFDebugBase* aParent);

  TText DisplayName() const override;
  int32_t GetIcon() const override { return 181; }
  // False when the run makes no trace.
  bool Tracing() const { return fTracing; }

  void Start();
  void StoreScriptLanguage(TOpenTypeFeatureScript* aScript, TOpenTypeFeatureLanguage* aLanguage,
                           TOpenTypeScriptTag aClusterScript);
  void StoreFeature(const TOpenTypeFeatureEx& aFeatureEx);
  void StoreLookup(const TAbstractFeatureSetLookup* aLookup, int32_t aSequence);
  void StoreLookupSub(const TAbstractFeatureSetLookupSub* aLookupSub);
  void StoreLookupDone();
  void StoreBeginContextRule(const TContextRule* aContextRule, TTextView aRuleName);
  void StoreBeginContextRuleRev();
  void StoreEndContextRule();
  void StoreRuleMatch(TTextView aInfo);
  void StoreVariation(const TAbstractFeatureSetObject* aVariation, TTextView aConditionsName);
  void StoreVariationSubstitution(TOpenTypeFeature* aFeatureFrom, TOpenTypeFeature* aFeatureTo);

  void StorePlain(TTextView aInfo) { StoreMessage(aInfo, dmtPlain); }
  void StoreInfo(TTextView aInfo) { StoreMessage(aInfo, dmtInfo); }
  void StoreWarning(TTextView aInfo) { StoreMessage(aInfo, dmtWarning); }
  void StoreError(TTextView aInfo) { StoreMessage(aInfo, dmtError); }
  void StoreNormalization(TTextView aInfo) { StoreGrouped(fNormalization, u"Normalization", aInfo); }
  void StoreInvalidCombiningMarks(TTextView aInfo) {
    StoreGrouped(fInvalidCombiningMarks, u"Invalid mark combinations", aInfo);
  }
  void StoreCharacterLevelMirroring(TTextView aInfo) {
    StoreGrouped(fCharacterLevelMirroring, u"Character Level Mirroring", aInfo);
  }

  // Under the current subtable node; none (and an error) without one, none
  // without a trace.
  TOTLFDebugActionSingle* StoreSingleAction(const TGPOSSingleItem* aItem, const TGlyphContainer* aGlyph,
                                            TText aInfo, int32_t aIndex);
  TOTLFDebugActionPair* StorePairAction(const TGPOSPair* aItem, const TGlyphContainer* aGlyphFirst,
                                        const TGlyphContainer* aGlyphSecond, TText aInfo, int32_t aIndex,
                                        int32_t aNextIndex);
  TOTLFDebugActionMark* StoreMarkAction(const TObjectEx* aGroupFirst, const TObjectEx* aGroupSecond,
                                        const TGlyphContainer* aGlyphFirst, const TGlyphContainer* aGlyphSecond,
                                        int32_t aComponentIndex, TText aInfo, int32_t aIndex, int32_t aNextIndex);
  TOTLFDebugActionSubstitution* StoreSubstitutionAction(const TGSUBSimpleItem* aItem,
                                                        const TGlyphContainer* aGlyphInput,
                                                        const TGlyphContainer* aGlyphOutput, TText aInput,
                                                        TText aOutput, int32_t aIndex);

  // The source feature's tag of the last feature stored; 0 when none.
  uint32_t GetCurrentFeatureTag() const { return fCurrentFeatureTag; }

  TOpenTypeFeatureScript* Script() const { return fScript; }
  TOpenTypeFeatureLanguage* Language() const { return fLanguage; }
  TOpenTypeScriptTag ClusterScript() const { return fClusterScript; }
  TOTLFDebugFeature* LastFeature() const { return fLastFeature; }
  TOTLFDebugLookup* LastLookup() const { return fLastLookup; }
  TOTLFDebugLookupSub* LastLookupSub() const { return fLastLookupSub; }
  TOTLFDebugContextRule* OpenContextRule() const { return fLastContextRule; }
  // The open rule's last subtable, else the data's.
  TOTLFDebugLookupSub* CurrentLookupSub() const;
  // Where messages go: see the trace's rules in the source.
  TOTLFDebugActions& CurrentNode();

 private:
  void StoreMessage(TTextView aInfo, TOTLFDebugMessageType aMessageType);
  void StoreGrouped(TOTLFDebugGeneric*& aGroup, const char16_t* aGroupName, TTextView aInfo);
  // The subtable node for an action; the error when there is none.
  TOTLFDebugLookupSub* ActionParent(const char16_t* aFailure);

  bool fTracing = true;
  uint32_t fCurrentFeatureTag = 0;
  TOpenTypeFeatureScript* fScript = nullptr;
  TOpenTypeFeatureLanguage* fLanguage = nullptr;
  TOpenTypeScriptTag fClusterScript;
  const TOpenTypeFeature* fLastSourceFeature = nullptr;
  const TOpenTypeFeature* fLastTargetFeature = nullptr;
  TOTLFDebugFeature* fLastFeature = nullptr;
  TOTLFDebugLookup* fLastLookup = nullptr;
  TOTLFDebugLookupSub* fLastLookupSub = nullptr;
  TOTLFDebugContextRule* fLastContextRule = nullptr;
  TOTLFDebugVariation* fLastVariation = nullptr;
  TOTLFDebugGeneric* fNormalization = nullptr;
  TOTLFDebugGeneric* fInvalidCombiningMarks = nullptr;
  TOTLFDebugGeneric* fCharacterLevelMirroring = nullptr;
  std::vector<TOTLFDebugContextRule*> fStack;
};

}  // namespace glyphtide
