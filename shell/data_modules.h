// The program's data modules, made before the main window in this order:
// the rich-text style, the character data, the taskbar module and the
// icon and Unicode module; freed in reverse.
#pragma once

#include <memory>

#include "shell/dm_unit.h"
#include "shell/global_data_module.h"
#include "shell/resource_module.h"

namespace glyphtide {

// Whether the data modules load the character data or find it loaded.
enum class TFontDataLoad { fdlLoad, fdlLoaded };

class TDataModules {
 public:
  // Makes every module and registers each as a data module; the character
  // data is loaded by InitFontData (every table the readers use), unless
  // aFontData says it was loaded before (loaded then when it was not).
  explicit TDataModules(TFontDataLoad aFontData = TFontDataLoad::fdlLoad);
  // Frees them in reverse order, the character data included.
  ~TDataModules();
  TDataModules(const TDataModules&) = delete;
  TDataModules& operator=(const TDataModules&) = delete;

  TResourceModule& ResourceModule() const { return *fResourceModule; }
  TdmGlobal& dmGlobal() const { return *fdmGlobal; }
  Tdm& dm() const { return *fdm; }

  // The modules while they exist, else nullptr.
  static TDataModules* Current();

 private:
  std::unique_ptr<TResourceModule> fResourceModule;
  std::unique_ptr<TdmGlobal> fdmGlobal;
  std::unique_ptr<Tdm> fdm;
};

}  // namespace glyphtide
