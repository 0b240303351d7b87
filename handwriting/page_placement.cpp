#include "handwriting/page_placement.h"

#include <algorithm>
#include <vector>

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
// Header name agreements (page_header_identity.h): a name line that
// correlates this well with the template's and this much better than with
// its characters in another order names the template; one below either
// lower figure is another template's name.
constexpr double kSameNameCorrelation = 0.72, kSameName = 0.07;
constexpr double kOtherNameCorrelation = 0.68, kOtherName = 0.045;
// A page line names another page when that page's number agrees this much
// better than the given page's and than every other page's.
constexpr double kPageLineMargin = 0.02;

}  // namespace

TPagePlacer::TPagePlacer(const TFontTemplate& aTemplate)
    : fTemplate(aTemplate), fIdentifier(aTemplate), fHeader(aTemplate) {}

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

std::optional<int32_t> TPagePlacer::HeaderPage(const TBitmap32& aPage, const TFrameRecord& aCellArea,
                                               int32_t aGivenPage, bool& aSure) {
  aSure = false;
  if (!fHeader.HasHeaderTexts()) return std::nullopt;
  const THeaderReading reading = fHeader.Read(aPage, aCellArea);
  const std::optional<TNameAgreement> name = fHeader.NameAgreement(reading);
  if (!name) return std::nullopt;
  if (name->Correlation < kOtherNameCorrelation || name->AboveDecoys <= kOtherName) return 0;
  if (name->Correlation < kSameNameCorrelation || name->AboveDecoys < kSameName) return std::nullopt;
  // This template's page: its page line says which.
  const std::vector<double> lines = fHeader.PageLineAgreements(reading, *name);
  const size_t given = size_t(aGivenPage - 1);
  if (lines.size() < 2 || aGivenPage < 1 || given >= lines.size()) return aGivenPage;
  const size_t best = size_t(std::max_element(lines.begin(), lines.end()) - lines.begin());
  double second = -1;
  for (size_t k = 0; k < lines.size(); ++k)
    if (k != best) second = std::max(second, lines[k]);
  if (lines[best] - second < kPageLineMargin) return aGivenPage;
  aSure = true;
  return int32_t(best + 1);
}

TPagePlacement TPagePlacer::PlaceByHeader(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask,
                                          const TFrameRecord& aCellArea, int32_t aGivenPage) {
  TPagePlacement placement;
  placement.TemplatePage = aGivenPage;
  // The header band's lines tell which way up the page is...
  const std::optional<bool> below = HeaderBelowCells(aMask, aCellArea, fTemplate.PageHeader());
  placement.Checked = below.has_value();
  if (below.value_or(false)) {
    placement.Turned = TurnUp(aPage, aMask);
    if (!placement.Turned) return placement;
  }
  // ...and its texts, read upright, which page.
  const TBitmap32& page = placement.Turned ? placement.Turned->Page : aPage;
  const TFrameRecord& area = placement.Turned ? placement.Turned->CellArea : aCellArea;
  bool sure = false;
  std::optional<int32_t> named = HeaderPage(page, area, aGivenPage, sure);
  if (named == 0 && !below.has_value()) {
    // Where the lines did not tell, a header naming no template may be the
    // foot of a turned page: its turned header is asked before a refusal.
    std::optional<TTurnedPage> turned = TurnUp(aPage, aMask);
    bool turnedSure = false;
    const std::optional<int32_t> turnedNamed =
        turned ? HeaderPage(turned->Page, turned->CellArea, aGivenPage, turnedSure) : std::nullopt;
    if (turnedNamed.value_or(0) > 0) {
      placement.Turned = std::move(turned);
      named = turnedNamed;
      sure = turnedSure;
    }
  }
  if (!named) return placement;
  placement.Checked = true;
  placement.TemplatePage = *named;
  placement.Sure = sure;
  return placement;
}

void TPagePlacer::SettleByHeader(const TBitmap32& aPage, const TFrameRecord& aCellArea, int32_t aGivenPage,
                                 TPagePlacement& aPlacement) {
  bool sure = false;
  const std::optional<int32_t> named = HeaderPage(aPage, aCellArea, aGivenPage, sure);
  if (!named) return;
  // Captions that agree with no page are misread where the header names
  // this template; captions in doubt give way to a header that tells.
  aPlacement.TemplatePage = *named;
  aPlacement.Sure = false;
}

TPagePlacement TPagePlacer::Place(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask,
                                  const TFrameRecord& aCellArea, int32_t aGivenPage) {
  if (!fIdentifier.HasCaptions()) return PlaceByHeader(aPage, aMask, aCellArea, aGivenPage);
  TPagePlacement placement;
  placement.TemplatePage = aGivenPage;
  const TCaptionReading upright = fIdentifier.Read(aPage, aCellArea);
  const std::optional<double> given = fIdentifier.Agreement(upright, aGivenPage);
  if (!given) return PlaceByHeader(aPage, aMask, aCellArea, aGivenPage);
  placement.Checked = true;
  if (*given >= kSamePage) {
    placement.Sure = true;
    return placement;
  }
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
    placement.Sure = true;
    if (best.Turned) placement.Turned = std::move(turned);
    return placement;
  }
  if (!best.Any || best.Agreement < kNoPage) placement.TemplatePage = 0;
  SettleByHeader(aPage, aCellArea, aGivenPage, placement);
  return placement;
}

}  // namespace glyphtide
