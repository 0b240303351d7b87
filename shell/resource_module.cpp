#include "shell/resource_module.h"

#include <QFontDatabase>

namespace glyphtide {

namespace {
// The designed styles: size 10, headings bold, keywords italic.
constexpr double kStyleSize = 10;
}  // namespace

TResourceModule::TResourceModule() {
  const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  for (int i = 0; i < kStyleCount; ++i) {
    QTextCharFormat& format = frvStyleGlobal[static_cast<size_t>(i)];
    format.setFontFamilies({family});
    format.setFontPointSize(kStyleSize);
    format.setForeground(Qt::black);
  }
  frvStyleGlobal[rtsHeading].setFontWeight(QFont::Bold);
  frvStyleGlobal[rtsSubheading].setFontWeight(QFont::Bold);
  frvStyleGlobal[rtsKeyword].setFontItalic(true);
}

}  // namespace glyphtide
