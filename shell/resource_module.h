// The shared rich-text style of the information dialogs: four text
// formats, black, in the system's general font.
#pragma once

#include <array>

#include <QTextCharFormat>

#include "shell/data_module.h"

namespace glyphtide {

enum TRichTextStyleIndex { rtsNormal, rtsHeading, rtsSubheading, rtsKeyword };

class TResourceModule : public TQVDataModule {
  Q_OBJECT
 public:
  static constexpr int kStyleCount = 4;

  TResourceModule();

  const std::array<QTextCharFormat, kStyleCount>& rvStyleGlobal() const { return frvStyleGlobal; }

 private:
  std::array<QTextCharFormat, kStyleCount> frvStyleGlobal;
};

}  // namespace glyphtide
