// The explorer item of one simple substitution item.
#pragma once

#include "layout/model/explorer_items.h"

namespace glyphtide {

class TGSUBSimpleItem;

class TOTLFExplorerGSUBSimple : public TOTLFExplorerAction {
 public:
  TOTLFExplorerGSUBSimple(TOTLFExplorerBase* aParent, TGSUBSimpleItem* aGSUBSimple)
      : TOTLFExplorerAction(aParent), fGSUBSimple(aGSUBSimple) {}

  TGSUBSimpleItem* GSUBSimple() const { return fGSUBSimple; }
  // "<input> -> <output>", each sequence's description.
  TText DisplayName() const override;

 private:
  TGSUBSimpleItem* fGSUBSimple;  // not owned
};

}  // namespace glyphtide
