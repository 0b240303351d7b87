/*
 * Gives Qt a font to paint with from raw font bytes, holding at most one registration at a time.
 * Load drops the previous font, writes the bytes to a new file and registers that file. The id,
 * family and path are stored together once every step has succeeded, and Remove, which the
 * destructor also runs, clears them together.
 */
#include "shell/generation/preview_font_loader.h"

#include <fstream>
#include <string>

#include <QFontDatabase>
#include <QStringList>

#include "foundation/exceptions.h"
#include "foundation/private_temp_folder.h"
#include "foundation/text.h"
#include "foundation/text_paths.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

bool WriteFontFile(const std::filesystem::path& aFile, const std::vector<uint8_t>& aBytes) {
  std::ofstream output(aFile, std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(aBytes.data()), std::streamsize(aBytes.size()));
  output.close();
  // Closing first flushes the buffered bytes, so a late write error still turns the result false,
  // as does a file that did not open.
  return bool(output);
}

}  // namespace

TPreviewFontLoader::TPreviewFontLoader() = default;

TPreviewFontLoader::~TPreviewFontLoader() { Remove(); }

bool TPreviewFontLoader::Load(const std::vector<uint8_t>& aFontBytes) {
  Remove();
  if (aFontBytes.empty()) return false;
  try {
    if (!fFolder) fFolder = std::make_unique<TPrivateTempFolder>();
  } catch (const Exception&) {
    return false;
  }
  // The count also rises for loads that fail later, so this loader never reuses a name:
  // preview-1.ttf, then preview-2.ttf.
  const std::filesystem::path file = fFolder->Path() / ("preview-" + std::to_string(++fFontsLoaded) + ".ttf");
  std::error_code error;
  if (!WriteFontFile(file, aFontBytes)) {
    std::filesystem::remove(file, error);
    return false;
  }
  const int id = QFontDatabase::addApplicationFont(ToQString(FromPath(file)));
  const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
  if (families.isEmpty()) {
    // fId is not set yet, so Remove would skip this registration; it has to be released here.
    if (id >= 0) QFontDatabase::removeApplicationFont(id);
    std::filesystem::remove(file, error);
    return false;
  }
  fId = id;
  fFamily = families.first();
  fFile = file;
  return true;
}

void TPreviewFontLoader::Remove() {
  if (fId < 0) return;
  QFontDatabase::removeApplicationFont(fId);
  // With an error code the deletion does not throw, which matters because the destructor comes
  // through here.
  std::error_code error;
  std::filesystem::remove(fFile, error);
  fId = -1;
  fFamily.clear();
  fFile.clear();
}

std::filesystem::path TPreviewFontLoader::Folder() const { return fFolder ? fFolder->Path() : std::filesystem::path(); }

QFont TPreviewFontLoader::FontOf(TFontSubfamilyStyle aStyle, int aPointSize) const {
  QFont font(fFamily, aPointSize);
  font.setBold(aStyle == fsfsBold || aStyle == fsfsBoldItalic);
  font.setItalic(aStyle == fsfsItalic || aStyle == fsfsBoldItalic);
  return font;
}

}  // namespace glyphtide
