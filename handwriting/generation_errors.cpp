/*
 * Builds the messages shown for a template page that failed or was put right. For most codes a
 * lookup yields a pair of texts, one for a one-page template and one for several pages; the
 * caller's page count picks the form and the page number is filled in. Messages that need other
 * values, such as a file name, a second page number or an expected count, have functions with
 * format strings of their own. No state is kept between calls.
 */
#include "handwriting/generation_errors.h"

namespace glyphtide {

namespace {

// Both members point to string literals, so a pair can be returned by value and nothing has to be
// freed. Paged holds one %d, except in the empty-template pair.
struct TMessagePair {
  const char16_t* Single;
  const char16_t* Paged;
};

// Codes with no case here, such as geLoadPage, fall through to the general text, so the result has
// both pointers set for any value.
TMessagePair MessagesOf(TGenerationError aCode) {
  switch (aCode) {
    case geTooSmall:
      return {u"Invalid template. Reason: too small.", u"Invalid template page %d. Reason: too small."};
    case geNoFrame:
      return {u"Could not detect template. Please make sure it is valid.",
              u"Could not detect template page %d. Please make sure it is valid."};
    case geEmptyTemplate:
      return {u"Empty template; could not detect outlines. Please make sure you've written letters in the "
              u"predefined boxes.",
              u"Empty template pages; could not detect outlines. Please make sure you've written letters in the "
              u"predefined boxes."};
    case geSkew:
      return {u"Unable to process the template. Please make sure it is a rectangular shape that is clearly "
              u"visible and not interrupted.",
              u"Unable to process template page %d. Please make sure it is a rectangular shape that is clearly "
              u"visible and not interrupted."};
    case geOtherTemplate:
      return {u"The page does not belong to this template. Please make sure you chose the template it was "
              u"printed from.",
              u"Template page %d does not belong to this template. Please make sure you chose the template it was "
              u"printed from."};
    case geNotATemplatePage:
      return {u"The picture is not a page of a template. Please make sure you chose a scan of a filled-in "
              u"template page.",
              u"Page %d is not a page of a template. Please make sure you chose a scan of a filled-in template "
              u"page."};
    // These two share the general text with the codes that are not listed.
    case geCorners:
    case geUnmappedPoint:
    default:
      return {u"Unable to process the template. Please make sure it is valid.",
              u"Unable to process template page %d. Please make sure it is valid."};
  }
}

}  // namespace

// For example, geNoFrame with three pages and aPage 2 gives "Could not detect template page 2.
// Please make sure it is valid." With one page, aPage is ignored.
TText GenerationErrorMessage(TGenerationError aCode, int32_t aTemplatePages, int32_t aPage) {
  const TMessagePair m = MessagesOf(aCode);
  // Any count other than 1, zero included, takes the paged form.
  if (aTemplatePages == 1) return m.Single;
  // The empty-template text names no page.
  if (aCode == geEmptyTemplate) return m.Paged;
  // The single argument matches the single %d, so a new paged text must keep exactly one or be
  // returned before this line.
  return SafeFormat(m.Paged, {aPage});
}

TText OtherTemplateMessage(int32_t aTemplatePages, int32_t aPage, TTextView aOtherTemplate) {
  if (aTemplatePages == 1)
    return SafeFormat(u"The page belongs to the template \"%s\", not to this one. Please make sure you chose the "
                      u"template it was printed from.",
                      {TText(aOtherTemplate)});
  // The arguments follow the order of the placeholders: the page number first, then the name.
  return SafeFormat(u"Template page %d belongs to the template \"%s\", not to this one. Please make sure you chose "
                    u"the template it was printed from.",
                    {aPage, TText(aOtherTemplate)});
}

TText PageTurnedMessage(int32_t aPage) {
  return SafeFormat(u"Page %d was upside down and has been turned.", {aPage});
}

// The first number is the page as given, the second its place in the template: 3 and 1 give "Page
// 3 is page 1 of the template and has been put in its place."
TText PageMovedMessage(int32_t aPage, int32_t aTemplatePage) {
  return SafeFormat(u"Page %d is page %d of the template and has been put in its place.", {aPage, aTemplatePage});
}

// The arguments 1, 3 and 2 read "Template pages 1 and 3 are both page 2 of the template."
TText SamePageTwiceMessage(int32_t aFirst, int32_t aSecond, int32_t aTemplatePage) {
  return SafeFormat(u"Template pages %d and %d are both page %d of the template. Please make sure you give each "
                    u"page once.",
                    {aFirst, aSecond, aTemplatePage});
}

TText WrongPageCountMessage(int32_t aExpected, int32_t aReceived) {
  return SafeFormat(u"Wrong number of pages; expecting %d but received %d.", {aExpected, aReceived});
}

TText NoPagesMessage(int32_t aExpected) { return SafeFormat(u"No pages; expecting %d.", {aExpected}); }

// The file name follows the number without quotes, and the full stop comes directly after it.
TText LoadPageMessage(int32_t aPage, TTextView aFileName) {
  return SafeFormat(u"Could not load template page number %d %s.", {aPage, TText(aFileName)});
}

// As in GenerationErrorMessage, the number is left out for a one-page template.
TText UnknownPageErrorMessage(int32_t aTemplatePages, int32_t aPage) {
  if (aTemplatePages == 1) return u"An error occured while processing the template. Please try again.";
  return SafeFormat(u"An error occured while processing template page %d. Please try again.", {aPage});
}

}  // namespace glyphtide
