// The explorer item of one single-adjustment item.
#pragma once

#include "layout/model/explorer_items.h"

namespace glyphtide {

class TGPOSSingleItem;

class TOTLFExplorerGPOSSingle : public TOTLFExplorerAction {
 public:
  TOTLFExplorerGPOSSingle(TOTLFExplorerBase* aParent, TGPOSSingleItem* aGPOSSingle)
      : TOTLFExplorerAction(aParent), fGPOSSingle(aGPOSSingle) {}

  TGPOSSingleItem* GPOSSingle() const { return fGPOSSingle; }
  // "<class> - <value>", the value of the default master.
  TText DisplayName() const override;

 private:
  TGPOSSingleItem* fGPOSSingle;  // not owned
};

}  // namespace glyphtide
