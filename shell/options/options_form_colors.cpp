// The guide-line colours: the buttons, their check boxes and the darkness
// check that offers a lighter colour.
#include "services/app_settings.h"
#include "services/message_dialog.h"
#include "shell/options/options_form.h"

namespace glyphtide {

TColorButton* TOptionsForm::ColorButton(int32_t aLine) const {
  const std::array<TColorButton*, 4> buttons{btnColorGuideLine2Ascender, btnColorGuideLine2xHeight,
                                             btnColorGuideLine2Baseline, btnColorGuideLine2Descender};
  return buttons.at(size_t(aLine));
}

void TOptionsForm::ConnectColorButtons() {
  for (int32_t line = 0; line < 4; ++line) {
    connect(ColorButton(line), &TColorButton::ColorChosen, this,
            [this, line](TColor aColor) { SetGuideLineColor(line, aColor); });
  }
}

TColor TOptionsForm::GuideLineColor(int32_t aLine) const { return fColors.at(size_t(aLine)); }

void TOptionsForm::SetGuideLineColor(int32_t aLine, TColor aColor) {
  fColors.at(size_t(aLine)) = aColor;
  TColorButton* button = ColorButton(aLine);
  button->SetColor(aColor);
  if (!InUserInteractionMode) return;
  btnColorGuideLine = button;
  tmrColorCheck->start();
}

void TOptionsForm::CheckColorDarkness() {
  tmrColorCheck->stop();
  TColorButton* button = btnColorGuideLine;
  if (!button) return;
  const TColor color = button->Color();
  if (GuideLineLuminance(color) >= kLightEnoughLuminance) return;
  if (TranslatedMessageDlg(kDarkColorQuestion, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  for (int32_t line = 0; line < 4; ++line) {
    if (ColorButton(line) == button) SetGuideLineColor(line, LightenGuideLineColor(color));
  }
}

void TOptionsForm::UpdateColorButtonStates() {
  const std::array<QCheckBox*, 4> boxes{cbGuideLineAscender, cbGuideLinexHeight, cbGuideLineBaseline,
                                        cbGuideLineDescender};
  for (int32_t line = 0; line < 4; ++line) ColorButton(line)->setEnabled(boxes[size_t(line)]->isChecked());
}

}  // namespace glyphtide
