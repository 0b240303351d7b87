// A stack of texts: the open element names and link targets of the
// bracket markup. Popping or peeking an empty stack gives an empty text.
#pragma once

#include <vector>

#include "foundation/text.h"

namespace glyphtide {

class TStringStack {
 public:
  void Push(TText aText) { fItems.push_back(std::move(aText)); }
  TText Pop();
  TText Peek() const { return fItems.empty() ? TText() : fItems.back(); }
  bool Empty() const { return fItems.empty(); }
  void Clear() { fItems.clear(); }
  size_t Count() const { return fItems.size(); }

 private:
  std::vector<TText> fItems;
};

}  // namespace glyphtide
