// Where a located page belongs before its cells are cut: the page as
// given, the page turned by 180 degrees, another page of the template
// (given in another page's place), or no page of the template at all.
// Decided from the template's cell grid on the frame, the captions it
// prints (page_identity.h) and the texts of its header
// (page_header_identity.h). A page is refused only where something tells
// it apart: the grid is not the template's, or the captions or the header
// name another template's page. Weak or missing evidence keeps the page
// as given.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/text.h"
#include "handwriting/black_and_white_grid.h"
#include "handwriting/page_analysis.h"
#include "handwriting/page_header_identity.h"
#include "handwriting/page_identity.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

class TFontTemplate;
class TFontTemplates;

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
  // A refused page: the template it was told to be from, when one was.
  TText OtherTemplate;
  // A refused page that shows no template's cells at all.
  bool NotATemplatePage = false;
};

class TPagePlacer {
 public:
  // aOthers are the other templates a page may come from (the template
  // itself among them is skipped); without them the built-in templates.
  explicit TPagePlacer(const TFontTemplate& aTemplate, const TFontTemplates* aOthers = nullptr);
  ~TPagePlacer();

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
  // What a header's texts say: nothing, a page of this template (Sure when
  // its page line names it beyond doubt), or another template.
  struct THeaderVerdict {
    enum TKind { hvNone, hvThisTemplate, hvOtherTemplate } Kind = hvNone;
    int32_t Page = 0;
    bool Sure = false;
    TText OtherTemplate;
  };
  // Another template a page may be from, with its own readers.
  struct TOther {
    const TFontTemplate* Template = nullptr;
    std::unique_ptr<TPageIdentifier> Captions;
  };
  // Template page aOnly, or every page when it is 0; stops once one agrees
  // beyond doubt.
  void Consider(const TCaptionReading& aReading, bool aTurned, int32_t aOnly, TBest& aBest);
  std::optional<TTurnedPage> TurnUp(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask) const;
  // The template's cells lie on the frame (or on the turned frame).
  bool ShowsTheGrid(const TBlackAndWhiteGrid& aMask, const TFrameRecord& aCellArea) const;
  // What the header texts of an upright page say.
  THeaderVerdict ReadHeader(const TBitmap32& aPage, const TFrameRecord& aCellArea, int32_t aGivenPage);
  // The page refused: its frame does not show the template's cells.
  TPagePlacement RefuseForTheGrid(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask,
                                  const TFrameRecord& aCellArea, int32_t aGivenPage);
  // Captions that agree with none of the template's pages: the other
  // template whose page they agree with beyond doubt, else empty.
  TText OtherTemplateOfCaptions(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask, double aOwn);
  // Without captions: the header lines say which way up, its texts which page.
  TPagePlacement PlaceByHeader(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask,
                               const TFrameRecord& aCellArea, int32_t aGivenPage);
  // Captions in doubt, or none agreeing: the header decides where it can.
  void SettleByHeader(const TBitmap32& aPage, const TFrameRecord& aCellArea, int32_t aGivenPage,
                      TPagePlacement& aPlacement);

  const TFontTemplate& fTemplate;
  TPageIdentifier fIdentifier;
  THeaderIdentifier fHeader;
  std::unique_ptr<TFontTemplates> fBuiltIns;  // when no others were given
  std::vector<TOther> fOthers;
};

}  // namespace glyphtide
