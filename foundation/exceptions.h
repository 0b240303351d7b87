// Base exception and base object of the program's own classes.
//
// Every exception of ours derives from Exception and carries an English
// message. A class names the exception class that its RaiseError throws
// with GLYPHTIDE_EXCEPTION_CLASS(E) in its body; classes that do not inherit
// their parent's choice, and TObjectEx throws the plain Exception.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>

#include "foundation/format.h"
#include "foundation/text.h"

namespace glyphtide {

class Exception : public std::exception {
 public:
  explicit Exception(TText aMessage);
  const TText& Message() const { return fMessage; }
  void SetMessage(TText aMessage);
  const char* what() const noexcept override { return fUtf8.c_str(); }

 private:
  TText fMessage;
  std::string fUtf8;
};

// Declares an exception class derived from Base with the inherited constructor.
#define GLYPHTIDE_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {                    \
   public:                                      \
    using Base::Base;                           \
  }

GLYPHTIDE_DECLARE_EXCEPTION(EConvertError, Exception);

// The class name of a type as written in the code, without namespaces.
TText ClassNameOf(const std::type_info& aType);
template <class T>
TText ClassNameOf() {
  return ClassNameOf(typeid(T));
}

template <class E>
[[noreturn]] void RaiseErrorAs(TText aError) {
  throw E(std::move(aError));
}

// Builds the message with SafeFormat, so a bad format never raises twice.
TText SafeFormat(TTextView aFormat, const TFormatArgs& aArgs);

// Registers a log tag name (case-insensitive) and returns its number,
// 1000 + its position in the process-wide table.
uint32_t RegisterLogTagName(TTextView aName);

// Selects the exception class of RaiseError inside a class body.
#define GLYPHTIDE_EXCEPTION_CLASS(E)                                                      \
  using ExceptionClass = E;                                                               \
  [[noreturn]] static void RaiseError(::glyphtide::TText aError) {                        \
    ::glyphtide::RaiseErrorAs<E>(std::move(aError));                                      \
  }                                                                                       \
  [[noreturn]] static void RaiseError(::glyphtide::TTextView aFormat,                     \
                                      const ::glyphtide::TFormatArgs& aArgs) {            \
    ::glyphtide::RaiseErrorAs<E>(::glyphtide::SafeFormat(aFormat, aArgs));                \
  }                                                                                       \
  [[noreturn]] static void RaiseError(const char16_t* aError) {                           \
    ::glyphtide::RaiseErrorAs<E>(::glyphtide::TText(aError));                             \
  }

// Base class of most of the program's own classes. It holds no data; its
// log hooks do nothing (the program writes no log) and are hidden by classes
// that route their logging elsewhere.
class TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(Exception)

  virtual ~TObjectEx() = default;

  // The class's log tag; the base registers "Default" on first use.
  static uint32_t LogTag();
  static uint32_t RegLogTag(TTextView aName) { return RegisterLogTagName(aName); }

  static void LogInfo(TTextView) {}
  static void LogInfo(TTextView, const TFormatArgs&) {}
  static void LogDebug(TTextView) {}
  static void LogDebug(TTextView, const TFormatArgs&) {}
  static void LogError(TTextView) {}
  static void LogError(TTextView, const TFormatArgs&) {}
  static void LogFatal(TTextView) {}
  static void LogFatal(TTextView, const TFormatArgs&) {}
  static void LogWarning(TTextView) {}
  static void LogWarning(TTextView, const TFormatArgs&) {}
  static void LogCommand(TTextView, uint32_t /*aTag*/) {}

  static bool Check(bool aCondition, TTextView /*aMessage*/) { return aCondition; }
  static bool Check(bool aCondition, TTextView, const TFormatArgs&) { return aCondition; }

  // Raises E with "<class name>.<message>" after logging that text.
  template <class E>
  [[noreturn]] void RaiseErrorOfClass(TTextView aMessage) const {
    TText text = ClassName() + u"." + TText(aMessage);
    LogError(text);
    throw E(std::move(text));
  }

  TText ClassName() const { return ClassNameOf(typeid(*this)); }

  // Objects of ours are not compared or printed through the base protocol.
  virtual bool Equals(const TObjectEx* aObj) const;
  virtual TText ToString() const;

  void CheckValidInstance() const {}
};

}  // namespace glyphtide
