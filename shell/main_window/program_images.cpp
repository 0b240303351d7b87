/*
 * Builds the icons from PNG files in the Qt resources: step 2 is step2.png when large and
 * step2s.png when normal.
 */
#include "shell/main_window/program_images.h"

#include "shell/icons/icon_names.h"

namespace glyphtide {

QIcon StepImage(int32_t aStep, bool aLarge) {
  return QIcon(QStringLiteral(":/icons/steps/step%1%2.png").arg(aStep).arg(aLarge ? "" : "s"));
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : kProgramIconSizes)
    icon.addFile(QStringLiteral(":/icons/app/%1/%2.png").arg(size).arg(kProgramIconName), QSize(size, size));
  return icon;
}

}  // namespace glyphtide
