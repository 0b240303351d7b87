// The empty template as picture files: every page drawn alone on the
// preview, rendered at a print resolution and written in a picture format,
// the later pages beside the first under names that never overwrite
// another file.
#pragma once

#include <cstdint>
#include <filesystem>

#include "shell/preview/template_print_job.h"

namespace glyphtide {

// Tries of " page <i> <j>" names before a page gives up.
inline constexpr int32_t kMaxPageNameTries = 10000;

// The file of template page aPage when aFileName is page 1's: aFileName
// itself for page 1; for later pages " page <i>" before the extension
// ("card page 2.jpg" for "card.jpg"), and while a file of that name exists
// " page <i> <j>" for j = 1, 2, ... Raises EFOpenError when every try is
// taken.
std::filesystem::path TemplatePageFileName(const std::filesystem::path& aFileName, int32_t aPage);

// Saves template pages 1 to aTotalPages as pictures of aDpi (format as
// SaveBitmapAsImage takes it): each page is drawn by aDraw as the preview's
// only page, stretched over a picture of the paper's size at aDpi and
// written to TemplatePageFileName. Nothing while the preview is busy.
// Errors pass on with the preview's document ended; pages already written
// stay.
void SaveTemplatePagesAsPictures(TPrintPreview& aPreview, int32_t aTotalPages, const TTemplateSheetDrawer& aDraw,
                                 const std::filesystem::path& aFileName, int32_t aFormat, int32_t aDpi);

}  // namespace glyphtide
