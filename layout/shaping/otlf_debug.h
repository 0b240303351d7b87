// The shaping trace: a tree that tells, per script segment, which script,
// language system, features, lookups, subtables and rules ran, what each
// changed, and the warnings on the way. Every node takes a step number from
// its run, against which the run's break point is tested.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/text.h"
#include "layout/model/ot_tag.h"

namespace glyphtide {

// The nodes hold plain pointers to these types, so forward declarations are enough and the trace
// header does not pull in the headers of the layout model.
class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TAbstractFeatureSetObject;
class TContextRule;
class TGlyphContainer;
class TGlyphRun;
class TGPOSPair;
class TGPOSSingleItem;
class TGSUBSimpleItem;
class TOpenTypeFeature;
class TOpenTypeFeatureEx;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;

// The level stored with a message. The using declaration below it lets code write dmtWarning
// without the enum's name.
enum class TOTLFDebugMessageType : uint8_t { dmtPlain, dmtInfo, dmtHint, dmtWarning, dmtError };
using enum TOTLFDebugMessageType;
// The answer of BreakPointState(), which sets a node's step number against the break point of its
// run.
enum class TBreakPointState : uint8_t { bpsNone, bpsProcessed, bpsAtBreakPoint, bpsIgnored };
using enum TBreakPointState;

// The base of the tree's nodes. Ownership runs downwards, a parent holding its children by
// unique_ptr, while the pointers to run and parent lead back up and own nothing. A type that can
// hold children derives from TOTLFDebugActions, a leaf from this class directly or through
// TOTLFDebugActionBase.
class TOTLFDebugBase : public TObjectEx {
 public:
  // With a run the node takes the run's next step number, else 0.
  TOTLFDebugBase(TGlyphRun* aRoot, TOTLFDebugBase* aParent);

  virtual TText DisplayName() const = 0;
  // Decides whether pruning drops the node: a parent's RemoveUnused() deletes a child that answers
  // true here. A node type that carries information of its own must therefore answer false even
  // without children.
  virtual bool IsEmpty() const = 0;
  // Prunes below this node and never removes the node itself, which is up to its parent.
  virtual void RemoveUnused() = 0;
  virtual int32_t GetIcon() const { return -1; }

  TGlyphRun* Root() const { return fRoot; }
  TOTLFDebugBase* Parent() const { return fParent; }
  int32_t InternalIndex() const { return fInternalIndex; }
  TBreakPointState BreakPointState() const;

 protected:
  // Protected so that a derived node can take a number again after construction, as
  // TOTLFDebugData::Start() does.
  void TakeNextIndex();

 private:
  TGlyphRun* fRoot;          // not owned
  // Follows from where the node was added: AddChild() passes the adding node here, so the pointer
  // and the owner agree.
  TOTLFDebugBase* fParent;   // not owned
  int32_t fInternalIndex = 0;
};

using TOTLFDebugBases = std::vector<std::unique_ptr<TOTLFDebugBase>>;

// A node with children.
class TOTLFDebugActions : public TOTLFDebugBase {
 public:
  using TOTLFDebugBase::TOTLFDebugBase;

  TText DisplayName() const override { return {}; }
  // True when every child is empty, also without children.
  bool IsEmpty() const override;
  // From the last child to the first: an empty child goes, any other prunes its own.
  void RemoveUnused() override;

  int32_t Count() const { return static_cast<int32_t>(fActions.size()); }
  TOTLFDebugBase& Child(int32_t aIndex) const;
  // The children are handed to the deferred-freeing service.
  void Clear();
  void StoreInformation(TTextView aInfo, TOTLFDebugMessageType aMessageType, bool aInsert);
  void StoreRootPlain(TTextView aInfo) { StoreInformation(aInfo, dmtPlain, false); }

  // Builds a child and returns a borrowed pointer to it. The run and this node are passed first,
  // so the constructor of T must begin with those two parameters and take the rest in the order
  // given. The list holds unique_ptr, so the returned pointer stays valid when later children make
  // the vector grow; it ends when the child is pruned or cleared.
  template <class T, class... A>
  T* AddChild(A&&... aArgs) {
    auto node = std::make_unique<T>(Root(), this, std::forward<A>(aArgs)...);
    // Taken before the move, since node is null once the list owns the child.
    T* result = node.get();
    fActions.push_back(std::move(node));
    return result;
  }

 protected:
  // Takes over the node, so the caller must not keep using its own unique_ptr.
  void InsertChild(std::unique_ptr<TOTLFDebugBase> aNode, bool aFirst);

 private:
  // Owns the children; AddChild() appends, so nodes added by it stand in the order in which they
  // were reported.
  TOTLFDebugBases fActions;
};

class TOTLFDebugRoot : public TOTLFDebugActions {
 public:
  using TOTLFDebugActions::TOTLFDebugActions;
  TText DisplayName() const override { return u"Glyph Run"; }
};

// A group that has nothing but a name. It inherits the emptiness test, so it lasts through pruning
// just when something below it does. TOTLFDebugData makes such groups for normalization, invalid
// mark combinations and mirroring.
class TOTLFDebugGeneric : public TOTLFDebugActions {
 public:
  TOTLFDebugGeneric(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TText aDisplayName)
      : TOTLFDebugActions(aRoot, aParent), fDisplayName(std::move(aDisplayName)) {}
  TText DisplayName() const override { return fDisplayName; }

 private:
  TText fDisplayName;
};

// A message as a leaf. It is never empty, so it also keeps its ancestors: a feature with one
// lookup, one subtable and one warning in it survives RemoveUnused() as a whole chain, while the
// same chain without the warning is empty at each level and goes.
class TOTLFDebugInfo : public TOTLFDebugBase {
 public:
  TOTLFDebugInfo(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TText aInfo, TOTLFDebugMessageType aMessageType)
      : TOTLFDebugBase(aRoot, aParent), fInfo(std::move(aInfo)), fMessageType(aMessageType) {}
  TText DisplayName() const override;
  bool IsEmpty() const override { return false; }
  void RemoveUnused() override {}
  int32_t GetIcon() const override;
  const TText& Info() const { return fInfo; }
  TOTLFDebugMessageType MessageType() const { return fMessageType; }

 private:
  TText fInfo;
  TOTLFDebugMessageType fMessageType;
};

// Parent of the lookups run for one pair of source and target feature. TOTLFDebugData goes on
// using the node while the same pair is stored again in a row and makes a new one when either
// feature differs.
class TOTLFDebugFeature : public TOTLFDebugActions {
 public:
  TOTLFDebugFeature(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TOpenTypeFeature* aSourceFeature,
                    TOpenTypeFeature* aTargetFeature);
  TText DisplayName() const override;
  int32_t GetIcon() const override;
  TOpenTypeFeature* SourceFeature() const { return fSourceFeature; }
  TOpenTypeFeature* TargetFeature() const { return fTargetFeature; }

 private:
  void WarnAboutTag(const TOpenTypeFeature* aFeature);

  TOpenTypeFeature* fSourceFeature;  // not owned
  TOpenTypeFeature* fTargetFeature;  // not owned
};

// A feature variation with the display name of its conditions.
class TOTLFDebugVariation : public TOTLFDebugActions {
 public:
  TOTLFDebugVariation(TGlyphRun* aRoot, TOTLFDebugBase* aParent, const TAbstractFeatureSetObject* aVariation,
                      TText aConditionsName)
      : TOTLFDebugActions(aRoot, aParent), fVariation(aVariation), fConditionsName(std::move(aConditionsName)) {}
  TText DisplayName() const override;

 private:
  const TAbstractFeatureSetObject* fVariation;  // not owned
  TText fConditionsName;
};

// One feature replaced by another, listed under its variation.
class TOTLFDebugVariationSubstitution : public TOTLFDebugActions {
 public:
  TOTLFDebugVariationSubstitution(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TOpenTypeFeature* aFeatureFrom,
                                  TOpenTypeFeature* aFeatureTo)
      : TOTLFDebugActions(aRoot, aParent), fFeatureFrom(aFeatureFrom), fFeatureTo(aFeatureTo) {}
  TText DisplayName() const override;
  // The node gets no children from TOTLFDebugData, so the inherited test would call it empty and
  // pruning would drop it, and with it a variation that holds nothing else.
  bool IsEmpty() const override { return false; }

 private:
  TOpenTypeFeature* fFeatureFrom;  // not owned
  TOpenTypeFeature* fFeatureTo;    // not owned
};

// A lookup as applied at one sequence number. Lookup and sequence together identify the node:
// TOTLFDebugData compares both before it reuses the last one, so the same lookup at sequences 0
// and 1 gives two nodes.
class TOTLFDebugLookup : public TOTLFDebugActions {
 public:
  TOTLFDebugLookup(TGlyphRun* aRoot, TOTLFDebugBase* aParent, const TAbstractFeatureSetLookup* aLookup,
                   int32_t aSequence)
      : TOTLFDebugActions(aRoot, aParent), fLookup(aLookup), fSequence(aSequence) {}
  TText DisplayName() const override;
  int32_t GetIcon() const override;
  const TAbstractFeatureSetLookup* Lookup() const { return fLookup; }
  int32_t Sequence() const { return fSequence; }

 private:
  const TAbstractFeatureSetLookup* fLookup;  // not owned
  int32_t fSequence;
};

// The node of one subtable, and the parent that positioning and substitution actions as well as
// context rules are added to.
class TOTLFDebugLookupSub : public TOTLFDebugActions {
 public:
  TOTLFDebugLookupSub(TGlyphRun* aRoot, TOTLFDebugBase* aParent, const TAbstractFeatureSetLookupSub* aLookupSub)
      : TOTLFDebugActions(aRoot, aParent), fLookupSub(aLookupSub) {}
  TText DisplayName() const override;
  // Compared with the next subtable reported, so that a repeated report does not make a second
  // node.
  const TAbstractFeatureSetLookupSub* LookupSub() const { return fLookupSub; }

 private:
  const TAbstractFeatureSetLookupSub* fLookupSub;  // not owned
};

// A match of a context rule. Lookups that the rule runs are added below the match, not directly
// below the rule.
class TOTLFDebugActionRuleMatch : public TOTLFDebugActions {
 public:
  TOTLFDebugActionRuleMatch(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TText aInfo)
      : TOTLFDebugActions(aRoot, aParent), fInfo(std::move(aInfo)) {}
  TText DisplayName() const override { return fInfo; }
  // A match counts even if its nested lookups changed nothing, so it stays and keeps the rule
  // above it; a rule without a match or message is pruned.
  bool IsEmpty() const override { return false; }

 private:
  TText fInfo;
};

// An open context rule keeps its own last lookup, subtable and match.
class TOTLFDebugContextRule : public TOTLFDebugActions {
 public:
  TOTLFDebugContextRule(TGlyphRun* aRoot, TOTLFDebugBase* aParent, const TContextRule* aContextRule,
                        TText aRuleName, bool aFromReverseChaining)
      : TOTLFDebugActions(aRoot, aParent),
        fFromReverseChainingContextualSingleSubstitutionSubtable(aFromReverseChaining),
        fContextRule(aContextRule),
        fRuleName(std::move(aRuleName)) {}
  TText DisplayName() const override;

  // Set for a rule opened by StoreBeginContextRuleRev(), which has no rule object or name to give:
  // fContextRule is then null and the name empty.
  bool fFromReverseChainingContextualSingleSubstitutionSubtable;
  const TContextRule* fContextRule;  // not owned
  // These three point at nodes owned further down in the tree. They stand in for the pointers of
  // the same kind in TOTLFDebugData while the rule is open, so a lookup nested in the rule does
  // not overwrite the outer lookup, which is still running.
  TOTLFDebugLookup* fLastLookup = nullptr;
  TOTLFDebugLookupSub* fLastLookupSub = nullptr;
  // Null until the rule's first match is stored; until then a nested lookup has no parent and gets
  // no node.
  TOTLFDebugActionRuleMatch* fLastRuleMatch = nullptr;

 private:
  TText fRuleName;
};

// The base of the leaves that record one change to the glyphs. Such a node is never empty and has
// nothing to prune, so a single action keeps the subtable, lookup and feature above it.
class TOTLFDebugActionBase : public TOTLFDebugBase {
 public:
  using TOTLFDebugBase::TOTLFDebugBase;
  bool IsEmpty() const override { return false; }
  void RemoveUnused() override {}
};

// A positioning of one glyph. The text is moved in and belongs to the node, while item and glyph
// are borrowed and must live as long as something reads them through the trace.
class TOTLFDebugActionSingle : public TOTLFDebugActionBase {
 public:
  TOTLFDebugActionSingle(TGlyphRun* aRoot, TOTLFDebugBase* aParent, const TGPOSSingleItem* aItem,
                         const TGlyphContainer* aGlyph, TText aInfo, int32_t aIndex)
      : TOTLFDebugActionBase(aRoot, aParent), fGPOSSingle(aItem), fGlyph(aGlyph), fInfo(std::move(aInfo)),
        fIndex(aIndex) {}
  TText DisplayName() const override;

  const TGPOSSingleItem* fGPOSSingle;
  const TGlyphContainer* fGlyph;
  TText fInfo;
  int32_t fIndex;
};

// A positioning that involves two glyphs, with an index for each: fIndex goes with the first and
// fNextIndex with the second.
class TOTLFDebugActionPair : public TOTLFDebugActionBase {
 public:
  TOTLFDebugActionPair(TGlyphRun* aRoot, TOTLFDebugBase* aParent, const TGPOSPair* aItem,
                       const TGlyphContainer* aGlyphFirst, const TGlyphContainer* aGlyphSecond, TText aInfo,
                       int32_t aIndex, int32_t aNextIndex)
      : TOTLFDebugActionBase(aRoot, aParent), fGPOSPair(aItem), fGlyphFirst(aGlyphFirst),
        fGlyphSecond(aGlyphSecond), fInfo(std::move(aInfo)), fIndex(aIndex), fNextIndex(aNextIndex) {}
  TText DisplayName() const override;

  const TGPOSPair* fGPOSPair;
  const TGlyphContainer* fGlyphFirst;
  const TGlyphContainer* fGlyphSecond;
  TText fInfo;
  int32_t fIndex;
  int32_t fNextIndex;
};

// An attachment between two glyphs and the groups they were found in.
class TOTLFDebugActionMark : public TOTLFDebugActionBase {
 public:
  TOTLFDebugActionMark(TGlyphRun* aRoot, TOTLFDebugBase* aParent, const TObjectEx* aGroupFirst,
                       const TObjectEx* aGroupSecond, const TGlyphContainer* aGlyphFirst,
                       const TGlyphContainer* aGlyphSecond, int32_t aComponentIndex, TText aInfo, int32_t aIndex,
                       int32_t aNextIndex)
      : TOTLFDebugActionBase(aRoot, aParent), fGroupFirst(aGroupFirst), fGroupSecond(aGroupSecond),
        fGlyphFirst(aGlyphFirst), fGlyphSecond(aGlyphSecond), fComponentIndex(aComponentIndex),
        fInfo(std::move(aInfo)), fIndex(aIndex), fNextIndex(aNextIndex) {}
  TText DisplayName() const override;

  const TGPOSPair* fGPOSPair = nullptr;
  // Typed by the common base, so code that needs more than TObjectEx offers has to find out the
  // actual class first.
  const TObjectEx* fGroupFirst;
  const TObjectEx* fGroupSecond;
  const TGlyphContainer* fGlyphFirst;
  const TGlyphContainer* fGlyphSecond;
  int32_t fComponentIndex;
  TText fInfo;
  int32_t fIndex;
  int32_t fNextIndex;
};

// A replacement of glyphs. Input and output are kept both as glyph pointers and as texts of the
// node's own.
class TOTLFDebugActionSubstitution : public TOTLFDebugActionBase {
 public:
  TOTLFDebugActionSubstitution(TGlyphRun* aRoot, TOTLFDebugBase* aParent, const TGSUBSimpleItem* aItem,
                               const TGlyphContainer* aGlyphInput, const TGlyphContainer* aGlyphOutput,
                               TText aInput, TText aOutput, int32_t aIndex)
      : TOTLFDebugActionBase(aRoot, aParent), fGSUBSimpleItem(aItem), fGlyphInput(aGlyphInput),
        fGlyphOutput(aGlyphOutput), fInput(std::move(aInput)), fOutput(std::move(aOutput)), fIndex(aIndex) {}
  TText DisplayName() const override;

  const TGSUBSimpleItem* fGSUBSimpleItem;
  const TGlyphContainer* fGlyphInput;
  const TGlyphContainer* fGlyphOutput;
  TText fInput;
  TText fOutput;
  int32_t fIndex;
};

// The actions that touched a glyph record; it owns none of them.
class TOTLFDebugActionList : public std::vector<TOTLFDebugActionBase*> {
 public:
  // Whether one of the actions has the node's step number.
  bool Involve(const TOTLFDebugBase& aOTLFDebugBase) const;
};

}  // namespace glyphtide
