/*
 * Scores how well a scanned page's cell captions match those a given template page would carry,
 * and checks a black and white mask for the cell grid and for a page lying upside down. Read
 * measures the cells and samples the caption window of each into a patch; Agreement then compares
 * these patches with captions drawn into a window of the same size. Read has to come first,
 * because the drawings use the window and step it leaves in the members. Drawn pages and caption
 * texts are cached between calls. The functions after the class work on the mask or bitmap alone
 * and share none of that state.
 */
#include "handwriting/page_identity.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "handwriting/font_template.h"
#include "handwriting/page_samples.h"

namespace glyphtide {

namespace {

// The base size of the caption face and the probe of its band fitting.
constexpr int32_t kBaseSize = 8;
// Bounds the search for a larger caption size in MeasurePage.
constexpr int32_t kMaxCaptionSize = 72;
// Samples per em of the caption, and how far the window reaches from the
// caption's centre, in ems.
constexpr double kSamplesPerEm = 12;
// Together with the half height this limits a window to 5 by 3 ems, about 60 by 36 samples at 12
// samples per em.
constexpr double kHalfWidthEms = 2.5;
constexpr double kHalfHeightEms = 1.5;
// Printers, faces and scans size the caption differently.
constexpr std::array<double, 5> kScales = {0.8, 0.9, 1.0, 1.12, 1.25};
// Samples the caption may lie off its drawn place, each way.
constexpr int32_t kShiftX = 3, kShiftY = 3;

// Every patch less the mean of those aSkip leaves out (all when empty).
void RemoveMean(std::vector<TSamplePatch>& aPatches, const std::vector<bool>& aSkip) {
  if (aPatches.empty()) return;
  std::vector<double> mean(aPatches[0].Values.size(), 0.0);
  size_t n = 0;
  for (size_t k = 0; k < aPatches.size(); ++k) {
    // A skipped patch does not count towards the mean, yet the mean is still taken from it below,
    // so all patches of that size stay on one footing.
    if ((!aSkip.empty() && aSkip[k]) || aPatches[k].Values.size() != mean.size()) continue;
    for (size_t i = 0; i < mean.size(); ++i) mean[i] += aPatches[k].Values[i];
    ++n;
  }
  // With nothing counted there is no mean to divide, and the patches stay as they are.
  if (n == 0) return;
  for (double& v : mean) v /= double(n);
  for (TSamplePatch& p : aPatches)
    if (p.Values.size() == mean.size())
      for (size_t i = 0; i < mean.size(); ++i) p.Values[i] -= float(mean[i]);
}

// A drawn caption with less spread than this is blank.
constexpr double kBlankDeviation = 0.01;

// The best correlation over small shifts of the drawing.
double Similarity(const TSamplePatch& aRead, const TSamplePatch& aDrawn) {
  return BestShiftedCorrelation(aRead, aDrawn, kShiftX, kShiftY);
}

}  // namespace

TPageIdentifier::TPageIdentifier(const TFontTemplate& aTemplate) : fTemplate(aTemplate) {}

// The four positions are the ones MeasurePage has a band for, and the positive table counts keep
// its divisions by columns and rows valid.
bool TPageIdentifier::HasCaptions() const {
  const int32_t position = fTemplate.CellCaptionPosition;
  return position >= 0 && position <= 3 && fTemplate.CellRatioCaption > 0 && fTemplate.TableColumns > 0 &&
         fTemplate.TableRows > 0;
}

// Works in page units, so the window does not depend on the scan's resolution, and sets the
// members that Read and Expected rely on.
void TPageIdentifier::MeasurePage(const TFrameRecord& aCellArea) {
  const TFontTemplate& t = fTemplate;
  // The cell area counts as 0.998 of the frame's width: an area 998 pixels wide gives a frame of
  // 1000.
  const double widthPx = PointDistance(aCellArea.TopLeft, aCellArea.TopRight) / 0.998;
  const double heightPx = PointDistance(aCellArea.TopLeft, aCellArea.BottomLeft);
  const double unitsPerPx = widthPx > 0 ? kFrameWidthUnits / widthPx : 0;
  // The width cancels out of I, which is the frame's width in units over the columns; only J
  // follows the proportions measured on the page. A zero width makes both 0, and Read then returns
  // no cells.
  const double I = widthPx * unitsPerPx / t.TableColumns, J = heightPx * unitsPerPx / t.TableRows;
  const double ratio = t.CellRatioCaption / 100;
  // The caption size as the page drawing picks it.
  int32_t size = kBaseSize + 1 - (J < 2500 ? 1 : 0) - (J < 1700 ? 1 : 0);
  const int32_t position = t.CellCaptionPosition;
  if (position == 0 || position == 2) {
    const double lineHeight = CaptionLineHeightPerEm() * kUnitsPerPoint;
    // The size here is 9 for cells of 2500 units or more in height, 8 from 1700 and 7 below that.
    // The search never goes under it, even when the band is too low for it.
    const int32_t start = size;
    while (size < kMaxCaptionSize && size * lineHeight <= 0.9 * J * ratio) ++size;
    // The loop stops at the first size that no longer fits, so the one before it is taken: if 15
    // is too tall for nine tenths of the band, the caption is set at 14.
    size = std::max(start, size - 1);
  }
  const double em = size * kUnitsPerPoint;
  // The caption band within the cell, clear of the lines that bound it.
  double left = 0, top = 0, right = I, bottom = J;
  // Position 0 is a band along the top, 1 the left, 2 the bottom and 3 the right. With J = 2000
  // and a ratio of 0.2 the top band runs from 10 to 400 and the bottom one from 1610 to 2000.
  switch (position) {
    case 0:
      top = 10;
      bottom = std::round(J * ratio);
      break;
    case 1:
      right = std::round(I * ratio);
      break;
    case 2:
      top = J - std::round(J * ratio) + 10;
      break;
    default:
      left = I - std::round(I * ratio);
      break;
  }
  // Taken before the band is trimmed. The trimming is the same on both sides, so this stays the
  // middle of the window as well.
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double clear = 30;
  left = std::max(left + clear, cx - kHalfWidthEms * em);
  right = std::min(right - clear, cx + kHalfWidthEms * em);
  top = std::max(top + clear, cy - kHalfHeightEms * em);
  bottom = std::min(bottom - clear, cy + kHalfHeightEms * em);
  const double step = em / kSamplesPerEm;
  TBandWindow w;
  w.Left = left;
  w.Top = top;
  // A band too narrow to leave anything between its clearances gives 0 columns, which Read takes
  // as nothing to sample.
  w.Columns = right > left ? int32_t(std::ceil((right - left) / step)) : 0;
  w.Rows = bottom > top ? int32_t(std::ceil((bottom - top) / step)) : 0;
  w.Width = w.Columns * step;
  w.Height = w.Rows * step;
  w.CentreX = (cx - left) / step;
  w.CentreY = (cy - top) / step;
  // Must be compared before the members are overwritten below. Drawings made for another window
  // size or em would not line up with the new patches, so they are dropped; pages measuring alike
  // reuse them.
  const bool same = w.Columns == fWindow.Columns && w.Rows == fWindow.Rows && std::abs(em - fEm) < 1e-6;
  if (!same) fExpected.clear();
  fCellWidth = I;
  fCellHeight = J;
  fEm = em;
  fStep = step;
  fWindow = w;
}

TCaptionReading TPageIdentifier::Read(const TBitmap32& aPage, const TFrameRecord& aCellArea) {
  TCaptionReading reading;
  if (!HasCaptions()) return reading;
  MeasurePage(aCellArea);
  const int32_t C = fTemplate.TableColumns, R = fTemplate.TableRows;
  if (fWindow.Columns <= 0 || fWindow.Rows <= 0 || fCellWidth <= 0) return reading;
  const double pxPerUnit = PixelsPerUnit(aCellArea);
  // Half a sample in pixels, so that neighbouring samples together cover the paper: a sample 4
  // pixels wide is read with a radius of 2.
  const int32_t radius = std::clamp(int32_t(fStep * pxPerUnit / 2), 0, 3);
  reading.Cells.reserve(size_t(C) * size_t(R));
  // Cells go row by row, the order Captions and Expected keep too, so one index means the same
  // cell in all three.
  for (int32_t i = 0; i < R; ++i) {
    for (int32_t j = 0; j < C; ++j) {
      TSamplePatch p;
      p.Width = fWindow.Columns;
      p.Height = fWindow.Rows;
      p.Values.resize(size_t(p.Width) * size_t(p.Height));
      for (int32_t b = 0; b < p.Height; ++b) {
        // The sample's centre as a fraction of the whole cell area: in row 3 of 10, a point a
        // fifth down the cell lies at (3 + 0.2) / 10 = 0.32.
        const double fy = (i + (fWindow.Top + (b + 0.5) * fStep) / fCellHeight) / R;
        for (int32_t a = 0; a < p.Width; ++a) {
          const double fx = (j + (fWindow.Left + (a + 0.5) * fStep) / fCellWidth) / C;
          p.At(a, b) = DarknessAround(aPage, CellAreaPoint(aCellArea, fx, fy), radius);
        }
      }
      BlurSamples(p);
      reading.Cells.push_back(std::move(p));
    }
  }
  // Takes away what the cells have in common, such as an even paper tone, and leaves what tells
  // them apart. No cell is skipped, since which ones are blank depends on the page they are later
  // compared with.
  RemoveMean(reading.Cells, {});
  return reading;
}

// Signature cells get an empty text rather than being dropped, which keeps the index i * columns +
// j valid; they are then drawn blank and left out of the comparison.
const std::vector<TText>& TPageIdentifier::Captions(int32_t aPage, bool aDecimal) {
  std::vector<TText>& captions = fCaptions[{aPage, aDecimal}];
  if (!captions.empty()) return captions;
  for (int32_t i = 0; i < fTemplate.TableRows; ++i)
    for (int32_t j = 0; j < fTemplate.TableColumns; ++j)
      // Signature cells are left out.
      captions.push_back(fTemplate.PartOfSignature(aPage, j, i) >= 0 ? TText()
                                                                   : CellCaptionOf(fTemplate, aPage, j, i, aDecimal));
  return captions;
}

// Draws in the window measured last, so MeasurePage must have run. An entry without cells counts
// as not drawn yet.
const TPageIdentifier::TDrawnPage& TPageIdentifier::Expected(int32_t aPage, size_t aScale, bool aDecimal) {
  TDrawnPage& drawn = fExpected[{aPage, aScale, aDecimal}];
  if (!drawn.Cells.empty()) return drawn;
  std::vector<TSamplePatch>& cells = drawn.Cells;
  const int32_t C = fTemplate.TableColumns, R = fTemplate.TableRows;
  // The em in samples: fEm / fStep is 12, so the scales run from 9.6 to 15 samples.
  const double em = fEm * kScales[aScale] / fStep;
  cells.reserve(size_t(C) * size_t(R));
  for (int32_t i = 0; i < R; ++i) {
    for (int32_t j = 0; j < C; ++j) {
      const TText& caption = Captions(aPage, aDecimal)[size_t(i) * size_t(C) + size_t(j)];
      TSamplePatch p = RenderCaption(caption, em, fWindow.CentreX, fWindow.CentreY, fWindow.Columns, fWindow.Rows);
      BlurSamples(p);
      // Judged before the mean is removed, because afterwards even an empty patch carries the
      // negative of the mean and has spread.
      drawn.Blank.push_back(MomentsOf(p).Deviation < kBlankDeviation);
      cells.push_back(std::move(p));
    }
  }
  RemoveMean(cells, drawn.Blank);
  return drawn;
}

// Captions may be printed in either notation, so the better score counts. Where both give the same
// texts, the second comparison is saved.
std::optional<double> TPageIdentifier::Agreement(const TCaptionReading& aReading, int32_t aPage) {
  const std::optional<double> hexadecimal = AgreementIn(aReading, aPage, false);
  if (!hexadecimal || aPage < 1 || Captions(aPage, false) == Captions(aPage, true)) return hexadecimal;
  const std::optional<double> decimal = AgreementIn(aReading, aPage, true);
  return decimal ? std::max(*hexadecimal, *decimal) : hexadecimal;
}

std::optional<double> TPageIdentifier::AgreementIn(const TCaptionReading& aReading, int32_t aPage, bool aDecimal) {
  const size_t n = aReading.Cells.size();
  if (n < 2 || aPage < 1) return std::nullopt;
  // The scale at which the captions agree best with their own cells'...
  std::vector<size_t> compared;
  double bestOwn = 0;
  // The count of scales stands for none chosen yet, so the first scale is taken even when its sum
  // is negative.
  size_t bestScale = kScales.size();
  for (size_t s = 0; s < kScales.size(); ++s) {
    const TDrawnPage& page = Expected(aPage, s, aDecimal);
    if (page.Cells.size() != n) return std::nullopt;
    // Filled once, from the first scale, so the sums of all scales run over the same cells and can
    // be compared.
    if (compared.empty())
      for (size_t k = 0; k < n; ++k)
        if (!page.Blank[k]) compared.push_back(k);
    if (compared.size() < 2) return std::nullopt;
    double own = 0;
    for (size_t k : compared) own += Similarity(aReading.Cells[k], page.Cells[k]);
    if (bestScale == kScales.size() || own > bestOwn) {
      bestOwn = own;
      bestScale = s;
    }
  }
  // ...against their agreement at that scale with other cells', a third
  // and two thirds of the page on (neighbours are often alike: A, À, Á).
  const std::vector<TSamplePatch>& drawn = Expected(aPage, bestScale, aDecimal).Cells;
  const size_t m = compared.size();
  double unrelated = 0;
  // Cells are paired within the compared list, wrapping at its end: with 9 cells, number 7 is held
  // against numbers 1 and 4.
  for (size_t q = 0; q < m; ++q) {
    const TSamplePatch& read = aReading.Cells[compared[q]];
    unrelated += (Similarity(read, drawn[compared[(q + m / 3) % m]]) +
                  Similarity(read, drawn[compared[(q + 2 * m / 3) % m]])) /
                 2;
  }
  // Both are sums over m cells, so this is the mean lead per cell. It is near 0 when the captions
  // fit their own cells no better than others.
  return (bestOwn - unrelated) / double(m);
}

namespace {

// The share of points along the cell area's line at fraction aAt (down,
// or across for a vertical line) that lie on the frame within aReach
// pixels either side of it.
double LineCoverage(const TBlackAndWhiteGrid& aMask, const TFrameRecord& aCellArea, double aAt, int32_t aReach,
                    bool aVertical = false) {
  // The points run from about 2 % to 98 % of the line, leaving out its ends.
  constexpr int32_t kPoints = 200;
  int32_t on = 0;
  for (int32_t k = 0; k < kPoints; ++k) {
    const double along = 0.02 + 0.96 * (k + 0.5) / kPoints;
    const TPagePoint p = aVertical ? CellAreaPoint(aCellArea, aAt, along) : CellAreaPoint(aCellArea, along, aAt);
    const int32_t x = int32_t(std::lround(p.X)), y = int32_t(std::lround(p.Y));
    // Searches across the line and stops at the first black pixel, so a point counts once however
    // thick the line is.
    for (int32_t d = -aReach; d <= aReach; ++d)
      if (aVertical ? aMask.IsBlackS(x + d, y) : aMask.IsBlackS(x, y + d)) {
        ++on;
        break;
      }
  }
  return double(on) / kPoints;
}

// Lines are drawn a fifth of a millimetre wide; the reach covers the cell
// area's rounding and what skew leaves.
int32_t LineReach(const TFrameRecord& aCellArea) {
  // An area 3000 pixels high gives a reach of 9; small scans keep at least 2.
  return std::max(2, int32_t(PointDistance(aCellArea.TopLeft, aCellArea.BottomLeft) * 0.003));
}

}  // namespace

double CellGridAgreement(const TBlackAndWhiteGrid& aMask, const TFrameRecord& aCellArea, int32_t aColumns,
                         int32_t aRows) {
  // A single cell has no inner lines to look for, so it passes with the full score.
  if (aColumns < 1 || aRows < 1 || aColumns * aRows < 2) return 1;
  const int32_t reach = LineReach(aCellArea);
  double on = 0, off = 0;
  int32_t lines = 0, gaps = 0;
  for (int32_t j = 0; j < aColumns; ++j) {
    // Only inner lines count; the one at 0 is the cell area's own edge. Four columns give lines at
    // 0.25, 0.5 and 0.75 and middles at 0.125, 0.375 and so on.
    if (j > 0) on += LineCoverage(aMask, aCellArea, double(j) / aColumns, reach, true), ++lines;
    off += LineCoverage(aMask, aCellArea, (j + 0.5) / aColumns, reach, true), ++gaps;
  }
  for (int32_t i = 0; i < aRows; ++i) {
    if (i > 0) on += LineCoverage(aMask, aCellArea, double(i) / aRows, reach), ++lines;
    off += LineCoverage(aMask, aCellArea, (i + 0.5) / aRows, reach), ++gaps;
  }
  // Subtracting the middles keeps a mask that is dark all over from scoring: lines covered 0.9 and
  // middles 0.1 give 0.8, while 1 and 1 give 0.
  return on / std::max(1, lines) - off / std::max(1, gaps);
}

bool CellAreaShowsLines(const TBlackAndWhiteGrid& aMask, const TFrameRecord& aCellArea) {
  const int32_t reach = LineReach(aCellArea);
  const double height = PointDistance(aCellArea.TopLeft, aCellArea.BottomLeft);
  const double width = PointDistance(aCellArea.TopLeft, aCellArea.TopRight);
  if (!(height > 0) || !(width > 0)) return false;
  // A line is on the frame where the frame is clear a little either side.
  constexpr double kLine = 0.8, kClear = 0.3;
  for (const bool vertical : {false, true}) {
    const double side = vertical ? width : height;
    // Each probe looks one reach either way, so steps of one reach overlap and no line slips
    // between them. The clear probes lie four reaches off, beyond the line probe's own span; a
    // broad dark area fails there.
    const double step = reach / side, clear = 4 * reach / side;
    for (double at = 0.03; at <= 0.97; at += step)
      if (LineCoverage(aMask, aCellArea, at, reach, vertical) >= kLine &&
          LineCoverage(aMask, aCellArea, at - clear, reach, vertical) <= kClear &&
          LineCoverage(aMask, aCellArea, at + clear, reach, vertical) <= kClear)
        return true;
  }
  return false;
}

std::optional<bool> HeaderBelowCells(const TBlackAndWhiteGrid& aMask, const TFrameRecord& aCellArea, double aHeader) {
  // At a half, the turned header line would fall on the area's top edge, and for a very thin
  // header it nearly meets the bottom edge; neither could be told apart.
  if (!(aHeader > 0.02) || aHeader >= 0.5) return std::nullopt;
  const double height = PointDistance(aCellArea.TopLeft, aCellArea.BottomLeft);
  if (height <= 0) return std::nullopt;
  const int32_t reach = LineReach(aCellArea);
  // The frame from the header line down is the cell area; from the
  // frame's top, a turned page's header line lies 1 - h down.
  const double above = LineCoverage(aMask, aCellArea, 0, reach);
  // The area starts h down the frame and is 1 - h high, so the line at 1 - h lies at (1 - 2h) / (1
  // - h) of it: for h = 0.1 that is 0.8 / 0.9, about 0.89.
  const double below = LineCoverage(aMask, aCellArea, (1 - 2 * aHeader) / (1 - aHeader), reach);
  constexpr double kLine = 0.8, kNoLine = 0.3;
  // One line must be clearly there and the other clearly missing. With both, neither or a faint
  // one, the answer stays open.
  if (above >= kLine && below <= kNoLine) return false;
  if (below >= kLine && above <= kNoLine) return true;
  return std::nullopt;
}

TBitmap32 TurnedPage(const TBitmap32& aPage) {
  TBitmap32 turned;
  const int32_t w = aPage.Width(), h = aPage.Height();
  turned.SetSizeForOverwrite(w, h);
  // A half turn: rows are taken from the bottom up and pixels from right to left. Every pixel is
  // written, so the size can be set without clearing first.
  for (int32_t y = 0; y < h; ++y) {
    const TColor32* from = aPage.ScanLine(h - 1 - y);
    TColor32* to = turned.ScanLine(y);
    for (int32_t x = 0; x < w; ++x) to[x] = from[w - 1 - x];
  }
  turned.SetOuterColor(aPage.OuterColor());
  return turned;
}

TBlackAndWhiteGrid TurnedMask(const TBlackAndWhiteGrid& aMask) {
  TBlackAndWhiteGrid turned;
  const int32_t w = aMask.Width(), h = aMask.Height();
  turned.SetSize(w, h);
  // The loop sets only the black pixels, so the rest has to be white beforehand.
  turned.Clear(clWhite32);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (!aMask.IsWhite(x, y)) turned.SetPixel(w - 1 - x, h - 1 - y, clBlack32);
  turned.SetOuterColor(aMask.OuterColor());
  return turned;
}

}  // namespace glyphtide
