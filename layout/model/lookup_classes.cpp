/*
 * Turns LookupType numbers into class names, and class names into new lookup objects. The number
 * functions index two constant arrays, while the registry maps names to constructors under one
 * mutex. Create gives null for a name until Register has been called with it, so registration has
 * to come first.
 */
#include "layout/model/lookup_classes.h"

#include <array>
#include <map>
#include <mutex>

#include "layout/model/feature_set_object.h"

namespace glyphtide {

namespace {

// The position is the LookupType minus one, so the order must not change: type 4 is entry 3, the
// ligature lookup. Extension is type 7 here but type 9 in the GPOS array.
constexpr std::array<const char16_t*, 9> kGSUBClasses = {
    u"TGSUBSingleLookup",  u"TGSUBMultipleLookup",      u"TGSUBAlternateLookup",
    u"TGSUBLigatureLookup", u"TGSUBContextLookup",      u"TGSUBChainedContextLookup",
    u"TGSUBExtensionLookup", u"TGSUBRevChainingContextLookup", u"TGSUBUnknownLookup"};
constexpr std::array<const char16_t*, 9> kGPOSClasses = {
    u"TGPOSSingleLookup",         u"TGPOSPairLookup",        u"TGPOSCursiveLookup",
    u"TGPOSMarkToXXXLookup",      u"TGPOSMarkToLigatureLookup", u"TGPOSMarkToMarkLookup",
    u"TGPOSContextLookup",        u"TGPOSChainedContextLookup", u"TGPOSExtensionLookup"};

struct TRegistry {
  std::mutex fLock;
  // std::less<> lets find and contains take a text view without building a TText.
  std::map<TText, TLookupClassRegistry::TConstructor, std::less<>> fConstructors;
};

TRegistry& Registry() {
  // Built on first use, so classes may register during static initialization, whatever order the
  // source files are initialized in.
  static TRegistry registry;
  return registry;
}

}  // namespace

TAbstractFeatureSetLookupClass GSUBLookupClass(uint16_t aType) {
  // Zero has to be ruled out before the subtraction, as it would give index -1.
  if (aType >= 1 && aType <= kGSUBClasses.size()) return kGSUBClasses[aType - 1];
  return u"TGSUBUnknownLookup";
}

TAbstractFeatureSetLookupClass GPOSLookupClass(uint16_t aType) {
  if (aType >= 1 && aType <= kGPOSClasses.size()) return kGPOSClasses[aType - 1];
  return u"TGPOSUnknownLookup";
}

void TLookupClassRegistry::Register(TAbstractFeatureSetLookupClass aClass, TConstructor aConstructor) {
  TRegistry& registry = Registry();
  std::lock_guard guard(registry.fLock);
  registry.fConstructors[TText(aClass)] = std::move(aConstructor);
}

std::unique_ptr<TAbstractFeatureSetObject> TLookupClassRegistry::Create(TAbstractFeatureSetLookupClass aClass,
                                                                       TOpenTypeFeatureSet* aFeatureSet) {
  // Copied out so that it runs after the lock is released. std::mutex is not recursive, so a
  // constructor that used the registry itself must not run under the lock.
  TConstructor constructor;
  {
    TRegistry& registry = Registry();
    std::lock_guard guard(registry.fLock);
    const auto it = registry.fConstructors.find(aClass);
    if (it == registry.fConstructors.end()) return nullptr;
    constructor = it->second;
  }
  return constructor(aFeatureSet);
}

bool TLookupClassRegistry::IsRegistered(TAbstractFeatureSetLookupClass aClass) {
  TRegistry& registry = Registry();
  std::lock_guard guard(registry.fLock);
  return registry.fConstructors.contains(aClass);
}

}  // namespace glyphtide
