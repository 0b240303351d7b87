/*
 * Supplies what raising an error needs: the message in two encodings, readable class names and
 * message formatting, and besides these the table of log tags. SafeFormat runs while an error is
 * being raised, so it turns a formatting exception into message text. The tag table is shared by
 * the whole process and used under its own lock.
 */
#include "foundation/exceptions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace glyphtide {

// fUtf8 is built from fMessage, which is declared first and so already initialised. Keeping both
// lets what() return a pointer without converting anything.
Exception::Exception(TText aMessage) : fMessage(std::move(aMessage)), fUtf8(ToUtf8(fMessage)) {}

void Exception::SetMessage(TText aMessage) {
  fMessage = std::move(aMessage);
  fUtf8 = ToUtf8(fMessage);
}

TText ClassNameOf(const std::type_info& aType) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(aType.name(), nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : aType.name();
  // Drop template arguments, then namespaces.
  if (const auto angle = name.find('<'); angle != std::string::npos) name.erase(angle);
  // Template arguments had to go first, since rfind would otherwise find a "::" inside them:
  // "a::TList<b::TItem>" becomes "a::TList", then "TList".
  if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return FromUtf8(name);
}

TText SafeFormat(TTextView aFormat, const TFormatArgs& aArgs) {
  try {
    return Format(aFormat, aArgs);
  } catch (const EConvertError& e) {
    return u"Format raised an EConvertError exception for " + TText(aFormat) + u" Message: " +
           e.Message();
  } catch (const Exception& e) {
    return u"Format raised an Exception for " + TText(aFormat) + u" Message: " + e.Message();
  }
}

namespace {

struct LogTagTable {
  std::mutex lock;
  std::vector<TText> names;
};

// Built on first call, so tags can be registered during static initialisation in any order.
LogTagTable& TagTable() {
  static LogTagTable table;
  return table;
}

}  // namespace

uint32_t RegisterLogTagName(TTextView aName) {
  LogTagTable& table = TagTable();
  std::lock_guard guard(table.lock);
  // Names are not removed, so numbers stay valid: the first name gets 1000, the third 1002, and a
  // repeated name its earlier number.
  for (size_t i = 0; i < table.names.size(); ++i) {
    if (SameText(table.names[i], aName)) return static_cast<uint32_t>(1000 + i);
  }
  table.names.emplace_back(aName);
  return static_cast<uint32_t>(1000 + table.names.size() - 1);
}

uint32_t TObjectEx::LogTag() {
  static const uint32_t tag = RegLogTag(u"Default");
  return tag;
}

bool TObjectEx::Equals(const TObjectEx*) const {
  Check(false, u"TObjectEx.Equals -> This is probably not what you are looking for!");
  return false;
}

TText TObjectEx::ToString() const {
  Check(false, u"TObjectEx.ToString -> This is probably not what you are looking for!");
  return {};
}

}  // namespace glyphtide
