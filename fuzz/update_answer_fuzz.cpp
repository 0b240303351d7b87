// The update server's answer: the XML reader and its installers.
#include "fuzz/fuzz_support.h"
#include "services/update_info.h"

namespace glyphtide::fuzz {
// Parses the input as an update answer, then looks each parsed installer up again by its ID. The
// seeds cover a full answer, an empty root element and an answer that reports no update.
void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  aSeeds.Add(
      "<?xml version=\"1.0\"?><versioninfo version=\"0.1\"><haveupdate>true</haveupdate>"
      "<updateinfo>[h2]New[/h2][j=install$1]Get it[/j]</updateinfo><installer id=\"1\" version=\"8.1.0.5\">"
      "<url>https://x.com/a.bin</url><sha256>9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"
      "</sha256><signature>c2ln</signature><nocache>5</nocache></installer></versioninfo>");
  aSeeds.Add("<versioninfo version=\"0.2\"/>");
  // The digits 7fffffff are hexadecimal for 2147483647, the largest signed 32-bit value; version
  // and url are empty.
  aSeeds.Add(
      "<versioninfo version=\"0.1\"><haveupdate>false</haveupdate><updateinfo>x</updateinfo>"
      "<installer id=\"$7fffffff\" version=\"\"><url/></installer></versioninfo>");
}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TUpdateInfo info;
    info.LoadFromStream(std::string_view(reinterpret_cast<const char*>(aData), aSize));
    for (const auto& installer : info.Installers()) info.GetInstallerInfo(installer->ID);
  });
  return 0;
}
