// Editing of selected points and segments with the undo records the edits
// can write: deleting and moving points, splitting a segment at a position
// and moving a segment.
#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"
#include "geometry/point_selection.h"
#include "outline/outline_elements.h"

namespace glyphtide {

namespace {

// The plain contour record counts points in 16 bits.
constexpr int32_t kMaxUndoContourPoints = 65535;

// SaveMoveUndo records just the points that carry at least one of these flags, so the flags must
// be complete before it runs. DoMovePoints therefore calls the prepare step first.
bool IsTransformedPoint(const TTrueTypePoint& aPoint) {
  const TTrueTypePointFlags& flags = aPoint.Flags;
  return flags.Contains(ttpfSelected) || flags.Contains(ttpfG1) || flags.Contains(ttpfC1) ||
         flags.Contains(ttpfC1BS) || flags.Contains(ttpfG1BS) || flags.Contains(ttpfAlign);
}

}  // namespace

// Changes flags on the points themselves although the list is const. Selection entries that
// resolve to no point are skipped.
void TOutlineElements::MarkSelectionPoints(const TPointSelection& aPointSelection, TTrueTypePointFlag aFlag) const {
  for (int32_t i = 0; i < aPointSelection.Count(); ++i) {
    TTrueTypePoint* point = nullptr;
    if (GetNode(aPointSelection.Items(i), point) && point) point->Flags.Include(aFlag);
  }
}

// Runs before the first byte of the record is written, so a contour that is too long raises an
// error without leaving half a record in the stream. A contour of 70000 points that loses none
// passes, as its points are not saved, and exactly 65535 points still fit.
void TOutlineElements::CheckDeletionUndoFits() const {
  for (const auto& element : fItems)
    if (const TOutlinePath* path = element->AsPath();
        path && path->Contour().Count() > kMaxUndoContourPoints && path->Contour().ContourDeletionState() != cdsNone)
      RaiseErrorAs<Exception>(
          u"The points of a contour of more than 65535 points cannot be deleted with an undo record");
}

void TOutlineElements::SaveDeletionUndo(TStream& aStream) {
  WriteInteger(aStream, Count());
  // Old marks must go first, or the DeleteMarkedElements call that follows in DoDeletePoints would
  // also remove elements this deletion did not empty.
  ClearMarks();
  for (const auto& element : fItems) {
    TOutlinePath* path = element->AsPath();
    if (path == nullptr) {
      // Components get a byte too, so the n-th state in the record belongs to the n-th element.
      WriteByte(aStream, 0);
      continue;
    }
    const TContourDeletionState state = path->Contour().ContourDeletionState();
    WriteByte(aStream, static_cast<int32_t>(state));
    if (state == cdsNone) continue;
    // The whole contour is saved, not just the points to be deleted, and this happens while it
    // still holds all of them.
    path->Contour().SaveToStream(aStream);
    if (state == cdsAll) path->MarkForDeletion();
  }
}

void TOutlineElements::SaveMoveUndo(TStream& aStream) const {
  const int64_t countPosition = aStream.Position();
  // The number of entries is known only after the loop, so a zero holds its place and is
  // overwritten later. The stream must therefore allow repositioning.
  WriteInteger(aStream, 0);
  int32_t entries = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TOutlinePath* path = fItems[static_cast<size_t>(i)]->AsPath();
    if (path == nullptr) continue;
    const TContour& contour = path->Contour();
    for (int32_t p = 0; p < contour.Count(); ++p) {
      if (!IsTransformedPoint(*contour[p])) continue;
      // An entry is the element index, the point index and the point as it was before the move.
      WriteInteger(aStream, i);
      WriteInteger(aStream, p);
      contour[p]->SaveToStream(aStream);
      ++entries;
    }
  }
  aStream.SetPosition(countPosition);
  WriteInteger(aStream, entries);
  // Returns to the end after the count is patched; otherwise the next write would land on the
  // first entry.
  aStream.Seek(0, soEnd);
}

void TOutlineElements::DoDeletePoints(const TPointSelection& aPointSelection, bool aSmart, double aMargin,
                                      TStream* aUndoStream) {
  InitContourFlags();
  MarkSelectionPoints(aPointSelection, ttpfMarkForDeletion);
  for (const auto& element : fItems)
    if (TOutlinePath* path = element->AsPath()) path->Contour().DeleteSelectedPointsPrepare();
  // Sits between prepare and perform: the deletion states are read after the marks have been
  // evaluated, and the points are saved before they disappear. Contours that lose every point
  // leave the list as whole elements here.
  if (aUndoStream) {
    CheckDeletionUndoFits();
    SaveDeletionUndo(*aUndoStream);
    DeleteMarkedElements();
  }
  for (const auto& element : fItems)
    if (TOutlinePath* path = element->AsPath()) path->Contour().DeleteSelectedPointsPerform(aSmart, aMargin);
  DoChange();
}

void TOutlineElements::DoMovePoints(const TPointSelection& aPointSelection, double aOffsetX, double aOffsetY,
                                    TPointActions aActions, TStream* aUndoStream) {
  InitContourFlags();
  MarkSelectionPoints(aPointSelection, ttpfSelected);
  for (const auto& element : fItems)
    if (TOutlinePath* path = element->AsPath()) path->Contour().TransformSelectedPointsPrepare(aActions);
  // Must follow the prepare step, which works on the selected points under aActions, and precede
  // the perform step, after which the old coordinates are gone.
  if (aUndoStream) SaveMoveUndo(*aUndoStream);
  for (const auto& element : fItems)
    if (TOutlinePath* path = element->AsPath())
      path->Contour().TransformSelectedPointsPerform(aOffsetX, aOffsetY, aActions);
  DoChange();
}

void TOutlineElements::SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin,
                                                TPointSelection& aPointSelection) {
  aPointSelection.Clear();
  // The element index is read back from the element below, so the indexes have to match the list
  // order first.
  ForceValidIndexes();
  for (const auto& element : fItems) {
    TOutlinePath* path = element->AsPath();
    int32_t pointIndex = 0;
    // The first contour that can be split ends the search, so at most one segment is split. With
    // no hit the selection stays empty and no change is reported.
    if (path == nullptr || !path->Contour().SplitContourSegmentAtPos(aPos, aMargin, pointIndex)) continue;
    aPointSelection.AddSelection(element->ElementIndex(), pointIndex);
    DoChange();
    return;
  }
}

void TOutlineElements::PerformSegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd,
                                          double aMargin) {
  // Only the first contour that reports a move is changed, even when segments of several contours
  // lie within the margin.
  for (const auto& element : fItems)
    if (TOutlinePath* path = element->AsPath(); path && path->Contour().PerformSegmentMove(aPosStart, aPosEnd, aMargin)) {
      DoChange();
      return;
    }
}

}  // namespace glyphtide
