// The archive inside a resource group: its directory and name lookup.
#include "fontdata/resource_archive.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {
// Runs the directory reader over the input bytes, then the name lookup over the same bytes for
// each name the directory gave. The seed archive mixes letter case and has an entry without data.
void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  const std::vector<TResourceArchiveEntry> entries = {
      {"cp1252.txt", "codepages/cp1252.txt", {'a', 'b', 'c'}},
      {"CP932.TXT", "codepages/cp932.txt", std::vector<uint8_t>(40, 7)},
      {"empty", "", {}}};
  TMemoryStream archive;
  WriteResourceArchive(entries, archive);
  aSeeds.Add(archive.Bytes());
}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    for (const TResourceArchiveRecord& record : ReadResourceArchiveDirectory(aData, aSize)) {
      FindResourceArchiveRecord(aData, aSize, FromUtf8(record.fName));
    }
    // A fixed name, so the lookup also runs when the directory lists nothing.
    FindResourceArchiveRecord(aData, aSize, u"cp1252.txt");
  });
  return 0;
}
