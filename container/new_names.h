// The names handed out in one naming run: the list that makes names unique
// and the per-glyph bookkeeping of automatic naming.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "container/complex_glyph_name.h"
#include "foundation/exceptions.h"

namespace glyphtide {

class TGlyphContainer;
class TNewNames;

inline constexpr size_t kMaxUniqueNameLength = 63;

// Case-sensitive; each name keeps the last number used to make
// it unique.
class TUniqueNameList {
 public:
  // aName when new, else aName + "." + the next free number, cut so that the
  // result stays within 63 characters; the result is added. The reference
  // stays valid while the list lives.
  const TText& ForceUniqueName(TTextView aName);
  void Reserve(size_t aCount) { fNames.reserve(aCount); }
  bool Contains(TTextView aName) const { return fNames.find(aName) != fNames.end(); }
  int32_t Count() const { return static_cast<int32_t>(fNames.size()); }

 private:
  struct THash {
    using is_transparent = void;
    size_t operator()(TTextView aName) const { return std::hash<TTextView>()(aName); }
  };
  std::unordered_map<TText, int32_t, THash, std::equal_to<>> fNames;
};

class TNewName : public TObjectEx {
 public:
  TNewName(TNewNames* aParent, TGlyphContainer* aGlyph);

  TGlyphContainer* Glyph() const { return fGlyph; }
  // The original name's parts, views of OriginalName().
  TGlyphNameParts Original() const;
  const TText& OriginalName() const { return fOriginalName; }
  const TText& NewName() const;
  // The glyph gets the unique form of aName ("glyph<index>" when empty).
  void SetNewName(TTextView aName);

  bool Smart = false;

 private:
  TNewNames* fParent;      // not owned
  TGlyphContainer* fGlyph;  // not owned
  TText fOriginalName;
  // Where the original name's parts start and end: offsets, so that the item
  // may move.
  uint32_t fBaseEnd = 0, fScriptStart = 0, fScriptEnd = 0, fSuffixStart = 0;
};

// One item per glyph in glyph order; an index is a glyph index.
class TNewNames : public TObjectEx {
 public:
  TUniqueNameList& UniqueNames() { return fUniqueNames; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // An index outside the list raises EListError.
  TNewName& Items(int32_t aIndex) const;

  void Reserve(size_t aCount) { fItems.reserve(aCount); }
  void AddFromGlyph(TGlyphContainer* aGlyph);
  // Only a glyph without a name takes aGlyphName.
  void SetNewName(int32_t aIndex, TTextView aGlyphName);
  void SetNewNameSmart(int32_t aIndex, TTextView aGlyphName);
  // The original name, modernised and rebuilt from standard component names.
  void SetNewAsOriginal(int32_t aIndex);
  // Suffixed variants of smartly named glyphs follow their base's new name.
  void ProcessSmartOnes();
  void SetBase(TTextView aOld, TTextView aNew);

 private:
  void SetNewNameAs(int32_t aIndex, TTextView aGlyphName, bool aSmart);
  // The items whose original names carry a suffix, by original base and
  // script, in glyph order; built on first use, after the last item is added.
  const std::vector<TNewName*>* SuffixedOf(const TGlyphNameParts& aName);

  std::vector<TNewName> fItems;
  TUniqueNameList fUniqueNames;
  // Base and script of an original name, views of it.
  using TBaseScript = std::pair<TTextView, TTextView>;
  struct TBaseScriptHash {
    size_t operator()(const TBaseScript& aKey) const {
      const std::hash<TTextView> hash;
      return hash(aKey.first) * 31 + hash(aKey.second);
    }
  };
  std::unordered_map<TBaseScript, std::vector<TNewName*>, TBaseScriptHash> fSuffixed;
  bool fSuffixedBuilt = false;
};

}  // namespace glyphtide
