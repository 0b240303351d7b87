#include "fontdata/tests/character_data_support.h"

#include <mutex>

namespace glyphtide::testing {

uint32_t FakeScriptTag(TTextView aScriptName) {
  if (aScriptName == u"Latin") return TagValue("latn");
  if (aScriptName == u"Greek") return TagValue("grek");
  if (aScriptName == u"Arabic") return TagValue("arab");
  if (aScriptName == u"Phags_Pa") return TagValue("phag");
  if (aScriptName == u"Devanagari") return TagValue("dev2");
  if (aScriptName == u"Common") return 1;
  if (aScriptName == u"Inherited") return 2;
  if (aScriptName == u"Unknown") return 4;
  return 0;
}

const TdmGlobalNon& LoadedFontData() {
  static std::once_flag once;
  std::call_once(once, [] {
    SetUnicodeScriptTagFunction(&FakeScriptTag);
    InitFontData();
  });
  if (!GlobalDataModule()) InitFontData();
  return *GlobalDataModule();
}

}  // namespace glyphtide::testing
