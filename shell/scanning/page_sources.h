// Where completed pages come from besides the scanner: picture files,
// dropped files and the clipboard. Every picture is read by the engine's
// bounded decoders, so the picture limits hold for each source.
#pragma once

#include <QList>
#include <QUrl>
#include <filesystem>
#include <vector>

#include "foundation/text.h"
#include "outline/drawing/bitmap32.h"
#include "handwriting/wic_image.h"

class QMimeData;

namespace glyphtide {

// The Load dialog's types: the formats the decoders read.
extern const char16_t kCompletedPageFilter[];

// The dropped files: local file addresses only, in their order.
std::vector<std::filesystem::path> LocalFilesOfUrls(const QList<QUrl>& aUrls);

// Whether a file is opened frame by frame (every JPEG file; TIFF files for
// a template of several pages) rather than as one picture. The extension
// is compared as written: "PAGE.TIF" is one picture.
bool OpensFrameByFrame(const std::filesystem::path& aFileName, bool aMultiPage);

// The picture of the clipboard's data, over white: an encoded picture
// (PNG, BMP, TIFF, JPEG, GIF) through the decoders, else a picture the
// clipboard holds decoded, checked against the picture limits. False, with
// aPage untouched, when the data holds no picture; a picture that cannot
// be read raises EInvalidGraphic, aPage untouched.
bool PictureFromMimeData(const QMimeData& aData, TBitmap32& aPage);

}  // namespace glyphtide
