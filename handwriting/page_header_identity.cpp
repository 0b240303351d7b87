#include "handwriting/page_header_identity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "handwriting/font_template.h"
#include "handwriting/page_samples.h"

namespace glyphtide {

namespace {

// The page drawing's header: its base font, the first installed of
// Verdana, Arial and Times New Roman, bold at 8, 8 or 7 points, a point
// less in a header under 10 mm; no texts in a header of 5.08 mm or less.
// Installed faces stand in for them: DejaVu Sans (the drawing's own
// fallback, near Verdana's design), Liberation Sans and Serif (Arial's and
// Times New Roman's widths).
struct THeaderFace {
  const char* Family;
  int32_t Size;
};
constexpr std::array<THeaderFace, 3> kAllHeaderFaces = {
    {{"DejaVu Sans", 8}, {"Liberation Sans", 8}, {"Liberation Serif", 7}}};

// The stand-ins installed here; the first always (fontconfig falls back
// to a face near it). A face missing would be another drawn in its place.
const std::vector<THeaderFace>& HeaderFaces() {
  static const std::vector<THeaderFace> faces = [] {
    std::vector<THeaderFace> installed;
    for (const THeaderFace& face : kAllHeaderFaces)
      if (installed.empty() || CaptionFamilyInstalled(face.Family)) installed.push_back(face);
    return installed;
  }();
  return faces;
}
// The size samples are taken at.
constexpr int32_t kHeaderSize = 8;
constexpr double kSmallHeader = 1000;
constexpr double kMinHeaderWithTexts = 2 * 254;
// The texts end this far left of the frame's right edge; the first line
// begins a fifth of the header down, the second a line of its face below
// (about this many ems of the sampling size; each face's own is drawn).
constexpr double kRightInset = 254;
constexpr double kLineAdvanceEms = 1.1;
// Samples per em, and the window of a line around its line box, in ems.
constexpr double kSamplesPerEm = 12;
constexpr double kAboveLineEms = 0.25, kLineWindowEms = 1.6;
constexpr double kMarginEms = 0.4, kContextEms = 1.5;
// Printers and paper sizes set the lines narrower or wider (A4 by 3 %),
// in steps fine enough that a long line's far end lies within the shifts.
constexpr std::array<double, 15> kScales = {0.84, 0.86, 0.88, 0.9,  0.92, 0.94, 0.96, 0.98,
                                            1.0,  1.02, 1.04, 1.06, 1.08, 1.1,  1.12};
constexpr int32_t kShiftX = 3, kShiftY = 3;
// A read line with less spread than this shows no text.
constexpr double kInkDeviation = 0.04;
// A name this short has no other order to compare with.
constexpr size_t kMinNameLength = 4;

// A line is compared in pieces this many ems wide, each at its own shift:
// faces and printers place letters a little apart from the drawing, and
// along a long line that adds up to more than one shift covers.
constexpr double kPieceEms = 4;

TSamplePatch Columns(const TSamplePatch& aPatch, int32_t aLeft, int32_t aRight) {
  TSamplePatch piece;
  piece.Width = aRight - aLeft;
  piece.Height = aPatch.Height;
  piece.Values.reserve(size_t(piece.Width) * size_t(piece.Height));
  for (int32_t y = 0; y < aPatch.Height; ++y)
    for (int32_t x = aLeft; x < aRight; ++x) piece.Values.push_back(aPatch.At(x, y));
  return piece;
}

// aPatch moved by (aX, aY) samples, blank where nothing moved in.
TSamplePatch Shifted(const TSamplePatch& aPatch, int32_t aX, int32_t aY) {
  TSamplePatch moved = aPatch;
  for (int32_t y = 0; y < aPatch.Height; ++y)
    for (int32_t x = 0; x < aPatch.Width; ++x) {
      const int32_t fx = x - aX, fy = y - aY;
      moved.At(x, y) = fx >= 0 && fy >= 0 && fx < aPatch.Width && fy < aPatch.Height ? aPatch.At(fx, fy) : 0.0f;
    }
  return moved;
}

// The normalised correlation of two patches of one size.
double Correlation(const TSamplePatch& a, const TSamplePatch& b) {
  const TPatchMoments ma = MomentsOf(a), mb = MomentsOf(b);
  const double spread = std::max(ma.Deviation, kReadDeviationFloor) * std::max(mb.Deviation, kReadDeviationFloor);
  double sum = 0;
  for (size_t i = 0; i < a.Values.size() && i < b.Values.size(); ++i)
    sum += (a.Values[i] - ma.Mean) * (b.Values[i] - mb.Mean);
  return a.Values.empty() ? 0 : sum / double(a.Values.size()) / spread;
}

// The correlation of a read line with its drawing, piece by piece, each
// piece weighed by the ink read or drawn in it.
double LineCorrelation(const TSamplePatch& aRead, const TSamplePatch& aDrawn) {
  if (aRead.Width != aDrawn.Width || aRead.Height != aDrawn.Height || aRead.Values.empty()) return 0;
  const int32_t pieces = std::max(1, int32_t(std::lround(aRead.Width / (kPieceEms * kSamplesPerEm))));
  double sum = 0, weights = 0;
  for (int32_t k = 0; k < pieces; ++k) {
    const int32_t left = k * aRead.Width / pieces, right = (k + 1) * aRead.Width / pieces;
    const TSamplePatch read = Columns(aRead, left, right), drawn = Columns(aDrawn, left, right);
    const double weight = std::max(MomentsOf(read).Deviation, MomentsOf(drawn).Deviation);
    sum += weight * BestShiftedCorrelation(read, drawn, kShiftX, kShiftY);
    weights += weight;
  }
  return weights > 0 ? sum / weights : 0;
}

}  // namespace

THeaderIdentifier::THeaderIdentifier(const TFontTemplate& aTemplate) : fTemplate(aTemplate) {}

bool THeaderIdentifier::HasHeaderTexts() const {
  const double h = fTemplate.PageHeader();
  // The frame of letter paper with the default margins is 22860 units tall.
  return h > 0 && h < 0.5 && 22860 * h > kMinHeaderWithTexts && fTemplate.TableColumns > 0 &&
         fTemplate.TableRows > 0;
}

TText THeaderIdentifier::NameText(const TFontTemplate& aOf, size_t aShift) const {
  TText name = aOf.Name();
  if (!name.empty()) std::rotate(name.begin(), name.begin() + std::ptrdiff_t(aShift % name.size()), name.end());
  return SafeFormat(u"%s (%dx%d)", {name, aOf.TableColumns, aOf.TableRows});
}

TText THeaderIdentifier::CountText() const { return SafeFormat(u" %s %d", {u"of", fTemplate.NumPages()}); }

TText THeaderIdentifier::GridText() const {
  return SafeFormat(u" (%dx%d)", {fTemplate.TableColumns, fTemplate.TableRows});
}


TText THeaderIdentifier::PageText(int32_t aPage) const {
  return SafeFormat(u"%s %d %s %d", {u"Page", aPage, u"of", fTemplate.NumPages()});
}

void THeaderIdentifier::MeasurePage(const TFrameRecord& aCellArea) {
  const double pxPerUnit = PixelsPerUnit(aCellArea);
  const double h = fTemplate.PageHeader();
  const double areaHeight = pxPerUnit > 0 ? PointDistance(aCellArea.TopLeft, aCellArea.BottomLeft) / pxPerUnit : 0;
  const double header = h > 0 && h < 1 ? areaHeight * h / (1 - h) : 0;
  const double less = header < kSmallHeader ? 1 : 0;
  const double em = (kHeaderSize - less) * kUnitsPerPoint;
  const double step = em / kSamplesPerEm;
  const double anchor = kFrameWidthUnits - kRightInset;
  // The widest and the narrowest advance of aText over the faces.
  auto advances = [&](const TText& aText) {
    double widest = 0, narrowest = 0;
    for (size_t f = 0; f < HeaderFaces().size(); ++f) {
      const THeaderFace& face = HeaderFaces()[f];
      const double a = CaptionTextAdvance(aText, (face.Size - less) * kUnitsPerPoint, face.Family);
      widest = f == 0 ? a : std::max(widest, a);
      narrowest = f == 0 ? a : std::min(narrowest, a);
    }
    return std::pair(widest, narrowest);
  };
  // A window from aLeft to aRight (page units) on the line whose box
  // begins at aTop; the texts end at the anchor.
  auto window = [&](double aTop, double aLeft, double aRight) {
    TLineWindow w;
    w.Left = std::max(0.0, aLeft);
    w.Top = aTop - kAboveLineEms * em;
    w.Columns = int32_t(std::ceil((aRight - w.Left) / step));
    w.Rows = int32_t(std::ceil(kLineWindowEms * em / step));
    w.Anchor = (anchor - w.Left) / step;
    w.LineTop = (aTop - w.Top) / step;
    return w;
  };
  // The name without the grid that every template prints alike...
  const double nameRight = anchor - advances(GridText()).second * kScales.front() + kMarginEms * em;
  const TLineWindow name =
      window(header / 5, anchor - advances(NameText(fTemplate)).first * kScales.back() - kMarginEms * em, nameRight);
  // ...and the page number with a little of the words around it, which
  // place it.
  const auto [countWidest, countNarrowest] = advances(CountText());
  double widestNumber = 0;
  for (int32_t k = 1; k <= fTemplate.NumPages(); ++k)
    widestNumber = std::max(widestNumber, advances(IntToText(k)).first);
  const double numberRight =
      std::min(anchor + kMarginEms * em, anchor - countNarrowest * kScales.front() + kContextEms * em);
  const double numberLeft = anchor - (countWidest + widestNumber) * kScales.back() - kContextEms * em;
  const TLineWindow page = window(header / 5 + kLineAdvanceEms * em, numberLeft, numberRight);
  const bool same = name.Columns == fName.Columns && name.Rows == fName.Rows && page.Columns == fPageLine.Columns &&
                    std::abs(em - fEm) < 1e-6 && std::abs(name.Anchor - fName.Anchor) < 1e-6;
  if (!same) fDrawn.clear();
  fHeader = header;
  fAreaHeight = areaHeight;
  fEm = em;
  fStep = step;
  fName = name;
  fPageLine = page;
}

TSamplePatch THeaderIdentifier::ReadLine(const TBitmap32& aPage, const TFrameRecord& aCellArea,
                                         const TLineWindow& w) const {
  TSamplePatch p;
  if (w.Columns <= 0 || w.Rows <= 0 || !(fAreaHeight > 0)) return p;
  const int32_t radius = std::clamp(int32_t(fStep * PixelsPerUnit(aCellArea) / 2), 0, 3);
  p.Width = w.Columns;
  p.Height = w.Rows;
  p.Values.resize(size_t(p.Width) * size_t(p.Height));
  for (int32_t b = 0; b < p.Height; ++b) {
    // Above the cell area: fractions below 0.
    const double fy = (w.Top + (b + 0.5) * fStep - fHeader) / fAreaHeight;
    for (int32_t a = 0; a < p.Width; ++a) {
      const double fx = (w.Left + (a + 0.5) * fStep) / kFrameWidthUnits;
      p.At(a, b) = DarknessAround(aPage, CellAreaPoint(aCellArea, fx, fy), radius);
    }
  }
  BlurSamples(p);
  return p;
}

THeaderReading THeaderIdentifier::Read(const TBitmap32& aPage, const TFrameRecord& aCellArea) {
  THeaderReading reading;
  if (!HasHeaderTexts()) return reading;
  MeasurePage(aCellArea);
  if (!(fHeader > kMinHeaderWithTexts)) return reading;
  reading.NameLine = ReadLine(aPage, aCellArea, fName);
  reading.PageLine = ReadLine(aPage, aCellArea, fPageLine);
  return reading;
}

const TSamplePatch& THeaderIdentifier::Drawn(bool aPageLine, const TText& aText, size_t aFace, size_t aScale) {
  TSamplePatch& drawn = fDrawn[{aPageLine, aText, aFace, aScale}];
  if (!drawn.Values.empty()) return drawn;
  const TLineWindow& w = aPageLine ? fPageLine : fName;
  const THeaderFace& face = HeaderFaces()[aFace];
  const double less = fHeader < kSmallHeader ? 1 : 0;
  const double faceEm = (face.Size - less) * kUnitsPerPoint;
  const double em = faceEm * kScales[aScale] / fStep;
  const double advance = CaptionTextAdvance(aText, em, face.Family);
  const double lineHeight = CaptionLineHeightPerEm(face.Family);
  // The page line lies a line of the face below the name line.
  const double lineTop = w.LineTop + (aPageLine ? (lineHeight * faceEm - kLineAdvanceEms * fEm) / fStep : 0);
  drawn = RenderCaption(aText, em, w.Anchor - advance / 2, lineTop + lineHeight * em / 2, w.Columns, w.Rows,
                        face.Family);
  BlurSamples(drawn);
  return drawn;
}

std::optional<TNameAgreement> THeaderIdentifier::NameAgreementWith(const THeaderReading& aReading,
                                                                   const TFontTemplate& aOf) {
  const TSamplePatch& read = aReading.NameLine;
  if (read.Values.empty() || MomentsOf(read).Deviation < kInkDeviation) return std::nullopt;
  const size_t length = aOf.Name().size();
  if (length < kMinNameLength) return std::nullopt;
  const TText text = NameText(aOf);
  TNameAgreement best{-1, 0, 0, 0};
  for (size_t f = 0; f < HeaderFaces().size(); ++f)
    for (size_t s = 0; s < kScales.size(); ++s) {
      const double c = LineCorrelation(read, Drawn(false, text, f, s));
      if (c > best.Correlation) best = {c, 0, f, s};
    }
  auto decoy = [&](size_t aShift) {
    return LineCorrelation(read, Drawn(false, NameText(aOf, aShift), best.Face, best.Scale));
  };
  best.AboveDecoys = best.Correlation - (decoy(length / 3) + decoy(2 * length / 3)) / 2;
  return best;
}

std::optional<TNameAgreement> THeaderIdentifier::NameAgreement(const THeaderReading& aReading) {
  return NameAgreementWith(aReading, fTemplate);
}

std::vector<double> THeaderIdentifier::PageLineAgreements(const THeaderReading& aReading,
                                                          const TNameAgreement& aName) {
  std::vector<double> agreements;
  const TSamplePatch& read = aReading.PageLine;
  if (read.Values.empty() || MomentsOf(read).Deviation < kInkDeviation) return agreements;
  const size_t face = std::min(aName.Face, HeaderFaces().size() - 1);
  const size_t scale = std::min(aName.Scale, kScales.size() - 1);
  std::vector<const TSamplePatch*> drawn;
  for (int32_t k = 1; k <= fTemplate.NumPages(); ++k) {
    drawn.push_back(&Drawn(true, PageText(k), face, scale));
    if (drawn.back()->Width != read.Width || drawn.back()->Height != read.Height) return {};
  }
  // Only the columns where the page numbers differ tell the pages apart;
  // the words around the number place each drawing.
  int32_t left = read.Width, right = 0;
  for (const TSamplePatch* d : drawn)
    for (int32_t y = 0; y < read.Height; ++y)
      for (int32_t x = 0; x < read.Width; ++x)
        if (std::abs(d->At(x, y) - drawn[0]->At(x, y)) > 0.05f) {
          left = std::min(left, x);
          right = std::max(right, x + 1);
        }
  if (right <= left) {
    left = 0;
    right = read.Width;
  }
  left = std::max(0, left - 1);
  right = std::min(read.Width, right + 1);
  // The words place the drawing: the shift at which they agree best,
  // the number's columns left out of both...
  auto withoutNumber = [&](TSamplePatch aPatch) {
    for (int32_t y = 0; y < aPatch.Height; ++y)
      for (int32_t x = left; x < right; ++x) aPatch.At(x, y) = 0;
    return aPatch;
  };
  const TSamplePatch words = withoutNumber(read);
  double best = -2;
  int32_t bestX = 0, bestY = 0;
  for (int32_t sy = -kShiftY; sy <= kShiftY; ++sy)
    for (int32_t sx = -kShiftX; sx <= kShiftX; ++sx) {
      const double c = Correlation(words, withoutNumber(Shifted(*drawn[0], sx, sy)));
      if (c > best) {
        best = c;
        bestX = sx;
        bestY = sy;
      }
    }
  // ...and there each page's number is compared.
  const TSamplePatch number = Columns(read, left, right);
  for (const TSamplePatch* d : drawn) {
    // A sample either way: a face sets its figures a little apart.
    double agreement = -2;
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        agreement = std::max(agreement, Correlation(number, Columns(Shifted(*d, bestX + dx, bestY + dy), left, right)));
    agreements.push_back(agreement);
  }
  return agreements;
}

}  // namespace glyphtide
