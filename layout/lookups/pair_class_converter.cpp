/*
 * Merges glyph pairs of equal value in a pair subtable into class pairs. The glyphs of each side
 * are grouped by side bearing, and each left group is crossed with each right group in a grid
 * whose cells hold the existing pairs. In a grid the most frequent value is marked, and rows and
 * columns are hidden until only marked cells remain; that rectangle becomes one pair in place of
 * its cells' pairs, and the grid is tried again. The steps share the subtable, groups, search tree
 * and grid as members, so they depend on the order in which ConvertSubTable and ProcessClassPairs
 * call them.
 */
#include "layout/lookups/pair_class_converter.h"

#include <unordered_set>

#include "container/font_container.h"
#include "foundation/garbage_collector.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "outline/outline_metrics.h"

namespace glyphtide {

TAdvancedPairToClassKernConverter::TAdvancedPairToClassKernConverter(TOpenTypeFeatureSet& aFeatureSet)
    : TAbstractKernConverter(aFeatureSet),
      fClassesLeft(std::make_unique<TFontKerningClasses>(aFeatureSet.FontContainer())),
      fClassesRight(std::make_unique<TFontKerningClasses>(aFeatureSet.FontContainer())) {
  // Groups are owned even without a font.
  fClassesLeft->SetOwnsObjects(true);
  fClassesRight->SetOwnsObjects(true);
}

TAdvancedPairToClassKernConverter::~TAdvancedPairToClassKernConverter() = default;

uint32_t TAdvancedPairToClassKernConverter::GetLogTag() {
  // The static registers the tag once, on the first call.
  static const uint32_t tag = RegLogTag(u"DEBUG:CONVERT-SORTING");
  return tag;
}

// The subtable is borrowed and changed in place, so it has to outlive the conversion. The groups
// are cleared at the start of each run, so one converter can serve several subtables in turn.
void TAdvancedPairToClassKernConverter::ConvertPairLookupSub(TGPOSPairLookupSub& aLookupSub) {
  fLookup = &aLookupSub;
  ConvertSubTable();
}

void TAdvancedPairToClassKernConverter::ClearClasses() {
  fClassesLeft->Clear();
  fClassesRight->Clear();
}

void TAdvancedPairToClassKernConverter::ConvertSubTable() {
  ClearClasses();
  TGlyphContainerList left;
  TGlyphContainerList right;
  CollectGlyphs(left, right);
  // Sorted first because GroupGlyphs compares a glyph only with the group before it; equal
  // bearings that are apart would end in separate groups.
  left.SortByRSB();
  right.SortByLSB();
  GroupGlyphs(left, true, *fClassesLeft);
  GroupGlyphs(right, false, *fClassesRight);
  ProcessClassPairs();
}

// Each side is judged alone, so a pair of a single glyph and a larger class still gives its single
// glyph. The seen sets keep a glyph to one entry per side; a second one would give the grid two
// lines for the same pairs.
void TAdvancedPairToClassKernConverter::CollectGlyphs(TGlyphContainerList& aLeft, TGlyphContainerList& aRight) const {
  std::unordered_set<const TGlyphContainer*> seenLeft;
  std::unordered_set<const TGlyphContainer*> seenRight;
  for (const TGPOSPair* pair : fLookup->Items()) {
    if (pair->HasMissingClass()) continue;
    const TGlyphClass* first = pair->ClassFirst();
    const TGlyphClass* second = pair->ClassSecond();
    if (first->IsSingleClass() && !first->GetEmpty() && seenLeft.insert(first->PrimaryGlyph()).second)
      aLeft.AddRef(first->PrimaryGlyph());
    if (second->IsSingleClass() && !second->GetEmpty() && seenRight.insert(second->PrimaryGlyph()).second)
      aRight.AddRef(second->PrimaryGlyph());
  }
}

// Starts a new group whenever the bearing differs from that of the current group: bearings 10, 10,
// 12 give groups of 2 and 1. A glyph without metrics joins the group it meets, and at the head it
// opens one with bearing 0, which a following glyph of bearing 0 joins.
void TAdvancedPairToClassKernConverter::GroupGlyphs(const TGlyphContainerList& aGlyphs, bool aByRightSideBearing,
                                                     TFontKerningClasses& aGroups) {
  TFontKerningClass* current = nullptr;
  int32_t currentBearing = 0;
  for (TGlyphContainer* glyph : aGlyphs) {
    const TOutlineMetrics* metrics = glyph->DefaultMetrics();
    const bool hasBearing = metrics != nullptr;
    const int32_t bearing = !hasBearing ? 0 : aByRightSideBearing ? metrics->IntValueRSB() : metrics->IntValueLSB();
    // A glyph without a default-master layer opens a group only at the head.
    if (current == nullptr || (hasBearing && bearing != currentBearing)) {
      auto group = std::make_unique<TFontKerningClass>();
      group->SetDirection(aByRightSideBearing ? fkdLeft : fkdRight);
      current = group.get();
      currentBearing = bearing;
      aGroups.Add(std::move(group));
    }
    current->Glyphs().AddRef(glyph);
  }
}

void TAdvancedPairToClassKernConverter::ProcessClassPairs() {
  {
    const TKernConverterTimer timer(Timers(), u"KernConverter.BuildSearchTree");
    // Built once for all grids of the subtable, so each merge has to take its pairs out of the
    // tree again.
    fSearchTree.BuildFromLookup(*fLookup, Timers());
  }
  for (TFontKerningClass* left : *fClassesLeft) {
    for (TFontKerningClass* right : *fClassesRight) {
      BuildGrid(*left, *right);
      ProcessGrid();
    }
  }
  // The cells point at nodes of the tree, so the grid is cleared before it.
  fGrid.Clear();
  fSearchTree.Clear();
}

void TAdvancedPairToClassKernConverter::BuildGrid(TFontKerningClass& aLeft, TFontKerningClass& aRight) {
  const TKernConverterTimer timer(Timers(), u"KernConverter.BuildGrid");
  fGrid.Clear();
  const TGlyphContainerList& rows = aLeft.Glyphs();
  const TGlyphContainerList& columns = aRight.Glyphs();
  for (int32_t r = 0; r < rows.Count(); ++r) {
    TKernGridColumn* row = fGrid.AddRow(&aLeft, rows.Items(r));
    for (int32_t c = 0; c < columns.Count(); ++c) {
      // The columns are made along with the first row and reused by the others: 2 rows and 3
      // columns give 3 column objects and 6 cells.
      TKernGridColumn* column = r == 0 ? fGrid.AddColumn(&aRight, columns.Items(c)) : fGrid.GetColumn(c);
      TKernGridCell& cell = fGrid.AddCell(*row, *column);
      TSearchTreeLevel2Node* node = nullptr;
      bool found = false;
      // The same search in both branches; the timer is set up only when timing is on, as this runs
      // for every cell.
      if (Timers() != nullptr) {
        const TKernConverterTimer findTimer(Timers(), u"KernConverter.FindPair");
        found = fSearchTree.FindPair(row->Glyph(), column->Glyph(), node);
      } else {
        found = fSearchTree.FindPair(row->Glyph(), column->Glyph(), node);
      }
      // A cell without a pair keeps its null pair. It can never be marked, so a class pair never
      // gives a value to two glyphs that had no pair.
      if (found) {
        cell.fPair = node->Pair;
        cell.fData = node;
      }
    }
  }
}

void TAdvancedPairToClassKernConverter::ProcessGrid() {
  const TKernConverterTimer timer(Timers(), u"KernConverter.ProcessGrid");
  TValuePairList references(&FeatureSet());
  // Each round makes one class pair. The loop ends when the most frequent value has fewer than
  // kMinRectangleCells cells or when no marked rectangle is left. The limit looks at how often the
  // value occurs, not at the size of the rectangle found.
  for (;;) {
    fGrid.Reset();
    {
      const TKernConverterTimer step(Timers(), u"KernConverter.CalculateReferences");
      CalculateReferences(references);
    }
    if (references.Empty() || references.First()->Count < kMinRectangleCells) return;
    // Refers into the list, which the next round resets, so it holds for this round only.
    const TValuePair& target = *references.First();
    {
      const TKernConverterTimer step(Timers(), u"KernConverter.MarkGrid");
      MarkGrid(target);
    }
    {
      const TKernConverterTimer step(Timers(), u"KernConverter.DoAlgorithm");
      if (!DoAlgorithm()) return;
    }
    const TKernConverterTimer step(Timers(), u"KernConverter.BuildGroupsFromGrid");
    BuildGroupsFromGrid(target);
  }
}

void TAdvancedPairToClassKernConverter::CalculateReferences(TValuePairList& aList) const {
  aList.Reset();
  for (const std::unique_ptr<TKernGridCell>& cell : fGrid.Cells())
    if (cell->fPair != nullptr) aList.Reference(cell->fPair->LayersFirst(), cell->fPair->LayersSecond());
  aList.SortByCountHighToLow();
}

void TAdvancedPairToClassKernConverter::MarkGrid(const TValuePair& aTarget) {
  // Sets the mark of every cell, also to false, so none is left from the round before.
  for (const std::unique_ptr<TKernGridCell>& cell : fGrid.Cells())
    cell->fMarked = cell->fPair != nullptr && aTarget.Matches(cell->fPair->LayersFirst(), cell->fPair->LayersSecond());
}

// Shrinks the grid to a rectangle of marked cells by hiding the line with the fewest marks. In a
// grid of 2 rows and 3 columns with 5 marks, the lightest column has 1 and the lightest row 2, so
// that column goes, and the remaining 4 cells are all marked.
bool TAdvancedPairToClassKernConverter::DoAlgorithm() {
  {
    const TKernConverterTimer timer(Timers(), u"KernConverter.CalculateWeights");
    fGrid.CalculateWeights();
  }
  // Hiding a line takes its marked cells off the other lines' weights, so
  // the weights stay those a full count would give.
  while (fGrid.CellCount() > 0) {
    // The weights count marked cells, so totals equal to the cell count mean that no unmarked cell
    // is left.
    if (fGrid.TotalColWeight() == fGrid.CellCount() && fGrid.TotalRowWeight() == fGrid.CellCount()) return true;
    TKernGridColumn* column = fGrid.LowestWeightCol();
    TKernGridColumn* row = fGrid.LowestWeightRow();
    // On equal weights the line with the higher first code point is hidden, and the row when these
    // are equal too.
    if (column->Weight < row->Weight ||
        (column->Weight == row->Weight && row->FirstCodePoint() < column->FirstCodePoint()))
      fGrid.HideColumn(column);
    else
      fGrid.HideRow(row);
  }
  // Reached when the hiding has used up the grid, so there is nothing to build from.
  return false;
}

// The class for the rows or columns left in the grid. One line gives the class of its glyph, and
// an equal class in the set is reused, so a new one is added only when neither applies.
TGlyphClass* TAdvancedPairToClassKernConverter::ClassOfLines(bool aRows) {
  TGlyphClassList& classes = FeatureSet().GlyphClasses();
  const int32_t count = aRows ? fGrid.RowCount() : fGrid.ColumnCount();
  const auto line = [&](int32_t aIndex) { return aRows ? fGrid.GetRow(aIndex) : fGrid.GetColumn(aIndex); };
  if (count == 1) return classes.ForceByGlyph(line(0)->Glyph());
  std::unique_ptr<TGlyphClass> made = classes.AddGlyphClass(gcsAuto, u"");
  for (int32_t i = 0; i < count; ++i) made->AddUniqueByGlyph(line(i)->Glyph());
  made->SortByGlyphId();
  TGlyphClass* found = nullptr;
  if (classes.FindByClass(*made, found)) return found;
  // The address is kept because the class list takes ownership on the next line.
  TGlyphClass* result = made.get();
  classes.Add(std::move(made));
  classes.CreateUniqueAutoClassName(*result, u"PairClass");
  return result;
}

// Takes all pairs out and puts back those that stay, in their old order, with one set lookup for
// each instead of a search per leaving pair. The removed pairs are given away at the end, so the
// caller must not use its pointers to them afterwards.
void TAdvancedPairToClassKernConverter::RemoveFromSubTable(const std::vector<TGPOSPair*>& aPairs) {
  const std::unordered_set<const TGPOSPair*> leaving(aPairs.begin(), aPairs.end());
  std::vector<std::unique_ptr<TGPOSPair>> all = fLookup->Items().ExtractAll();
  std::vector<std::unique_ptr<TGPOSPair>> removed;
  removed.reserve(aPairs.size());
  for (std::unique_ptr<TGPOSPair>& pair : all) {
    if (leaving.contains(pair.get()))
      removed.push_back(std::move(pair));
    else
      fLookup->Items().Add(std::move(pair));
  }
  // Nothing of the set points at them any more: freed on the collector's thread.
  TGarbageCollector::CollectList(std::move(removed));
}

void TAdvancedPairToClassKernConverter::BuildGroupsFromGrid(const TValuePair& aTarget) {
  std::vector<TGPOSPair*> pairs;
  {
    const TKernConverterTimer timer(Timers(), u"KernConverter.SearchTree.ExtractPairsAndRemove");
    {
      const TKernConverterTimer create(Timers(), u"KernConverter.SearchTree.TKerningSetPairReferenceList.Create");
      pairs.reserve(size_t(fGrid.CellCount()));
    }
    fGrid.ExtractPairs(pairs);
    RemoveFromSubTable(pairs);
  }
  {
    const TKernConverterTimer timer(Timers(), u"KernConverter.SearchTree.RemoveMarked");
    // Keeps the grids of later groups from finding the pairs just merged.
    fSearchTree.RemoveMarked();
  }
  TGlyphClass* second = ClassOfLines(false);
  TGlyphClass* first = ClassOfLines(true);
  auto pair = std::make_unique<TGPOSPair>(&FeatureSet(), first, second);
  pair->LayersFirst().Assign(aTarget.Value1());
  pair->LayersSecond().Assign(aTarget.Value2());
  // The new pair goes into the subtable but not into the search tree, so it is not merged again in
  // this run.
  fLookup->Items().Add(std::move(pair));
}

}  // namespace glyphtide
