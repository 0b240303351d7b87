// A registry of classes by name from which instances are created. Each
// concrete factory derives from TClassFactory<itself, its base class> and
// has its own registry; a "class" is a function that creates an instance.
// Names are compared without regard to case; the registry keeps the
// registration order, exists from the first registration and is freed when
// it becomes empty.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EClassFactoryException, Exception);

template <class TFactory, class TInstance>
class TClassFactory : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EClassFactoryException)

  using TClassType = std::unique_ptr<TInstance> (*)();
  using TRegistration = std::pair<TText, TClassType>;

  static void RegisterClass(TTextView aName, TClassType aClass) {
    std::lock_guard guard(Lock());
    auto& registry = Registry();
    if (registry && IndexOf(*registry, aName) >= 0) {
      RaiseError(u"RegisterClass: Class already registered \"%s\"", {TText(aName)});
    }
    if (!registry) registry = std::make_unique<std::vector<TRegistration>>();
    registry->emplace_back(TText(aName), aClass);
  }

  static void RegisterClass(const std::vector<TText>& aNames, TClassType aClass) {
    for (const TText& name : aNames) TFactory::RegisterClass(name, aClass);
  }

  static void UnRegisterClass(TTextView aName) {
    std::lock_guard guard(Lock());
    auto& registry = Registry();
    if (!registry) RaiseError(u"UnRegisterClass: Empty factory, cannot unregister");
    const int index = IndexOf(*registry, aName);
    if (index < 0) RaiseError(u"UnRegisterClass: Class not registered, cannot unregister");
    registry->erase(registry->begin() + index);
    if (registry->empty()) registry.reset();
  }

  static void UnRegisterClass(TClassType aClass) {
    std::lock_guard guard(Lock());
    auto& registry = Registry();
    if (!registry) RaiseError(u"UnRegisterClass: Empty factory, cannot unregister");
    std::erase_if(*registry, [&](const TRegistration& aEntry) { return aEntry.second == aClass; });
    if (registry->empty()) registry.reset();
  }

  static void UnRegisterAll() {
    std::lock_guard guard(Lock());
    Registry().reset();
  }

  static bool Registered(TTextView aName) {
    std::lock_guard guard(Lock());
    return Registry() && IndexOf(*Registry(), aName) >= 0;
  }

  static bool Registered(TClassType aClass) {
    std::lock_guard guard(Lock());
    if (!Registry()) return false;
    for (const TRegistration& entry : *Registry()) {
      if (entry.second == aClass) return true;
    }
    return false;
  }

  static void RegisteredClasses(std::vector<TRegistration>* aList) {
    if (!aList) RaiseError(u"RegisteredClasses: Cannot store registered classes into a nil pointer");
    std::lock_guard guard(Lock());
    aList->clear();
    if (Registry()) *aList = *Registry();
  }

  static TClassType FindClassType(TTextView aName) {
    std::lock_guard guard(Lock());
    if (!Registry()) RaiseError(u"FindClassType: Empty factory, cannot create instance");
    const int index = IndexOf(*Registry(), aName);
    if (index < 0) RaiseError(u"FindClassType: Class not registered \"%s\"", {TText(aName)});
    return (*Registry())[index].second;
  }

  // The generic factory cannot create anything; concrete ones hide this.
  static std::unique_ptr<TInstance> DoCreateInstance(TClassType) {
    RaiseError(u"DoCreateInstance: Implement DoCreateInstance in the descendant class");
  }

  // The caller owns the result.
  static std::unique_ptr<TInstance> CreateInstance(TTextView aName) {
    return TFactory::DoCreateInstance(TFactory::FindClassType(aName));
  }

 private:
  static int IndexOf(const std::vector<TRegistration>& aRegistry, TTextView aName) {
    for (size_t i = 0; i < aRegistry.size(); ++i) {
      if (SameText(aRegistry[i].first, aName)) return static_cast<int>(i);
    }
    return -1;
  }

  static std::unique_ptr<std::vector<TRegistration>>& Registry() {
    static std::unique_ptr<std::vector<TRegistration>> registry;
    return registry;
  }

  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
};

}  // namespace glyphtide
