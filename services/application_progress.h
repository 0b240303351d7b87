// The process-wide application progress object. It carries no state yet:
// the desktop shell will attach the taskbar progress to it.
#pragma once

#include "foundation/initializer.h"

namespace glyphtide {

class TApplicationProgress : public TObjectEx {
 public:
  static constexpr int32_t kInitializerPriority = 7;

  // The instance between the initialiser's start and stop, else nullptr.
  static TApplicationProgress* Current();
  // The service's initializer procedure.
  static void InitializerProc(TInitializerEvent aEvent);
};

}  // namespace glyphtide
