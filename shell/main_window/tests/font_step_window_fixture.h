// The main window on its font step: a one-page template with a page, the
// setup dialog answered by the test, scripted generation stages (or the
// real ones), and exports behind the real progress dialog, closed by
// itself when it shows a failure.
#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QTimer>

#include "container/font_container.h"
#include "fontio/font_export_thread.h"
#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "handwriting/generated_font_naming.h"
#include "handwriting/generation_errors.h"
#include "main_window_fixture.h"
#include "services/widgets/qt_text.h"
#include "shell/generation/font_generate_setup_form.h"
#include "shell/generation/generate_outlines_form.h"
#include "shell/generation/tests/installed_fonts_fixture.h"
#include "shell/mp_pages.h"
#include "shell/progress_dialog.h"

namespace glyphtide::testing {

// Stages that add a few glyphs and name the font as a generation does.
class TNamingStages : public TGenerationStages, private ITemplatePageStage, private IGenerationFinishing {
 public:
  TNamingStages(TFontContainer& aFont, bool aFail, TText& aCopyright, std::vector<int32_t> aTurned = {})
      : fFont(aFont), fFail(aFail), fCopyright(aCopyright), fTurned(std::move(aTurned)) {}
  ITemplatePageStage& PageStage() override { return *this; }
  IGenerationFinishing& Finishing() override { return *this; }

 private:
  void ProcessPage(IGenerationRun& aRun, const TBitmap32&) override {
    if (fFail) return aRun.ReportError(3, 1, u"The template frame was not found.\nCheck the page.");
    const int32_t page = aRun.CurrentPageIndex();
    // A page the run found upside down, as the real page stage tells it.
    if (std::find(fTurned.begin(), fTurned.end(), page) != fTurned.end())
      aRun.ReportWarning(page, PageTurnedMessage(page));
    if (fAdded) return;
    fAdded = true;
    for (int32_t c = 'A'; c < 'A' + 8; ++c) fFont.AddCharacter(c, fFont.AddGlyph()->GlyphIndex());
  }
  void RemoveUnwantedSpots() override {}
  void OptimizeOutlines(TSmoothType) override {}
  void AddMissingLetterCase() override {}
  void AddDerivedCharacters() override {}
  void SetNamingAndStyle(TTextView aFontName, TFontSubfamilyStyle aStyle, TTextView aCopyright) override {
    fCopyright = TText(aCopyright);
    TGeneratedFontNaming().SetNamingFields(fFont, aFontName, aStyle, aCopyright, TGenerationSettings());
    TGeneratedFontNaming::SetStyleAttributes(fFont, aStyle, false);
  }
  void CalculateFontMetrics(const std::function<void(int32_t)>&) override {}
  void SetRangesAndVendor() override {}

  TFontContainer& fFont;
  bool fFail;
  TText& fCopyright;
  std::vector<int32_t> fTurned;
  bool fAdded = false;
};

class FontStepWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    std::filesystem::create_directories(fHome.path() / "tmp");
    fTmp = std::make_unique<ScopedEnv>("TMPDIR", (fHome.path() / "tmp").string());
    // Qt reads the test fonts with the window; the installed fonts come after.
    TMainFormGlyphtide& window = MakeWindow();
    fFonts.Start(fHome.path());
    SelectTemplateNamed(u"Basic Character Set");
    window.FTemplateImage.SetSize(8, 8);
    window.FTemplateImage.Clear(clWhite32);
    TMainFormGlyphtide::TFontStepHooks& hooks = window.FontStepHooks;
    hooks.ShowSetup = [this](TFontGenerateSetupForm& aDialog) {
      ++SetupShown;
      SetupProposed = aDialog.edFontName->text();
      if (!SetupName) return int(mrCancel);
      aDialog.edFontName->setText(ToQString(*SetupName));
      aDialog.SetFontStyle(SetupStyle);
      aDialog.cbFilter->setCurrentIndex(0);
      if (!RealNameLookup) aDialog.IsInstalled = [](TTextView) { return false; };
      aDialog.btnOk->click();
      return aDialog.result();
    };
    hooks.PrepareGeneration = [this](TGenerateOutlinesForm& aDialog) {
      if (!RealStages) {
        TFontContainer* font = aDialog.fFontContainer;
        aDialog.SetStagesFactory([this, font](TTemplateToFontThread&) {
          return std::make_unique<TNamingStages>(*font, FailGeneration, Copyright, TurnPages);
        });
      }
      // A failure is closed as the user closes it; warnings are confirmed.
      auto* poll = new QTimer(&aDialog);
      QObject::connect(poll, &QTimer::timeout, &aDialog, [this, &aDialog] {
        if (aDialog.ErrorOccured() && aDialog.btnCancel->isEnabled()) aDialog.btnCancel->click();
        if (!aDialog.ErrorOccured() && aDialog.AllowClose() && !aDialog.Warnings().empty()) {
          BarWhenConfirmed = aDialog.ProgressBar1->value();
          aDialog.btnCancel->click();
        }
      });
      poll->start(10);
    };
    hooks.RunExport = [this](TProgressThreadEx& aThread, TTextView aTitle) {
      if (RefuseExports) {
        ExportFailures.push_back("refused");
        TActionStatus refused;
        refused.Failed();
        return refused;
      }
      auto dialog = CreateForm<TProgressDialog>(&Window(), fProgress, aThread);
      dialog->setWindowTitle(ToQString(aTitle));
      TProgressDialog* shown = dialog.get();
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, shown, [this, shown] {
        if (shown->btnCancel->text() != "Close") return;
        ExportFailures.push_back(shown->lblAction->text());
        shown->btnCancel->click();
      });
      poll.start(10);
      dialog->exec();
      // Bytes no font loader takes.
      auto* toMemory = dynamic_cast<TTrueTypeFontExportThread*>(&aThread);
      if (CutPreviewBytes && toMemory && toMemory->ExportToStream()) toMemory->Stream().SetSize(12);
      return ProgressStateToActionStatus(aThread.FinishedState());
    };
    hooks.OpenWebLink = [this](int32_t aKind) {
      Links.push_back(aKind);
      return LinkOpens;
    };
  }
  void TearDown() override {
    CloseWindow();
    fTmp.reset();
    fFonts.Stop();
    MainWindowTest::TearDown();
  }

  void SelectTemplateNamed(TTextView aName) {
    TMainFormGlyphtide& window = Window();
    int index = -1;
    for (int32_t i = 0; i < window.TheFontTemplates->Count(); ++i)
      if (window.TheFontTemplates->Items(i)->Name() == aName) index = i;
    ASSERT_GE(index, 0) << Show(aName);
    window.cbTemplateEmpty->setCurrentIndex(index);
    window.SelectTemplate();
    ASSERT_NE(window.ActiveFontTemplate, nullptr);
    ASSERT_EQ(window.ActiveFontTemplate->Name(), aName);
  }

  // Generates and checks that the new font was adopted.
  void Generate() {
    const TFontContainer* old = Window().fFontContainer.get();
    Window().btnFontGenerateClick();
    ASSERT_NE(Window().fFontContainer.get(), nullptr);
    ASSERT_NE(Window().fFontContainer.get(), old);
  }

  // The messages asked, in order.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const TScriptedPrompts::TAsked& asked : Prompts().Asked)
      if (asked.Kind == TScriptedPrompts::TKind::pkMessage) texts.push_back(ToUtf8(asked.Message));
    return texts;
  }
  TMsgDlgType LastMessageType() {
    for (auto i = Prompts().Asked.rbegin(); i != Prompts().Asked.rend(); ++i)
      if (i->Kind == TScriptedPrompts::TKind::pkMessage) return i->Type;
    return mtCustom;
  }
  // A save dialog answered with aFile.
  void AnswerSave(const std::filesystem::path& aFile, int32_t aFilterIndex = 1) {
    TFileAnswer answer;
    answer.Accepted = true;
    answer.FileNames = {aFile};
    answer.FilterIndex = aFilterIndex;
    Prompts().FileAnswers.push_back(answer);
  }
  std::vector<TFileRequest> SaveRequests() {
    std::vector<TFileRequest> requests;
    for (const TScriptedPrompts::TAsked& asked : Prompts().Asked)
      if (asked.Kind == TScriptedPrompts::TKind::pkSaveFile) requests.push_back(asked.Request);
    return requests;
  }

  // What lies in the temporary folder besides the window's page store and
  // the preview font's folder.
  std::vector<std::string> TemporaryEntries() {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(fHome.path() / "tmp"))
      if (entry.path() != Window().FMPPages->Folder() && entry.path() != Window().PreviewFontLoader().Folder())
        entries.push_back(entry.path().filename().string());
    return entries;
  }

  std::filesystem::path Root() const { return fHome.path(); }
  std::filesystem::path FontsFolder() const { return fFonts.FontsFolder(); }
  std::filesystem::path DataHome() const { return fFonts.DataHome(); }
  static std::string FcList() { return TInstalledFonts::FcList(); }

  std::optional<TText> SetupName = TText(u"My Hand");
  TFontSubfamilyStyle SetupStyle = fsfsRegular;
  bool FailGeneration = false;
  // Pages the scripted stages report as found upside down.
  std::vector<int32_t> TurnPages;
  // The generation bar when the warnings were confirmed; -1 before.
  int BarWhenConfirmed = -1;
  bool RealStages = false;
  // The setup dialog asks fontconfig whether the name is taken.
  bool RealNameLookup = false;
  bool LinkOpens = true;
  // Exports fail at once, without a dialog.
  bool RefuseExports = false;
  // The preview's export leaves only its first 12 bytes.
  bool CutPreviewBytes = false;
  int SetupShown = 0;
  QString SetupProposed;
  TText Copyright;
  std::vector<QString> ExportFailures;
  std::vector<int32_t> Links;

 private:
  TInstalledFonts fFonts;
  std::unique_ptr<ScopedEnv> fTmp;
  TApplicationProgress fProgress;
};

}  // namespace glyphtide::testing
