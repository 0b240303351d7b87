#include "handwriting/page_placement.h"

#include <algorithm>
#include <vector>

#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"

namespace glyphtide {

namespace {

// Agreements (page_identity.h) from this on name the page; below the lower
// one the captions agree with no page of the template. Neither refuses a
// page on its own: only another template's page agreeing does.
constexpr double kSamePage = 0.25;
constexpr double kNoPage = 0.12;
// Another place, the turned page or another template's page must agree
// this much better than the page as given.
constexpr double kBetterBy = 0.15;
// Cell grid agreements (CellGridAgreement): a page of the template's grid
// is near 1; below this the frame is not the template's.
constexpr double kNoGrid = 0.4;
// A header name line names a template when it correlates this well with
// its name, this much better than with the name's characters in another
// order, and this much better than with any other template's name.
constexpr double kNameCorrelation = 0.78, kNameAboveDecoys = 0.08, kNameMargin = 0.06;
// A page line names a page when that page's number agrees this much
// better than every other page's.
constexpr double kPageLineMargin = 0.03;

bool NameReadBeyondDoubt(const std::optional<TNameAgreement>& aName, double aRival) {
  return aName && aName->Correlation >= kNameCorrelation && aName->AboveDecoys >= kNameAboveDecoys &&
         aName->Correlation - aRival >= kNameMargin;
}

}  // namespace

TPagePlacer::TPagePlacer(const TFontTemplate& aTemplate, const TFontTemplates* aOthers)
    : fTemplate(aTemplate), fIdentifier(aTemplate), fHeader(aTemplate) {
  if (!aOthers) {
    fBuiltIns = std::make_unique<TFontTemplates>();
    fBuiltIns->AddBuiltInTemplates();
    aOthers = fBuiltIns.get();
  }
  for (int32_t k = 0; k < aOthers->Count(); ++k) {
    const TFontTemplate* other = aOthers->Items(k);
    if (other != &aTemplate && other->Name() != aTemplate.Name()) fOthers.push_back({other, nullptr});
  }
}

TPagePlacer::~TPagePlacer() = default;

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

bool TPagePlacer::ShowsTheGrid(const TBlackAndWhiteGrid& aMask, const TFrameRecord& aCellArea) const {
  return CellGridAgreement(aMask, aCellArea, fTemplate.TableColumns, fTemplate.TableRows) >= kNoGrid;
}

TPagePlacer::THeaderVerdict TPagePlacer::ReadHeader(const TBitmap32& aPage, const TFrameRecord& aCellArea,
                                                    int32_t aGivenPage) {
  THeaderVerdict verdict;
  if (!fHeader.HasHeaderTexts()) return verdict;
  const THeaderReading reading = fHeader.Read(aPage, aCellArea);
  const std::optional<TNameAgreement> own = fHeader.NameAgreement(reading);
  // The other templates' names, the best two.
  std::optional<TNameAgreement> other;
  const TFontTemplate* otherTemplate = nullptr;
  double secondOther = -1;
  for (const TOther& o : fOthers) {
    const std::optional<TNameAgreement> a = fHeader.NameAgreementWith(reading, *o.Template);
    if (!a) continue;
    if (!other || a->Correlation > other->Correlation) {
      if (other) secondOther = other->Correlation;
      other = a;
      otherTemplate = o.Template;
    } else {
      secondOther = std::max(secondOther, a->Correlation);
    }
  }
  const double ownCorrelation = own ? own->Correlation : -1;
  if (NameReadBeyondDoubt(other, std::max(ownCorrelation, secondOther))) {
    verdict.Kind = THeaderVerdict::hvOtherTemplate;
    verdict.OtherTemplate = otherTemplate->Name();
    return verdict;
  }
  if (!NameReadBeyondDoubt(own, other ? other->Correlation : -1)) return verdict;
  // This template's page: its page line says which.
  verdict.Kind = THeaderVerdict::hvThisTemplate;
  verdict.Page = aGivenPage;
  const std::vector<double> lines = fHeader.PageLineAgreements(reading, *own);
  const size_t given = size_t(aGivenPage - 1);
  if (lines.size() < 2 || aGivenPage < 1 || given >= lines.size()) return verdict;
  const size_t best = size_t(std::max_element(lines.begin(), lines.end()) - lines.begin());
  double second = -1;
  for (size_t k = 0; k < lines.size(); ++k)
    if (k != best) second = std::max(second, lines[k]);
  if (lines[best] - second < kPageLineMargin) return verdict;
  verdict.Page = int32_t(best + 1);
  verdict.Sure = true;
  return verdict;
}

TPagePlacement TPagePlacer::RefuseForTheGrid(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask,
                                             const TFrameRecord& aCellArea, int32_t aGivenPage) {
  TPagePlacement placement;
  placement.Checked = true;
  const THeaderVerdict verdict = ReadHeader(aPage, aCellArea, aGivenPage);
  if (verdict.Kind == THeaderVerdict::hvOtherTemplate) {
    placement.OtherTemplate = verdict.OtherTemplate;
    return placement;
  }
  // A page of some template shows that template's cells, or at least lines.
  TBlackAndWhiteGrid mask = aMask;
  for (const TOther& o : fOthers) {
    const TFontTemplate& t = *o.Template;
    const TFrameRecord area = FindFrameCorners(mask, t.PageHeader());
    if (area.Valid && !area.Unmapped && CellGridAgreement(mask, area, t.TableColumns, t.TableRows) >= kNoGrid)
      return placement;
  }
  placement.NotATemplatePage = verdict.Kind == THeaderVerdict::hvNone && !CellAreaShowsLines(aMask, aCellArea);
  return placement;
}

TText TPagePlacer::OtherTemplateOfCaptions(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask, double aOwn) {
  TBlackAndWhiteGrid mask = aMask;
  for (TOther& o : fOthers) {
    const TFontTemplate& t = *o.Template;
    if (t.TableColumns != fTemplate.TableColumns || t.TableRows != fTemplate.TableRows) continue;
    if (!o.Captions) o.Captions = std::make_unique<TPageIdentifier>(t);
    if (!o.Captions->HasCaptions()) continue;
    const TFrameRecord area = FindFrameCorners(mask, t.PageHeader());
    if (!area.Valid || area.Unmapped || !CellAreaUsable(area, t.TableRows)) continue;
    const TCaptionReading reading = o.Captions->Read(aPage, area);
    for (int32_t k = 1; k <= t.NumPages(); ++k) {
      const std::optional<double> a = o.Captions->Agreement(reading, k);
      if (a && *a >= kSamePage && *a >= aOwn + kBetterBy) return t.Name();
    }
  }
  return {};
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
  THeaderVerdict verdict = ReadHeader(page, area, aGivenPage);
  if (verdict.Kind != THeaderVerdict::hvThisTemplate && !below.has_value()) {
    // Where the lines did not tell, a header that does not name this
    // template may be the foot of a turned page: its turned header is asked.
    std::optional<TTurnedPage> turned = TurnUp(aPage, aMask);
    const THeaderVerdict turnedVerdict =
        turned ? ReadHeader(turned->Page, turned->CellArea, aGivenPage) : THeaderVerdict{};
    if (turnedVerdict.Kind == THeaderVerdict::hvThisTemplate) {
      placement.Turned = std::move(turned);
      verdict = turnedVerdict;
    }
  }
  if (verdict.Kind == THeaderVerdict::hvNone) return placement;
  placement.Checked = true;
  if (verdict.Kind == THeaderVerdict::hvOtherTemplate) {
    placement.TemplatePage = 0;
    placement.Turned.reset();
    placement.OtherTemplate = verdict.OtherTemplate;
    return placement;
  }
  placement.TemplatePage = verdict.Page;
  placement.Sure = verdict.Sure;
  return placement;
}

void TPagePlacer::SettleByHeader(const TBitmap32& aPage, const TFrameRecord& aCellArea, int32_t aGivenPage,
                                 TPagePlacement& aPlacement) {
  const THeaderVerdict verdict = ReadHeader(aPage, aCellArea, aGivenPage);
  if (verdict.Kind == THeaderVerdict::hvNone) return;
  aPlacement.Sure = false;
  if (verdict.Kind == THeaderVerdict::hvOtherTemplate) {
    aPlacement.TemplatePage = 0;
    aPlacement.OtherTemplate = verdict.OtherTemplate;
    return;
  }
  // Captions in doubt give way to a header that names this template's page.
  aPlacement.TemplatePage = verdict.Page;
}

TPagePlacement TPagePlacer::Place(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask,
                                  const TFrameRecord& aCellArea, int32_t aGivenPage) {
  // The template's cells, upright or turned, on the frame: the faces the
  // page was printed in do not move this.
  if (!ShowsTheGrid(aMask, aCellArea)) {
    const std::optional<TTurnedPage> turned = TurnUp(aPage, aMask);
    if (!turned || !ShowsTheGrid(turned->Mask, turned->CellArea))
      return RefuseForTheGrid(aPage, aMask, aCellArea, aGivenPage);
  }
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
  // Captions that agree with no page refuse it only where they agree with
  // another template's page.
  if (best.Agreement < kNoPage) {
    placement.OtherTemplate = OtherTemplateOfCaptions(aPage, aMask, best.Agreement);
    if (!placement.OtherTemplate.empty()) {
      placement.TemplatePage = 0;
      return placement;
    }
  }
  SettleByHeader(aPage, aCellArea, aGivenPage, placement);
  return placement;
}

}  // namespace glyphtide
