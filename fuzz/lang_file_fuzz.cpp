// The reader of language files, from bytes; seeds are a file in UTF-8 and
// the same in UTF-16 of both byte orders.
#include <string>

#include "fuzz/fuzz_support.h"
#include "services/translation.h"

namespace glyphtide::fuzz {
namespace {

// Loads the input as a translation, then asks for its description and for one caption that this
// sample defines. The sample mixes line ends, a commented entry, escaped quotes and list items out
// of order, and the seeds are derived from it.
constexpr std::string_view kLanguageFile =
    "_meta.locale = \"de\";\r\n_meta.language = \"Deutsch\";\n_meta.pluralforms = \"form3e\";\r"
    "; Forms.MainForm.lblX = \"comment\";\n"
    "Forms.MainForm.btnGo = \"Los\";\nForms.MainForm.btnGo.Hint = \"Beginnt \\\"jetzt\\\"\";\n"
    "Forms.MainForm.cb.Items[2] = \"zwei\";\nForms.MainForm.cb.Items[0] = \"null\";\n"
    "Globals.btnOK = \"Gr\xC3\xBC\xC3\x9F\";\n";

// Widens each byte with a zero byte, which is right for ASCII alone: 'A' becomes 41 00, or 00 41
// in big-endian order.
std::string Utf16(std::string_view aAscii, bool aBigEndian) {
  std::string bytes = aBigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : aAscii) {
    bytes += aBigEndian ? '\0' : c;
    bytes += aBigEndian ? c : '\0';
  }
  return bytes;
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  aSeeds.Add(kLanguageFile);
  aSeeds.Add("\xEF\xBB\xBF" + std::string(kLanguageFile));
  // Cuts the text before its last entry, whose value holds two-byte UTF-8 characters that Utf16
  // cannot widen.
  const std::string_view ascii = kLanguageFile.substr(0, kLanguageFile.find("Globals"));
  aSeeds.Add(Utf16(ascii, false));
  aSeeds.Add(Utf16(ascii, true));
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TTranslation translation;
    translation.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(aData), aSize));
    translation.Description();
    translation.FindTranslation(u"Forms.MainForm.btnGo");
  });
  return 0;
}
