// The completed-page preview frame on the window: zoom typed and keyed,
// the state without a page, rotating the page in its slot, copying it, and
// its translation.
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <filesystem>

#include "glyphtide_source_dir.h"
#include "services/language_manager.h"
#include "services/widgets/qt_text.h"
#include "shell/main_window/tests/main_window_fixture.h"
#include "shell/mp_pages.h"
#include "shell/picture_saving.h"
#include "shell/preview/frame_preview.h"
#include "shell/preview/print_preview.h"

namespace glyphtide::testing {
namespace {

// Works for toolbar actions and buttons alike, so a test need not know which kind a control is.
// FAIL() returns from the enclosing function, which is why this must return void; it ends Click
// only, and the calling test runs on with the failure recorded.
void Click(QObject* aControl) {
  if (auto* action = qobject_cast<QAction*>(aControl)) {
    action->trigger();
  } else if (auto* button = qobject_cast<QAbstractButton*>(aControl)) {
    button->click();
  } else {
    FAIL() << "not a command: " << aControl->metaObject()->className();
  }
}

// An object that is not an action is taken to be a widget, so pass only those two kinds.
bool Enabled(QObject* aControl) {
  if (auto* action = qobject_cast<QAction*>(aControl)) return action->isEnabled();
  return qobject_cast<QWidget*>(aControl)->isEnabled();
}

// Setting the text alone sends no key, so a Return press goes to the combo box's line edit.
// sendEvent delivers it before returning, so the caller can check the zoom at once and the event
// can live on the stack.
void TypeZoom(TFramePreview& aFrame, const QString& aText) {
  aFrame.cbPrintPreviewCompletedZoom->setEditText(aText);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(aFrame.cbPrintPreviewCompletedZoom->lineEdit(), &enter);
}

// Looks at the folder itself, not its subfolders. The iterator's order is unspecified, so
// comparing the result with a list is dependable only for lists of at most one file.
std::vector<std::filesystem::path> PngFiles(const std::filesystem::path& aFolder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(aFolder))
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  return files;
}

TEST_F(MainWindowTest, TheFrameZoomsByTypedTextAndKeysWithinItsLimits) {
  TMainFormGlyphtide& window = MakeWindow();
  window.show();
  window.cbTemplateEmpty->setCurrentIndex(1);
  window.FTemplateImage = TestPage(80, 120);
  window.UpdateCompletedTemplate();
  window.ShowCompletedTemplateStep();
  TFramePreview& frame = *window.FPreviewFrame;
  TPrintPreview& preview = *frame.ppTemplateCompleted;
  TypeZoom(frame, "250%");
  EXPECT_EQ(preview.Zoom(), 250);
  // Text that is no number must leave the zoom alone. Starting from 250 shows that the old value
  // was kept.
  TypeZoom(frame, "abc");
  EXPECT_EQ(preview.Zoom(), 250);
  // This number still fits a 32-bit int, so the case tests the upper limit of 400 rather than a
  // failed conversion.
  TypeZoom(frame, "99999999%");
  EXPECT_EQ(preview.Zoom(), 400);
  preview.SetZoom(30);
  for (int i = 0; i < 3; ++i) {
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::ControlModifier, "-");
    QApplication::sendEvent(&preview, &minus);
  }
  // Three Ctrl+minus presses from 30 end at the lower limit of 10, and the box must follow a zoom
  // changed by keys.
  EXPECT_EQ(preview.Zoom(), 10);
  EXPECT_EQ(frame.cbPrintPreviewCompletedZoom->currentText().toStdString(), "10%");
}

TEST_F(MainWindowTest, WithoutAPageTheFrameOffersNothingAndShowsItsHint) {
  TMainFormGlyphtide& window = MakeWindow();
  window.show();
  window.ShowCompletedTemplateStep();
  TFramePreview& frame = *window.FPreviewFrame;
  for (QObject* control : std::initializer_list<QObject*>{
           frame.btnCompletedTemplateFitWidth, frame.btnCompletedTemplateFitPage, frame.btnCompletedTemplateRotate180,
           frame.btnCompletedTemplateCopy, frame.cbPrintPreviewCompletedZoom})
    EXPECT_FALSE(Enabled(control)) << control->objectName().toStdString();
  // isVisible() is true only when the parents are shown too, so the window has to be shown first;
  // otherwise the check on the hidden preview would pass for the wrong reason.
  EXPECT_TRUE(frame.lblCompletedTemplateInfo->isVisible());
  EXPECT_FALSE(frame.ppTemplateCompleted->isVisible());
}

TEST_F(MainWindowTest, RotatingTwiceGivesThePageBackAndRewritesItsSlotEachTime) {
  TMainFormGlyphtide& window = MakeWindow();
  window.show();
  window.cbTemplateEmpty->setCurrentIndex(3);
  ASSERT_GE(window.LogicalTotalPages, 2);
  const TBitmap32 original = TestPage(40, 60);
  window.FTemplateImage = original;
  window.UpdateCompletedTemplate();
  window.ShowCompletedTemplateStep();
  TMPPage& slot = window.FMPPages->GetItem(0);
  // Copied before the click, because each rotation gives the slot a new file name.
  const std::filesystem::path first = slot.TmpFilename();
  ASSERT_TRUE(std::filesystem::exists(first));
  Click(window.FPreviewFrame->btnCompletedTemplateRotate180);
  const std::filesystem::path second = slot.TmpFilename();
  EXPECT_NE(second, first);
  // A half turn moves (x, y) to (39 - x, 59 - y), so the dark corner pixel at (0, 0) lands on (39,
  // 59).
  EXPECT_EQ(window.FTemplateImage.Pixel(39, 59), original.Pixel(0, 0));
  // Comparing the whole folder with one name checks both that the new file was written and that
  // the old one is gone.
  EXPECT_EQ(PngFiles(window.FMPPages->Folder()), std::vector<std::filesystem::path>{second});
  Click(window.FPreviewFrame->btnCompletedTemplateRotate180);
  EXPECT_NE(slot.TmpFilename(), second);
  EXPECT_EQ(PngFiles(window.FMPPages->Folder()), std::vector<std::filesystem::path>{slot.TmpFilename()});
  ASSERT_EQ(window.FTemplateImage.Width(), 40);
  // ASSERT stops at the first differing pixel instead of reporting up to 2400 of them.
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 40; ++x)
      ASSERT_EQ(window.FTemplateImage.Pixel(x, y), original.Pixel(x, y)) << x << "," << y;
}

TEST_F(MainWindowTest, CopyPutsThePageOnTheClipboard) {
  TMainFormGlyphtide& window = MakeWindow();
  window.show();
  window.cbTemplateEmpty->setCurrentIndex(1);
  window.FTemplateImage = TestPage(40, 60);
  window.UpdateCompletedTemplate();
  // Emptied first so that a picture left from earlier cannot make the test pass.
  QGuiApplication::clipboard()->clear();
  Click(window.FPreviewFrame->btnCompletedTemplateCopy);
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(40, 60));
  // In a 40 x 60 test page the dark square covers x below 10 and y below 15, so these two corners
  // differ and would expose a turned picture.
  EXPECT_EQ(copied.pixel(0, 0), qRgb(0x20, 0x20, 0x20));
  EXPECT_EQ(copied.pixel(39, 59), qRgb(0xff, 0xff, 0xff));
  Pump();
  EXPECT_TRUE(window.btnCompletedTemplatePaste->isEnabled());  // the clipboard's change reached the window
  QGuiApplication::clipboard()->clear();
}

TEST_F(MainWindowTest, AGermanLanguageFileTranslatesTheWindowAndItsFrame) {
  TMainFormGlyphtide& window = MakeWindow();
  // The language changes after the window is made, so the texts below show that an existing window
  // is retranslated.
  LanguageManager().Load(GLYPHTIDE_TEST_DATA);
  ASSERT_TRUE(LanguageManager().TrySetLang(u"de"));
  EXPECT_EQ(window.btnProjectFont->text().toStdString(), "Schrift");
  EXPECT_EQ(window.miFileExit->text().toStdString(), "&Beenden");
  // Read through the property system, which works whether the control is an action or a button.
  const QString copy = window.FPreviewFrame->btnCompletedTemplateCopy->property("text").toString();
  EXPECT_EQ(copy.toStdString(), "Kopieren");
  window.cbTemplateEmpty->setCurrentIndex(3);
  EXPECT_EQ(window.lbCompletedTemplate->item(0)->text().toStdString(), "Seite 1 - <empty>");
  // The language manager outlives the window and is shared with the other tests, so English is set
  // again here.
  LanguageManager().Load({});
  LanguageManager().TrySetLang(u"en");
}

}  // namespace
}  // namespace glyphtide::testing
