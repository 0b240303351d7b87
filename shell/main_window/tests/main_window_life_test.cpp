// The window's life: creation from the settings, the first idle moment, the
// close question and what destruction stores.
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QMenuBar>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include "container/font_container.h"
#include "foundation/file_version_info.h"
#include "foundation/system_utils.h"
#include "handwriting/font_templates.h"
#include "services/app_settings.h"
#include "services/sample_texts.h"
#include "services/widgets/application_title.h"
#include "services/widgets/help_hook.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/welcome_dialog.h"
#include "shell/main_window/program_images.h"
#include "shell/main_window/tests/main_window_fixture.h"
#include "shell/mp_pages.h"
#include "shell/preview/frame_preview.h"
#include "shell/preview/print_preview.h"

namespace glyphtide::testing {
namespace {

// The first template of two pages.
int TwoPageTemplate(const TMainFormGlyphtide& aWindow) {
  // The scan keeps the lowest matching index, which is also the combo box index the caller passes
  // to setCurrentIndex.
  for (int i = 0; i < aWindow.TheFontTemplates->Count(); ++i)
    if (aWindow.TheFontTemplates->Items(i)->NumPages() == 2) return i;
  // ADD_FAILURE marks the test as failed without leaving it; an ASSERT would not compile in a
  // function that returns a value. The 0 after it is just a usable index for the rest of the run.
  ADD_FAILURE() << "no template of two pages";
  return 0;
}

// Reads the file into a new object, so a test sees what was written and not what a window still
// holds in memory. Values that the window stores on destruction need CloseWindow first.
std::unique_ptr<TAppSettings> StoredSettings() {
  auto settings = std::make_unique<TAppSettings>();
  settings->LoadFromFile();
  return settings;
}

// Two windows are made one after the other on the same stored settings, so the second one has to
// continue the count of the first: 1, then 2.
TEST_F(MainWindowTest, CreationCountsTheRunAndNamesTheWindowAndUser) {
  TMainFormGlyphtide& window = MakeWindow();
  EXPECT_EQ(window.Settings().RunCounter, 1);
  // Creation has already used up the first-run mark at this point, although this is the first run.
  EXPECT_FALSE(window.Settings().FirstRun);
  EXPECT_GT(window.Settings().FirstRunDate, 0);
  EXPECT_TRUE(window.ShowStepHints);
  EXPECT_EQ(Show(window.TheUsername), "tester");
  const TFileVersionInfo& version = ApplicationVersionInfo();
  EXPECT_EQ(Show(FromQString(window.windowTitle())), Show(version.ProductName + u" " + version.Version));
  // Without these two checks the title comparison could pass with nothing but a blank on both
  // sides.
  EXPECT_FALSE(version.ProductName.empty());
  EXPECT_FALSE(version.Version.empty());
  EXPECT_TRUE(Prompts().Asked.empty());
  CloseWindow();
  // Read back from the file, this shows that the count outlives the window and that the next
  // creation starts from a stored 1.
  EXPECT_EQ(StoredSettings()->RunCounter, 1);
  MakeWindow();
  EXPECT_EQ(Window().Settings().RunCounter, 2);
}

// Creation counts its own run before it decides on the hints: the stored 10 becomes 11, one past
// the limit. The test above has the other side, a count of 1 with hints on.
TEST_F(MainWindowTest, StepHintsOnlyForTheFirstTenRuns) {
  {
    // The settings must be in the file before MakeWindow, since the window reads them while it is
    // created. The block ends this object first, so one settings object is in use at a time.
    TAppSettings settings;
    settings.RunCounter = 10;
    ASSERT_TRUE(settings.SaveToFile());
  }
  EXPECT_FALSE(MakeWindow().ShowStepHints);
}

// The combo index doubles as the template index, so the order of the entries matters as much as
// their texts. The expected titles come from a second list, built here independently of the
// window.
TEST_F(MainWindowTest, TheComboListsTheBuiltInTemplatesAndTheStatusDescribesTheChoice) {
  TMainFormGlyphtide& window = MakeWindow();
  TFontTemplates builtIns;
  builtIns.AddBuiltInTemplates();
  ASSERT_EQ(window.cbTemplateEmpty->count(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Show(FromQString(window.cbTemplateEmpty->itemText(i))), Show(builtIns.Items(i)->Title()));
  // Setting the index is enough to run the whole choice: the active template, the remembered last
  // template and the status text have all changed when the call returns.
  window.cbTemplateEmpty->setCurrentIndex(1);
  EXPECT_EQ(window.ActiveFontTemplateIndex, 1);
  EXPECT_EQ(window.Settings().LastTemplateUsed, 1);
  // The two texts cover singular and plural, "1 page" and "4 pages". The grid is counted per page:
  // 10 x 11 gives 110 cells for 106 characters here, 4 x 8 x 7 gives 224 cells for 221 characters
  // below.
  EXPECT_EQ(window.sbpInfo->text().toStdString(),
            "Basic Character Set - 1 page, 10 columns, 11 rows, 106 characters, signature included");
  window.cbTemplateEmpty->setCurrentIndex(3);
  EXPECT_EQ(window.sbpInfo->text().toStdString(),
            "Symbol or Dingbat - 4 pages, 8 columns, 7 rows, 221 characters, signature included");
  // With no entry chosen the active template is a null pointer, so code that uses
  // ActiveFontTemplate has to allow for that.
  window.cbTemplateEmpty->setCurrentIndex(-1);
  EXPECT_TRUE(window.sbpInfo->text().isEmpty());
  EXPECT_EQ(window.ActiveFontTemplate, nullptr);
}

TEST_F(MainWindowTest, ThePageEditorMovesWithinTheTemplate) {
  TMainFormGlyphtide& window = MakeWindow();
  // The two-page template is the smallest that has both a first and a last page, so one step goes
  // from one end to the other and flips the enabled state of the buttons.
  window.cbTemplateEmpty->setCurrentIndex(TwoPageTemplate(window));
  ASSERT_EQ(window.LogicalTotalPages, 2);
  EXPECT_EQ(window.edPrintPreviewPages->text().toStdString(), "1 of 2");
  EXPECT_FALSE(window.btnPrintPreviewPreviousPage->isEnabled());
  EXPECT_TRUE(window.btnPrintPreviewNextPage->isEnabled());
  window.btnPrintPreviewNextPage->trigger();
  EXPECT_EQ(window.FLogicalCurrentPage, 2);
  EXPECT_EQ(window.edPrintPreviewPages->text().toStdString(), "2 of 2");
  EXPECT_FALSE(window.btnPrintPreviewLastPage->isEnabled());
  EXPECT_TRUE(window.btnPrintPreviewFirstPage->isEnabled());
  // A number past the last page and a text without a number are both refused with false. The page
  // stays at 2 and the editor shows "2 of 2" again instead of the refused text.
  EXPECT_FALSE(window.AcceptPageText("3"));
  EXPECT_FALSE(window.AcceptPageText("abc"));
  EXPECT_EQ(window.FLogicalCurrentPage, 2);
  EXPECT_EQ(window.edPrintPreviewPages->text().toStdString(), "2 of 2");
  // The bare number is enough as input; the editor completes it to "1 of 2" by itself.
  EXPECT_TRUE(window.AcceptPageText("1"));
  EXPECT_EQ(window.FLogicalCurrentPage, 1);
  EXPECT_EQ(window.edPrintPreviewPages->text().toStdString(), "1 of 2");
}

TEST_F(MainWindowTest, TheTemplatePreviewHoldsOneWhitePage) {
  TMainFormGlyphtide& window = MakeWindow();
  ASSERT_EQ(window.ppTemplate->TotalPages(), 1);
  // The image is 85 x 110 pixels, so (0, 0) and (84, 109) are its opposite corners. White at both
  // means that the page fills the whole image.
  const QImage page = window.ppTemplate->RenderPage(1, QSize(85, 110));
  EXPECT_EQ(page.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(84, 109), qRgb(255, 255, 255));
}

TEST_F(MainWindowTest, TypedZoomOfTheTemplatePreviewIsReadAndClamped) {
  TMainFormGlyphtide& window = MakeWindow();
  // The rows run in order on one window and build on each other: "abc" expects 250 because
  // unreadable text leaves the zoom of the row before it. Numbers are held between 10 and 400, so
  // 3 and -5 give 10, and a number too long for 64 bits still gives 400. Blanks around the number
  // and a missing percent sign do no harm.
  const struct {
    const char* Typed;
    int32_t Zoom;
  } cases[] = {{"250%", 250}, {"abc", 250}, {"99999999%", 400}, {"99999999999999999999999", 400},
               {"3", 10},     {"-5%", 10},  {" 75 ", 75}};
  for (const auto& c : cases) {
    window.cbPrintPreviewZoom->setEditText(c.Typed);
    window.ApplyTypedZoom();
    EXPECT_EQ(window.ppTemplate->Zoom(), c.Zoom) << c.Typed;
    // The box is rewritten from the zoom in force, so a refused "abc" turns back into "250%" and a
    // typed "3" into "10%".
    EXPECT_EQ(window.cbPrintPreviewZoom->currentText(), QString("%1%").arg(c.Zoom)) << c.Typed;
  }
}

TEST_F(MainWindowTest, OnlyTheFirstIdleMomentShowsTheWelcomeDialogWithoutModality) {
  TMainFormGlyphtide& window = MakeWindow();
  // A new window has its idle work armed before any event has run, and Pump then lets that first
  // idle moment happen.
  EXPECT_TRUE(window.IdleArmed());
  Pump();
  EXPECT_FALSE(window.IsFirstTime);
  EXPECT_FALSE(window.IdleArmed());  // nothing left to do: no spinning
  // The search works because the dialog is a child of the window, which also means that Qt deletes
  // it together with the window.
  const QList<TWelcomeForm*> shown = window.findChildren<TWelcomeForm*>();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.front()->isVisible());
  EXPECT_FALSE(shown.front()->isModal());
  // This call stands for a later idle moment. IsFirstTime is false by now, so the number of
  // dialogs stays at 1.
  window.ApplicationIdle();
  EXPECT_EQ(window.findChildren<TWelcomeForm*>().size(), 1);
}

TEST_F(MainWindowTest, TheWelcomeDialogStaysAwayWhenSwitchedOff) {
  {
    TAppSettings settings;
    // The switch has to be stored before the window exists; Pump then runs the same first idle
    // moment that shows the dialog in the test above.
    settings.OptionsOnStartupShowWelcome = false;
    ASSERT_TRUE(settings.SaveToFile());
  }
  TMainFormGlyphtide& window = MakeWindow();
  Pump();
  EXPECT_TRUE(window.findChildren<TWelcomeForm*>().empty());
}

TEST_F(MainWindowTest, QueuedFilesAreWorkedOffOnePerIdleMoment) {
  TMainFormGlyphtide& window = MakeWindow();
  // This uses up the first idle moment with its welcome dialog, so the idle call further down has
  // just the queue to deal with.
  Pump();
  // A drop puts the files in the queue and arms the idle work again; opening them is left to the
  // idle moments.
  window.DropTarget1Drop({"a.png", "b.png", "c.png"});
  EXPECT_TRUE(window.IdleArmed());
  // One call takes one file from the front: of a, b and c the first is gone, two are left and
  // "b.png" is next. The order of the drop is kept.
  window.ApplicationIdle();
  EXPECT_EQ(window.FilesToBeOpened.size(), 2u);
  EXPECT_EQ(window.FilesToBeOpened.front(), std::filesystem::path("b.png"));
  // The idle work stays armed while files are left, so one Pump empties the queue, and it is
  // disarmed once nothing remains.
  Pump();
  EXPECT_TRUE(window.FilesToBeOpened.empty());
  EXPECT_FALSE(window.IdleArmed());
}

TEST_F(MainWindowTest, ClosingWithAnUnsavedFontAsksAndCancelKeepsTheWindow) {
  TMainFormGlyphtide& window = MakeWindow();
  // These three members are all that the close question looks at: a container, the mark that it is
  // new, and the name for the message. No font has to be generated.
  window.fFontContainer = std::make_unique<TFontContainer>();
  window.FIsNewGeneratedFont = true;
  window.TheFullFontName2 = u"My Hand";
  Prompts().MessageAnswers = {mrCancel};
  // The event is sent directly instead of calling close(), so its accepted flag can be read
  // afterwards. Qt does not hide the window for it either, and the same window can be asked again
  // below.
  QCloseEvent refused;
  QApplication::sendEvent(&window, &refused);
  EXPECT_FALSE(refused.isAccepted());
  ASSERT_EQ(Prompts().Asked.size(), 1u);
  EXPECT_EQ(Show(Prompts().Asked[0].Message), "Do you want to save the font 'My Hand'?");
  EXPECT_EQ(Prompts().Asked[0].Type, mtConfirmation);
  // Yes with a save that does not happen keeps it too; No closes.
  Prompts().MessageAnswers = {mrYes};
  QCloseEvent saveCancelled;
  QApplication::sendEvent(&window, &saveCancelled);
  EXPECT_FALSE(saveCancelled.isAccepted());
  // Even the accepted event leaves the window and its font in place, since nothing but the event
  // was sent. The check of a stored font below relies on that.
  Prompts().MessageAnswers = {mrNo};
  QCloseEvent accepted;
  QApplication::sendEvent(&window, &accepted);
  EXPECT_TRUE(accepted.isAccepted());
  // A stored font asks nothing.
  window.FIsNewGeneratedFont = false;
  // The list of questions keeps growing over the test, so the last step compares with the count
  // taken here and not with zero.
  const size_t asked = Prompts().Asked.size();
  QCloseEvent stored;
  QApplication::sendEvent(&window, &stored);
  EXPECT_TRUE(stored.isAccepted());
  EXPECT_EQ(Prompts().Asked.size(), asked);
}

// The first window writes its state when it is destroyed, the file is checked by itself, and a
// second window then has to come up with the same values.
TEST_F(MainWindowTest, DestructionStoresSizesZoomsAndTheEditedSampleList) {
  TMainFormGlyphtide& window = MakeWindow();
  Pump();
  window.seFontSize->setValue(33);
  // A zoom given as a number also sets the state to zsZoomOther, which is stored beside the 150.
  // The completed preview below gets a state instead of a number, so both ways are covered.
  window.ppTemplate->SetZoom(150);
  window.FPreviewFrame->ppTemplateCompleted->SetZoomState(zsZoomToFit);
  window.fSamples->Add(u"Mine", u"The quick brown fox");
  // Taken before CloseWindow, because the list goes with the window; the second window must arrive
  // at the same count.
  const int32_t count = window.fSamples->Count();
  CloseWindow();
  const auto stored = StoredSettings();
  EXPECT_EQ(stored->PreviewFontSize, 33);
  EXPECT_EQ(stored->PreviewTemplateEmptyZoom, 150);
  EXPECT_EQ(stored->PreviewTemplateEmptyZoomState, zsZoomOther);
  EXPECT_EQ(stored->PreviewTemplateCompletedZoomState, zsZoomToFit);
  EXPECT_FALSE(stored->SampleText.empty());
  // The whole list is stored as a single line of text.
  EXPECT_EQ(stored->SampleText.find(u'\n'), TText::npos);

  TMainFormGlyphtide& again = MakeWindow();
  ASSERT_EQ(again.fSamples->Count(), count);
  EXPECT_EQ(Show(again.fSamples->GetTextSample(count - 1).Title()), "Mine");
  EXPECT_EQ(Show(again.fSamples->GetTextSample(count - 1).Text()), "The quick brown fox");
  // The combo has one entry more than the list. With count samples the indices 0 to count - 1 are
  // theirs, and index count is the entry for custom text.
  EXPECT_EQ(again.cbSampleText2->count(), count + 1);
  EXPECT_EQ(again.cbSampleText2->itemText(count).toStdString(), "Custom Sample Text");
  EXPECT_EQ(again.seFontSize->value(), 33);
  // The zooms are looked at after the window has been shown and its events have run, when the
  // layout has given the previews their real sizes. They have to survive that.
  again.show();
  Pump();
  EXPECT_EQ(again.ppTemplate->Zoom(), 150);
  EXPECT_EQ(again.FPreviewFrame->ppTemplateCompleted->ZoomState(), zsZoomToFit);
}

TEST_F(MainWindowTest, ABrokenSampleTextGivesTheBuiltInSamples) {
  {
    TAppSettings settings;
    // The blanks and the exclamation mark do not belong to the base64 alphabet, so decoding fails
    // and the window falls back to the built-in list.
    settings.SampleText = u"not base64!";
    ASSERT_TRUE(settings.SaveToFile());
  }
  TMainFormGlyphtide& window = MakeWindow();
  TSampleList defaults(atGlyphtide);
  defaults.RestoreDefaults();
  // Without this check two empty lists would count as equal.
  ASSERT_GT(defaults.Count(), 0);
  EXPECT_EQ(window.fSamples->Count(), defaults.Count());
  // The memo writes line ends as "\n".
  QString expected = ToQString(defaults.CurrentText());
  expected.replace("\r\n", "\n");
  EXPECT_EQ(window.mmFontPreview->toPlainText().toStdString(), expected.toStdString());
}

TEST_F(MainWindowTest, TheUserNameComesFromThePasswordEntry) {
  // getpwuid returns a pointer to static storage that a later call may overwrite. That does no
  // harm here, because another lookup for the same user fills in the same name.
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  // The options are put together by hand, with no user name set, so the window has to find the
  // name itself. The CTRL test is fixed to false to keep the real keyboard out of it.
  TMainFormOptions options;
  options.Prompts = std::make_unique<TScriptedPrompts>();
  options.CtrlKeyDown = [] { return false; };
  auto window = CreateForm<TMainFormGlyphtide>(std::move(options));
  EXPECT_EQ(Show(window->TheUsername), entry->pw_name);
}

// Messages name the program by its title; Qt's display name stays unset,
// since the platform would append it to every window title and cut the
// titles of small dialogs ("Font Setup — Glyphtide 8.0.0").
TEST_F(MainWindowTest, TheApplicationTitleIsNoWindowTitleSuffix) {
  // The window comes first, so that a display name set during its creation would show up in the
  // check below.
  MakeWindow();
  EXPECT_EQ(Show(ApplicationTitle()), Show(ApplicationVersionInfo().FullProductName));
  // Qt returns the application name when no display name was set, so equality is the sign that it
  // is still unset.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

// Pixels where two renderings of a step button differ.
std::vector<QPoint> Differing(const QImage& aOne, const QImage& aOther) {
  // Walks the first image's width and height and reads the second at the same places, so both must
  // have the same size. Here they are grabs of one button taken without a resize in between.
  std::vector<QPoint> points;
  for (int y = 0; y < aOne.height(); ++y)
    for (int x = 0; x < aOne.width(); ++x)
      if (aOne.pixel(x, y) != aOther.pixel(x, y)) points.emplace_back(x, y);
  return points;
}

// "Step n" is drawn beside the step's picture, never over it, whole, at
// both image sizes and at the window font sizes of 100 % and 150 %.
TEST_F(MainWindowTest, TheStepHintsLeaveThePicturesWhole) {
  TMainFormGlyphtide& window = MakeWindow();
  TStepButton* buttons[] = {window.btnProjectEmptyTemplate, window.btnProjectCompletedTemplate,
                            window.btnProjectFont};
  // 13.5 points are 9 points at 150 %.
  for (const double points : {9.0, 13.5}) {
    QFont font = window.font();
    font.setPointSizeF(points);
    window.setFont(font);
    for (const bool large : {false, true}) {
      const QSize size = large ? QSize(kStepImageLargeWidth, kStepImageLargeHeight)
                               : QSize(kStepImageNormalWidth, kStepImageNormalHeight);
      for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(::testing::Message() << points << " pt, large " << large << ", step " << step);
        TStepButton& button = *buttons[step - 1];
        button.setIconSize(size);
        // The button takes the size it asks for itself, but not less than its minimum, so the room
        // for the hint has to come from its own size hint at this font and icon size.
        button.resize(button.sizeHint().expandedTo(button.minimumSize()));
        // The transparent picture has the same size as the real one. The button lays itself out
        // alike with both, and the two grabs differ in the picture's pixels alone.
        QPixmap clear(size);
        clear.fill(Qt::transparent);
        // Three grabs follow, each changing one thing: no picture and no hint, then the picture,
        // then the hint as well. Comparing neighbours separates the picture's pixels from the
        // hint's.
        window.ShowStepHints = false;
        button.setIcon(QIcon(clear));
        const QImage empty = button.grab().toImage();
        button.setIcon(StepImage(step, large));
        const QImage plain = button.grab().toImage();
        window.ShowStepHints = true;
        // grab() paints the button anew, so the changed flag takes effect without a call to
        // update().
        const QImage hinted = button.grab().toImage();
        const std::vector<QPoint> picture = Differing(empty, plain);
        const std::vector<QPoint> hint = Differing(plain, hinted);
        // The boxes below say something only if there are pixels to put in them; an empty box
        // would make the comparisons meaningless.
        ASSERT_GT(picture.size(), 200u);
        ASSERT_GT(hint.size(), 30u);
        QRect pictureBox, hintBox;
        // Uniting one-pixel rectangles gives the smallest box around the pixels. A null rectangle
        // adds nothing to a union, so the first pixel needs no special case.
        for (const QPoint& p : picture) pictureBox |= QRect(p, QSize(1, 1));
        for (const QPoint& p : hint) hintBox |= QRect(p, QSize(1, 1));
        // Nothing of the hint on the picture: the hint ends above it.
        EXPECT_LT(hintBox.bottom(), pictureBox.top()) << "hint " << hintBox.top() << ".." << hintBox.bottom()
                                                      << ", picture from " << pictureBox.top();
        // Whole: the text's own height, not cut by the band or the button.
        EXPECT_GE(hintBox.height(), 6);
        // At least one free pixel is left at the top, left and right edges, since a cut text would
        // touch an edge. The last column is width() - 1, and the hint has to end before it.
        EXPECT_GT(hintBox.top(), 0);
        EXPECT_GT(hintBox.left(), 0);
        EXPECT_LT(hintBox.right(), button.width() - 1);
        int red = 0;
        // Each comparison adds 0 or 1. Blended edge pixels may miss the limit of 180, so more than
        // a third is enough: of 90 hint pixels at least 31 must pass.
        for (const QPoint& p : hint) red += QColor(hinted.pixel(p)).red() > 180;
        EXPECT_GT(red, int(hint.size()) / 3);
      }
    }
  }
}

// The red "d" of step 3 is whole: its stem is ink also where it crosses the
// bowl, at both sizes.
TEST(StepImages, TheGlyphOfStepThreeIsWhole) {
  for (const bool large : {false, true}) {
    const QImage image = StepImage(3, large).pixmap(large ? QSize(142, 200) : QSize(71, 100)).toImage();
    ASSERT_FALSE(image.isNull());
    // The coordinates below are given for a picture 71 pixels wide; unit scales them to the real
    // one, 1 at the normal size and 2 at the large one.
    const double unit = image.width() / 71.0;
    // The stem (x 62 to 66) inside the bowl (y 56 to 76) and above it.
    for (const double y : {52.0, 60.0, 66.0, 72.0}) {
      // x = 64 is the middle of the stem. At the large size the point (64, 60) is read at (128,
      // 120). The height 52 lies above the bowl, the other three inside it.
      const QColor ink = image.pixelColor(int(64 * unit), int(y * unit));
      EXPECT_GT(ink.alpha(), 200) << large << " at y " << y;
      EXPECT_GT(ink.red(), 150) << large << " at y " << y;
    }
  }
}

TEST_F(MainWindowTest, TheCreditsNameTheLibrariesAndTheirLicences) {
  // The function is static and needs no window. The parts are searched one by one, so their order
  // and the text between them are free.
  const std::string credits = Show(TMainFormGlyphtide::AboutCredits());
  for (const char* part : {"Qt 6 (LGPL-3.0)", "zlib (zlib License)", "FreeType (FreeType License)",
                           "Cairo (LGPL-2.1 or MPL-1.1)", "libpng (libpng License)", "pugixml (MIT License)"})
    EXPECT_NE(credits.find(part), std::string::npos) << part;
}

// Walks the object tree from the window down and keeps for every object whether it is the
// program's own. Own widgets and actions must have an object name; Qt's internal ones are passed
// by.
TEST_F(MainWindowTest, EveryWidgetAndActionIsNamed) {
  TMainFormGlyphtide& window = MakeWindow();
  window.show();
  Pump();
  // Qt's own parts of its composite widgets are not ours to name.
  const auto isComposite = [](const QObject* aObject) {
    return qobject_cast<const QComboBox*>(aObject) || qobject_cast<const QAbstractSpinBox*>(aObject) ||
           qobject_cast<const QTabBar*>(aObject) || qobject_cast<const TPrintPreview*>(aObject) ||
           qobject_cast<const QPlainTextEdit*>(aObject) || qobject_cast<const QListWidget*>(aObject);
  };
  // Objects inside Qt's named parts are Qt's; the preview frame's parts
  // are its own tests' matter.
  struct TPending {
    QObject* Object;
    // Whether the children of Object can be ours. Once false, it stays false for everything below.
    bool Ours;
  };
  std::vector<TPending> pending{{&window, true}};
  int checked = 0;
  while (!pending.empty()) {
    // A copy, because pop_back destroys the entry and the loop below adds new ones to the vector.
    const TPending item = pending.back();
    pending.pop_back();
    QObject* object = item.Object;
    for (QObject* child : object->children()) {
      // Layouts and other dialogs are left out.
      if (qobject_cast<QLayout*>(child) != nullptr || qobject_cast<QDialog*>(child) != nullptr) continue;
      // Qt names the internal parts of its widgets with this prefix.
      const bool qtPart = child->objectName().startsWith("qt_");
      // Qt's page stack and viewports hold our controls.
      const bool qtHolder =
          qtPart && (qobject_cast<QStackedWidget*>(child) || child->objectName() == "qt_scrollarea_viewport");
      bool ours = item.Ours && !qtPart;
      // The toolbars' buttons of their actions and the menu bar's overflow
      // menu are Qt's.
      const auto* actionButton = qobject_cast<QToolButton*>(child);
      // A tool button placed in a toolbar by hand has no default action and still needs a name;
      // one that the toolbar made for an action is recognised by that action.
      if (actionButton != nullptr && actionButton->defaultAction() != nullptr && qobject_cast<QToolBar*>(object))
        ours = false;
      const auto* menu = qobject_cast<QMenu*>(child);
      if (auto* bar = qobject_cast<QMenuBar*>(object); bar && menu && !bar->actions().contains(menu->menuAction()))
        ours = false;
      const bool widgetOrAction = child->isWidgetType() || qobject_cast<QAction*>(child) != nullptr;
      if (ours && widgetOrAction && qobject_cast<QSizeGrip*>(child) == nullptr) {
        ++checked;
        // An unnamed object cannot be found by its name, so the message gives its class, its text
        // and the name of its parent.
        EXPECT_FALSE(child->objectName().isEmpty())
            << child->metaObject()->className() << " \"" << child->property("text").toString().toStdString() << "\" in "
            << object->objectName().toStdString();
      }
      // The direct children of the preview frame have just been checked, but are not followed
      // further down.
      if (!isComposite(child) && qobject_cast<TFramePreview*>(object) == nullptr)
        pending.push_back({child, ours || (item.Ours && qtHolder)});
    }
  }
  // Guards the walk itself: if it stopped early, there would be few objects to complain about and
  // the test would pass for nothing.
  EXPECT_GT(checked, 80);
}

}  // namespace
}  // namespace glyphtide::testing
