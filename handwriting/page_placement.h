// Where a located page belongs before its cells are cut: the page as
// given, the page turned by 180 degrees, another page of the template
// (given in another page's place), or no page of the template at all.
// Decided from the captions the template prints (page_identity.h) and the
// texts of its header (page_header_identity.h); a page with neither to
// compare stays as given.
#pragma once

#include <cstdint>
#include <optional>

#include "handwriting/black_and_white_grid.h"
#include "handwriting/page_analysis.h"
#include "handwriting/page_header_identity.h"
#include "handwriting/page_identity.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

class TFontTemplate;

// The page turned upright, with its frame mask and cell area.
struct TTurnedPage {
  TBitmap32 Page;
  TBlackAndWhiteGrid Mask;
  TFrameRecord CellArea;
};

struct TPagePlacement {
  // The template page the page is; 0 when it is none of them.
  int32_t TemplatePage = 0;
  // Set when the page was upside down.
  std::optional<TTurnedPage> Turned;
  // The page carried captions or header texts to compare.
  bool Checked = false;
  // The page agreed with TemplatePage beyond doubt (not merely kept as
  // given for want of better evidence).
  bool Sure = false;
};

class TPagePlacer {
 public:
  explicit TPagePlacer(const TFontTemplate& aTemplate);

  // The page given as aGivenPage, located at aCellArea with the frame aMask.
  TPagePlacement Place(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask, const TFrameRecord& aCellArea,
                       int32_t aGivenPage);

 private:
  struct TBest {
    double Agreement = 0;
    int32_t Page = 0;
    bool Turned = false;
    bool Any = false;
  };
  // Template page aOnly, or every page when it is 0; stops once one agrees
  // beyond doubt.
  void Consider(const TCaptionReading& aReading, bool aTurned, int32_t aOnly, TBest& aBest);
  std::optional<TTurnedPage> TurnUp(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask) const;
  // What the header texts of an upright page say it is: a template page,
  // 0 for another template's page, none when they do not tell. aSure is
  // set when the page line names the page beyond doubt.
  std::optional<int32_t> HeaderPage(const TBitmap32& aPage, const TFrameRecord& aCellArea, int32_t aGivenPage,
                                    bool& aSure);
  // Without captions: the header lines say which way up, its texts which page.
  TPagePlacement PlaceByHeader(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask,
                               const TFrameRecord& aCellArea, int32_t aGivenPage);
  // Captions in doubt, or none agreeing: the header decides where it can.
  void SettleByHeader(const TBitmap32& aPage, const TFrameRecord& aCellArea, int32_t aGivenPage,
                      TPagePlacement& aPlacement);

  const TFontTemplate& fTemplate;
  TPageIdentifier fIdentifier;
  THeaderIdentifier fHeader;
};

}  // namespace glyphtide
