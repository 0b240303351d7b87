// The explorer's display items: where a glyph or a glyph class is used in
// the layout rules. Items refer to layout objects and own nothing; a group
// owns the items appended to it. The items of rule kinds that live with the
// lookups (pairs, single adjustments, simple substitutions, context rules)
// derive from TOTLFExplorerAction beside their kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "foundation/exceptions.h"
#include "foundation/object_list.h"
#include "foundation/text.h"

namespace glyphtide {

class TGlyphClass;
class TGlyphContainer;
class TGPOSValueLayers;

class TOTLFExplorerBase : public TObjectEx {
 public:
  explicit TOTLFExplorerBase(TOTLFExplorerBase* aParent) : fParent(aParent) {}
  TOTLFExplorerBase(const TOTLFExplorerBase&) = delete;
  TOTLFExplorerBase& operator=(const TOTLFExplorerBase&) = delete;

  TOTLFExplorerBase* Parent() const { return fParent; }

  virtual TText DisplayName() const = 0;
  virtual bool IsEmpty() const { return false; }
  virtual void RemoveUnused() {}
  virtual int32_t GetIcon() const { return -1; }

 private:
  TOTLFExplorerBase* fParent;  // the group, not owned
};

// A named group that owns its child items in the order they were appended.
class TOTLFExplorerGroup : public TOTLFExplorerBase {
 public:
  // A group of its own, or one appended to another group.
  explicit TOTLFExplorerGroup(TText aName) : TOTLFExplorerBase(nullptr), fName(std::move(aName)) {}
  TOTLFExplorerGroup(TOTLFExplorerBase* aParent, TText aName) : TOTLFExplorerBase(aParent), fName(std::move(aName)) {}

  int32_t Count() const { return fItems.Count(); }
  // Out of range raises.
  TOTLFExplorerBase& Items(int32_t aIndex) const { return *fItems.Items(aIndex); }

  // Creates an item of this group from the item's own arguments and appends it.
  template <class TItem, class... TArgs>
  TItem& AddItem(TArgs&&... aArgs) {
    auto item = std::make_unique<TItem>(this, std::forward<TArgs>(aArgs)...);
    TItem& result = *item;
    fItems.Add(std::move(item));
    return result;
  }

  TText DisplayName() const override { return fName; }
  // A group without items.
  bool IsEmpty() const override { return fItems.Empty(); }
  // Children tidy themselves first; empty ones are then freed.
  void RemoveUnused() override;

 private:
  TText fName;
  TObjectList<TOTLFExplorerBase> fItems;
};

// A glyph class that contains the explored glyph.
class TOTLFExplorerClass : public TOTLFExplorerBase {
 public:
  TOTLFExplorerClass(TOTLFExplorerBase* aParent, TGlyphClass* aGlyphClass)
      : TOTLFExplorerBase(aParent), fGlyphClass(aGlyphClass) {}

  TGlyphClass* GlyphClass() const { return fGlyphClass; }
  TText DisplayName() const override;

 private:
  TGlyphClass* fGlyphClass;  // not owned
};

// The common base of the rule items.
class TOTLFExplorerAction : public TOTLFExplorerBase {
 public:
  using TOTLFExplorerBase::TOTLFExplorerBase;
};

// A base-side or mark-side class of an attachment subtable: the producer
// fills the first pair (base side) or the second pair (mark side).
class TOTLFExplorerGPOSXXX : public TOTLFExplorerAction {
 public:
  using TOTLFExplorerAction::TOTLFExplorerAction;

  TGlyphClass* GlyphClassFirst() const { return fGlyphClassFirst; }
  TGlyphContainer* GlyphFirst() const { return fGlyphFirst; }
  TGlyphClass* GlyphClassSecond() const { return fGlyphClassSecond; }
  TGlyphContainer* GlyphSecond() const { return fGlyphSecond; }
  void SetFirst(TGlyphClass* aGlyphClass, TGlyphContainer* aGlyph) {
    fGlyphClassFirst = aGlyphClass;
    fGlyphFirst = aGlyph;
  }
  void SetSecond(TGlyphClass* aGlyphClass, TGlyphContainer* aGlyph) {
    fGlyphClassSecond = aGlyphClass;
    fGlyphSecond = aGlyph;
  }

  // "<first> - ..." or, when there is a second class, "... - <second>".
  TText DisplayName() const override;

 private:
  TGlyphClass* fGlyphClassFirst = nullptr;   // not owned
  TGlyphContainer* fGlyphFirst = nullptr;    // not owned
  TGlyphClass* fGlyphClassSecond = nullptr;  // not owned
  TGlyphContainer* fGlyphSecond = nullptr;   // not owned
};

// The display name of a class an item refers to; empty for none.
TText ExplorerClassName(const TGlyphClass* aGlyphClass);
// The info text of the default master's value; no layer is no change.
TText ExplorerValueText(const TGPOSValueLayers& aLayers);

}  // namespace glyphtide
