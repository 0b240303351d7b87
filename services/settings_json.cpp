/*
 * Converts between the bytes of a settings file and typed settings members. Reading runs from
 * DecodeSettingsBytes, which yields UTF-8, through ParseSettingsObject, which collects the
 * top-level values, to AssignSettingsMember for a single member; writing is done by
 * BuildSettingsBytes in one call. Bad input is reported by a false result, and a value of the
 * wrong type or range leaves its member as it was.
 */
#include "services/settings_json.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace glyphtide {

namespace {

using nlohmann::json;

// Collects the scalar values of the top-level object; anything else at the
// top ends the parse as a failure.
class TFlatObjectReader : public nlohmann::json_sax<json> {
 public:
  explicit TFlatObjectReader(TSettingsObject& aObject) : fObject(aObject) {}

  // The parser calls these members as it meets each token; a false result ends the parse as
  // failed.
  bool null() override { return Scalar(nullptr); }
  bool boolean(bool aValue) override { return Scalar(aValue); }
  bool number_integer(number_integer_t aValue) override { return Scalar(aValue); }
  bool number_unsigned(number_unsigned_t aValue) override { return Scalar(aValue); }
  bool number_float(number_float_t aValue, const string_t&) override { return Scalar(aValue); }
  bool string(string_t& aValue) override { return Scalar(std::move(aValue)); }
  // JSON text has no binary values, but the interface requires the override.
  bool binary(binary_t&) override { return Scalar(nullptr); }

  bool start_object(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }

  // Keys of nested objects are passed over, since only top-level members are collected.
  bool key(string_t& aKey) override {
    if (fDepth == 1) fKey = aKey;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  template <class T>
  bool Scalar(T&& aValue) {
    if (fDepth == 0) return false;  // the top level is not an object
    // A key is either in Values or in Structured, and the last duplicate wins: for {"a":[1],"a":2}
    // the key leaves Structured and Values holds 2. Deeper values are accepted but dropped.
    if (fDepth == 1) {
      fObject.Structured.erase(fKey);
      fObject.Values[fKey] = json(std::forward<T>(aValue));
    }
    return true;
  }

  // In {"a":{"b":1}} the outer brace raises the depth to 1, the inner one puts "a" into Structured
  // and raises it to 2, and the 1 is then ignored.
  bool Open(bool aObject) {
    if (fDepth == 0 && !aObject) return false;
    if (fDepth == 1) {
      fObject.Values.erase(fKey);
      fObject.Structured.insert(fKey);
    }
    ++fDepth;
    return true;
  }

  bool Close() {
    --fDepth;
    return true;
  }

  TSettingsObject& fObject;
  // 0 outside the object, 1 directly inside it, 2 or more within nested values.
  int64_t fDepth = 0;
  std::string fKey;
};

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsLeadSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsTrailSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A lead must be followed at once by a trail, and the pair is then skipped as a whole: D83D DE00
// passes, DE00 D83D does not.
bool HasUnpairedSurrogate(TTextView aText) {
  for (size_t i = 0; i < aText.size(); ++i) {
    if (!IsSurrogate(aText[i])) continue;
    if (!IsLeadSurrogate(aText[i]) || i + 1 == aText.size() || !IsTrailSurrogate(aText[i + 1])) return true;
    ++i;
  }
  return false;
}

// The bytes come without their byte order mark. 00 41 read as big-endian and 41 00 read as
// little-endian both give U+0041. An odd byte count or an unpaired surrogate fails before aUtf8 is
// written.
bool DecodeUtf16(std::string_view aBytes, bool aBigEndian, std::string& aUtf8) {
  if (aBytes.size() % 2 != 0) return false;
  TText text(aBytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast to an unsigned byte matters where char is signed: a byte such as E9 would otherwise
    // widen to a negative number and spoil the combined unit.
    const auto first = static_cast<uint8_t>(aBytes[2 * i]);
    const auto second = static_cast<uint8_t>(aBytes[2 * i + 1]);
    text[i] = static_cast<char16_t>(aBigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  if (HasUnpairedSurrogate(text)) return false;
  aUtf8 = ToUtf8(text);
  return true;
}

template <class T>
bool AssignInteger(const json& aValue, T& aTarget) {
  // Must come first, because the library counts unsigned numbers as integers too, and reading one
  // above the int64_t range as signed would change its value. For int32_t, 2147483647 is taken and
  // 2147483648 refused; 1.0 is a float and refused.
  if (aValue.is_number_unsigned()) {
    const auto value = aValue.get<uint64_t>();
    if (value > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
    aTarget = static_cast<T>(value);
    return true;
  }
  if (!aValue.is_number_integer()) return false;
  const auto value = aValue.get<int64_t>();
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return false;
  aTarget = static_cast<T>(value);
  return true;
}

// Reads exactly aCount decimal digits at aPos.
bool ReadDigits(std::string_view aText, size_t& aPos, size_t aCount, int& aValue) {
  // aPos moves only on success, but aValue may already hold part of a failed number.
  if (aPos + aCount > aText.size()) return false;
  aValue = 0;
  for (size_t i = 0; i < aCount; ++i) {
    const char c = aText[aPos + i];
    if (c < '0' || c > '9') return false;
    aValue = aValue * 10 + (c - '0');
  }
  aPos += aCount;
  return true;
}

bool ReadChar(std::string_view aText, size_t& aPos, char aExpected) {
  if (aPos >= aText.size() || aText[aPos] != aExpected) return false;
  ++aPos;
  return true;
}

}  // namespace

bool DecodeSettingsBytes(std::string_view aBytes, std::string& aUtf8) {
  if (aBytes.starts_with("\xEF\xBB\xBF")) {
    aUtf8 = aBytes.substr(3);
    return true;
  }
  if (aBytes.starts_with("\xFF\xFE")) return DecodeUtf16(aBytes.substr(2), false, aUtf8);
  if (aBytes.starts_with("\xFE\xFF")) return DecodeUtf16(aBytes.substr(2), true, aUtf8);
  // Without a byte order mark the bytes are taken as UTF-8 and not checked here.
  aUtf8 = aBytes;
  return true;
}

bool ParseSettingsObject(std::string_view aUtf8, TSettingsObject& aObject) {
  aObject = {};
  TFlatObjectReader reader(aObject);
  if (json::sax_parse(aUtf8, &reader)) return true;
  // Drops the members collected before the error, so a failed parse leaves an empty object.
  aObject = {};
  return false;
}

bool AssignSettingsMember(const TSettingsMember& aMember, const json& aValue) {
  // The pointer type held in Target selects the overload. Types are not converted, so the text
  // "true" is refused for a bool, but a whole number such as 5 is accepted for a double.
  struct Visitor {
    const json& value;
    bool operator()(bool* aTarget) const {
      if (!value.is_boolean()) return false;
      *aTarget = value.get<bool>();
      return true;
    }
    bool operator()(int32_t* aTarget) const { return AssignInteger(value, *aTarget); }
    bool operator()(double* aTarget) const {
      if (!value.is_number()) return false;
      const double number = value.get<double>();
      if (!std::isfinite(number)) return false;
      *aTarget = number;
      return true;
    }
    bool operator()(TText* aTarget) const {
      if (!value.is_string()) return false;
      *aTarget = FromUtf8(value.get_ref<const std::string&>());
      return true;
    }
    bool operator()(TDateTimeMember aTarget) const {
      return value.is_string() && SettingsTextToDateTime(value.get_ref<const std::string&>(), *aTarget.Value);
    }
  };
  return std::visit(Visitor{aValue}, aMember.Target);
}

json SettingsMemberToJson(const TSettingsMember& aMember) {
  struct Visitor {
    json operator()(bool* aSource) const { return *aSource; }
    json operator()(int32_t* aSource) const { return *aSource; }
    // JSON has no infinity or NaN. The library would write null, which AssignSettingsMember
    // refuses for a double.
    json operator()(double* aSource) const { return std::isfinite(*aSource) ? json(*aSource) : json(0.0); }
    // Unpaired surrogates become U+FFFD here, so the writer never meets
    // invalid UTF-8.
    json operator()(TText* aSource) const { return ToUtf8(*aSource); }
    json operator()(TDateTimeMember aSource) const { return DateTimeToSettingsText(*aSource.Value); }
  };
  return std::visit(Visitor{}, aMember.Target);
}

std::string BuildSettingsBytes(const TSettingsMembers& aMembers) {
  // The ordered variant keeps the members in the order given; the plain json type would sort them
  // by key.
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const TSettingsMember& member : aMembers) object[std::string(member.Key)] = SettingsMemberToJson(member);
  // The leading mark is the one DecodeSettingsBytes strips. Non-ASCII characters are written as
  // they are, and the replace handler keeps invalid UTF-8, for instance in a key, from raising an
  // exception.
  return "\xEF\xBB\xBF" + object.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// In the pattern mm is the month and nn the minute. Three millisecond digits are written, as in
// 07:08:09.010, which is the form SettingsTextToDateTime expects.
std::string DateTimeToSettingsText(TDateTime aValue) {
  return ToUtf8(FormatDateTime(u"yyyy-mm-ddThh:nn:ss.zzz", aValue));
}

bool SettingsTextToDateTime(std::string_view aText, TDateTime& aValue) {
  size_t pos = 0;
  int year, month, day, hour, minute, second, millisecond = 0;
  // Each reader moves pos on for the next, so the order of the chain is the format. The
  // milliseconds may be missing, but a point needs exactly three digits after it: ".5" fails, and
  // so does a trailing "Z".
  const bool ok = ReadDigits(aText, pos, 4, year) && ReadChar(aText, pos, '-') && ReadDigits(aText, pos, 2, month) &&
                  ReadChar(aText, pos, '-') && ReadDigits(aText, pos, 2, day) && ReadChar(aText, pos, 'T') &&
                  ReadDigits(aText, pos, 2, hour) && ReadChar(aText, pos, ':') && ReadDigits(aText, pos, 2, minute) &&
                  ReadChar(aText, pos, ':') && ReadDigits(aText, pos, 2, second) &&
                  (pos == aText.size() || (ReadChar(aText, pos, '.') && ReadDigits(aText, pos, 3, millisecond))) &&
                  pos == aText.size();
  // Four digits allow the year 0, which is refused here. Month and day are left to date.ok(),
  // which refuses month 13 or 30 February. aValue is written only after both tests.
  if (!ok || year < 1 || hour > 23 || minute > 59 || second > 59) return false;
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return false;
  aValue = EncodeDateTime(year, month, day, hour, minute, second, millisecond);
  return true;
}

}  // namespace glyphtide
