// The counts of the font tables (points, contours, member points and
// contours, nesting depth) and "has outlines" of many outlines of one font,
// with each member glyph worked out once instead of once per glyph that
// uses it. Where the outlines' own member walks might refuse a member
// (members referring to each other, nesting or fanning out past the walk's
// limits, an interpolated member layer), the outline's own walk answers,
// so the results are always those of TOutlineBase. Point boxes of
// composites whose members are only moved are united from the members'
// boxes, each worked out once.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "outline/point_box_union.h"

namespace glyphtide {

class IOutlineFont;
class TBaseLayer;
class TFontMaster;
class TGlyphContainer;
class TGlyphLayerMaster;
class TObjectEx;
class TOutlineBase;

struct TOutlineCounts {
  int32_t Points = 0;
  int32_t Contours = 0;
  int32_t CompositePoints = 0;
  int32_t CompositeContours = 0;
  int32_t ComponentDepth = 0;
  int32_t ComponentElements = 0;  // the outline's own components
};

class TOutlineCountCache : public ICompositePointBoxes {
 public:
  // aFont: the font view the container's outlines name their members
  // through; outlines of another font are answered by their own walks.
  explicit TOutlineCountCache(const IOutlineFont& aFont) : fFont(aFont) {}

  TOutlineCounts Counts(const TOutlineBase& aOutline);
  bool HasOutlines(const TOutlineBase& aOutline);
  // aOutline.BoundingBox(), a composite's taken from its members' boxes
  // where its walk would meet nothing but moved members of this font's
  // master layers and refuse none.
  TDoubleRect PointBox(const TOutlineBase& aOutline);
  std::optional<TDoubleRect> CompositePointBox(const TOutlineBase& aOutline) override;

 private:
  // What a walk entering the outline as a member meets below it.
  struct TMemberSums {
    int64_t Points = 0;
    int64_t Contours = 0;
    int32_t Depth = 0;
    int32_t Levels = 0;   // members entered on the longest way down
    int64_t Visits = 0;   // members entered in all
  };
  struct TCountNode {
    int32_t OwnPoints = 0, OwnContours = 0;
    TMemberSums Members;
    bool Done = false;
  };
  struct TInkNode {
    bool HasOutlines = false;
    int32_t Levels = 0;
    int64_t Visits = 0;
    bool Done = false;
  };
  // An outline's point box as a member walk entering it gathers it.
  struct TBoxNode {
    TPointBoxUnion Union;
    int32_t Levels = 0;
    int64_t Visits = 0;
    bool Done = false;
  };

  // The node of a member outline (a glyph's own, so it outlives the cache),
  // nullptr when its members refer back to it or it lies too deep.
  const TCountNode* CountNode(const TOutlineBase& aOutline, int32_t aLevel);
  const TInkNode* InkNode(const TOutlineBase& aOutline, int32_t aLevel);
  // The outline at aLevel worked out from its members' nodes; false as
  // for the nodes.
  bool CalcCountNode(const TOutlineBase& aOutline, int32_t aLevel, TCountNode& aNode);
  bool CalcInkNode(const TOutlineBase& aOutline, int32_t aLevel, TInkNode& aNode);
  const TBoxNode* BoxNode(const TOutlineBase& aOutline, int32_t aLevel);
  bool CalcBoxNode(const TOutlineBase& aOutline, int32_t aLevel, TBoxNode& aNode);
  // The outline the box walk enters for a member: nullptr for none,
  // nullopt where only an interpolated layer would answer.
  std::optional<const TOutlineBase*> BoxedOutline(const TOutlineBase& aOwner, const TObjectEx* aGlyph);
  // The outline the walk of "has outlines" decides a member by, without
  // making an interpolated layer; nullopt when only that would answer.
  std::optional<const TOutlineBase*> DecidingOutline(const TOutlineBase& aOwner, const TObjectEx* aGlyph);
  const TGlyphLayerMaster* OwnLayerAt(const TGlyphContainer& aGlyph, const TBaseLayer& aLayer);
  bool OwnFont(const TOutlineBase& aOutline) const;

  const IOutlineFont& fFont;
  // The node of the last member without members of its own, which the
  // caller reads before asking for the next.
  TCountNode fLeaf;
  TInkNode fInkLeaf;
  std::unordered_map<const TOutlineBase*, TCountNode> fCounts;
  std::unordered_map<const TOutlineBase*, TInkNode> fInk;
  std::unordered_map<const TOutlineBase*, TBoxNode> fBoxes;
  // The layer members were last looked up at and the master it is (nullptr: none).
  const TBaseLayer* fLayerAsked = nullptr;
  const TFontMaster* fMasterAsked = nullptr;
};

}  // namespace glyphtide
