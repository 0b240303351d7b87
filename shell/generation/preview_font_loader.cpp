#include "shell/generation/preview_font_loader.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QStringList>

namespace glyphtide {

bool TPreviewFontLoader::Load(const std::vector<uint8_t>& aFontBytes) {
  Remove();
  const QByteArray bytes(reinterpret_cast<const char*>(aFontBytes.data()), qsizetype(aFontBytes.size()));
  const int id = QFontDatabase::addApplicationFontFromData(bytes);
  if (id < 0) return false;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) {
    QFontDatabase::removeApplicationFont(id);
    return false;
  }
  fId = id;
  fFamily = families.first();
  return true;
}

void TPreviewFontLoader::Remove() {
  if (fId < 0) return;
  QFontDatabase::removeApplicationFont(fId);
  fId = -1;
  fFamily.clear();
}

QFont TPreviewFontLoader::FontOf(TFontSubfamilyStyle aStyle, int aPointSize) const {
  QFont font(fFamily, aPointSize);
  font.setBold(aStyle == fsfsBold || aStyle == fsfsBoldItalic);
  font.setItalic(aStyle == fsfsItalic || aStyle == fsfsBoldItalic);
  return font;
}

}  // namespace glyphtide
