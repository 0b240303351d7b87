/*
 * Draws each template page as a one-page preview document, renders it at the wanted resolution and
 * saves it under a name derived from the first page's file. Each BeginDoc discards the page
 * before, so one page is held at a time and the last stays in the preview.
 */
#include "shell/preview/template_picture_export.h"

#include <string>

#include "foundation/streams.h"
#include "foundation/text.h"
#include "shell/picture_saving.h"
#include "shell/preview/print_preview.h"

namespace glyphtide {

namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& aFileName, const std::string& aSuffix) {
  std::filesystem::path name = aFileName;
  name.replace_filename(aFileName.stem().string() + aSuffix + aFileName.extension().string());
  return name;
}

}  // namespace

std::filesystem::path TemplatePageFileName(const std::filesystem::path& aFileName, int32_t aPage) {
  if (aPage <= 1) return aFileName;
  const std::string page = " page " + std::to_string(aPage);
  std::filesystem::path name = WithSuffix(aFileName, page);
  for (int32_t j = 1; std::filesystem::exists(name); ++j) {
    if (j > kMaxPageNameTries)
      throw EFOpenError(SafeFormat(u"No free file name for page %d of %s", {aPage, FromUtf8(aFileName.string())}));
    // Built from aFileName again, so the numbers do not pile up: "card page 2 1.jpg" is followed
    // by "card page 2 2.jpg".
    name = WithSuffix(aFileName, page + " " + std::to_string(j));
  }
  return name;
}

void SaveTemplatePagesAsPictures(TPrintPreview& aPreview, int32_t aTotalPages, const TTemplateSheetDrawer& aDraw,
                                 const std::filesystem::path& aFileName, int32_t aFormat, int32_t aDpi) {
  if (aPreview.Busy()) return;
  for (int32_t page = 1; page <= aTotalPages; ++page) {
    // Direct printing would record no page for RenderPage; the mode stays off afterwards.
    aPreview.SetDirectPrint(false);
    aPreview.BeginDoc();
    try {
      aDraw(aPreview, TTemplateSheet{page, aTotalPages, tsmPage});
    } catch (...) {
      // Without this the preview would stay busy and refuse the next document.
      aPreview.EndDoc();
      throw;
    }
    aPreview.EndDoc();
    const QImage picture = aPreview.RenderPage(1, aPreview.PagePixelSizeAt(aDpi));
    SaveBitmapAsImage(picture, TemplatePageFileName(aFileName, page), aFormat, aDpi);
  }
}

}  // namespace glyphtide
