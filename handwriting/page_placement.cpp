#include "handwriting/page_placement.h"

#include "handwriting/font_template.h"

namespace glyphtide {

namespace {

// Agreements (page_identity.h) from this on name the page; below the lower
// one no page of the template is meant. Between the two the page stays as
// given: a doubt never refuses a page.
constexpr double kSamePage = 0.25;
constexpr double kNoPage = 0.12;
// Another place or the turned page must agree this much better than the
// page as given.
constexpr double kBetterBy = 0.15;

}  // namespace

TPagePlacer::TPagePlacer(const TFontTemplate& aTemplate) : fTemplate(aTemplate), fIdentifier(aTemplate) {}

void TPagePlacer::Consider(const TCaptionReading& aReading, bool aTurned, int32_t aOnly, TBest& aBest) {
  const double enough = kSamePage + kBetterBy;
  for (int32_t k = aOnly > 0 ? aOnly : 1; k <= (aOnly > 0 ? aOnly : fTemplate.NumPages()); ++k) {
    if (aBest.Agreement >= enough) return;
    const std::optional<double> a = fIdentifier.Agreement(aReading, k);
    if (!a) continue;
    if (!aBest.Any || *a > aBest.Agreement) aBest = {*a, k, aTurned, true};
  }
}

std::optional<TTurnedPage> TPagePlacer::TurnUp(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask) const {
  TTurnedPage t{TurnedPage(aPage), TurnedMask(aMask), {}};
  t.CellArea = FindFrameCorners(t.Mask, fTemplate.PageHeader());
  if (!t.CellArea.Valid || t.CellArea.Unmapped || t.CellArea.Skew >= kMaxFrameSkew ||
      !CellAreaUsable(t.CellArea, fTemplate.TableRows))
    return std::nullopt;
  return t;
}

TPagePlacement TPagePlacer::Place(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask,
                                  const TFrameRecord& aCellArea, int32_t aGivenPage) {
  TPagePlacement placement;
  placement.TemplatePage = aGivenPage;
  if (!fIdentifier.HasCaptions()) {
    // Without captions the header band alone tells which way up the page is.
    const std::optional<bool> below = HeaderBelowCells(aMask, aCellArea, fTemplate.PageHeader());
    placement.Checked = below.has_value();
    if (below.value_or(false)) placement.Turned = TurnUp(aPage, aMask);
    return placement;
  }
  const TCaptionReading upright = fIdentifier.Read(aPage, aCellArea);
  const std::optional<double> given = fIdentifier.Agreement(upright, aGivenPage);
  if (!given) return placement;
  placement.Checked = true;
  if (*given >= kSamePage) return placement;
  // The likely places first: the page turned, then the other pages; the
  // first that agrees as a page does is the page (others stay near 0).
  const double enough = std::max(kSamePage, *given + kBetterBy);
  // A page in doubt is still its own page: it is never refused for it.
  TBest best{*given, aGivenPage, false, true};
  std::optional<TTurnedPage> turned = TurnUp(aPage, aMask);
  std::optional<TCaptionReading> turnedReading;
  if (turned) turnedReading = fIdentifier.Read(turned->Page, turned->CellArea);
  if (turnedReading) Consider(*turnedReading, true, aGivenPage, best);
  if (best.Agreement < enough) Consider(upright, false, 0, best);
  if (best.Agreement < enough && turnedReading) Consider(*turnedReading, true, 0, best);
  if (best.Any && best.Agreement >= enough) {
    placement.TemplatePage = best.Page;
    if (best.Turned) placement.Turned = std::move(turned);
    return placement;
  }
  if (!best.Any || best.Agreement < kNoPage) placement.TemplatePage = 0;
  return placement;
}

}  // namespace glyphtide
