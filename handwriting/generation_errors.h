// The error codes of a template-to-font run and their messages.
#pragma once

#include <cstdint>

#include "foundation/exceptions.h"

namespace glyphtide {

enum TGenerationError : int32_t {
  geTooSmall = 1,         // page narrower or shorter than 10 pixels
  geNoFrame = 2,          // no frame component
  geCorners = 3,          // not all corners, or a cell area that cannot be cut
  geEmptyTemplate = 4,    // four glyphs or fewer after all pages
  geWrongPageCount = 5,   // more page files than pages, or no page in the template
  geNoPages = 6,          // no page files
  geLoadPage = 7,         // a page file cannot be counted or loaded
  geSkew = 8,             // frame skew of kMaxFrameSkew or more
  geUnmappedPoint = 9,    // a cell point cannot be mapped
  geOtherTemplate = 10,   // the page is told to be another template's
  geSamePageTwice = 11,   // two pages are the same page of the template
  geNotATemplatePage = 12,  // the picture shows no template's cells
  geException = 999,
};

// No page: the error belongs to the run.
constexpr int32_t kNoErrorPage = -1;

// The message of codes 1, 2, 3, 4, 8, 9, 10 and 12: the single-page form
// for a one-page template, else the form naming aPage.
TText GenerationErrorMessage(TGenerationError aCode, int32_t aTemplatePages, int32_t aPage);
// Code 10 where the page names the template it was printed from.
TText OtherTemplateMessage(int32_t aTemplatePages, int32_t aPage, TTextView aOtherTemplate);
// The warnings of a page put right before its cells are cut.
TText PageTurnedMessage(int32_t aPage);
TText PageMovedMessage(int32_t aPage, int32_t aTemplatePage);
// Code 11: the pages given as aFirst and aSecond are both template page
// aTemplatePage.
TText SamePageTwiceMessage(int32_t aFirst, int32_t aSecond, int32_t aTemplatePage);
// Code 5.
TText WrongPageCountMessage(int32_t aExpected, int32_t aReceived);
// Code 6.
TText NoPagesMessage(int32_t aExpected);
// Code 7, without the exception's message.
TText LoadPageMessage(int32_t aPage, TTextView aFileName);
// Code 999 for a raised object that is no exception of ours.
TText UnknownPageErrorMessage(int32_t aTemplatePages, int32_t aPage);

}  // namespace glyphtide
