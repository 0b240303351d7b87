// Settings files: the text decoding of a loaded file and the ini reader.
#include "foundation/ini_file.h"
#include "foundation/string_list.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {
// Decodes the bytes to lines, parses their text as an ini file, then looks up each key of each
// section and turns the settings back to text. Values are dropped, since the calls are made for
// the faults they may raise.
void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  aSeeds.Add("[Options]\r\nLanguage=de\r\nZoom = 125\r\n; a comment\r\n\r\n[Recent]\r\nFile1=/tmp/a.gtp\r\n");
  aSeeds.Add("\xEF\xBB\xBF[Fenster]\nBreite=800\nH\xC3\xB6he=600\n");
  static constexpr char kUtf16[] = "\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0v\0";
  // The length is given because the text holds zero bytes; less one drops just the literal's own
  // terminator.
  aSeeds.Add(std::string_view(kUtf16, sizeof kUtf16 - 1));
  aSeeds.Add("stray=1\n[S]\n=empty key\nnovalue\n[S]\nx=2\n");
}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TStringList lines;
    lines.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(aData), aSize));
    TMemIniFile ini;
    ini.SetText(lines.Text());
    for (const TText& section : ini.ReadSections()) {
      for (const TText& key : ini.ReadSection(section)) ini.ReadString(section, key, u"");
      ini.ReadInteger(section, u"Zoom", 0);
    }
    ini.GetText();
  });
  return 0;
}
