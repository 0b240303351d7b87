// The store files of the registry layer, read from disk as the program does.
#include <stdlib.h>

#include <filesystem>

#include "foundation/file_streams.h"
#include "foundation/registry_store.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {
namespace {
// Uses the whole input, with no selector byte, as the content of a store file and then looks up
// two values in it. Seeds come from the same path: values are written through a store and the
// file's bytes are collected. XDG_CACHE_HOME must be set before either entry point runs, as its
// value goes straight into the path.
std::filesystem::path StoreFile() {
  return std::filesystem::path(getenv("XDG_CACHE_HOME")) / "registry.dat";
}
}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  const TRegistryStore store(StoreFile());
  store.WriteValue(u"Software\\Quorvane\\Glyphtide\\Updates", u"LastCheck", {1, 2, 3, 4});
  store.WriteValue(u"Software\\Quorvane\\Glyphtide\\Updates", u"Odd=[name]%", {0xFF});
  store.WriteValue(u"\\Software\\Quorvane\\Typeloom\\Settings\\", u"Path", {'/', 'o', 'p', 't'});
  aSeeds.Add(ReadFileBytes(StoreFile()));
}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  const std::filesystem::path file = fuzz::StoreFile();
  WriteFileBytes(file, std::vector<uint8_t>(aData, aData + aSize));
  fuzz::Refusable([&] {
    const TRegistryStore store(file);
    std::vector<uint8_t> value;
    store.ReadValue(u"Software\\Quorvane\\Glyphtide\\Updates", u"LastCheck", value);
    // Unlike the seed's key, this one is in lower case and has no outer backslashes.
    store.ReadValue(u"software\\quorvane\\typeloom\\settings", u"Path", value);
  });
  return 0;
}
