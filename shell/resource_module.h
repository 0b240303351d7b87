// The shared rich-text style of the information dialogs: body, heading 1,
// heading 2 and keyword in black, links in blue and underlined, all in the
// system's general font.
#pragma once

#include <array>

#include <QTextCharFormat>

#include "services/widgets/rich_view.h"

#include "shell/data_module.h"

namespace glyphtide {

enum TRichTextStyleIndex { rtsNormal, rtsHeading, rtsSubheading, rtsKeyword, rtsLink };

// The designed styles, as every rich view starts with them.
TRichViewStyles DefaultRichTextStyles();

class TResourceModule : public TQVDataModule {
  Q_OBJECT
 public:
  static constexpr int kStyleCount = kRichViewStyleCount;

  TResourceModule();

  const TRichViewStyles& rvStyleGlobal() const { return frvStyleGlobal; }

 private:
  TRichViewStyles frvStyleGlobal;
};

}  // namespace glyphtide
