// DPI-dependent images and sizes: the step images, the icons of the menus
// and toolbars, the page editor.

#include "services/widgets/dpi_helpers.h"
#include "services/widgets/image_list_swap.h"
#include "shell/data_modules.h"
#include "shell/main_window/main_form.h"
#include "shell/main_window/program_images.h"
#include "shell/preview/frame_preview.h"

namespace glyphtide {

namespace {

// The icons of the commands, by their index in the data module's lists.
struct TCommandIcon {
  // Sets the window's icons and sizes to suit the current screen resolution. The table pairs
  // pointers to the window's action members with icon indexes, and UpdateScaledImages resolves
  // them against this window before it sets the step images. Nothing here watches the resolution,
  // so the method has to be called again after a change.
  QAction* TMainFormGlyphtide::*Action;
  int Index;
};

constexpr TCommandIcon kCommandIcons[] = {
    {&TMainFormGlyphtide::miPrintInstrPage, 12},
    {&TMainFormGlyphtide::miPrintGuidePage, 12},
    {&TMainFormGlyphtide::miToolsTemplateEditor, 8},
    {&TMainFormGlyphtide::miToolsOptions, 0},
    {&TMainFormGlyphtide::miHelpContents, 1},
    {&TMainFormGlyphtide::miHelpUserManual, 7},
    {&TMainFormGlyphtide::miCheckUpdate, 24},
    {&TMainFormGlyphtide::miQuorvaneWebSite, 4},
    {&TMainFormGlyphtide::miOnlineSupport, 4},
    {&TMainFormGlyphtide::miHelpAbout, 13},
    {&TMainFormGlyphtide::btnPrintPreviewFitWidth, 18},
    {&TMainFormGlyphtide::btnPrintPreviewFitPage, 19},
    {&TMainFormGlyphtide::btnPrintPreviewFirstPage, 14},
    {&TMainFormGlyphtide::btnPrintPreviewPreviousPage, 15},
    {&TMainFormGlyphtide::btnPrintPreviewNextPage, 16},
    {&TMainFormGlyphtide::btnPrintPreviewLastPage, 17},
};

}  // namespace

void TMainFormGlyphtide::UpdateScaledImages() {
  const int32_t scale = ScaleFromDefaultPPI(100, CurrentPPI());
  // The scale is a percentage of the default resolution. Exactly 150 still takes the normal step
  // images; 151 takes the large ones.
  const bool large = scale > 150;
  const QSize stepSize =
      large ? QSize(kStepImageLargeWidth, kStepImageLargeHeight) : QSize(kStepImageNormalWidth, kStepImageNormalHeight);
  TStepButton* steps[] = {btnProjectEmptyTemplate, btnProjectCompletedTemplate, btnProjectFont};
  // Without the data modules the command icons stay as they are; the step images do not depend on
  // them and are set anyway.
  if (TDataModules* modules = TDataModules::Current()) {
    const Tdm& dm = modules->dm();
    for (const TCommandIcon& command : kCommandIcons) (this->*command.Action)->setIcon(dm.Icon(command.Index));
    tbPrintPreview->setProperty(kTagProperty, 1);
    SwapImageLists(dm.GetScaledIcons(scale, true), dm.GetScaledIcons(scale, true));
  }
  for (int32_t i = 0; i < 3; ++i) {
    // Step images are numbered from 1, so the order of the steps array decides which button gets
    // which image.
    steps[i]->setIcon(StepImage(i + 1, large));
    steps[i]->setIconSize(stepSize);
  }
  tbSteps->setIconSize(stepSize);
  edPrintPreviewPages->setFixedWidth(ScaleFromDefaultPPI(64, CurrentPPI()));
}

}  // namespace glyphtide
