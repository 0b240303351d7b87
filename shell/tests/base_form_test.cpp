/*
 * Checks that forms, main windows and frames get their texts from the language data when a factory
 * makes them, and that forms and windows get them again on each language switch. CreateForm also
 * enters the form in TLocalizedWindows, and destroying the form takes it out again. The language
 * manager and that registry are shared by the whole process, so each test starts in German and
 * leaves English behind.
 */
#include "glyphtide_source_dir.h"
#include "services/widgets/base_form.h"

#include <QStyle>

#include "services/widgets/debug_check.h"
#include "services/widgets/localized_windows.h"
#include "services/widgets/qt_localization.h"
#include "shell/tests/shell_test_forms.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::TShellTestForm;

class BaseFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LanguageManager().Load(GLYPHTIDE_TEST_DATA);
    InstallQtLocalization();
    // German has to be active before a form is made. The form classes carry English texts, so a
    // German one proves that the translation ran.
    ASSERT_TRUE(LanguageManager().TrySetLang(u"de"));
  }
  void TearDown() override { LanguageManager().TrySetLang(u"en"); }
};

TEST_F(BaseFormTest, TranslatedWhenMadeAndAfterASwitch) {
  auto form = CreateForm<TShellTestForm>();
  EXPECT_EQ(form->windowTitle(), "Schriftdialog");
  EXPECT_EQ(form->lblTitle->text(), QString::fromUtf8("Überschrift"));
  EXPECT_EQ(form->frame->lblTool->text(), "Werkzeuge");  // keyed under Frames.ToolFrame
  LanguageManager().TrySetLang(u"en");
  EXPECT_EQ(form->windowTitle(), "Font dialog");
  EXPECT_EQ(form->lblTitle->text(), "Title");
  EXPECT_EQ(form->frame->lblTool->text(), "Tools");
  // Only the switch is reported to the form; the translation during its making adds no entry.
  EXPECT_EQ(form->fLanguages, std::vector<TText>{u"en"});
}

TEST_F(BaseFormTest, AMainWindowIsAFormToo) {
  auto window = CreateForm<testing::TShellMainWindow>();
  EXPECT_EQ(window->windowTitle(), "Hauptfenster");
  EXPECT_EQ(window->lblStep->text(), "Schritt");
  EXPECT_TRUE(TLocalizedWindows::Instance().Contains(window.get()));
  LanguageManager().TrySetLang(u"en");
  EXPECT_EQ(window->windowTitle(), "Main window");
  // The address is kept only for looking it up in the registry and must not be dereferenced after
  // the reset.
  const QObject* gone = window.get();
  window.reset();
  EXPECT_FALSE(TLocalizedWindows::Instance().Contains(gone));
}

TEST_F(BaseFormTest, AFrameMadeAloneIsTranslated) {
  // The host is a plain widget and not a form, so the German text can only come from CreateFrame
  // itself.
  QWidget host;
  auto* frame = CreateFrame<testing::TToolFrame>(&host);
  EXPECT_EQ(frame->lblTool->text(), "Werkzeuge");
}

TEST_F(BaseFormTest, RegisteredAndSubscribedExactlyWhileItLives) {
  TLocalizedWindows& windows = TLocalizedWindows::Instance();
  auto first = CreateForm<TShellTestForm>();
  auto second = CreateForm<TShellTestForm>();
  const QObject* gone = second.get();
  EXPECT_TRUE(windows.Contains(first.get()));
  EXPECT_TRUE(windows.Contains(gone));
  // Points into the first form, so it may be read only until that form is reset.
  std::vector<TText>* firstLanguages = &first->fLanguages;
  second.reset();
  EXPECT_FALSE(windows.Contains(gone));
  LanguageManager().TrySetLang(u"en");  // the freed form is not called
  EXPECT_EQ(*firstLanguages, std::vector<TText>{u"en"});
  first.reset();
  EXPECT_TRUE(windows.Forms().isEmpty());
}

TEST_F(BaseFormTest, AFormShownWithoutTheFactoryFailsTheDebugCheck) {
  std::vector<std::string> failures;
  // The handler writes into the local vector, so the previous one has to be back in place before
  // the vector goes out of scope.
  TDebugCheckHandler previous = SetDebugCheckHandler([&](const char* aMessage) { failures.emplace_back(aMessage); });
  {
    TShellTestForm bare;
    EXPECT_EQ(bare.windowTitle(), "Test form");  // never translated
    EXPECT_FALSE(TLocalizedWindows::Instance().Contains(&bare));
    bare.show();
    bare.hide();
  }
  // A form from the factory is shown under the same handler and must add nothing, which leaves
  // exactly one message.
  auto made = CreateForm<TShellTestForm>();
  made->show();
  made->hide();
  SetDebugCheckHandler(std::move(previous));
  EXPECT_EQ(failures, std::vector<std::string>{"a base form was shown without CreateForm"});
}

TEST_F(BaseFormTest, SystemFontAndButtonColour) {
  auto form = CreateForm<TShellTestForm>();
  form->ApplySystemFont();
  EXPECT_EQ(form->font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  // The window background takes the style's button colour, not its usual window colour.
  EXPECT_EQ(form->palette().color(QPalette::Window), form->style()->standardPalette().color(QPalette::Button));
}

}  // namespace
}  // namespace glyphtide
