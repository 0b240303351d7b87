// The per-user record of a downloaded update: what was downloaded, where it
// lies and when the last check succeeded. Every read and write swallows
// store errors; reads then give their defaults.
#pragma once

#include <cstdint>

#include "foundation/registry_store.h"
#include "foundation/text.h"

namespace glyphtide {

inline constexpr char16_t kUpdateRegistryKey[] = u"Software\\Quorvane\\Glyphtide\\Updates";

// The pending installer as recorded; Signature is the Ed25519 signature
// (base64) and Digest the SHA-256 digest of the file.
struct TPendingUpdate {
  TText Signature;
  TText Digest;
  TText Version;
  TText Edition;
  TText Path;
};

class TUpdateRegistry {
 public:
  // The per-user store by default.
  TUpdateRegistry();
  explicit TUpdateRegistry(TRegistryStore aStore) : fStore(std::move(aStore)) {}

  // True when a path is recorded and none of the texts was missing.
  bool GetUpdateInformation(TPendingUpdate& aUpdate) const;
  void SetUpdateInformation(const TPendingUpdate& aUpdate);
  // Empties "Path"; the other values stay.
  void Reset();

  int32_t ReadInt(TTextView aName, int32_t aDefault) const;
  TText ReadString(TTextView aName, TTextView aDefault) const;
  void WriteInt(TTextView aName, int32_t aValue);
  void WriteString(TTextView aName, TTextView aValue);

 private:
  TRegistryStore fStore;
};

}  // namespace glyphtide
