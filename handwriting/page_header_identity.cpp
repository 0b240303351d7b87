#include "handwriting/page_header_identity.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "handwriting/font_template.h"
#include "handwriting/page_samples.h"

namespace glyphtide {

namespace {

// The page drawing's header: its base font at this size, a point less in
// a header under 10 mm; no texts in a header of 5.08 mm or less.
constexpr int32_t kHeaderSize = 8;
constexpr double kSmallHeader = 1000;
constexpr double kMinHeaderWithTexts = 2 * 254;
// The texts end this far left of the frame's right edge; the first line
// begins a fifth of the header down, the second a line below.
constexpr double kRightInset = 254;
constexpr double kLineAdvanceEms = 1.22;
// Samples per em, and the window of a line around its line box, in ems.
constexpr double kSamplesPerEm = 12;
constexpr double kAboveLineEms = 0.25, kLineWindowEms = 1.6;
constexpr double kMarginEms = 0.4;
// Faces and printers set the lines narrower or wider: Arial, Verdana.
constexpr std::array<double, 4> kScales = {0.86, 0.93, 1.0, 1.08};
constexpr int32_t kShiftX = 3, kShiftY = 3;
// A read line with less spread than this shows no text.
constexpr double kInkDeviation = 0.04;
// A name this short has no other order to compare with.
constexpr size_t kMinNameLength = 4;

}  // namespace

THeaderIdentifier::THeaderIdentifier(const TFontTemplate& aTemplate) : fTemplate(aTemplate) {}

bool THeaderIdentifier::HasHeaderTexts() const {
  const double h = fTemplate.PageHeader();
  // The frame of letter paper with the default margins is 22860 units tall.
  return h > 0 && h < 0.5 && 22860 * h > kMinHeaderWithTexts && fTemplate.TableColumns > 0 &&
         fTemplate.TableRows > 0;
}

TText THeaderIdentifier::NameText() const {
  return SafeFormat(u"%s (%dx%d)", {fTemplate.Name(), fTemplate.TableColumns, fTemplate.TableRows});
}

TText THeaderIdentifier::NameDecoy(size_t aShift) const {
  TText name = fTemplate.Name();
  std::rotate(name.begin(), name.begin() + std::ptrdiff_t(aShift % name.size()), name.end());
  return SafeFormat(u"%s (%dx%d)", {name, fTemplate.TableColumns, fTemplate.TableRows});
}

TText THeaderIdentifier::GridText() const {
  return SafeFormat(u" (%dx%d)", {fTemplate.TableColumns, fTemplate.TableRows});
}

TText THeaderIdentifier::CountText() const { return SafeFormat(u" %s %d", {u"of", fTemplate.NumPages()}); }

TText THeaderIdentifier::PageText(int32_t aPage) const {
  return SafeFormat(u"%s %d %s %d", {u"Page", aPage, u"of", fTemplate.NumPages()});
}

void THeaderIdentifier::MeasurePage(const TFrameRecord& aCellArea) {
  const double pxPerUnit = PixelsPerUnit(aCellArea);
  const double h = fTemplate.PageHeader();
  const double areaHeight = pxPerUnit > 0 ? PointDistance(aCellArea.TopLeft, aCellArea.BottomLeft) / pxPerUnit : 0;
  const double header = h > 0 && h < 1 ? areaHeight * h / (1 - h) : 0;
  const double em = (kHeaderSize - (header < kSmallHeader ? 1 : 0)) * kUnitsPerPoint;
  const double step = em / kSamplesPerEm;
  const double anchor = kFrameWidthUnits - kRightInset;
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
  const double grid = CaptionTextAdvance(GridText(), em);
  const double nameRight = anchor - grid * kScales.front() + kMarginEms * em;
  const TLineWindow name =
      window(header / 5, anchor - CaptionTextAdvance(NameText(), em) * kScales.back() - kMarginEms * em, nameRight);
  // ...and the page number without the words around it.
  const double count = CaptionTextAdvance(CountText(), em);
  double widestNumber = 0;
  for (int32_t k = 1; k <= fTemplate.NumPages(); ++k)
    widestNumber = std::max(widestNumber, CaptionTextAdvance(IntToText(k), em));
  const double numberRight = anchor - count * kScales.front() + kMarginEms * em;
  const double numberLeft = anchor - (count + widestNumber) * kScales.back() - kMarginEms * em;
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

const TSamplePatch& THeaderIdentifier::Drawn(bool aPageLine, const TText& aText, size_t aScale) {
  TSamplePatch& drawn = fDrawn[{aPageLine, aText, aScale}];
  if (!drawn.Values.empty()) return drawn;
  const TLineWindow& w = aPageLine ? fPageLine : fName;
  const double em = fEm * kScales[aScale] / fStep;
  const double advance = CaptionTextAdvance(aText, em);
  drawn = RenderCaption(aText, em, w.Anchor - advance / 2, w.LineTop + CaptionLineHeightPerEm() * em / 2, w.Columns,
                        w.Rows);
  BlurSamples(drawn);
  return drawn;
}

std::optional<TNameAgreement> THeaderIdentifier::NameAgreement(const THeaderReading& aReading) {
  const TSamplePatch& read = aReading.NameLine;
  if (read.Values.empty() || MomentsOf(read).Deviation < kInkDeviation) return std::nullopt;
  const size_t length = fTemplate.Name().size();
  if (length < kMinNameLength) return std::nullopt;
  double own = -1;
  size_t scale = 0;
  for (size_t s = 0; s < kScales.size(); ++s) {
    const double c = BestShiftedCorrelation(read, Drawn(false, NameText(), s), kShiftX, kShiftY);
    if (c > own) {
      own = c;
      scale = s;
    }
  }
  auto decoy = [&](size_t aShift) {
    return BestShiftedCorrelation(read, Drawn(false, NameDecoy(aShift), scale), kShiftX, kShiftY);
  };
  const double decoys = (decoy(length / 3) + decoy(2 * length / 3)) / 2;
  return TNameAgreement{own, own - decoys, scale};
}

std::vector<double> THeaderIdentifier::PageLineAgreements(const THeaderReading& aReading,
                                                          const TNameAgreement& aName) {
  std::vector<double> agreements;
  const TSamplePatch& read = aReading.PageLine;
  if (read.Values.empty() || MomentsOf(read).Deviation < kInkDeviation) return agreements;
  const size_t scale = std::min(aName.Scale, kScales.size() - 1);
  for (int32_t k = 1; k <= fTemplate.NumPages(); ++k)
    agreements.push_back(BestShiftedCorrelation(read, Drawn(true, PageText(k), scale), kShiftX, kShiftY));
  return agreements;
}

}  // namespace glyphtide
