// Which page of the template a located page is, told from the captions the
// template prints in its cells: each cell's caption band is read off the
// page into a small patch of samples and compared with the caption drawn
// the way the template draws it. How far the page's captions agree with
// those of a template page, above their agreement with unrelated captions
// (the same page's captions against other cells'), says whether it is that
// page. No character recognition: the comparison is a correlation.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "handwriting/black_and_white_grid.h"
#include "handwriting/caption_rendering.h"
#include "handwriting/page_analysis.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

class TFontTemplate;

// The caption bands of one located page, cell by cell (row by row), less
// their mean: what all captions share (a blob in the band's middle) says
// nothing about which they are.
struct TCaptionReading {
  std::vector<TSamplePatch> Cells;
};

class TPageIdentifier {
 public:
  explicit TPageIdentifier(const TFontTemplate& aTemplate);

  // The template prints captions that can be compared.
  bool HasCaptions() const;
  // The caption bands of a page whose cell area is aCellArea.
  TCaptionReading Read(const TBitmap32& aPage, const TFrameRecord& aCellArea);
  // How much better the read captions agree with those of template page
  // aPage than with unrelated captions: near 0 for a page that is not
  // aPage, clearly above for aPage itself; none when there is nothing to
  // compare (no caption on aPage). Code points printed for characters the
  // caption face lacks may be hexadecimal or decimal: the better counts.
  std::optional<double> Agreement(const TCaptionReading& aReading, int32_t aPage);

 private:
  struct TBandWindow {
    double Left = 0, Top = 0, Width = 0, Height = 0;  // in page units within the cell
    double CentreX = 0, CentreY = 0;                   // of the caption, in samples
    int32_t Columns = 0, Rows = 0;
  };
  // The geometry of the page's cells in page units, from the cell area.
  void MeasurePage(const TFrameRecord& aCellArea);
  struct TDrawnPage {
    std::vector<TSamplePatch> Cells;  // less their mean
    std::vector<bool> Blank;          // no caption drawn
  };
  // The captions of aPage as printed, cell by cell, code points of
  // characters the caption face lacks in decimal or not; empty in
  // signature cells.
  const std::vector<TText>& Captions(int32_t aPage, bool aDecimal);
  // The expected captions of aPage at the em scale aScale.
  const TDrawnPage& Expected(int32_t aPage, size_t aScale, bool aDecimal);
  // Agreement with the captions in one code-point format.
  std::optional<double> AgreementIn(const TCaptionReading& aReading, int32_t aPage, bool aDecimal);

  const TFontTemplate& fTemplate;
  double fCellWidth = 0, fCellHeight = 0;  // page units
  double fEm = 0;                          // caption size, page units
  double fStep = 0;                        // page units between samples
  TBandWindow fWindow;
  // Expected captions by page and scale, for the page geometry measured last.
  std::map<std::tuple<int32_t, size_t, bool>, TDrawnPage> fExpected;
  std::map<std::pair<int32_t, bool>, std::vector<TText>> fCaptions;
};

// Where the template prints a header band above its cells, whether the
// frame aMask shows it above (false) or below the cells (true, the page is
// upside down): the line that closes the band is where the cell area of
// aCellArea begins, or where a turned page's would. None when the page
// has no header or the lines do not tell.
std::optional<bool> HeaderBelowCells(const TBlackAndWhiteGrid& aMask, const TFrameRecord& aCellArea, double aHeader);

// How far the frame aMask shows a grid of aColumns x aRows cells over
// aCellArea: the mean coverage of the grid's inner lines less the mean
// coverage midway between them. Near 1 for a page of such a grid, near 0
// for another grid or a dark picture; the faces the page was printed in
// do not move it.
double CellGridAgreement(const TBlackAndWhiteGrid& aMask, const TFrameRecord& aCellArea, int32_t aColumns,
                         int32_t aRows);
// The frame shows a straight line across its cell area, clear of the
// frame on both sides, as every template's cell lines are.
bool CellAreaShowsLines(const TBlackAndWhiteGrid& aMask, const TFrameRecord& aCellArea);

// The page turned by 180 degrees.
TBitmap32 TurnedPage(const TBitmap32& aPage);
TBlackAndWhiteGrid TurnedMask(const TBlackAndWhiteGrid& aMask);

}  // namespace glyphtide
