// The font both smoke tests look at: a fresh window's first idle moment
// passed, a page of "Basic Character Set" drawn by the test drawer, and
// Generate through the real dialogs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QElapsedTimer>

#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "handwriting/page_images.h"
#include "services/widgets/welcome_dialog.h"
#include "shell/generation/font_generate_setup_form.h"
#include "shell/main_window/main_form.h"
#include "glyphtide_source_dir.h"

namespace glyphtide::testing {

// The template's page drawn and written by the test drawer.
inline bool DrawPage(TFontTemplate& aTemplate, const std::filesystem::path& aFolder, TBitmap32& aPage) {
  const std::filesystem::path xml = aFolder / "template.xml";
  aTemplate.SaveToFile(xml);
  const std::string command = "/usr/bin/python3 '" + GLYPHTIDE_SOURCE_DIR + "/handwriting/tests/draw_template_page.py' '" +
                              xml.string() + "' '" + (aFolder / "page").string() + "' --dpi 150 --write >/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  LoadPageImage(aPage, aFolder / "page-1.png", 0);
  return !aPage.Empty();
}

// Null when the window holds the generated font "Smoke Hand" with its
// preview font, else what failed.
inline const char* GenerateSmokeFont(TMainFormGlyphtide& aWindow, const std::filesystem::path& aHome) {
  QElapsedTimer wait;
  wait.start();
  while (aWindow.IsFirstTime && wait.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 5);
  for (TWelcomeForm* welcome : aWindow.findChildren<TWelcomeForm*>()) welcome->close();
  int basic = -1;
  for (int32_t i = 0; i < aWindow.TheFontTemplates->Count(); ++i)
    if (aWindow.TheFontTemplates->Items(i)->Name() == u"Basic Character Set") basic = i;
  if (basic < 0) return "no Basic Character Set";
  aWindow.cbTemplateEmpty->setCurrentIndex(basic);
  aWindow.SelectTemplate();
  if (!aWindow.ActiveFontTemplate || !DrawPage(*aWindow.ActiveFontTemplate, aHome, aWindow.FTemplateImage))
    return "the page could not be drawn";
  aWindow.UpdateGUI();
  aWindow.FontStepHooks.ShowSetup = [](TFontGenerateSetupForm& aDialog) {
    aDialog.edFontName->setText("Smoke Hand");
    aDialog.IsInstalled = [](TTextView) { return false; };
    aDialog.btnOk->click();
    return aDialog.result();
  };
  aWindow.btnFontGenerateClick();
  if (!aWindow.fFontContainer || !aWindow.FontPreview.Active) return "no font generated";
  return nullptr;
}

}  // namespace glyphtide::testing
