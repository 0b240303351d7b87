/*
 * Renders one template page in two forms that tests can measure. DrawPageImage yields pixels and
 * RecordPage yields the paint calls. Both go through DrawTemplatePage on letter paper with the
 * template's own page count, so only the surface differs. The pixel searches all rest on IsDark,
 * and TExpectedGrid supplies the positions in paper units at which to look.
 */
#include "shell/templates/tests/template_page_fixtures.h"

#include <cmath>
#include <stdexcept>

#include <QPainter>

#include "foundation/text.h"
#include "shell/templates/page_picture.h"
#include "shell/templates/template_pictures.h"

namespace glyphtide::testing {

TFontTemplate& TBuiltInTemplates::Get(const char16_t* aName) const {
  for (int32_t i = 0; i < fTemplates.Count(); ++i) {
    if (fTemplates.Items(i)->Name() == aName) return *fTemplates.Items(i);
  }
  throw std::runtime_error("no built-in template " + ToUtf8(aName));
}

TPageInputs::TPageInputs() : Logo(BuiltInLogo()) {}

QImage DrawPageImage(const TPageInputs& aInputs, const TFontTemplate& aTemplate, int32_t aPage, int32_t aDpi,
                     TTemplatePageMode aMode) {
  return DrawPagePicture(kLetterPaper, aDpi, [&](const TTemplatePageCanvas& aCanvas) {
    DrawTemplatePage(aCanvas, aInputs.Sources(), aTemplate, aPage, aTemplate.NumPages(), aMode);
  });
}

TRecording RecordPage(const TPageInputs& aInputs, const TFontTemplate& aTemplate, int32_t aPage,
                      TTemplatePageMode aMode) {
  TRecordingPaintDevice device;
  {
    // The inner scope ends the painter before the recording is read.
    QPainter painter(&device);
    DrawTemplatePage(TTemplatePageCanvas{painter, kLetterPaper}, aInputs.Sources(), aTemplate, aPage,
                     aTemplate.NumPages(), aMode);
  }
  return device.Recording();
}

bool IsDark(const QImage& aPage, int x, int y) {
  const QRgb c = aPage.pixel(x, y);
  // The weights add up to 256, so white gives 255 and no sum overflows. Pure blue gives 20 and
  // counts as dark; pure green gives 173 and does not.
  return (qGreen(c) * 174 + qRed(c) * 61 + qBlue(c) * 21) / 256 < kDark;
}

namespace {

template <class TDarkAt>
std::optional<double> DarkRunCentre(double aExpected, int aReach, int aLimit, TDarkAt aDarkAt) {
  const int centre = int(std::lround(aExpected));
  int best = -1;
  for (int d = 0; d <= aReach && best < 0; ++d) {
    // The lower coordinate is tried first, so it wins when two dark pixels are equally far away.
    for (const int at : {centre - d, centre + d}) {
      if (at >= 0 && at < aLimit && aDarkAt(at)) {
        best = at;
        break;
      }
    }
  }
  if (best < 0) return std::nullopt;
  // aReach limits only where a run may be found. The run itself is followed to its ends, and a run
  // from 10 to 13 has its centre at 11.5.
  int first = best, last = best;
  while (first > 0 && aDarkAt(first - 1)) --first;
  while (last + 1 < aLimit && aDarkAt(last + 1)) ++last;
  return (first + last) / 2.0;
}

}  // namespace

std::optional<double> DarkRunCentreInRow(const QImage& aPage, int y, double aExpected, int aReach) {
  return DarkRunCentre(aExpected, aReach, aPage.width(), [&](int x) { return IsDark(aPage, x, y); });
}

std::optional<double> DarkRunCentreInColumn(const QImage& aPage, int x, double aExpected, int aReach) {
  return DarkRunCentre(aExpected, aReach, aPage.height(), [&](int y) { return IsDark(aPage, x, y); });
}

bool AnyDark(const QImage& aPage, int aLeft, int aTop, int aRight, int aBottom) {
  for (int y = std::max(0, aTop); y < std::min(aBottom, aPage.height()); ++y) {
    for (int x = std::max(0, aLeft); x < std::min(aRight, aPage.width()); ++x) {
      if (IsDark(aPage, x, y)) return true;
    }
  }
  return false;
}

TExpectedGrid::TExpectedGrid(const TFontTemplate& aTemplate) {
  const int32_t height = Bottom - Top;
  // With both shares 0 the divisor becomes 1 and the header height 0. Columns and rows have no
  // such guard and must not be 0.
  const double header = double(aTemplate.PageRatioTopHeader) /
                        std::max(1, aTemplate.PageRatioTopHeader + aTemplate.PageRatioHeaderBottom);
  F = int32_t(std::lround(height * header));
  I = (Right - Left) / aTemplate.TableColumns;
  // Truncated: 22860 - 1429 = 21431 units over 11 rows give 1948, and 3 units stay over below the
  // last row.
  J = (height - F) / aTemplate.TableRows;
  G = Top + F;
}

}  // namespace glyphtide::testing
