// The sample texts of the font preview: kept in the settings as one Base64
// line of the serialised list.
#include "services/base64.h"
#include "services/sample_texts.h"
#include "services/widgets/qt_text.h"
#include "shell/main_window/main_form.h"
#include "shell/main_window/main_form_snippets.h"

namespace glyphtide {

namespace snip = main_form_snippets;

void TMainFormGlyphtide::LoadSampleTexts() {
  try {
    std::string bytes;
    if (Base64Decode(Settings().SampleText, bytes) && !bytes.empty())
      fSamples->DeSerialize2(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  } catch (...) {
  }
  if (fSamples->Count() == 0) fSamples->RestoreDefaults();
  fInSetSampleText = false;
  FillSampleTextList();
}

void TMainFormGlyphtide::FillSampleTextList() {
  const QSignalBlocker blocker(cbSampleText2);
  cbSampleText2->clear();
  for (int32_t i = 0; i < fSamples->Count(); ++i) cbSampleText2->addItem(ToQString(fSamples->GetTextSample(i).Title()));
  cbSampleText2->addItem(ToQString(TranslateSnippet(snip::kCustomSampleText)));
  // A text of the user's own (no sample chosen) is the last entry's.
  const int32_t index = fSamples->ItemIndex();
  cbSampleText2->setCurrentIndex(index >= 0 && index < fSamples->Count() ? index : cbSampleText2->count() - 1);
  SetSampleMemo(fSamples->CurrentText());
}

void TMainFormGlyphtide::StoreSampleTexts() {
  try {
    const std::vector<uint8_t> bytes = fSamples->Serialize2();
    Settings().SampleText = Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (...) {
  }
}

}  // namespace glyphtide
