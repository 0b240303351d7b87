/*
 * Runs a language manager over real test forms and checks the texts they show afterwards. The
 * fixture loads the test data into its own manager, which borrows its host from the program-wide
 * one. Some tests translate a form directly with PerformLocalization, while the switching test
 * registers windows and lets TrySetLang reach them. A recording collector shows under which
 * element names the components are reported.
 */
#include "glyphtide_source_dir.h"
#include "services/widgets/form_localizer.h"

#include <QGuiApplication>

#include "services/widgets/localized_windows.h"
#include "services/widgets/qt_localization.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/tests/test_forms.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::TOtherForm;
using testing::TTestForm;

// Keeps each reported element and its text at the same index. The names are copied, as a view need
// not outlive the call.
class RecordingCollector : public TNullTranslationCollector {
 public:
  void Collect(TTextView aElement, const TLangProperties& aProperties) override {
    fElements.emplace_back(aElement);
    fTexts.push_back(aProperties.Text());
  }
  std::vector<TText> fElements;
  std::vector<TText> fTexts;
};

class FormLocalizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fManager.Load(GLYPHTIDE_TEST_DATA);
    InstallQtLocalization();
    // Read after InstallQtLocalization, so that fManager shares whatever host the program-wide
    // manager has by then.
    fManager.SetHost(LanguageManager().Host());
  }
  // The layout direction belongs to the whole application, so a test that stops while Arabic is
  // set would pass it on to the next one.
  void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
  TLanguageManager fManager;
};

TEST_F(FormLocalizerTest, TranslatesAFormItsFrameAndNotItsChildForm) {
  TTestForm form;
  EXPECT_TRUE(fManager.TrySetLang(u"de"));
  PerformLocalization(fManager, &form);
  EXPECT_EQ(form.windowTitle(), "Testdialog");
  EXPECT_EQ(form.lblName->text(), "Name:");  // keyed Forms.TestForm.lblName through an unnamed container
  EXPECT_EQ(form.lblName->toolTip(), "Ihr Name");
  EXPECT_EQ(form.edName->placeholderText(), "Vor- und Nachname");
  EXPECT_EQ(form.chkKeep->text(), "Einstellungen behalten");
  EXPECT_EQ(form.grpOptions->title(), "Optionen");
  EXPECT_EQ(form.cbSize->itemText(0), "klein");
  EXPECT_EQ(form.cbSize->itemText(1), QString::fromUtf8("groß"));
  // Replacing the item texts must leave the selected index alone.
  EXPECT_EQ(form.cbSize->currentIndex(), 1);
  EXPECT_EQ(form.cbSize->toolTip(), QString::fromUtf8("Größe"));
  EXPECT_EQ(form.cbMode->itemText(0), "one");  // one entry for three items: kept
  EXPECT_EQ(form.actSave->text(), "&Speichern");
  EXPECT_EQ(form.mnuFile->title(), "&Datei");
  EXPECT_EQ(form.btnOK->text(), QString::fromUtf8("Übernehmen"));
  EXPECT_EQ(form.frame->lblPreview->text(), "Vorschau");
  // A form nested in another is not translated along with it, unlike the frame above.
  EXPECT_EQ(form.child->lblChild->text(), "Child");
}

TEST_F(FormLocalizerTest, SwitchRetranslatesRegisteredWindowsAndTheReadingOrder) {
  // Held by pointer so that the slot below can destroy one form during a switch.
  auto form = std::make_unique<TTestForm>();
  auto other = std::make_unique<TOtherForm>();
  TLocalizedWindows& windows = TLocalizedWindows::Instance();
  windows.Add(form.get());
  windows.Add(other.get());
  // No PerformLocalization call follows: registered windows must be translated by the switch
  // itself.
  fManager.TrySetLang(u"de");
  EXPECT_EQ(form->windowTitle(), "Testdialog");
  EXPECT_EQ(other->windowTitle(), "Anderer Dialog");
  EXPECT_EQ(other->frame->lblPreview->text(), "Vorschau");  // a frame on two forms
  fManager.TrySetLang(u"en");
  EXPECT_EQ(form->windowTitle(), "Test dialog");
  EXPECT_EQ(other->frame->lblPreview->text(), "Preview");
  EXPECT_EQ(form->chkKeep->text(), "Einstellungen behalten");  // no English entry: keeps what it showed
  fManager.TrySetLang(u"ar");
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
  // A slot set off by a caption change frees the other form mid-switch.
  QObject::connect(form.get(), &QWidget::windowTitleChanged, [&] { other.reset(); });
  fManager.TrySetLang(u"de");
  // Null proves that the slot ran; the count below then shows that a destroyed window leaves the
  // list without a Remove call.
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(windows.Forms().size(), 1);
  windows.Remove(form.get());
  EXPECT_TRUE(windows.Forms().isEmpty());
}

TEST_F(FormLocalizerTest, CollectsNamedComponentsUnderTheirForm) {
  auto collector = std::make_unique<RecordingCollector>();
  // The manager takes ownership in SetCollector, so the test keeps a plain pointer for reading the
  // results.
  RecordingCollector* recorder = collector.get();
  fManager.SetCollector(std::move(collector));
  TTestForm form;
  form.resize(400, 300);
  fManager.TrySetLang(u"en");
  PerformLocalization(fManager, &form);
  const std::vector<TText>& e = recorder->fElements;
  const auto has = [&](TTextView aName) { return std::find(e.begin(), e.end(), aName) != e.end(); };
  for (const char16_t* name : {u"Forms.TestForm", u"Forms.TestForm.lblName", u"Forms.TestForm.edName",
                               u"Forms.TestForm.cbSize", u"Forms.TestForm.actSave", u"Frames.PreviewFrame.lblPreview"}) {
    EXPECT_TRUE(has(name)) << testing::Show(name);
  }
  EXPECT_FALSE(has(u"Forms.ChildForm.lblChild"));
  // The frame is not an element of its form; its label is reported under the frame's own name
  // instead, whichever form holds it.
  EXPECT_FALSE(has(u"Forms.TestForm.framePreview"));
  EXPECT_TRUE(fManager.TouchList().contains(u"Frames.PreviewFrame"));
  // The form's own title is reported before the texts of its components.
  EXPECT_EQ(recorder->fTexts.front(), u"Test dialog");
}

// Forms and frames are named after their class without the leading "T", so TTestForm gives
// TestForm, while a component goes by its own name. An object name such as qt_scrollarea_viewport,
// given by Qt to its inner parts, yields an empty name.
TEST(LocalizationMarks, NamesOfFormsAndComponents) {
  TTestForm form;
  EXPECT_EQ(LocalizationNameOf(&form), u"TestForm");
  EXPECT_EQ(LocalizationNameOf(form.frame), u"PreviewFrame");
  EXPECT_EQ(LocalizationNameOf(form.lblName), u"lblName");
  QObject qtOwn;
  qtOwn.setObjectName("qt_scrollarea_viewport");
  EXPECT_EQ(LocalizationNameOf(&qtOwn), u"");
  QObject module;
  MarkAsDataModule(&module);
  EXPECT_EQ(LocalizationKindOf(&module), TLocalizationKind::DataModule);
  EXPECT_EQ(LocalizationNameOf(&module), u"QObject");  // no leading "T": the whole class name
}

}  // namespace
}  // namespace glyphtide
