// Which lookup class reads a GSUB or GPOS LookupType number, and the
// registry in which the lookup classes enter their constructors.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/text.h"

namespace glyphtide {

class TAbstractFeatureSetObject;
class TOpenTypeFeatureSet;

// A lookup class, named as the class is named in the code.
using TAbstractFeatureSetLookupClass = TTextView;

// The class of a LookupType number; unknown numbers give the unknown-lookup class.
TAbstractFeatureSetLookupClass GSUBLookupClass(uint16_t aType);
TAbstractFeatureSetLookupClass GPOSLookupClass(uint16_t aType);

class TLookupClassRegistry {
 public:
  using TConstructor = std::function<std::unique_ptr<TAbstractFeatureSetObject>(TOpenTypeFeatureSet*)>;

  // Enters (or replaces) the constructor of a lookup class.
  static void Register(TAbstractFeatureSetLookupClass aClass, TConstructor aConstructor);
  // A new lookup of the class bound to aFeatureSet; nil when the class has
  // not registered.
  static std::unique_ptr<TAbstractFeatureSetObject> Create(TAbstractFeatureSetLookupClass aClass,
                                                           TOpenTypeFeatureSet* aFeatureSet);
  static bool IsRegistered(TAbstractFeatureSetLookupClass aClass);

  // Enters the constructor of TLookup, made from its feature set (the
  // lookup and feature-set object types complete where this is called).
  template <class TLookup>
  static void RegisterClassOf(TAbstractFeatureSetLookupClass aClass) {
    Register(aClass, [](TOpenTypeFeatureSet* aFeatureSet) -> std::unique_ptr<TAbstractFeatureSetObject> {
      return std::make_unique<TLookup>(aFeatureSet);
    });
  }
};

}  // namespace glyphtide
