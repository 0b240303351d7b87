// What the language manager hands to the translators' collector: every
// element it translates with the texts it shows, and every snippet.
#pragma once

#include <vector>

#include "foundation/text.h"
#include "services/snippets.h"
#include "services/translation.h"

namespace glyphtide {

// The texts one component offers for translation.
class TLangProperties {
 public:
  TItemPropertyTypes Found() const { return fFound; }
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  const TText& Text() const { return fText; }
  const TText& TextPrompt() const { return fTextPrompt; }
  const TText& Hint() const { return fHint; }
  const std::vector<TText>& Items() const { return fItems; }

  void AddSize(double aWidth, double aHeight);
  // Placeholders (empty, "▾", "...") are not offered.
  void AddText(TTextView aText);
  void AddTextPrompt(TTextView aText);
  void AddHint(TTextView aText);
  void AddItems(std::vector<TText> aItems);
  static bool IsPlaceholder(TTextView aText);

 private:
  TItemPropertyTypes fFound;
  int fWidth = 0;
  int fHeight = 0;
  TText fText;
  TText fTextPrompt;
  TText fHint;
  std::vector<TText> fItems;
};

class ITranslationCollector {
 public:
  virtual ~ITranslationCollector() = default;
  virtual void RegisterSnippet(const TSnippetRec& aSnippet) = 0;
  virtual void RegisterNumberSnippet(const TNumberSnippetRec& aSnippet) = 0;
  virtual void Collect(TTextView aElement, const TLangProperties& aProperties) = 0;
  virtual void CollectSnippet(const TSnippetRec& aSnippet) = 0;
  virtual void CollectNumberSnippet(const TNumberSnippetRec& aSnippet) = 0;
};

// Collects nothing: the collector in place until the translator tooling.
class TNullTranslationCollector : public ITranslationCollector {
 public:
  void RegisterSnippet(const TSnippetRec&) override {}
  void RegisterNumberSnippet(const TNumberSnippetRec&) override {}
  void Collect(TTextView, const TLangProperties&) override {}
  void CollectSnippet(const TSnippetRec&) override {}
  void CollectNumberSnippet(const TNumberSnippetRec&) override {}
};

}  // namespace glyphtide
