// System-information modules: figures about the machine written as key-value
// pairs into an ini document for diagnostics, created by name through
// TSystemInfoFactory. The one module is "memory" (TSysInfoMemory).
#pragma once

#include <memory>

#include "foundation/class_factory.h"
#include "foundation/ini_file.h"

namespace glyphtide {

class TSystemInfoModule : public TObjectEx {
 public:
  virtual void ToIni(TCustomIniFile& aIniFile) const = 0;
  // Refreshes the figures; nothing in the base.
  virtual void Update() {}
};

using TSystemInfoModuleClass = std::unique_ptr<TSystemInfoModule> (*)();

class TSystemInfoFactory : public TClassFactory<TSystemInfoFactory, TSystemInfoModule> {
 public:
  static std::unique_ptr<TSystemInfoModule> DoCreateInstance(TClassType aClass) { return aClass(); }
};

}  // namespace glyphtide
