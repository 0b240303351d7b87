// The File, Tools and Help commands and the about credits.
#include <QApplication>

#include "foundation/system_utils.h"
#include "handwriting/font_templates.h"
#include "services/sample_texts.h"
#include "services/web_links.h"
#include "services/widgets/about_dialog.h"
#include "services/widgets/application_title.h"
#include "services/widgets/help_hook.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/update_form.h"
#include "shell/main_window/help_pages.h"
#include "shell/main_window/main_form.h"
#include "shell/main_window/main_form_snippets.h"
#include "shell/options/options_form.h"
#include "shell/template_editor/template_editor_form.h"
#include "shell/templates/template_pictures.h"

namespace glyphtide {

namespace snip = main_form_snippets;

void TMainFormGlyphtide::miFileExitClick() { close(); }

void TMainFormGlyphtide::miToolsTemplateEditorClick() {
  auto dialog = CreateForm<TTemplateEditorForm>(Settings(), Prompts(), this);
  dialog->TheFontTemplates->Assign(*TheFontTemplates);
  dialog->ActiveIndex = cbTemplateEmpty->currentIndex();
  dialog->Initialize();
  const int answer = ToolsHooks.ShowTemplateEditor ? ToolsHooks.ShowTemplateEditor(*dialog) : dialog->exec();
  if (answer != mrOk) return;
  dialog->Finalize();
  try {
    TheFontTemplates->Assign(*dialog->TheFontTemplates);
    try {
      TheFontTemplates->SaveToFile();
    } catch (...) {
    }
    FillTemplateCombo();
    ActiveFontTemplate = nullptr;
    ActiveFontTemplateIndex = -1;
    {
      const QSignalBlocker blocker(cbTemplateEmpty);
      cbTemplateEmpty->setCurrentIndex(dialog->SelectedIndex());
    }
    SelectTemplate();
    SetCurrentPage(1);
  } catch (...) {
  }
  ShowEmptyTemplateStep();
}

void TMainFormGlyphtide::miToolsOptionsClick() {
  auto dialog = CreateForm<TOptionsForm>(Settings(), Prompts(), this);
  dialog->Samples().Assign(*fSamples);
  dialog->DefaultLogo = &BuiltInLogo();
  dialog->Initialize();
  const int answer = ToolsHooks.ShowOptions ? ToolsHooks.ShowOptions(*dialog) : dialog->exec();
  if (answer != mrOk) return;
  dialog->Finalize();
  ApplyCodepointFormat();
  fSamples->Assign(dialog->Samples());
  LoadCustomLogo();
  FillSampleTextList();
  RefreshTemplatePreview();
}

void TMainFormGlyphtide::miHelpContentsClick() { ShowHelpTopic(kHelpContextContents); }

void TMainFormGlyphtide::ShowHelpTopic(int aHelpContext) {
  std::filesystem::path page;
  if (FindHelpPage(aHelpContext, page) && OpenLocalPage(page)) return;
  if (page.empty() || !std::filesystem::exists(page)) {
    // Named where an installed program keeps its pages.
    const std::vector<std::filesystem::path> folders = TSystemUtils::GetProgramDataFolders();
    page = (folders.empty() ? TSystemUtils::AppPath() : folders.front()) / kHelpFolderName /
           std::filesystem::path(HelpPageName(aHelpContext));
  }
  const TText& title = ApplicationTitle();
  Prompts().MessageDlg(this, TranslateSnippetFmt(snip::kHelpFileMissing, {title, page.u16string()}), mtInformation,
                       {mbOK});
}

int TMainFormGlyphtide::CurrentStepHelpContext() const {
  QWidget* step = pcMain->currentWidget();
  if (step == tsFont) return kHelpContextFont;
  if (step == tsCompletedTemplateSP || step == tsCompletedTemplateMP) return kHelpContextCompletedTemplate;
  return kHelpContextEmptyTemplate;
}

void TMainFormGlyphtide::miHelpUserManualClick() { TSystemUtils::OpenUserManualPDF(); }

void TMainFormGlyphtide::miCheckUpdateClick() {
  TUpdateForm::CreateFormEx<TUpdateFormGT>(this, false, {Settings().UpdateCheckInterval, Settings().Language});
}

void TMainFormGlyphtide::miQuorvaneWebSiteClick() { OpenWebLink(wlHome, false); }

void TMainFormGlyphtide::miOnlineSupportClick() { OpenWebLink(wlSupport, false); }

void TMainFormGlyphtide::miHelpAboutClick() { TAbstractAboutDialog::ShowModalEx<TAboutDialog>(AboutCredits()); }

TText TMainFormGlyphtide::AboutCredits() {
  return u"Glyphtide is made by Quorvane. It uses these open libraries, under their licences:\n\n"
         u"Qt 6 (LGPL-3.0), https://www.qt.io\n"
         u"Cairo (LGPL-2.1 or MPL-1.1), https://www.cairographics.org\n"
         u"FreeType (FreeType License), https://freetype.org\n"
         u"librsvg (LGPL-2.1), https://wiki.gnome.org/Projects/LibRsvg\n"
         u"libsystemd (LGPL-2.1), https://systemd.io\n"
         u"zlib (zlib License), https://zlib.net\n"
         u"libpng (libpng License), http://www.libpng.org\n"
         u"libjpeg-turbo (IJG License and BSD-3-Clause), https://libjpeg-turbo.org\n"
         u"giflib (MIT License), https://giflib.sourceforge.net\n"
         u"libtiff (libtiff License), https://libtiff.gitlab.io/libtiff\n"
         u"libcurl (curl License), https://curl.se\n"
         u"pugixml (MIT License), https://pugixml.org\n"
         u"JSON for Modern C++ (MIT License), https://github.com/nlohmann/json\n"
         u"mimalloc (MIT License), https://github.com/microsoft/mimalloc\n\n"
         u"Thanks to their authors and to everyone who sent us handwriting, ideas and bug reports.";
}

}  // namespace glyphtide
