/*
 * Drives the welcome, About and warning dialogs without a user: emitted signals, key events and
 * queued timers stand in for input. What the dialogs send out to the program, such as opened
 * addresses, error messages and help requests, is caught by hooks that the fixture installs and
 * that append to its lists. A test builds its form, acts on it and then compares widgets or those
 * lists. The warning is modal and returns only when answered, so its answer has to be queued with
 * WhenShown before ShowWideWarning is called.
 */
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <filesystem>

#include "foundation/error_message.h"
#include "foundation/exception_handler.h"
#include "foundation/file_version_info.h"
#include "foundation/maker_web_address.h"
#include "services/version_info.h"
#include "services/web_links.h"
#include "services/widgets/about_dialog.h"
#include "services/widgets/help_hook.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/tests/dialog_test_forms.h"
#include "services/widgets/welcome_dialog.h"
#include "services/widgets/wide_warning.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// Records opened addresses, shown messages and help requests.
class InfoDialogTest : public ::testing::Test {
 protected:
  // Each setter returns the hook it replaces, which is kept for TearDown. The recorders capture
  // this, so they must not stay installed once the fixture is destroyed.
  void SetUp() override {
    fPreviousOpener = SetWebLinkOpener([this](const TText& aAddress) {
      fOpened.push_back(aAddress);
      return true;
    });
    fPreviousMessages = SetErrorMessageProc([this](TTextView aMessage) { fMessages.emplace_back(aMessage); });
    fPreviousHelp = SetHelpContentsHook([this](int aHelpContext) {
      ++fHelpShown;
      fHelpContext = aHelpContext;
    });
  }
  void TearDown() override {
    SetWebLinkOpener(std::move(fPreviousOpener));
    SetErrorMessageProc(std::move(fPreviousMessages));
    SetHelpContentsHook(std::move(fPreviousHelp));
  }

  // Sends the event straight to the widget, so it needs neither focus nor a visible window. The
  // text is built from the key code, which works for digits because their code is the character
  // itself: Qt::Key_7 is 0x37, the character 7.
  static void PressKey(QWidget& aWidget, int aKey) {
    QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier, QString(QChar(aKey)));
    QCoreApplication::sendEvent(&aWidget, &press);
  }

  std::vector<TText> fOpened;
  std::vector<TText> fMessages;
  int fHelpShown = 0;
  // Stays -1 until a help request arrives.
  int fHelpContext = -1;

 private:
  TWebLinkOpener fPreviousOpener;
  TErrorMessageProc fPreviousMessages;
  THelpContentsHook fPreviousHelp;
};

// Walks the paragraphs and their runs in document order and skips runs with a negative link, which
// are plain text. A link split into several runs would be listed once for each, so a result of 0
// to 5 also shows that every link is one run.
std::vector<int> LinkNumbersInOrder(const TRichView& aView) {
  std::vector<int> numbers;
  for (const TRichViewParagraph& paragraph : aView.Paragraphs()) {
    for (const TRichViewRun& run : paragraph.Runs) {
      if (run.Link >= 0) numbers.push_back(run.Link);
    }
  }
  return numbers;
}

// The position of an entry in URLs() is the number that its link carries in the view, so both
// lists have to follow the markup. Commands stand in the same list as addresses and are told apart
// by a leading $, as in $help and $pdf.
TEST_F(InfoDialogTest, WelcomeShowsSixLinksInMarkupOrder) {
  TAppSettings settings;
  auto form = CreateForm<TWelcomeForm>(settings);
  EXPECT_EQ(form->windowTitle(), "Welcome to Glyphtide");
  EXPECT_EQ(form->cbShowStartup->text(), "Show this Welcome dialog next time you start Glyphtide");
  EXPECT_EQ(form->rvContent->objectName(), "rvContent");
  EXPECT_EQ(form->URLs(), (std::vector<TText>{u"$help", WebLinkAddress(wlSupport), u"$pdf",
                                              kMakerWebAddress + TText(u"/glyphtide/faq"), WebLinkAddress(wlForum),
                                              u"mailto:support@quorvane.com"}));
  EXPECT_EQ(LinkNumbersInOrder(*form->rvContent), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  const std::vector<TRichViewParagraph> paragraphs = form->rvContent->Paragraphs();
  // Paragraph 2 is read next, so a shorter text has to end the test here.
  ASSERT_GE(paragraphs.size(), 3u);
  EXPECT_EQ(paragraphs[2].Runs.at(0).Text, u"User Manual and Tutorials");
  EXPECT_EQ(paragraphs[2].Runs.at(0).Style, 2);
}

TEST_F(InfoDialogTest, WelcomeLinksRunCommandsAndOpenAddresses) {
  TAppSettings settings;
  auto form = CreateForm<TWelcomeForm>(settings);
  // A click arrives as the browser's anchor with the link number.
  emit form->rvContent->anchorClicked(QUrl("5"));
  // Link 5 is the last of the six, the mail address, and goes to the opener. Link 0 is $help and
  // goes to the help hook instead.
  EXPECT_EQ(fOpened, std::vector<TText>{u"mailto:support@quorvane.com"});
  emit form->rvContent->anchorClicked(QUrl("0"));
  EXPECT_EQ(fHelpShown, 1);
  EXPECT_EQ(fHelpContext, kHelpContextContents);
  form->rvContentJump(2);  // no manual in the test folders
  ASSERT_EQ(fMessages.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix
  // and leaves open what follows the sentence.
  EXPECT_EQ(fMessages[0].rfind(u"Can not open user manual. File not found.", 0), 0u) << Show(fMessages[0]);
  fOpened.clear();
  // The links are numbered 0 to 5, so 6 is the first number past the end. Neither it nor the
  // numbers further out may reach a hook.
  for (int number : {6, -1, 1000}) form->rvContentJump(number);
  // If text that is no number were read as 0, it would run $help and raise fHelpShown to 2.
  emit form->rvContent->anchorClicked(QUrl("not a number"));
  EXPECT_TRUE(fOpened.empty());
  EXPECT_EQ(fHelpShown, 1);
}

// The form has to be destroyed before the setting is read, as the changed box needs to have
// reached the settings by then and no earlier. Both start values are tried, so that a form writing
// a constant would fail in one of the two rounds.
TEST_F(InfoDialogTest, WelcomeBoxWritesTheSettingBack) {
  for (bool stored : {true, false}) {
    TAppSettings settings;
    settings.OptionsOnStartupShowWelcome = stored;
    auto form = CreateForm<TWelcomeForm>(settings);
    EXPECT_EQ(form->cbShowStartup->isChecked(), stored);
    form->cbShowStartup->setChecked(!stored);
    form.reset();
    EXPECT_EQ(settings.OptionsOnStartupShowWelcome, !stored);
  }
}

// The six links get the numbers 0 to 5 and all are jumped to. Only number 4 reaches the opener,
// with its scheme in capitals accepted and passed on as written; the file address, the script, the
// bare path and the empty address are dropped. Number 5 is a command and arrives without the $.
TEST_F(InfoDialogTest, OnlyWebAndMailLinksOfTheTextOpen) {
  auto form = CreateForm<testing::TMarkupDialog>(
      u"[a=file:///etc/passwd]x[/a][a=javascript:alert(1)]y[/a][a=/etc/passwd]z[/a][a=]e[/a]"
      u"[a=HTTPS://example.org]w[/a][j=go]c[/j]");
  for (int number = 0; number < 6; ++number) form->rvContentJump(number);
  EXPECT_EQ(fOpened, std::vector<TText>{u"HTTPS://example.org"});
  EXPECT_EQ(form->fCommands, std::vector<TText>{u"go"});
}

TEST_F(InfoDialogTest, FitHeightShrinksToTheLimitAndGrowsToTheScreen) {
  auto small = CreateForm<testing::TMarkupDialog>(u"One line.");
  // The minimum is given for the default resolution and scaled to that of the window, while the
  // step and the extra height enter the checks unscaled.
  const int lowest = ScaleFromDefaultPPI(TRichViewDialog::kMinimumHeight, small->CurrentPPI());
  // The height shrinks in whole steps, so the last one may end up to one step below the minimum,
  // and the extra is added after that. Hence the range from lowest minus a step to lowest, both
  // plus the extra.
  EXPECT_LE(small->height(), lowest + TRichViewDialog::kHeightExtra);
  EXPECT_GE(small->height(), lowest - TRichViewDialog::kHeightStep + TRichViewDialog::kHeightExtra);

  TText longText;
  // Eighty lines have to be more than the screen can hold, so that the screen and not the text
  // ends the growth.
  for (int i = 0; i < 80; ++i) longText += u"A line of the welcome text.[br]";
  auto tall = CreateForm<testing::TMarkupDialog>(longText);
  const int screenHeight = tall->screen()->geometry().height();
  EXPECT_EQ(tall->height(), screenHeight - TRichViewDialog::kScreenReserve + TRichViewDialog::kHeightExtra);

  // Between the limits the text just fits.
  TText middleText;
  // Twenty-two lines have to land between the two limits; the first two checks below make sure of
  // that before the fit itself is judged.
  for (int i = 0; i < 22; ++i) middleText += u"A line of the welcome text.[br]";
  auto middle = CreateForm<testing::TMarkupDialog>(middleText);
  EXPECT_GT(middle->height(), lowest + TRichViewDialog::kHeightExtra);
  EXPECT_LT(middle->height(), screenHeight - TRichViewDialog::kScreenReserve);
  EXPECT_TRUE(middle->rvContent->ContentWhollyVisible());
  // Takes off the extra and one more step, which is the height just before the last step of
  // growth. The text must not fit there, or the search went on for longer than needed.
  middle->resize(middle->width(), middle->height() - TRichViewDialog::kHeightExtra - TRichViewDialog::kHeightStep);
  // A hidden window gets its resize event only when it is shown, so the layout is applied by hand;
  // otherwise the view would keep its old size and the next check would pass or fail on that.
  middle->layout()->setGeometry(middle->rect());
  EXPECT_FALSE(middle->rvContent->ContentWhollyVisible());

  // A window that keeps its height ends the loops.
  auto fixed = CreateForm<testing::TMarkupDialog>(longText);
  // Minimum and maximum are both 350 now, so any resize is clamped back to it. Loops that waited
  // for the height to change would not return from the call below.
  fixed->setFixedHeight(350);
  fixed->FitHeight();
  EXPECT_EQ(fixed->height(), 350);
}

TEST_F(InfoDialogTest, AboutShowsNameVersionAndSystem) {
  auto about = CreateForm<TAboutDialog>();
  const TVersionRec& file = ModuleInfo().VersionInfo.FileVersionEx;
  EXPECT_EQ(about->windowTitle(), "About Glyphtide");
  EXPECT_EQ(about->lblAppName->text(), "Glyphtide");
  // The version texts expected below have three parts, which holds only while the build number is
  // zero.
  ASSERT_EQ(file.Build, 0);
  // The version as the main window's title writes it, not with a ".0" build.
  EXPECT_EQ(about->lblVersion->text(), "Version " + ToQString(ApplicationVersionInfo().Version) + " (64-bit)");
  EXPECT_EQ(about->lblVersion->text(), "Version 8.0.0 (64-bit)");
  EXPECT_EQ(about->lblWinVersion->text(), QSysInfo::prettyProductName());
  EXPECT_FALSE(about->lblMemory->text().isEmpty());
  // This is not Windows: the memory line says what it shows, nothing more.
  EXPECT_EQ(about->lblMemoryCaption->text(), "Physical memory:");
  EXPECT_TRUE(about->llblDomainName->text().contains("www.quorvane.com"));
  about->SetCredits(u"Line one\nLine two\nLine three");
  // Three lines of credits have to give a picture taller than a single line of the font.
  EXPECT_GT(about->imgCredits->pixmap().height(), about->fontMetrics().height());
}

// The button appears when a 3 directly follows a 7. Another key in between breaks the sequence (7,
// 1, 3), the reverse order does nothing, and a repeated 7 keeps it alive (7, 7, 3). Each case
// takes a new dialog, so no key is carried over.
TEST_F(InfoDialogTest, SevenThenThreeShowsTheCrashButton) {
  const struct {
    std::vector<int> keys;
    bool shown;
  } cases[] = {
      {{Qt::Key_7, Qt::Key_3}, true},  {{Qt::Key_7, Qt::Key_1, Qt::Key_3}, false},
      {{Qt::Key_3}, false},            {{Qt::Key_3, Qt::Key_7}, false},
      {{Qt::Key_7, Qt::Key_7, Qt::Key_3}, true},
  };
  for (const auto& c : cases) {
    auto about = CreateForm<TAboutDialog>();
    for (int key : c.keys) PressKey(*about, key);
    // isHidden reads the button's own state, while isVisible would also depend on the dialog being
    // on the screen.
    EXPECT_EQ(!about->sbCrash->isHidden(), c.shown) << c.keys.size();
  }
}

// The crash has to leave three traces: the message shown, a report file holding the same message,
// and an event loop that still runs afterwards.
TEST_F(InfoDialogTest, TheCrashButtonWritesAReportAndTheProgramGoesOn) {
  TExceptionHandler::ResetReportCount();
  auto about = CreateForm<TAboutDialog>();
  PressKey(*about, Qt::Key_7);
  PressKey(*about, Qt::Key_3);
  QTimer::singleShot(0, about->sbCrash, &QPushButton::click);  // a click from the event loop
  QCoreApplication::processEvents();
  EXPECT_EQ(fMessages, std::vector<TText>{TAbstractAboutDialog::kCrashMessage});
  const std::filesystem::path report = TExceptionHandler::LastReportFile();
  ASSERT_FALSE(report.empty());
  QFile file(QString::fromStdString(report.string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The report is UTF-16 in the byte order of the machine, two bytes to a unit, so the length in
  // units is half the byte count.
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
  EXPECT_TRUE(text.contains(QString::fromUtf16(TAbstractAboutDialog::kCrashMessage)));
  bool later = false;
  // With the dialog as its context the timer fires only while the dialog exists, so the flag shows
  // that both the loop and the dialog outlived the crash.
  QTimer::singleShot(0, about.get(), [&] { later = true; });
  QCoreApplication::processEvents();
  EXPECT_TRUE(later);
}

// Answers the warning once it shows modally.
void WhenShown(const std::function<void(TWideWarningForm&)>& aAction) {
  QTimer::singleShot(0, [aAction] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<TWideWarningForm*>(widget);
      if (form && form->isVisible()) return aAction(*form);
    }
    ADD_FAILURE() << "no warning shown";
  });
}

// The rows fix the results as 6 for Yes or OK, 7 for No and 2 for Escape. Only the ticked box
// turns ShowAgain off; Escape leaves it on.
TEST_F(InfoDialogTest, WideWarningAnswers) {
  enum TAction { aYes, aNo, aEscape, aTickThenYes };
  const struct {
    bool withNo;
    TAction action;
    int result;
    bool showAgain;
  } cases[] = {
      {true, aYes, 6, true},     {true, aNo, 7, true},      {true, aEscape, 2, true},
      {true, aTickThenYes, 6, false}, {false, aYes, 6, true}, {false, aEscape, 2, true},
  };
  for (const auto& c : cases) {
    // Starts as true, so the check after the call fails if the tick was never made.
    bool noEnabledAfterTick = true;
    WhenShown([&](TWideWarningForm& aForm) {
      EXPECT_EQ(aForm.windowTitle(), "Replace page");
      EXPECT_EQ(aForm.lblMessage->text(), "The page will be replaced.");
      EXPECT_EQ(aForm.btnNo->isHidden(), !c.withNo);
      if (!c.withNo) {
        EXPECT_EQ(aForm.btnYes->text(), "OK");
        // A lone button sits in the middle of the panel, rounded down: a panel of 401 and a button
        // of 80 would give x = 160.
        EXPECT_EQ(aForm.btnYes->x(), (aForm.pnlBottom->width() - aForm.btnYes->width()) / 2);
      }
      switch (c.action) {
        case aYes: aForm.btnYes->click(); break;
        case aNo: aForm.btnNo->click(); break;
        case aEscape: PressKey(aForm, Qt::Key_Escape); break;
        case aTickThenYes:
          aForm.cbDontShowAgain->setChecked(true);
          // Ticking the box disables No. This is read before the click, as the click ends the
          // dialog.
          noEnabledAfterTick = aForm.btnNo->isEnabled();
          aForm.btnYes->click();
          break;
      }
    });
    const TWideWarningResult result = ShowWideWarning(nullptr, u"Replace page", u"The page will be replaced.", c.withNo);
    EXPECT_EQ(result.ModalResult, c.result) << c.action;
    EXPECT_EQ(result.ShowAgain, c.showAgain) << c.action;
    if (c.action == aTickThenYes) EXPECT_FALSE(noEnabledAfterTick);
  }
}

// Every text of the warning reads whole: the box clear of the buttons and
// as wide as its text, the message as tall as its lines, all inside.
void ExpectLaidOutWhole(TWideWarningForm& aForm) {
  const QRect box = aForm.cbDontShowAgain->geometry();
  EXPECT_GE(box.width(), aForm.cbDontShowAgain->sizeHint().width());
  EXPECT_GE(box.height(), aForm.cbDontShowAgain->sizeHint().height());
  // Geometry is given in the coordinates of the parent, so the box and the buttons are held
  // against the panel's rect, and the panel and the message against the form's.
  EXPECT_TRUE(aForm.pnlBottom->rect().contains(box)) << box.x() << "," << box.y() << " " << box.width();
  for (QPushButton* button : {aForm.btnYes, aForm.btnNo}) {
    // A hidden button keeps whatever geometry it last had, so it must not count as an overlap.
    if (button->isHidden()) continue;
    EXPECT_FALSE(box.intersects(button->geometry())) << button->text().toStdString();
    EXPECT_TRUE(aForm.pnlBottom->rect().contains(button->geometry())) << button->text().toStdString();
    EXPECT_GE(button->width(), button->sizeHint().width());
  }
  EXPECT_TRUE(aForm.rect().contains(aForm.pnlBottom->geometry()));
  const QRect message = aForm.lblMessage->geometry();
  // The height that wrapped text needs depends on the width the label really got, so it is asked
  // for at that width.
  EXPECT_GE(message.height(), aForm.lblMessage->heightForWidth(message.width()));
  EXPECT_TRUE(aForm.rect().contains(message));
  EXPECT_FALSE(message.intersects(aForm.pnlBottom->geometry()));
}

const char16_t kLongWarning[] =
    u"You are about to select Basic and Extended Characters and as a result your current completed template will "
    u"be lost. Do you want to continue?";

TEST_F(InfoDialogTest, WideWarningShowsTheBoxWhole) {
  for (bool withNo : {true, false}) {
    // The layout checks sit in a callback; the flag shows that they were run.
    bool checked = false;
    WhenShown([&](TWideWarningForm& aForm) {
      ExpectLaidOutWhole(aForm);
      checked = true;
      aForm.btnYes->click();
    });
    ShowWideWarning(nullptr, u"Confirm empty template", kLongWarning, withNo);
    EXPECT_TRUE(checked);
  }
}

// At 150 % the same: the form grows where the texts need it.
TEST_F(InfoDialogTest, WideWarningReadsWholeInALargerFont) {
  for (bool withNo : {true, false}) {
    auto form = CreateForm<TWideWarningForm>();
    QFont font = form->font();
    // The font has to be enlarged before Initialize and Arrange, so that these lay out the larger
    // texts. The form is not shown here. pointSizeF is -1 for a font sized in pixels, so the
    // form's font must have a point size.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    form->setFont(font);
    form->MessageString = kLongWarning;
    form->Initialize();
    form->Arrange(withNo);
    SCOPED_TRACE(withNo);
    ExpectLaidOutWhole(*form);
    EXPECT_GE(form->width(), TWideWarningForm::kClientWidth);
  }
}

TEST_F(InfoDialogTest, WideWarningUntickingEnablesNoAgainAndShowsTheIcon) {
  auto form = CreateForm<TWideWarningForm>();
  form->Initialize();
  ASSERT_NE(form->Image, nullptr);
  EXPECT_EQ(form->Image->pos(), QPoint(16, 16));
  EXPECT_EQ(form->lblMessage->text(), "Message");
  form->cbDontShowAgain->setChecked(true);
  EXPECT_FALSE(form->btnNo->isEnabled());
  form->cbDontShowAgain->setChecked(false);
  EXPECT_TRUE(form->btnNo->isEnabled());
  // A custom type has no icon. The second Initialize also has to take away the icon set by the
  // first, leaving a null pointer and not a stale one.
  form->DlgType = mtCustom;
  form->Initialize();
  EXPECT_EQ(form->Image, nullptr);
}

}  // namespace
}  // namespace glyphtide
