// The explorer item of one context rule. What the explorer shows of a rule
// belongs to the explorer; until it shows rules the item says so.
#pragma once

#include "layout/model/explorer_items.h"

namespace glyphtide {

class TContextRule;

class TOTLFExplorerContextRule : public TOTLFExplorerAction {
 public:
  using TOTLFExplorerAction::TOTLFExplorerAction;

  TContextRule* Rule() const { return fRule; }
  void SetRule(TContextRule* aRule) { fRule = aRule; }
  TText DisplayName() const override { return u"not supported yet"; }

 private:
  TContextRule* fRule = nullptr;  // not owned
};

}  // namespace glyphtide
