// The naming data of one unnamed glyph: the single and ligature
// substitutions that produce it, and the name proposal taken from them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "container/complex_glyph_name.h"
#include "container/glyph_name_suggestions.h"
#include "foundation/exceptions.h"

namespace glyphtide {

class TGlyphContainer;
class TNewNames;

// 10000 for "aalt", the position among the preferred prefixes, else 100.
int32_t PreferredPrefixRank(TTextView aSuffix);

enum TReboundStatus { rsIdle, rsFound, rsDone, rsRebound, rsReboundFound, rsReboundDone };

// One substitution that produces the glyph.
class TGNDSubst : public TObjectEx {
 public:
  explicit TGNDSubst(bool aSingle) : Single(aSingle) {}

  TGlyphNameInfo NameFromSingle(TNewNames& aNewNames) const;
  TGlyphNameInfo NameFromLigature(TNewNames& aNewNames) const;

  // The source glyph, or the ligature's components in order; not owned.
  std::vector<TGlyphContainer*> Glyphs;
  bool Single;
  TText Suffix;
};

class TGlyphNameData : public TObjectEx, public IGlyphNameSuggestions {
 public:
  // aIndex (not owned) is the naming pass's, or none.
  explicit TGlyphNameData(TNewNames* aNewNames, TGlyphNameSuggestionIndex* aIndex = nullptr)
      : fNewNames(aNewNames), fIndex(aIndex) {}

  int32_t Count() const { return static_cast<int32_t>(fList.size()); }
  TGNDSubst& Items(int32_t aIndex) const { return *fList.at(static_cast<size_t>(aIndex)); }
  TGNDSubst& AddFromSingle();
  TGNDSubst& AddFromLigature();
  // Every entry added since the last call gets aSuffix.
  void SetSuffix(TTextView aSuffix) override;
  void SortByPreferredPrefix() override;
  TGlyphNameSuggestionIndex* SuggestionIndex() override { return fIndex; }
  bool AllowNameFrom() const;
  bool NameFromSubstitute();
  bool NameFromLigature();

  TGlyphContainer* Glyph = nullptr;  // not owned
  bool GlyphNameGenerated = false;
  TText GeneratedBase, GeneratedSuffix;
  TReboundStatus ReboundStatus = rsIdle;

 private:
  bool TakeProposal(TGlyphNameInfo (TGNDSubst::*aAsk)(TNewNames&) const);

  TNewNames* fNewNames;  // not owned
  TGlyphNameSuggestionIndex* fIndex;
  std::vector<std::unique_ptr<TGNDSubst>> fList;
  int32_t fLastSuffixIndex = -1;
};

}  // namespace glyphtide
