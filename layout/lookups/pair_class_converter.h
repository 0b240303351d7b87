// Flat-to-class kerning: the glyph pairs of a pair subtable are grouped by
// side bearings (first glyphs by right, second glyphs by left side
// bearing); in the grid of each pair of groups the most frequent value
// combination is cut down to a rectangle of equal cells, which becomes one
// class pair, as long as at least four glyph pairs share it. Values are
// compared as whole layer sets, so every master's kerning is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/lookups/kern_converter.h"
#include "layout/lookups/kern_grid.h"
#include "layout/lookups/kern_pair_search_tree.h"
#include "layout/lookups/kern_value_pairs.h"
#include "layout/lookups/kerning_class_file.h"

namespace glyphtide {

class TGlyphClass;

class TAdvancedPairToClassKernConverter : public TAbstractKernConverter {
 public:
  // A rectangle needs this many equal glyph pairs.
  static constexpr int32_t kMinRectangleCells = 4;

  explicit TAdvancedPairToClassKernConverter(TOpenTypeFeatureSet& aFeatureSet);
  ~TAdvancedPairToClassKernConverter() override;

  static uint32_t GetLogTag();

  void ConvertPairLookupSub(TGPOSPairLookupSub& aLookupSub) override;

  // The side-bearing groups of the last conversion.
  const TFontKerningClasses& ClassesLeft() const { return *fClassesLeft; }
  const TFontKerningClasses& ClassesRight() const { return *fClassesRight; }

 private:
  void ConvertSubTable();
  void ClearClasses();
  void CollectGlyphs(TGlyphContainerList& aLeft, TGlyphContainerList& aRight) const;
  // Consecutive glyphs of equal side bearing form a group.
  static void GroupGlyphs(const TGlyphContainerList& aGlyphs, bool aByRightSideBearing, TFontKerningClasses& aGroups);
  void ProcessClassPairs();
  void BuildGrid(TFontKerningClass& aLeft, TFontKerningClass& aRight);
  void ProcessGrid();
  void CalculateReferences(TValuePairList& aList) const;
  void MarkGrid(const TValuePair& aTarget);
  // False when the rectangle came out empty.
  bool DoAlgorithm();
  void BuildGroupsFromGrid(const TValuePair& aTarget);
  // The class of the visible lines: a single-glyph class for one line,
  // else an existing equal class or a new one named from "PairClass".
  TGlyphClass* ClassOfLines(bool aRows);
  void RemoveFromSubTable(const std::vector<TGPOSPair*>& aPairs);

  TKernPairSearchTree fSearchTree;
  TKernGrid fGrid;
  TGPOSPairLookupSub* fLookup = nullptr;  // not owned
  std::unique_ptr<TFontKerningClasses> fClassesLeft;
  std::unique_ptr<TFontKerningClasses> fClassesRight;
};

}  // namespace glyphtide
