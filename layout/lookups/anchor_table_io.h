// Internal: what the mark and cursive formats share for reading: Anchor
// tables read into plain records, and the setting of the anchors read into
// the glyph anchor store once the whole subtable has been checked.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "fontdata/font_reader.h"
#include "foundation/text.h"
#include "layout/model/variation_index_reads.h"

namespace glyphtide {

class TAnchorClass;
class TFontMaster;
class TGlyphAnchors;
class TGlyphContainer;
class TOTGPOSAnchorList;
class TVarAnchorSet;

namespace anchor_table_io {

// The most anchor slots (glyphs x components x classes) one subtable may
// give the store; shared tables could otherwise multiply a small subtable.
inline constexpr int64_t kMaxAnchorSlots = int64_t(1) << 22;

struct TAnchorRead {
  bool Present = false;
  int16_t X = 0;
  int16_t Y = 0;
  // Format 3 of a variable font: the VariationIndex tables of x and y.
  variation_index_reads::TVariationIndex XIndex;
  variation_index_reads::TVariationIndex YIndex;
  bool Varies() const { return XIndex.Present || YIndex.Present; }
};

// The Anchor table at aOffset of aWindow (0: none). Formats 2 and unknown
// ones warn and keep x and y; format 3 of a variable font reads its
// VariationIndex tables (damaged ones warn and are left out); a table past
// the window or cut raises, naming aWhat.
TAnchorRead ReadAnchorAt(const TFontReader& aWindow, uint16_t aOffset, bool aVariableFont, TTextView aWhat);

// The sub-window from aOffset; past the end raises, naming aWhat.
TFontReader WindowAt(const TFontReader& aWindow, uint32_t aOffset, TTextView aWhat);

// Sets the anchors read: a set per (glyph, class, side) is found or made
// once and then found again in a hash. aFreshClasses: the classes were just
// created, so the sets are appended without looking.
class TFreshAnchorSetter {
 public:
  TFreshAnchorSetter(TGlyphAnchors& aStore, bool aFreshClasses);
  // A varying anchor also sets its position in every master its regions
  // name, made where the font has none.
  void Set(TGlyphContainer& aGlyph, TAnchorClass* aClass, bool aMark, int32_t aComponent, const TAnchorRead& aAnchor);

 private:
  struct TKey {
    const TGlyphContainer* Glyph;
    const TAnchorClass* Class;
    bool Mark;
    bool operator==(const TKey&) const = default;
  };
  struct THash {
    size_t operator()(const TKey& aKey) const {
      return std::hash<const void*>()(aKey.Glyph) * 31 + std::hash<const void*>()(aKey.Class) * 2 + aKey.Mark;
    }
  };

  void SetVariations(TVarAnchorSet& aSet, int32_t aComponent, const TAnchorRead& aAnchor);

  TGlyphAnchors& fStore;
  TFontMaster& fMaster;
  bool fFreshClasses;
  struct TEntry {
    TVarAnchorSet* Set = nullptr;
    TOTGPOSAnchorList* Default = nullptr;  // the default master's anchors
  };
  std::unordered_map<TKey, TEntry, THash> fLists;
};

}  // namespace anchor_table_io
}  // namespace glyphtide
