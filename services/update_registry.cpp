/*
 * Keeps the record of a downloaded update as separate values under one registry key, texts as
 * UTF-8 bytes and integers as four bytes. GetUpdateInformation and SetUpdateInformation move the
 * whole record through ReadString and WriteString, and Reset invalidates it by emptying the path
 * alone. Failed writes go unreported, so a caller learns of them only by reading back.
 */
#include "services/update_registry.h"

#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

namespace {

// Stands for an absent value, so a stored text "NULL" also counts as missing.
constexpr char16_t kMissing[] = u"NULL";

}  // namespace

TUpdateRegistry::TUpdateRegistry() : fStore(TRegistryStore::FileOf(rrCurrentUser)) {}

bool TUpdateRegistry::GetUpdateInformation(TPendingUpdate& aUpdate) const {
  aUpdate.Signature = ReadString(u"Signature", kMissing);
  aUpdate.Digest = ReadString(u"Digest", kMissing);
  aUpdate.Version = ReadString(u"Version", kMissing);
  aUpdate.Edition = ReadString(u"Edition", u"");
  aUpdate.Path = ReadString(u"Path", kMissing);
  // Edition is left out: it defaults to empty, and its absence does not reject the record. aUpdate
  // is filled even when the result is false.
  for (const TText* value : {&aUpdate.Signature, &aUpdate.Digest, &aUpdate.Version}) {
    if (*value == kMissing) return false;
  }
  return aUpdate.Path != kMissing && !aUpdate.Path.empty();
}

void TUpdateRegistry::SetUpdateInformation(const TPendingUpdate& aUpdate) {
  WriteString(u"Signature", aUpdate.Signature);
  WriteString(u"Digest", aUpdate.Digest);
  WriteString(u"Version", aUpdate.Version);
  WriteString(u"Edition", aUpdate.Edition);
  // Written last, so a record emptied by Reset does not count as pending before the other values
  // have been attempted.
  WriteString(u"Path", aUpdate.Path);
}

void TUpdateRegistry::Reset() { WriteString(u"Path", u""); }

int32_t TUpdateRegistry::ReadInt(TTextView aName, int32_t aDefault) const {
  std::vector<uint8_t> bytes;
  try {
    if (!fStore.ReadValue(kUpdateRegistryKey, aName, bytes) || bytes.size() != 4) return aDefault;
  } catch (const std::exception&) {
    return aDefault;
  }
  uint32_t value = 0;
  // Least significant byte first, as WriteInt stores it: 2C 01 00 00 gives 0x12C, which is 300.
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[static_cast<size_t>(i)];
  return static_cast<int32_t>(value);
}

TText TUpdateRegistry::ReadString(TTextView aName, TTextView aDefault) const {
  std::vector<uint8_t> bytes;
  try {
    if (!fStore.ReadValue(kUpdateRegistryKey, aName, bytes)) return TText(aDefault);
  } catch (const std::exception&) {
    return TText(aDefault);
  }
  return FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TUpdateRegistry::WriteInt(TTextView aName, int32_t aValue) {
  const auto value = static_cast<uint32_t>(aValue);
  const std::vector<uint8_t> bytes = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  try {
    fStore.WriteValue(kUpdateRegistryKey, aName, bytes);
  } catch (const std::exception&) {
  }
}

void TUpdateRegistry::WriteString(TTextView aName, TTextView aValue) {
  const std::string text = ToUtf8(aValue);
  try {
    fStore.WriteValue(kUpdateRegistryKey, aName, std::vector<uint8_t>(text.begin(), text.end()));
  } catch (const std::exception&) {
  }
}

}  // namespace glyphtide
