// A language-change listener: a method of an object taking the new code.
// Two listeners are equal when they name the same method of the same object.
#pragma once

#include <array>
#include <cstring>

#include "foundation/text.h"

namespace glyphtide {

class TLangChangeListenerMethod {
 public:
  template <class T>
  TLangChangeListenerMethod(T* aObject, void (T::*aMethod)(const TText& aLang))
      : fObject(aObject), fInvoke(&Invoke<T>) {
    static_assert(sizeof(aMethod) <= sizeof(fCode));
    std::memcpy(fCode.data(), &aMethod, sizeof(aMethod));
  }

  void operator()(const TText& aLang) const { fInvoke(fObject, fCode.data(), aLang); }
  bool operator==(const TLangChangeListenerMethod& aOther) const {
    return fObject == aOther.fObject && fInvoke == aOther.fInvoke && fCode == aOther.fCode;
  }

 private:
  using TInvoke = void (*)(void* aObject, const unsigned char* aCode, const TText& aLang);

  template <class T>
  static void Invoke(void* aObject, const unsigned char* aCode, const TText& aLang) {
    void (T::*method)(const TText&);
    std::memcpy(&method, aCode, sizeof(method));
    (static_cast<T*>(aObject)->*method)(aLang);
  }

  void* fObject;
  TInvoke fInvoke;
  std::array<unsigned char, 2 * sizeof(void*)> fCode{};
};

}  // namespace glyphtide
