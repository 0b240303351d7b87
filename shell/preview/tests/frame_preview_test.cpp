/*
 * Tests the frame that previews a completed page by driving its widgets in a shown window: toolbar
 * actions are triggered, keys are sent and the zoom box is used, then zoom, picture and enabled
 * states are read back. TFakeHost takes the main window's part; it holds the picture and the page
 * store, answers the frame's calls and counts some of them. Tests that need a page call LoadPage
 * first, since the frame keeps its commands off without one. The last test calls the zoom text
 * reader directly.
 */
#include "shell/preview/frame_preview.h"

#include <filesystem>
#include <iterator>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include <gtest/gtest.h>

#include "handwriting/page_images.h"
#include "services/app_settings.h"
#include "shell/mp_pages.h"
#include "shell/picture_saving.h"
#include "shell/preview/frame_preview_host.h"
#include "shell/qvc_panel.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// A page with no symmetry: a gradient and a mark in one corner.
TBitmap32 AsymmetricPage() {
  TBitmap32 page(30, 20);
  // The factors keep the colours within a byte: 29 * 8 = 232 and 19 * 12 = 228, so no value wraps
  // and neighbouring pixels differ.
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 30; ++x) page.SetPixel(x, y, Color32(uint8_t(x * 8), uint8_t(y * 12), 100));
  page.SetPixel(1, 1, clBlack32);
  return page;
}

// The window's side as the main window plays it for a template of several
// pages: the page store's current slot is written when it is new or
// marked changed, and the frame shows the picture.
class TFakeHost : public IFramePreviewHost {
 public:
  TBitmap32& CompletedTemplateImage() override { return fImage; }
  TMPPage* CurrentCompletedPage() override {
    return fPages.ItemIndex >= 0 ? &fPages.GetItem(fPages.ItemIndex) : nullptr;
  }
  // Counts how often the frame asks; true lets the rotation go ahead, false stops it.
  bool NewCompletedTemplate() override {
    ++fNewTemplates;
    return !KeepFont;
  }
  // Needs a current slot, as the pointer is used without a test. The slot is brought up to date
  // before the frame shows the picture, and an empty picture clears it. A valid slot not marked
  // changed is left alone, which is how the tests can tell a rewrite from a mere redraw.
  void UpdateCompletedTemplate() override {
    TMPPage& page = *CurrentCompletedPage();
    if (fImage.Empty())
      page.Clear();
    else if (!page.Valid() || page.Changed())
      page.SaveTemp(fImage);
    fFrame->ShowCompletedPage(fImage);
    UpdateGUI();
  }
  void UpdateGUI() override {
    ++fGuiUpdates;
    // fFrame is null until SetUp has assigned it, so a call before that is only counted.
    if (fFrame) fFrame->UpdateGUI(!fImage.Empty());
  }

  TBitmap32 fImage;
  TMPPages fPages;
  TFramePreview* fFrame = nullptr;
  int32_t fNewTemplates = 0;
  int32_t fGuiUpdates = 0;
  // The window's question answered Cancel: the font stays.
  bool KeepFont = false;
};

// Builds a fresh host, window and frame for each test. The host has to know the frame before
// LoadPage runs, because UpdateCompletedTemplate calls straight into it.
class FramePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fWindow.resize(700, 600);
    fFrame = CreateFrame<TFramePreview>(&fWindow, fHost);
    fHost.fFrame = fFrame;
    fFrame->resize(700, 600);
    // A widget counts as visible only when its window is shown, and some tests check isVisible.
    fWindow.show();
    // The rotation test works on slot 0 and uses the second slot to see that nothing else is
    // written.
    fHost.fPages.SetCount(2);
  }
  void LoadPage() {
    fHost.fImage = AsymmetricPage();
    fHost.UpdateCompletedTemplate();
  }
  TPrintPreview& Preview() { return *fFrame->ppTemplateCompleted; }
  // Types as a user would: the text goes into the box's edit, then Return confirms it. sendEvent
  // delivers at once, so the new zoom can be read as soon as this returns.
  void TypeZoom(const QString& aText) {
    QLineEdit* edit = fFrame->cbPrintPreviewCompletedZoom->lineEdit();
    edit->setText(aText);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
  }
  void PressInPreview(int aKey, Qt::KeyboardModifiers aModifiers) {
    QKeyEvent key(QEvent::KeyPress, aKey, aModifiers);
    QApplication::sendEvent(&Preview(), &key);
  }

  // Declared before fWindow and so destroyed after it, which keeps the host alive while the window
  // and its children go.
  TFakeHost fHost;
  QWidget fWindow;
  TFramePreview* fFrame = nullptr;
};

TEST_F(FramePreviewTest, ComponentsCarryTheirNamesAndTexts) {
  EXPECT_EQ(fFrame->gbCompletedTemplatePreview->title(), " Preview ");
  EXPECT_EQ(fFrame->lblCompletedTemplateInfo->text(), "No completed template. Click Scan or Load button.");
  const struct {
    const char* name;
    const char* text;
  } items[] = {{"btnCompletedTemplateFitWidth", "Fit Width"},
               {"btnCompletedTemplateFitPage", "Fit Page"},
               {"btnCompletedTemplateRotate180", "Rotate 180 Degrees"},
               {"btnCompletedTemplateCopy", "Copy"}};
  // The zoom box sits in the toolbar through an action of its own, so the list has five entries
  // for four named commands.
  const QList<QAction*> actions = fFrame->tbCompletedTemplate->actions();
  for (const auto& item : items) {
    auto* action = fFrame->findChild<QAction*>(item.name);
    ASSERT_NE(action, nullptr) << item.name;
    EXPECT_EQ(action->text(), item.text);
    EXPECT_TRUE(actions.contains(action));
  }
  // In the designed order, the zoom box between Fit Page and Rotate.
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[0], fFrame->btnCompletedTemplateFitWidth);
  EXPECT_EQ(actions[1], fFrame->btnCompletedTemplateFitPage);
  EXPECT_EQ(fFrame->tbCompletedTemplate->widgetForAction(actions[2]), fFrame->cbPrintPreviewCompletedZoom);
  EXPECT_EQ(actions[3], fFrame->btnCompletedTemplateRotate180);
  EXPECT_EQ(actions[4], fFrame->btnCompletedTemplateCopy);

  QStringList zoomItems;
  for (int i = 0; i < fFrame->cbPrintPreviewCompletedZoom->count(); ++i)
    zoomItems << fFrame->cbPrintPreviewCompletedZoom->itemText(i);
  EXPECT_EQ(zoomItems, QStringList({"400%", "200%", "100%", "50%", "10%", "Fit Width", "Fit Page"}));
  // These are looked up by object name, so renaming an object in the frame fails here even when
  // its member keeps its name.
  for (const char* name : {"gbCompletedTemplatePreview", "tbCompletedTemplate", "cbPrintPreviewCompletedZoom",
                           "pnlPreview", "lblCompletedTemplateInfo", "ppTemplateCompleted"})
    EXPECT_NE(fFrame->findChild<QObject*>(name), nullptr) << name;
  EXPECT_NE(qobject_cast<TQvcPanel*>(fFrame->findChild<QObject*>("pnlPreview")), nullptr);
  EXPECT_EQ(Preview().Units(), mmPixel);
  EXPECT_EQ(Preview().PaperSize(), QSize(794, 1123));
}

TEST_F(FramePreviewTest, WithoutAPageEveryCommandIsOffAndTheHintShows) {
  // The second false checks that the commands go off again after a page was there, not just that
  // they start off.
  for (bool pageValid : {false, true, false}) {
    fFrame->UpdateGUI(pageValid);
    SCOPED_TRACE(pageValid);
    for (QAction* command : {fFrame->btnCompletedTemplateFitWidth, fFrame->btnCompletedTemplateFitPage,
                             fFrame->btnCompletedTemplateRotate180, fFrame->btnCompletedTemplateCopy})
      EXPECT_EQ(command->isEnabled(), pageValid) << command->objectName().toStdString();
    EXPECT_EQ(fFrame->cbPrintPreviewCompletedZoom->isEnabled(), pageValid);
    EXPECT_EQ(Preview().isVisible(), pageValid);
    EXPECT_EQ(fFrame->lblCompletedTemplateInfo->isVisible(), !pageValid);
  }
}

TEST_F(FramePreviewTest, TheHintIsCentredInThePanel) {
  for (int width : {700, 480}) {
    fFrame->resize(width, 500);
    // Lets pending layout events run before positions are read.
    QApplication::processEvents();
    const QRect client = fFrame->pnlPreview->contentsRect();
    const QLabel& hint = *fFrame->lblCompletedTemplateInfo;
    EXPECT_EQ(hint.x(), client.left() + (client.width() - hint.width()) / 2) << width;
    // An unsized label could also be centred; this makes sure it has room for its text.
    EXPECT_GT(hint.width(), 100);
  }
}

TEST_F(FramePreviewTest, TypedZoomIsReadAndClamped) {
  LoadPage();
  // The cases share one preview and their order matters: text that cannot be read keeps the zoom
  // of the case before. So "abc" stays at 250, and "%60", "12.5%" and the empty text stay at 75.
  // Numbers outside 10 to 400 go to the nearer limit, even those with too many digits for an
  // integer.
  const struct {
    const char* typed;
    int32_t zoom;
  } cases[] = {{"250%", 250},
               {"abc", 250},
               {"99999999%", 400},
               {"120", 120},
               {"5%", 10},
               {"-40%", 10},
               {" 75 % ", 75},
               {"%60", 75},
               {"12.5%", 75},
               {"", 75},
               {"99999999999999999999999%", 400},
               {"-99999999999999999999999", 10}};
  for (const auto& c : cases) {
    TypeZoom(c.typed);
    EXPECT_EQ(Preview().Zoom(), c.zoom) << c.typed;
    // The box shows the zoom in force again.
    EXPECT_EQ(fFrame->cbPrintPreviewCompletedZoom->currentText(), QString::number(c.zoom) + "%") << c.typed;
  }
}

TEST_F(FramePreviewTest, TypingLeavesAFittingState) {
  LoadPage();
  // Starts from a fitting state, so that the typed number has both the state and the checked
  // button to undo.
  fFrame->btnCompletedTemplateFitPage->trigger();
  EXPECT_EQ(Preview().ZoomState(), zsZoomToFit);
  TypeZoom("250%");
  EXPECT_EQ(Preview().ZoomState(), zsZoomOther);
  EXPECT_FALSE(fFrame->btnCompletedTemplateFitPage->isChecked());
}

TEST_F(FramePreviewTest, CtrlKeysStepTheZoomWithinItsLimits) {
  LoadPage();
  // From 100 each press takes off 25 until the lower limit: after 25 the next step would be 0 and
  // stops at 10, and a further press stays there.
  const int32_t downs[] = {75, 50, 25, 10, 10};
  for (int32_t expected : downs) {
    PressInPreview(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Preview().Zoom(), expected);
  }
  // Keys from the number pad carry KeypadModifier besides Ctrl and must work just the same.
  PressInPreview(Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(Preview().Zoom(), 100);
  PressInPreview(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  // Equal counts as plus, so the two presses go from 100 to 125 and on to 150.
  PressInPreview(Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(Preview().Zoom(), 150);
  PressInPreview(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(Preview().Zoom(), 125);
  // From 125 it takes 11 steps of 25 to reach 400; the remaining 9 must change nothing.
  for (int i = 0; i < 20; ++i) PressInPreview(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(Preview().Zoom(), 400);
  // Without Ctrl the keys leave the zoom.
  PressInPreview(Qt::Key_Minus, Qt::NoModifier);
  PressInPreview(Qt::Key_0, Qt::NoModifier);
  EXPECT_EQ(Preview().Zoom(), 400);
  EXPECT_EQ(fFrame->cbPrintPreviewCompletedZoom->currentText(), "400%");
}

TEST_F(FramePreviewTest, ZoomItemsAndFitButtons) {
  LoadPage();
  const struct {
    // The position in the zoom box's list, where 5 is "Fit Width" and 6 is "Fit Page".
    int item;
    int32_t zoom;  // 0: a fitting state
    TZoomState state;
  } cases[] = {{0, 400, zsZoomOther}, {1, 200, zsZoomOther}, {2, 100, zsZoomOther}, {3, 50, zsZoomOther},
               {4, 10, zsZoomOther},  {5, 0, zsZoomToWidth}, {6, 0, zsZoomToFit}};
  for (const auto& c : cases) {
    const int32_t updates = fHost.fGuiUpdates;
    // Sends the signal for a user's choice directly, without opening the list.
    emit fFrame->cbPrintPreviewCompletedZoom->activated(c.item);
    EXPECT_EQ(Preview().ZoomState(), c.state) << c.item;
    if (c.zoom > 0) EXPECT_EQ(Preview().Zoom(), c.zoom) << c.item;
    // Every choice has to reach the host's UpdateGUI.
    EXPECT_GT(fHost.fGuiUpdates, updates);
    EXPECT_EQ(fFrame->btnCompletedTemplateFitWidth->isChecked(), c.state == zsZoomToWidth);
    EXPECT_EQ(fFrame->btnCompletedTemplateFitPage->isChecked(), c.state == zsZoomToFit);
    // The box shows the resulting percentage even after a fitting item, not the item's own text.
    EXPECT_EQ(fFrame->cbPrintPreviewCompletedZoom->currentText(), QString::number(Preview().Zoom()) + "%");
  }
  // The last case left Fit Page checked, so this also tests the change from one fitting state to
  // the other.
  fFrame->btnCompletedTemplateFitWidth->trigger();
  EXPECT_EQ(Preview().ZoomState(), zsZoomToWidth);
  EXPECT_TRUE(fFrame->btnCompletedTemplateFitWidth->isChecked());
  EXPECT_FALSE(fFrame->btnCompletedTemplateFitPage->isChecked());
}

TEST_F(FramePreviewTest, RotatingTwiceGivesTheFirstPictureAndRewritesTheSlotEachTime) {
  LoadPage();
  TMPPage& slot = fHost.fPages.GetItem(0);
  ASSERT_TRUE(slot.Valid());
  const TBitmap32 first = fHost.fImage;
  // The last entry is the slot's file before the coming turn.
  std::vector<fs::path> files{slot.TmpFilename()};
  for (int turn = 1; turn <= 2; ++turn) {
    fFrame->btnCompletedTemplateRotate180->trigger();
    SCOPED_TRACE(turn);
    EXPECT_EQ(fHost.fNewTemplates, turn);
    // The mark set by the rotation is gone again once the host has written the slot.
    EXPECT_FALSE(slot.Changed());
    // Each write goes to a new file name, and the file before it must be removed.
    EXPECT_NE(slot.TmpFilename(), files.back());
    EXPECT_FALSE(fs::exists(files.back()));
    files.push_back(slot.TmpFilename());
    TBitmap32 written;
    LoadPageImage(written, slot.TmpFilename(), 0);
    EXPECT_EQ(written, fHost.fImage);
    // One file left in the store.
    EXPECT_EQ(std::distance(fs::directory_iterator(fHost.fPages.Folder()), fs::directory_iterator()), 1);
  }
  EXPECT_EQ(fHost.fImage, first);
  // After one turn the top left pixel was the bottom right one.
  TBitmap32 turned = first;
  // Two half turns cancel out, so a single one is checked here. The mark at (1, 1) moves to (29 -
  // 1, 19 - 1) = (28, 18).
  RotateBitmap180(turned);
  EXPECT_EQ(turned.Pixel(0, 0), first.Pixel(29, 19));
  EXPECT_EQ(turned.Pixel(28, 18), clBlack32);
  EXPECT_FALSE(fHost.fPages.GetItem(1).Valid());
}

TEST_F(FramePreviewTest, RotatingAsksFirstAndAKeptFontKeepsThePageAndItsFile) {
  LoadPage();
  TMPPage& slot = fHost.fPages.GetItem(0);
  const TBitmap32 first = fHost.fImage;
  const fs::path file = slot.TmpFilename();
  // The name alone would not show a file rewritten in place, so its time and its contents are
  // compared as well.
  const auto written = fs::last_write_time(file);
  fHost.KeepFont = true;
  fFrame->btnCompletedTemplateRotate180->trigger();
  // The question was put once, and the answer stopped everything after it.
  EXPECT_EQ(fHost.fNewTemplates, 1);
  EXPECT_EQ(fHost.fImage, first);
  EXPECT_FALSE(slot.Changed());
  EXPECT_EQ(slot.TmpFilename(), file);
  EXPECT_EQ(fs::last_write_time(file), written);
  TBitmap32 stored;
  LoadPageImage(stored, file, 0);
  EXPECT_EQ(stored, first);
}

TEST_F(FramePreviewTest, RotatingWithoutAPageDoesNothing) {
  // The action is disabled without a page and trigger() would do nothing, so the handler is called
  // directly to test its own check.
  fFrame->btnCompletedTemplateRotate180Click();
  EXPECT_EQ(fHost.fNewTemplates, 0);
  EXPECT_FALSE(fHost.fPages.GetItem(0).Changed());
}

TEST_F(FramePreviewTest, CopyPutsThePageOnTheClipboard) {
  LoadPage();
  // Removes what an earlier test may have left, so the picture found can only come from this copy.
  QApplication::clipboard()->clear();
  fFrame->btnCompletedTemplateCopy->trigger();
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(30, 20));
  const QImage expected = Bitmap32ToImage(fHost.fImage);
  // Two opposite corners, the black mark and a point inside; a mirrored or turned copy would not
  // match at all of them.
  for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {29, 19}, {15, 7}})
    EXPECT_EQ(copied.pixel(x, y), expected.pixel(x, y)) << x << ", " << y;
}

TEST_F(FramePreviewTest, ThePageIsShownFittedAndCentred) {
  // A wide page: fitted to the paper's width, centred from top to bottom.
  TBitmap32 wide(400, 100);
  // All black, so any white in the rendering is paper and the edges of the picture can be found by
  // brightness.
  wide.Clear(clBlack32);
  fFrame->ShowCompletedPage(wide);
  ASSERT_EQ(Preview().TotalPages(), 1);
  const QImage page = Preview().RenderPage(1, QSize(794, 1123));
  const int32_t height = 794 * 100 / 400;  // 198.5
  // Height 198 gives top = 925 / 2 = 462. The samples lie 5 pixels to either side of the edges, at
  // rows 467 and 655 inside and 457 and 665 outside, so rounding by a pixel does not matter.
  const int32_t top = (1123 - height) / 2;
  EXPECT_EQ(qGray(page.pixel(5, top + 5)), 0);
  EXPECT_EQ(qGray(page.pixel(788, top + height - 5)), 0);
  EXPECT_EQ(qGray(page.pixel(400, top - 5)), 255);
  EXPECT_EQ(qGray(page.pixel(400, top + height + 5)), 255);

  // An empty picture takes the page away but leaves the paper size.
  fFrame->ShowCompletedPage(TBitmap32());
  EXPECT_EQ(Preview().TotalPages(), 0);
  EXPECT_EQ(Preview().PaperSize(), QSize(794, 1123));
}

TEST_F(FramePreviewTest, ZoomAndStateGoToTheSettingsAndBack) {
  TAppSettings settings;
  Preview().SetZoom(175);
  fFrame->SaveGUI(settings);
  EXPECT_EQ(settings.PreviewTemplateCompletedZoom, 175);
  EXPECT_EQ(settings.PreviewTemplateCompletedZoomState, zsZoomOther);
  Preview().SetZoomState(zsZoomToFit);
  fFrame->SaveGUI(settings);
  EXPECT_EQ(settings.PreviewTemplateCompletedZoomState, zsZoomToFit);

  // Moves the zoom away from the value about to be loaded, so that the 60 must come from the
  // settings.
  Preview().SetZoom(100);
  settings.PreviewTemplateCompletedZoom = 60;
  settings.PreviewTemplateCompletedZoomState = 0;
  fFrame->LoadGUI(settings);
  EXPECT_EQ(Preview().Zoom(), 60);
  // Stored values out of range are not taken as they are: the zoom is held at 400 and state 9
  // becomes zsZoomOther.
  settings.PreviewTemplateCompletedZoom = 99999;
  settings.PreviewTemplateCompletedZoomState = 9;
  fFrame->LoadGUI(settings);
  EXPECT_EQ(Preview().Zoom(), 400);
  EXPECT_EQ(Preview().ZoomState(), zsZoomOther);
}

TEST(TypedZoom, ReadsWholeNumbersOnly) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {{"250%", 250}, {"250", 250}, {"250%%", 33}, {"2 50", 33}, {"0x20", 33}, {"+20", 20}, {"0", 10}};
  // 33 is the value kept when the text is no whole number, 10 and 400 are the limits. One percent
  // sign may follow the number, but a second one, an inner space or a hexadecimal form gives 33;
  // "0" is a number and is raised to 10.
  for (const auto& c : cases) EXPECT_EQ(TypedZoom(c.text, 33, 10, 400), c.expected) << c.text;
}

}  // namespace
}  // namespace glyphtide
