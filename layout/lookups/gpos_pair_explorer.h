// The explorer item of one pair-adjustment item.
#pragma once

#include "layout/model/explorer_items.h"

namespace glyphtide {

class TGPOSPair;

class TOTLFExplorerGPOSPair : public TOTLFExplorerAction {
 public:
  TOTLFExplorerGPOSPair(TOTLFExplorerBase* aParent, TGPOSPair* aGPOSPair)
      : TOTLFExplorerAction(aParent), fGPOSPair(aGPOSPair) {}

  TGPOSPair* GPOSPair() const { return fGPOSPair; }
  // "<first class> <second class> - <first value> <second value>", the
  // values of the default master.
  TText DisplayName() const override;

 private:
  TGPOSPair* fGPOSPair;  // not owned
};

}  // namespace glyphtide
