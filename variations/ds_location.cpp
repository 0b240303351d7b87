/*
 * Keeps a named location as a list of owned tag and value pairs, and reads and writes it as a
 * stream. Loading replaces the name but adds to the values, so call Clear first to reuse an
 * object.
 */
#include "variations/ds_location.h"

#include "fontdata/font_stream.h"
#include "fontdata/font_stream_text.h"
#include "fontdata/project_stream_values.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {
// A 4-byte tag and an 8-byte double.
constexpr int64_t kAxisValueBytes = 4 + 8;
}

TAxisValue& TDSLocation::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"Location index out of bounds (%d)", {aIndex});
  return *fValues[static_cast<size_t>(aIndex)];
}

TAxisValue& TDSLocation::AddAxisValue(const TTag& aTag, double aValue) {
  fValues.push_back(std::make_unique<TAxisValue>(aTag, aValue));
  return *fValues.back();
}

TAxisValue* TDSLocation::FindAxis(const TTag& aTag) const {
  for (const auto& value : fValues) {
    if (value->Tag == aTag) return value.get();
  }
  return nullptr;
}

void TDSLocation::LoadFromStream(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  TText name = ReadString(aStream);
  const int32_t count = ReadCheckedCount(aStream, kAxisValueBytes);
  std::vector<std::unique_ptr<TAxisValue>> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // Read into a local first, since C++ does not fix the order in which function arguments are
    // evaluated.
    const TTag tag = ReadTag(aStream);
    read.push_back(std::make_unique<TAxisValue>(tag, ReadDouble(aStream)));
  }
  // Nothing is stored before this point, so an exception while reading leaves the object as it
  // was.
  fName = std::move(name);
  for (auto& value : read) fValues.push_back(std::move(value));
}

void TDSLocation::SaveToStream(TStream& aStream) const {
  WriteString(aStream, fName);
  WriteInteger(aStream, Count());
  for (const auto& value : fValues) {
    WriteTag(aStream, value->Tag);
    WriteDouble(aStream, value->Value);
  }
}

}  // namespace glyphtide
