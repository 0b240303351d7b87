/*
 * Creates the modules in order of need, publishes the set through one global pointer, and frees
 * them in reverse.
 */
#include "shell/data_modules.h"

#include "fontdata/font_data_module.h"
#include "services/widgets/rich_text_styles.h"

namespace glyphtide {

namespace {
TDataModules* gCurrent = nullptr;

template <class T>
std::unique_ptr<T> MakeModule() {
  auto module = std::make_unique<T>();
  module->Register();
  return module;
}
}  // namespace

TDataModules::TDataModules(TFontDataLoad aFontData) {
  fResourceModule = MakeModule<TResourceModule>();
  // Must precede Tdm, whose constructor raises when there is no character data module.
  if (aFontData == TFontDataLoad::fdlLoad || GlobalDataModule() == nullptr) InitFontData();
  fdmGlobal = MakeModule<TdmGlobal>();
  fdm = MakeModule<Tdm>();
  gCurrent = this;
  SetSharedRichTextStyles(&fResourceModule->rvStyleGlobal());
}

TDataModules::~TDataModules() {
  // A newer set may have taken over the global pointer; then its shared styles stay untouched.
  if (gCurrent == this) {
    gCurrent = nullptr;
    SetSharedRichTextStyles(nullptr);
  }
  fdm.reset();
  fdmGlobal.reset();
  FreeFontData();
  fResourceModule.reset();
}

TDataModules* TDataModules::Current() { return gCurrent; }

}  // namespace glyphtide
