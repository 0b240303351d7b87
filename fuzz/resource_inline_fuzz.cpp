// Stored forms of resources: the signature, the packed payload of a group
// (stream decompression) and the entry lookup in its archive. The first byte
// picks a single resource (0) or a group (1).
#include "fontdata/resource_archive.h"
#include "fontdata/resource_inline.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {
void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TMemoryStream archive;
  WriteResourceArchive({{"cp1252.txt", "codepages/cp1252.txt", std::vector<uint8_t>(300, 'x')}, {"b", "", {1}}},
                       archive);
  TqvcResourceGroupInline group(u"group");
  group.Resource().MemoryStream().CopyFrom(archive, 0);
  TMemoryStream packedGroup;
  group.WriteData(packedGroup);
  aSeeds.Add(1, packedGroup.Bytes());
  TqvcResourceInline single(u"single");
  single.Resource().MemoryStream().WriteBuffer("payload", 7);
  TMemoryStream packedSingle;
  single.WriteData(packedSingle);
  aSeeds.Add(0, packedSingle.Bytes());
}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData + 1, aSize - 1);
    if (aData[0] & 1) {
      TqvcResourceGroupInline group(u"group");
      group.ReadData(stream);
      TMemoryStream entry;
      fuzz::Refusable([&] { group.SaveResourceToStream(u"cp1252.txt", entry); });
    } else {
      TqvcResourceInline single(u"single");
      single.ReadData(stream);
    }
  });
  return 0;
}
