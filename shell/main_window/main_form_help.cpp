// The File, Tools and Help commands and the about credits.
#include <QApplication>

#include <filesystem>

#include "foundation/streams.h"
#include "foundation/system_utils.h"
#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "services/sample_texts.h"
#include "services/user_manual.h"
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

// Goes through QWidget::close, so the window's close event still runs and can refuse, which
// quitting the application directly would bypass.
void TMainFormGlyphtide::miFileExitClick() { close(); }

// The dialog edits a copy of the template list, so leaving it without OK changes nothing in the
// main window. After OK, Finalize has to run before the list and the selected index are read, and
// AdoptEditedTemplates decides whether the loaded pages and font can stay.
void TMainFormGlyphtide::miToolsTemplateEditorClick() {
  auto dialog = CreateForm<TTemplateEditorForm>(Settings(), Prompts(), this);
  dialog->TheFontTemplates->Assign(*TheFontTemplates);
  dialog->ActiveIndex = cbTemplateEmpty->currentIndex();
  dialog->Initialize();
  const int answer = ToolsHooks.ShowTemplateEditor ? ToolsHooks.ShowTemplateEditor(*dialog) : dialog->exec();
  if (answer != mrOk) return;
  dialog->Finalize();
  try {
    AdoptEditedTemplates(*dialog->TheFontTemplates, dialog->SelectedIndex());
  } catch (...) {
  }
  ShowEmptyTemplateStep();
}

namespace {

// A template's XML form: two templates that write the same are the same.
std::vector<uint8_t> TemplateDocument(TFontTemplate& aTemplate) {
  TMemoryStream stream;
  aTemplate.SaveToStream(stream);
  return stream.Bytes();
}

// The index in aList of a template equal to aTemplate, aPreferred when
// that one is; -1 when none is.
int32_t IndexOfEqualTemplate(TFontTemplates& aList, TFontTemplate& aTemplate, int32_t aPreferred) {
  // Written once and compared with each candidate's bytes, so equality covers exactly what
  // SaveToStream writes.
  const std::vector<uint8_t> wanted = TemplateDocument(aTemplate);
  // The preferred place is tried first because the list may hold equal templates. If entries 0 and
  // 3 are the same and 3 is preferred, the result is 3; the plain search would give 0 and make an
  // unchanged selection look like a change. An index outside the list skips this step.
  if (aPreferred >= 0 && aPreferred < aList.Count() && TemplateDocument(*aList.Items(aPreferred)) == wanted)
    return aPreferred;
  for (int32_t i = 0; i < aList.Count(); ++i)
    if (TemplateDocument(*aList.Items(i)) == wanted) return i;
  return -1;
}

}  // namespace

// Takes over the edited list in one of three ways. With the active template unchanged at the
// selected place, the work stays. Otherwise the user is asked: Yes adopts the selected template
// and returns to page 1; No keeps the active template if the list still holds it, else the edited
// list is dropped. For example, with the active one at 2 and 4 selected, Yes adopts 4 and No stays
// with 2.
void TMainFormGlyphtide::AdoptEditedTemplates(TFontTemplates& aEdited, int32_t aSelected) {
  TFontTemplate* chosen = aSelected >= 0 && aSelected < aEdited.Count() ? aEdited.Items(aSelected) : nullptr;
  // The active template's place in the edited list, when it is there unchanged.
  const int32_t kept = ActiveFontTemplate ? IndexOfEqualTemplate(aEdited, *ActiveFontTemplate, aSelected) : -1;
  // Without a valid selection both indexes can be -1 and would compare as equal, so a chosen
  // template is required too.
  bool stays = chosen != nullptr && kept == aSelected;
  int32_t selected = aSelected;
  if (!stays && !ConfirmTemplateChange(chosen)) {
    if (kept < 0) {
      // The loaded work belongs to a template the edited list no longer holds.
      Prompts().MessageDlg(this, TranslateSnippet(snip::kTemplateEditsNotApplied), mtInformation, {mbOK});
      return;
    }
    stays = true;
    selected = kept;
  }
  TheFontTemplates->Assign(aEdited);
  try {
    TheFontTemplates->SaveToFile();
  } catch (...) {
  }
  FillTemplateCombo();
  {
    // Setting the index by code would otherwise send the combo's change signals as if another
    // template had been picked; the switch is made explicitly below.
    const QSignalBlocker blocker(cbTemplateEmpty);
    cbTemplateEmpty->setCurrentIndex(selected);
  }
  if (!stays) {
    AdoptTemplate(selected);
    SetCurrentPage(1);
    return;
  }
  // The same template in the new list: pages, page on screen and font stay.
  ActiveFontTemplate = TheFontTemplates->Items(selected);
  ActiveFontTemplateIndex = selected;
  Settings().LastTemplateUsed = selected;
  RefreshTemplatePreview();
  RefreshTemplateSample();
  UpdateTemplateInfo();
  UpdateGUI();
}

// Sample texts are edited in a copy held by the dialog and come back after OK. Finalize runs
// first, so the steps after it see the accepted values; the list of samples is filled after the
// assignment, and the template preview is redrawn last, when the logo has been loaded again.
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
  // FindHelpPage fills the path, so it has to stand before OpenLocalPage; the order of && also
  // keeps an unfound page from being opened.
  if (FindHelpPage(aHelpContext, page) && OpenLocalPage(page)) return;
  // A page that exists but could not be opened keeps its real path in the message. Otherwise the
  // expected place is named: the first program data folder, or the application's own path when
  // there is none.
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

// Both completed-template pages, single and multiple, share one topic. A step not listed here
// falls back to the empty-template topic, so a new step needs its own line.
int TMainFormGlyphtide::CurrentStepHelpContext() const {
  QWidget* step = pcMain->currentWidget();
  if (step == tsFont) return kHelpContextFont;
  if (step == tsCompletedTemplateSP || step == tsCompletedTemplateMP) return kHelpContextCompletedTemplate;
  return kHelpContextEmptyTemplate;
}

void TMainFormGlyphtide::miHelpUserManualClick() { OpenUserManual(); }

void TMainFormGlyphtide::miCheckUpdateClick() {
  TUpdateForm::CreateFormEx<TUpdateFormGT>(this, false, {Settings().UpdateCheckInterval, Settings().Language});
}

void TMainFormGlyphtide::miQuorvaneWebSiteClick() { OpenWebLink(wlHome, false); }

void TMainFormGlyphtide::miOnlineSupportClick() { OpenWebLink(wlSupport, false); }

void TMainFormGlyphtide::miHelpAboutClick() { TAbstractAboutDialog::ShowModalEx<TAboutDialog>(AboutCredits()); }

// The adjacent literals join into one string, so each library line must end with its own line
// break; the last has two, which sets the thanks apart as a paragraph.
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
