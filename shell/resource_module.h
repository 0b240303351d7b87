// The resource module: the shared rich-text style of the information
// dialogs, made from the designed styles (rich_text_styles.h).
#pragma once

#include "services/widgets/rich_text_styles.h"
#include "services/widgets/rich_view.h"
#include "shell/data_module.h"

namespace glyphtide {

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
