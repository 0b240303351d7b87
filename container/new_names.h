// The names handed out in one naming run: the list that makes names unique
// and the per-glyph bookkeeping of automatic naming.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "container/complex_glyph_name.h"
#include "foundation/exceptions.h"
#include "foundation/first_name_index.h"
#include "foundation/text_hash.h"

namespace glyphtide {

class TGlyphContainer;
class TNewNames;

inline constexpr size_t kMaxUniqueNameLength = 63;

// Case-sensitive; each name keeps the last number used to make
// it unique.
class TUniqueNameList {
 public:
  // aName when new, else aName + "." + the next free number, cut so that the
  // result stays within 63 characters; the result is added. The view stays
  // valid while the list lives.
  TTextView ForceUniqueName(TTextView aName);
  void Reserve(size_t aCount);
  bool Contains(TTextView aName) const { return fSlots[FindSlot(aName, HashText(aName))].Name.data() != nullptr; }
  int32_t Count() const { return fCount; }

 private:
  struct TSlot {
    size_t Hash = 0;
    TTextView Name;  // into fText; no data: empty slot
    int32_t Number = 0;
  };
  // The slot of aName, else the empty slot where it would go.
  size_t FindSlot(TTextView aName, size_t aHash) const;
  TTextView Add(size_t aSlot, TTextView aName, size_t aHash);
  void Grow(size_t aSize);
  // A copy of aName in a block that never moves.
  TTextView Keep(TTextView aName);

  std::vector<TSlot> fSlots = std::vector<TSlot>(16);  // a power of two, at most half used
  int32_t fCount = 0;
  std::vector<std::unique_ptr<char16_t[]>> fText;
  char16_t* fTextNext = nullptr;
  size_t fTextLeft = 0;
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
  // The first of the items whose original names carry a suffix and have
  // aName's base and script, an index into fSuffixed, else -1; the rest
  // follow through Next in glyph order. Built on first use, after the last
  // item is added.
  int32_t FirstSuffixedOf(const TGlyphNameParts& aName);
  void BuildSuffixed();

  std::vector<TNewName> fItems;
  TUniqueNameList fUniqueNames;
  struct TSuffixed {
    TNewName* Item;
    TTextView Key;  // base and script of the original name, a view of it
    int32_t Next;   // the next item of the same key, -1
  };
  std::vector<TSuffixed> fSuffixed;
  TFirstNameIndex fSuffixedIndex;  // the first entry of each key
  bool fSuffixedBuilt = false;
};

}  // namespace glyphtide
