// The recursive node kinds of the layout table optimiser: anchors and
// carets with device tables, tables of child offsets (rule sets, ligature
// sets), mark and base arrays, ligature attachments and ligature carets.
// Each writes its own table and says when it is the same as another.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/tables/table_optimizer_node.h"

namespace glyphtide {

// Pointers are all that is held of these types here, so forward declarations are enough and the
// glyph and anchor headers stay out.
class IAnchorSetSource;
class TAnchorClass;
class TGlyphContainer;

using TAnchorClassRefs = std::vector<const TAnchorClass*>;

// Anchor format 3: x, y and a device offset for each coordinate that varies.
class TTableOptimizerAnchorFmt3 : public TTableOptimizerRecursive {
 public:
  TTableOptimizerAnchorFmt3(TOffsetFormat aOffsetFormat, int64_t aPosition, int64_t aSubOffset, int16_t aX, int16_t aY)
      : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset), fXCoord(aX), fYCoord(aY) {}
  const char16_t* NodeClassName() const override { return u"TTableOptimizerAnchorFmt3"; }
  bool SameEx(const TTableOptimizerRecursive& aEntry) const override;
  // The base class expects each child the node registered, because this list is what gets freed
  // when the node is shared. A variation node left out of it would stay registered.
  TBaseRefs Children() const override;

  int16_t fXCoord;
  int16_t fYCoord;
  // Null for a coordinate without a device offset. Neither pointer owns its node; the optimiser
  // does.
  TTableOptimizerBase* fVariationX = nullptr;
  TTableOptimizerBase* fVariationY = nullptr;

 protected:
  void WriteTable(TStream& aStream) override;
};

// CaretValue format 3: a coordinate and its device offset.
class TTableOptimizerCaretFmt3 : public TTableOptimizerRecursive {
 public:
  TTableOptimizerCaretFmt3(TOffsetFormat aOffsetFormat, int64_t aPosition, int64_t aSubOffset, int16_t aCoord)
      : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset), fCoord(aCoord) {}
  const char16_t* NodeClassName() const override { return u"TTableOptimizerCaretFmt3"; }
  bool SameEx(const TTableOptimizerRecursive& aEntry) const override;
  TBaseRefs Children() const override;

  int16_t fCoord;
  // Null when the caret has no device offset. The node belongs to the optimiser, not to this
  // caret.
  TTableOptimizerBase* fVariation = nullptr;

 protected:
  void WriteTable(TStream& aStream) override;
};

// A child count, then one offset per child.
class TTableOptimizerRefs : public TTableOptimizerRecursive {
 public:
  using TTableOptimizerRecursive::TTableOptimizerRecursive;
  const char16_t* NodeClassName() const override { return u"TTableOptimizerRefs"; }
  bool SameEx(const TTableOptimizerRecursive& aEntry) const override;
  // Returns a copy of the list, so a caller may walk it while fBaseRefs changes, though the nodes
  // themselves are the same.
  TBaseRefs Children() const override { return fBaseRefs; }

  TBaseRefs fBaseRefs;

 protected:
  void WriteTable(TStream& aStream) override;
};

// Adds just the name: layout, comparison and children come from TTableOptimizerRefs. PatchOffset
// quotes the name when the offset to this node does not fit, so it tells which kind of table grew
// too large.
class TTableOptimizerRuleSet : public TTableOptimizerRefs {
 public:
  using TTableOptimizerRefs::TTableOptimizerRefs;
  const char16_t* NodeClassName() const override { return u"TTableOptimizerRuleSet"; }
};

class TTableOptimizerLigatureSet : public TTableOptimizerRefs {
 public:
  using TTableOptimizerRefs::TTableOptimizerRefs;
  const char16_t* NodeClassName() const override { return u"TTableOptimizerLigatureSet"; }
};

class TTableOptimizerConditionSet : public TTableOptimizerRefs {
 public:
  using TTableOptimizerRefs::TTableOptimizerRefs;
  const char16_t* NodeClassName() const override { return u"TTableOptimizerConditionSet"; }
};

class TMarkRecord : public TObjectEx {
 public:
  TMarkRecord(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, int32_t aAnchorClassId)
      : Glyph(aGlyph), AnchorClass(aAnchorClass), AnchorClassId(aAnchorClassId) {}
  // Glyph and class are compared by address, so two distinct objects with equal content count as
  // different. The id is compared as well, since it depends on the list of referenced classes and
  // not on the class alone.
  bool SameEx(const TMarkRecord& aOther) const {
    return Glyph == aOther.Glyph && AnchorClass == aOther.AnchorClass && AnchorClassId == aOther.AnchorClassId;
  }
  const TGlyphContainer* Glyph;
  const TAnchorClass* AnchorClass;
  int32_t AnchorClassId;  // -1: not among the referenced classes
};

class TMarkArrayList : public std::vector<std::unique_ptr<TMarkRecord>> {
 public:
  // The operator== inherited from std::vector would compare the unique_ptr addresses, so two
  // separately built lists that are not empty would never be equal. Compare through SameEx
  // instead.
  bool SameEx(const TMarkArrayList& aOther) const;
};

// Nodes whose children are one per glyph, class or component; null
// children stand for offsets 0.
class TTableOptimizerChildTable : public TTableOptimizerRecursive {
 public:
  TTableOptimizerChildTable(TOffsetFormat aOffsetFormat, int64_t aPosition, int64_t aSubOffset)
      : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset) {
    // Set in this constructor because the derived kinds inherit it and add none of their own, so
    // each of them is complex from the start.
    fComplex = true;
  }
  TBaseRefs Children() const override;

  // A null entry must keep its slot: a child is found by its index, and dropping one would shift
  // the offsets of all that follow.
  TBaseRefs fBaseRefs;

 protected:
  // The count word, then the children's offsets.
  void WriteCountAndChildren(TStream& aStream, int64_t aCount);
};

class TTableOptimizerMarkArrayTable : public TTableOptimizerChildTable {
 public:
  using TTableOptimizerChildTable::TTableOptimizerChildTable;
  const char16_t* NodeClassName() const override { return u"TTableOptimizerMarkArrayTable"; }
  bool SameEx(const TTableOptimizerRecursive& aEntry) const override;

  TMarkArrayList fMarkArrayList;

 protected:
  void WriteTable(TStream& aStream) override;
};

class TTableOptimizerBaseArrayTable : public TTableOptimizerChildTable {
 public:
  using TTableOptimizerChildTable::TTableOptimizerChildTable;
  const char16_t* NodeClassName() const override { return u"TTableOptimizerBaseArrayTable"; }
  bool SameEx(const TTableOptimizerRecursive& aEntry) const override;

  // The size of this list is the count word of the table, so it must have an entry for each glyph
  // even where the glyph has no anchor for some class.
  std::vector<const TGlyphContainer*> fGlyphs;
  TAnchorClassRefs fRefAnchors;

 protected:
  // The count is the number of glyphs, not of children. With 3 glyphs and 2 referenced classes the
  // table is the word 3 followed by 6 offsets, null children included.
  void WriteTable(TStream& aStream) override { WriteCountAndChildren(aStream, static_cast<int64_t>(fGlyphs.size())); }
};

class TTableOptimizerLigatureAttach : public TTableOptimizerChildTable {
 public:
  using TTableOptimizerChildTable::TTableOptimizerChildTable;
  const char16_t* NodeClassName() const override { return u"TTableOptimizerLigatureAttach"; }
  bool SameEx(const TTableOptimizerRecursive& aEntry) const override;

  int32_t fComponentCount = 0;
  std::vector<const IAnchorSetSource*> fInternalList;  // per referenced class; null allowed

 protected:
  // Here the count is the number of components, while the children form a grid of components by
  // classes. With 2 components and 3 classes the word 2 is followed by 6 offsets, so
  // fComponentCount has to be set before the table is written.
  void WriteTable(TStream& aStream) override { WriteCountAndChildren(aStream, fComponentCount); }
};

class TTableOptimizerLigatureGlyph : public TTableOptimizerChildTable {
 public:
  using TTableOptimizerChildTable::TTableOptimizerChildTable;
  const char16_t* NodeClassName() const override { return u"TTableOptimizerLigatureGlyph"; }
  bool SameEx(const TTableOptimizerRecursive& aEntry) const override;

  const IAnchorSetSource* fVarAnchorSet = nullptr;

 protected:
  void WriteTable(TStream& aStream) override {
    // Carets form a plain list, so the count and the number of offsets are the same and no
    // separate count has to be kept in step.
    WriteCountAndChildren(aStream, static_cast<int64_t>(fBaseRefs.size()));
  }
};

}  // namespace glyphtide
