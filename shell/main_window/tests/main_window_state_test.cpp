// The window's state rules as one table, and the template choice with its
// questions.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <filesystem>

#include "container/font_container.h"
#include "fontdata/ot_tag.h"
#include "layout/model/feature_set.h"
#include "services/widgets/qt_text.h"
#include "shell/main_window/tests/main_window_fixture.h"
#include "shell/mp_pages.h"
#include "shell/preview/frame_preview.h"

namespace glyphtide::testing {
namespace {

// One row of the table: first the situation to set up, then what UpdateGUI has to make of it. One
// expected flag can stand for several controls that must change together.
struct TGuiCase {
  const char* Name;
  int TemplateIndex;  // 1: one page; 3: several pages
  bool WithPage;      // a page on screen (the first slot)
  int Font;           // 0 none, 1 without features, 2 with one
  bool ImageOnClipboard;
  // Expected.
  bool SaveAs, Paste, Generate, FontCommands, RemoveKerning;
  const char* SamplesInfo;  // empty: hidden
  const char* FontCaption;
};

// Neighbouring rows differ in little, which shows what each rule hangs on. Generating needs one
// filled slot, even with several pages. Removing kerning needs a feature in the font, not just a
// font. Pasting follows the clipboard and needs no page.
const TGuiCase kGuiCases[] = {
    {"no page", 1, false, 0, false, false, false, false, false, false,
     "No font generated. First add a completed template.", " Preview "},
    {"one-page template with a page", 1, true, 0, false, true, false, true, false, false,
     "No font generated. Click Generate button.", " Preview "},
    {"several pages, only slot 1 filled", 3, true, 0, false, true, false, true, false, false,
     "No font generated. Click Generate button.", " Preview "},
    {"font without features", 1, true, 1, false, true, false, true, true, false, "", " Preview - My Hand "},
    {"font with a feature", 1, true, 2, false, true, false, true, true, true, "", " Preview - My Hand "},
    {"image on the clipboard", 1, false, 0, true, false, true, false, false, false,
     "No font generated. First add a completed template.", " Preview "},
};

// googletest finds this by its name and prints the row's title in messages instead of the bytes of
// the struct.
void PrintTo(const TGuiCase& aCase, std::ostream* aStream) { *aStream << aCase.Name; }

class MainWindowStateTest : public MainWindowTest, public ::testing::WithParamInterface<TGuiCase> {};

TEST_P(MainWindowStateTest, UpdateGUI) {
  const TGuiCase& c = GetParam();
  // The clipboard belongs to the whole process, so an image left by another test would enable the
  // paste commands here.
  QGuiApplication::clipboard()->clear();
  TMainFormGlyphtide& window = MakeWindow();
  window.show();
  Pump();
  window.cbTemplateEmpty->setCurrentIndex(c.TemplateIndex);
  if (c.WithPage) {
    // Setting the member changes nothing else; UpdateCompletedTemplate then takes the image over
    // into the slot of the current page. The template must be chosen before this, because changing
    // it over a page asks a question.
    window.FTemplateImage = TestPage(40, 60);
    window.UpdateCompletedTemplate();
  }
  if (c.Font > 0) {
    window.fFontContainer = std::make_unique<TFontContainer>();
    // The kerning tag serves as the one feature that tells this row from a font without any.
    if (c.Font == 2) window.fFontContainer->FeatureSet().AddFeature(TOpenTypeFeatureTagRec(OTSignature("kern")), false);
    window.TheFullFontName2 = u"My Hand";
  }
  if (c.ImageOnClipboard) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    QGuiApplication::clipboard()->setImage(image);
    // Lets the window receive the clipboard's change before its state is checked.
    Pump();
  }
  // The font was put in behind the window's back, so the update has to be asked for.
  window.UpdateGUI();
  EXPECT_EQ(window.btnCompletedTemplateSaveAs->isEnabled(), c.SaveAs);
  EXPECT_EQ(window.btnCompletedTemplateSaveAsMP->isEnabled(), c.SaveAs);
  EXPECT_EQ(window.btnCompletedTemplatePaste->isEnabled(), c.Paste);
  EXPECT_EQ(window.btnCompletedTemplatePasteMP->isEnabled(), c.Paste);
  EXPECT_EQ(window.actPasteFromClipBoard->isEnabled(), c.Paste);
  EXPECT_EQ(window.btnFontGenerate->isEnabled(), c.Generate);
  // The element type is spelled out because the controls are of different classes and the compiler
  // could not find a common one.
  for (QWidget* control :
       std::initializer_list<QWidget*>{window.btnFontAdjustMetrics, window.btnFontAutoKern, window.btnFontSaveAs,
                                       window.btnFontSaveWebFont, window.btnFontInstall, window.btnFontEditWithTypeloom,
                                       window.seFontSize, window.cbSampleText2, window.mmFontPreview})
    EXPECT_EQ(control->isEnabled(), c.FontCommands) << control->objectName().toStdString();
  // isHidden() tells whether the control itself was hidden. isVisible() would also be false just
  // because its page is not the current one.
  EXPECT_EQ(!window.mmFontPreview->isHidden(), c.FontCommands);
  EXPECT_EQ(window.btnFontRemoveKern->isEnabled(), c.RemoveKerning);
  const bool infoShown = *c.SamplesInfo != 0;
  EXPECT_EQ(!window.lblSamplesInfo->isHidden(), infoShown);
  if (infoShown) EXPECT_EQ(window.lblSamplesInfo->text().toStdString(), c.SamplesInfo);
  EXPECT_EQ(window.gbFontPreview->title().toStdString(), c.FontCaption);
  // The frame follows the page.
  EXPECT_EQ(!window.FPreviewFrame->lblCompletedTemplateInfo->isHidden(), !c.WithPage);
  EXPECT_EQ(window.FPreviewFrame->btnCompletedTemplateCopy->isEnabled(), c.WithPage);
  QGuiApplication::clipboard()->clear();
}

INSTANTIATE_TEST_SUITE_P(Cases, MainWindowStateTest, ::testing::ValuesIn(kGuiCases),
                         [](const ::testing::TestParamInfo<TGuiCase>& aInfo) {
                           // googletest allows letters, digits and underscores in the name of a
                           // case, so "one-page template with a page" becomes
                           // "one_page_template_with_a_page". Two row titles must not become the
                           // same name this way.
                           std::string name;
                           // The cast is needed because isalnum is undefined for negative values,
                           // which a plain char can have.
                           for (const char* p = aInfo.param.Name; *p != 0; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST_F(MainWindowTest, ChangingTheTemplateOverAPageAsksAndNoKeepsEverything) {
  TMainFormGlyphtide& window = MakeWindow();
  window.cbTemplateEmpty->setCurrentIndex(1);
  window.FTemplateImage = TestPage(40, 60);
  window.UpdateCompletedTemplate();
  // An answer is a pair: the button, and the state of the box in the dialog, which ends up in
  // WarnBeforeEmptyTemplateChange.
  Prompts().WarningAnswers = {{mrNo, true}};
  window.cbTemplateEmpty->setCurrentIndex(2);
  ASSERT_EQ(Prompts().Asked.size(), 1u);
  EXPECT_EQ(Show(Prompts().Asked[0].Caption), "Confirm empty template");
  EXPECT_EQ(Show(Prompts().Asked[0].Message),
            "You are about to select Signatures and as a result your current completed template will be lost. Do "
            "you want to continue?");
  // The combo had already moved to 2 when the question came, so No has to set it back to 1. That
  // move asks nothing itself, as the single recorded question shows.
  EXPECT_EQ(window.cbTemplateEmpty->currentIndex(), 1);
  EXPECT_EQ(window.ActiveFontTemplateIndex, 1);
  EXPECT_FALSE(window.FTemplateImage.Empty());

  // Yes goes on and keeps the box's answer; the active template asks too.
  Prompts().WarningAnswers = {{mrYes, false}};
  window.cbTemplateEmpty->setCurrentIndex(2);
  EXPECT_EQ(window.ActiveFontTemplateIndex, 2);
  EXPECT_TRUE(window.FTemplateImage.Empty());
  EXPECT_FALSE(window.Settings().WarnBeforeEmptyTemplateChange);
  // The previous answer switched the warning off; without this line the next choice would go
  // through unasked.
  window.Settings().WarnBeforeEmptyTemplateChange = true;
  window.FTemplateImage = TestPage(40, 60);
  window.UpdateCompletedTemplate();
  Prompts().WarningAnswers = {{mrNo, true}};
  // Setting the combo to the index it already has sends no signal, so choosing the active template
  // again is done by a direct call.
  window.SelectTemplate();
  EXPECT_EQ(Prompts().Asked.size(), 3u);
  EXPECT_FALSE(window.FTemplateImage.Empty());
}

TEST_F(MainWindowTest, AnUnsavedFontIsOfferedForSavingBeforeATemplateChange) {
  TMainFormGlyphtide& window = MakeWindow();
  window.cbTemplateEmpty->setCurrentIndex(1);
  window.FTemplateImage = TestPage(40, 60);
  window.UpdateCompletedTemplate();
  window.fFontContainer = std::make_unique<TFontContainer>();
  // A plain pointer to compare with later: it shows that the same font is still there and not a
  // new one in its place. The window keeps the ownership.
  TFontContainer* font = window.fFontContainer.get();
  window.FIsNewGeneratedFont = true;
  window.TheFullFontName2 = u"My Hand";
  Prompts().MessageAnswers = {mrCancel};
  window.cbTemplateEmpty->setCurrentIndex(2);
  // Cancel at the font ends the matter at once; the question about the page is not reached, so
  // there is one entry.
  ASSERT_EQ(Prompts().Asked.size(), 1u);
  EXPECT_EQ(Prompts().Asked[0].Kind, TScriptedPrompts::TKind::pkMessage);
  EXPECT_EQ(Show(Prompts().Asked[0].Message), "Do you want to save the font 'My Hand'?");
  EXPECT_EQ(window.fFontContainer.get(), font);
  EXPECT_EQ(window.cbTemplateEmpty->currentIndex(), 1);
  EXPECT_FALSE(window.FTemplateImage.Empty());

  // No to the save, then No to the page: still nothing lost.
  Prompts().MessageAnswers = {mrNo};
  // The font is asked about before the page. Its No gives permission to drop it but must not drop
  // it yet, because the page may still be refused; the total goes from 1 to 3.
  Prompts().WarningAnswers = {{mrNo, true}};
  window.cbTemplateEmpty->setCurrentIndex(2);
  EXPECT_EQ(Prompts().Asked.size(), 3u);
  EXPECT_EQ(window.fFontContainer.get(), font);
  EXPECT_EQ(window.cbTemplateEmpty->currentIndex(), 1);

  // No and Yes: the font and the page go.
  Prompts().MessageAnswers = {mrNo};
  Prompts().WarningAnswers = {{mrYes, true}};
  window.cbTemplateEmpty->setCurrentIndex(2);
  EXPECT_EQ(window.fFontContainer, nullptr);
  EXPECT_FALSE(window.FIsNewGeneratedFont);
  EXPECT_EQ(window.ActiveFontTemplateIndex, 2);
}

// NewCompletedTemplate has to give up the font before it starts afresh, and its result tells
// whether it could. A font that is not marked as new goes without a question.
TEST_F(MainWindowTest, DiscardFontAsksOnlyForAnUnsavedFont) {
  TMainFormGlyphtide& window = MakeWindow();
  window.fFontContainer = std::make_unique<TFontContainer>();
  window.FIsNewGeneratedFont = false;
  EXPECT_TRUE(window.NewCompletedTemplate());
  EXPECT_EQ(window.fFontContainer, nullptr);
  EXPECT_TRUE(Prompts().Asked.empty());

  window.fFontContainer = std::make_unique<TFontContainer>();
  window.FIsNewGeneratedFont = true;
  Prompts().MessageAnswers = {mrCancel};
  // False means that nothing was given up, so a caller has to stop there.
  EXPECT_FALSE(window.NewCompletedTemplate());
  EXPECT_NE(window.fFontContainer, nullptr);
  Prompts().MessageAnswers = {mrNo};
  // Called directly, it asks the same question, and No drops the font. With the Cancel before,
  // that makes two questions.
  EXPECT_TRUE(window.DiscardFont());
  EXPECT_EQ(window.fFontContainer, nullptr);
  EXPECT_EQ(Prompts().Asked.size(), 2u);
}

TEST_F(MainWindowTest, ThePagesListShowsEachSlotAndWritesFilledOnes) {
  TMainFormGlyphtide& window = MakeWindow();
  window.cbTemplateEmpty->setCurrentIndex(3);
  const int32_t pages = window.LogicalTotalPages;
  // At least two pages are needed, or filling the first slot would fill them all and the check of
  // GetAllValid below would fail.
  ASSERT_GE(pages, 2);
  ASSERT_EQ(window.lbCompletedTemplate->count(), pages);
  // Rows and slots count from 0, the texts from 1: item 1 is "Page 2".
  EXPECT_EQ(window.lbCompletedTemplate->item(1)->text().toStdString(), "Page 2 - <empty>");
  window.FTemplateImage = TestPage(40, 60);
  window.UpdateCompletedTemplate();
  EXPECT_EQ(window.lbCompletedTemplate->item(0)->text().toStdString(), "Page 1 - 40 x 60");
  ASSERT_TRUE(window.FMPPages->GetItem(0).Valid());
  // A filled slot has its image in a temporary file, not just in memory.
  EXPECT_TRUE(std::filesystem::exists(window.FMPPages->GetItem(0).TmpFilename()));
  // GetValid is content with one filled slot, while GetAllValid wants every slot filled.
  EXPECT_TRUE(window.FMPPages->GetValid());
  EXPECT_FALSE(window.FMPPages->GetAllValid());
  // An empty bitmap is the way to clear a slot: the same update call makes it invalid and puts
  // "<empty>" back in the list.
  window.FTemplateImage = TBitmap32();
  window.UpdateCompletedTemplate();
  EXPECT_EQ(window.lbCompletedTemplate->item(0)->text().toStdString(), "Page 1 - <empty>");
  EXPECT_FALSE(window.FMPPages->GetItem(0).Valid());
}

TEST_F(MainWindowTest, TheCompletedStepShowsTheFrameOnThePageOfTheTemplate) {
  TMainFormGlyphtide& window = MakeWindow();
  window.show();
  window.cbTemplateEmpty->setCurrentIndex(1);
  window.ShowCompletedTemplateStep();
  EXPECT_EQ(window.pcMain->currentWidget(), window.tsCompletedTemplateSP);
  // There is one preview frame for both kinds of template. It is moved to the panel of the step
  // shown, so code must not count on a fixed parent.
  EXPECT_EQ(window.FPreviewFrame->parentWidget(), window.pnlCompletedTemplateSP);
  EXPECT_TRUE(window.btnProjectCompletedTemplate->isChecked());
  // No page has been loaded, so this change of template asks nothing. Several pages lead to the
  // other tab, and the frame has to follow.
  window.cbTemplateEmpty->setCurrentIndex(3);
  window.ShowCompletedTemplateStep();
  EXPECT_EQ(window.pcMain->currentWidget(), window.tsCompletedTemplateMP);
  EXPECT_EQ(window.FPreviewFrame->parentWidget(), window.pnlCompletedTemplateMP);
  // The menu and the step buttons lead to the same switch: the menu also checks the button of its
  // step.
  window.miViewFont->trigger();
  EXPECT_EQ(window.pcMain->currentWidget(), window.tsFont);
  EXPECT_TRUE(window.btnProjectFont->isChecked());
  window.btnProjectEmptyTemplate->click();
  EXPECT_EQ(window.pcMain->currentWidget(), window.tsEmptyTemplate);
}

}  // namespace
}  // namespace glyphtide::testing
