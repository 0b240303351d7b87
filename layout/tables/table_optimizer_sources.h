// What the deferred table kinds read of layout objects that live with the
// lookups, the anchor store and the feature variations: each a small view
// those objects implement.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/text.h"
#include "variations/var_value_record.h"

namespace glyphtide {

class TAbstractFeatureSetLookup;
class TAnchorClass;
class TGlyphClassReferenceList;
class TGlyphContainer;
class TOpenTypeFeature;

// A substitution item: its components and its substitutes.
class IGSUBSimpleItemSource {
 public:
  virtual ~IGSUBSimpleItemSource() = default;
  virtual const TGlyphClassReferenceList& Input() const = 0;
  virtual const TGlyphClassReferenceList& Output() const = 0;
};

// A context rule: its class sequences and its lookup records.
class IContextRuleSource {
 public:
  virtual ~IContextRuleSource() = default;
  virtual const TGlyphClassReferenceList& BackTrack() const = 0;
  virtual const TGlyphClassReferenceList& Input() const = 0;
  virtual const TGlyphClassReferenceList& LookAhead() const = 0;
  virtual int32_t SubstRecordCount() const = 0;
  virtual int32_t SubstSequenceIndex(int32_t aIndex) const = 0;
  virtual const TAbstractFeatureSetLookup* SubstLookup(int32_t aIndex) const = 0;
};

// The class lists of a class-based context subtable.
struct TChainedContextClassLists {
  const TGlyphClassReferenceList* fBackTrack = nullptr;
  const TGlyphClassReferenceList* fInput = nullptr;
  const TGlyphClassReferenceList* fLookahead = nullptr;
};

// The mark/anchor pairs of a mark attachment subtable.
class IMarkAnchorPairs {
 public:
  virtual ~IMarkAnchorPairs() = default;
  // The anchor class of the first pair whose mark class holds the glyph.
  virtual const TAnchorClass* AnchorClassByGlyph(const TGlyphContainer* aGlyph) const = 0;
};

// Where the coordinates of a varying anchor find their deltas in the item
// variation store; nullptr for a coordinate that does not vary.
struct TAnchorVarRecords {
  std::unique_ptr<TVarValueRecord> X;
  std::unique_ptr<TVarValueRecord> Y;
};

// A glyph's anchor set for one anchor class and side.
class IAnchorSetSource {
 public:
  virtual ~IAnchorSetSource() = default;
  virtual bool HasDefaultLayer() const = 0;
  // Anchors of the default master's layer (placeholders included).
  virtual int32_t DefaultAnchorCount() const = 0;
  // False when no real, valid anchor stands at aIndex.
  virtual bool DefaultAnchor(int32_t aIndex, int16_t& aX, int16_t& aY) const = 0;
  // Both sets' layers equal.
  virtual bool SameEx(const IAnchorSetSource& aOther) const = 0;
  // Stores the deltas of anchor aIndex across the masters in the font's item
  // variation store: x, then y when aWithY. Rows past the store's limits
  // raise FontException naming aTableName. A source without masters (this
  // base) stores none.
  virtual TAnchorVarRecords StoreVariations(int32_t /*aIndex*/, bool /*aWithY*/, TTextView /*aTableName*/) const {
    return {};
  }
};

// The glyph anchors of a feature set.
class IAnchorStore {
 public:
  virtual ~IAnchorStore() = default;
  virtual const IAnchorSetSource* FindAnchorSet(const TGlyphContainer* aGlyph, const TAnchorClass* aClass,
                                                bool aMark) const = 0;
  virtual const TAnchorClass* FindClass(TTextView aName) const = 0;
  // Anchors of a variable font need the item variation store.
  virtual bool FontIsVariable() const = 0;
};

}  // namespace glyphtide
