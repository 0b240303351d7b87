/*
 * Checks the dialog that asks for a font's name, style and generation options, and the lookup of
 * installed fonts behind its name check. Settings go in before Initialize and come back through
 * Finalize. Pressing OK trims and shortens the name, adds the style to it and asks a replaceable
 * IsInstalled function about the result. A refused name leaves the dialog open with result mrNone.
 * Message boxes are recorded and answered from a prepared list, so no test waits for a user. Tests
 * that keep the real lookup need the DejaVu fonts installed.
 */
#include "shell/generation/font_generate_setup_form.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "fontio/installed_font_files.h"
#include "message_recorder.h"
#include "services/app_settings.h"
#include "services/widgets/qt_text.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// Forms are made inside the tests, after the settings are filled in, and share one message
// recorder for the length of a test.
class FontGenerateSetupFormTest : public ::testing::Test {
 protected:
  // Initialize reads the settings, so a test that needs other pick list entries must change
  // fSettings before calling this.
  std::unique_ptr<TFontGenerateSetupForm> MakeForm() {
    auto form = CreateForm<TFontGenerateSetupForm>(fSettings);
    form->Initialize();
    return form;
  }
  // OK pressed: the dialog's result, mrNone while it stays open.
  static int PressOk(TFontGenerateSetupForm& aForm) {
    // The result is cleared first, so mrNone afterwards means that this press was refused and is
    // not left from an earlier one.
    aForm.setResult(mrNone);
    aForm.btnOk->click();
    return aForm.result();
  }

  TAppSettings fSettings;
  // Keeps each message box request for inspection and replies with the values queued in Answers.
  testing::TMessageRecorder fMessages;
};

// The three blanks are trimmed before the check, which is why the field is empty afterwards and
// not still holding them.
TEST_F(FontGenerateSetupFormTest, ABlankNameIsRefused) {
  auto form = MakeForm();
  form->SetFontName(u"My Hand");
  form->edFontName->setText("   ");
  EXPECT_EQ(PressOk(*form), mrNone);
  ASSERT_EQ(fMessages.Requests.size(), 1u);
  EXPECT_EQ(fMessages.Requests[0].fMessage,
            u"The font name is not specified. Please fill in the font name field and try again.");
  EXPECT_EQ(fMessages.Requests[0].fType, mtError);
  EXPECT_EQ(form->edFontName->text(), "");
}

TEST_F(FontGenerateSetupFormTest, LongNamesAreCutTo31Characters) {
  auto form = MakeForm();
  TText looked;
  // Replaces the system lookup, which makes the test independent of the machine's fonts and
  // captures the exact name asked for.
  form->IsInstalled = [&](TTextView aName) {
    looked = aName;
    return false;
  };
  EXPECT_EQ(form->edFontName->maxLength(), 50);
  // 2 + 40 + 1 gives 43 characters, within the field's limit of 50, so the field cuts nothing. OK
  // then trims to 40 and cuts to 31.
  form->edFontName->setText("  " + QString(40, 'x') + " ");
  EXPECT_EQ(PressOk(*form), mrOk);
  EXPECT_EQ(form->edFontName->text(), QString(31, 'x'));
  EXPECT_EQ(form->GetFontName(), TText(31, u'x'));
  EXPECT_EQ(looked, TText(31, u'x'));
  EXPECT_TRUE(fMessages.Requests.empty());
}

// The limit counts UTF-16 units, and a character outside the basic plane takes two. A cut between
// them would leave half a character in the font name.
TEST_F(FontGenerateSetupFormTest, TheCutNeverSplitsACharacter) {
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two UTF-16 units
  const struct {
    QString Typed;
    QString Kept;
  } cases[] = {
      {QString(30, 'x') + face + "yz", QString(30, 'x')},  // the pair would straddle the cut
      {QString(29, 'x') + face + "yz", QString(29, 'x') + face},
      {face.repeated(20), face.repeated(15)},
  };
  // A new form and a new captured name for each case, so nothing carries over from the one before.
  for (const auto& c : cases) {
    auto form = MakeForm();
    TText looked;
    form->IsInstalled = [&](TTextView aName) {
      looked = aName;
      return false;
    };
    form->edFontName->setText(c.Typed);
    EXPECT_EQ(PressOk(*form), mrOk);
    EXPECT_EQ(form->edFontName->text(), c.Kept) << c.Typed.toStdString();
    EXPECT_EQ(form->GetFontName(), FromQString(c.Kept));
    EXPECT_EQ(looked, FromQString(c.Kept));
  }
}

// Uses the real lookup, so DejaVu Sans must be installed. Yes means that the user wants another
// name, so the dialog stays open; No accepts the duplicate and closes it.
TEST_F(FontGenerateSetupFormTest, AnInstalledNameAsksForAnother) {
  struct TCase {
    int Answer;
    int Result;
  };
  for (const TCase c : {TCase{mrYes, mrNone}, TCase{mrNo, mrOk}}) {
    auto form = MakeForm();
    form->SetFontName(u"  DejaVu Sans ");
    EXPECT_EQ(form->edFontName->text(), "DejaVu Sans");
    // The recorder outlives the loop's forms. Without clearing, the second case would count two
    // requests.
    fMessages.Requests.clear();
    fMessages.Answers = {c.Answer};
    EXPECT_EQ(PressOk(*form), c.Result);
    ASSERT_EQ(fMessages.Requests.size(), 1u);
    EXPECT_EQ(fMessages.Requests[0].fMessage,
              u"A font with the same font name 'DejaVu Sans' is already installed. We suggest you fill in a unique "
              u"font name, as it is not possible to install more than one font with the same font name. Do you "
              u"want to fill in another name?");
    EXPECT_EQ(fMessages.Requests[0].fType, mtWarning);
  }
}

// An exception from the lookup must not leave the click handler: the form shows its text as an
// error and treats the press as refused.
TEST_F(FontGenerateSetupFormTest, AnUnreadableFontListShowsWhyAndStaysOpen) {
  auto form = MakeForm();
  form->SetFontName(u"My Hand");
  form->IsInstalled = [](TTextView) -> bool { throw Exception(kInstalledFontsUnreadable); };
  EXPECT_EQ(PressOk(*form), mrNone);
  ASSERT_EQ(fMessages.Requests.size(), 1u);
  EXPECT_EQ(fMessages.Requests[0].fMessage, kInstalledFontsUnreadable);
  // Fonts are listed by fontconfig here; there is no registry to blame.
  EXPECT_EQ(Show(fMessages.Requests[0].fMessage),
            "The list of installed fonts could not be read: fontconfig did not answer. Check that \"fc-list\" lists "
            "the fonts, or contact your system administrator.");
  EXPECT_EQ(fMessages.Requests[0].fType, mtError);
}

// The first press goes to the real lookup and needs DejaVu Sans Bold on the machine. The later
// ones only record the name they would ask for.
TEST_F(FontGenerateSetupFormTest, TheLookupTakesTheFullNameOfTheStyle) {
  auto form = MakeForm();
  form->SetFontName(u"DejaVu Sans");
  form->SetFontStyle(fsfsBold);
  fMessages.Answers = {mrNo};
  EXPECT_EQ(PressOk(*form), mrOk);
  EXPECT_EQ(fMessages.Requests.size(), 1u);  // "DejaVu Sans Bold" is installed
  std::vector<TText> looked;
  form->IsInstalled = [&](TTextView aName) {
    looked.emplace_back(aName);
    return false;
  };
  form->SetFontStyle(fsfsBoldItalic);
  EXPECT_EQ(PressOk(*form), mrOk);
  // A variable font adds no style words, so the bare family name is looked up.
  form->SetFontStyle(fsfsVariable);
  EXPECT_EQ(PressOk(*form), mrOk);
  EXPECT_EQ(looked, (std::vector<TText>{u"DejaVu Sans Bold Italic", u"DejaVu Sans"}));
}

// The settings hold list positions, not the values derived from them: position 2 gives threshold
// 170, stSuper and fsfsBold. Changing the order of the entries would change the meaning of
// settings already stored.
TEST_F(FontGenerateSetupFormTest, PickListsMapToTheGenerationValuesAndTheSettings) {
  struct TCase {
    int Item;
    int32_t Threshold;
    TSmoothType Filter;
    TFontSubfamilyStyle Style;
  };
  const TCase cases[] = {{0, -1, stNone, fsfsRegular},
                         {1, 130, stSmooth, fsfsItalic},
                         {2, 170, stSuper, fsfsBold},
                         {3, 200, stExtreme, fsfsBoldItalic}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item);
    fSettings.FontGenerateThreshold = c.Item;
    fSettings.FontGenerateFilter = c.Item;
    fSettings.FontGenerateStyle = c.Item;
    fSettings.FontGenerateAdvanced = c.Item % 2 == 1;
    auto form = MakeForm();
    EXPECT_EQ(form->GetThreshold(), c.Threshold);
    EXPECT_EQ(form->GetFilter(), c.Filter);
    EXPECT_EQ(form->GetFontStyle(), c.Style);
    EXPECT_EQ(form->cbShowAdvanced->isChecked(), c.Item % 2 == 1);
    // Finalize writes back what the lists show.
    form->cbThreshold->setCurrentIndex(3 - c.Item);
    form->cbShowAdvanced->setChecked(c.Item % 2 == 0);
    form->Finalize();
    EXPECT_EQ(fSettings.FontGenerateThreshold, 3 - c.Item);
    EXPECT_EQ(fSettings.FontGenerateFilter, c.Item);
    EXPECT_EQ(fSettings.FontGenerateStyle, c.Item);
    EXPECT_EQ(fSettings.FontGenerateAdvanced, c.Item % 2 == 0);
  }
}

TEST_F(FontGenerateSetupFormTest, TheAdvancedGroupsFollowTheCheckBox) {
  auto form = MakeForm();
  // Child widgets report themselves invisible while their window is hidden, so the checks need a
  // shown form.
  form->show();
  EXPECT_FALSE(form->gbAdvFontSettings->isVisible());
  EXPECT_FALSE(form->gbConversionSettings->isVisible());
  const int shortHeight = form->height();
  form->cbShowAdvanced->setChecked(true);
  EXPECT_TRUE(form->gbAdvFontSettings->isVisible());
  EXPECT_TRUE(form->gbConversionSettings->isVisible());
  // The size hint comes from the layout, so it counts the new groups without waiting for the
  // window to be resized. Both groups appear, hence more growth than the first one's height.
  EXPECT_GT(form->sizeHint().height(), shortHeight + form->gbAdvFontSettings->height());
  form->cbShowAdvanced->setChecked(false);
  EXPECT_FALSE(form->gbConversionSettings->isVisible());
  form->hide();
}

// Both ways out skip the name check: the name is never filled in, yet no message is recorded.
TEST_F(FontGenerateSetupFormTest, CancelAndEscapeCloseWithCancel) {
  auto form = MakeForm();
  form->btnCancel->click();
  EXPECT_EQ(form->result(), mrCancel);
  form->setResult(mrNone);
  form->reject();
  EXPECT_EQ(form->result(), mrCancel);
  EXPECT_TRUE(fMessages.Requests.empty());
}

// The whole full name must match, apart from case. The bare "DejaVu" begins several installed
// names and still finds nothing, as does an empty name.
TEST(InstalledFontLookupTest, FindsTheFileByFullNameInAnyCase) {
  struct TCase {
    const char16_t* Name;
    const char* File;
  };
  const TCase cases[] = {{u"DejaVu Sans", "DejaVuSans.ttf"},
                         {u"dejavu sans bold", "DejaVuSans-Bold.ttf"},
                         {u"DEJAVU SERIF", "DejaVuSerif.ttf"},
                         {u"No Such Font", ""},
                         {u"DejaVu", ""},
                         {u"", ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(Show(c.Name));
    // Starts with a leftover value, so a failed lookup has to clear the path to pass the
    // comparison with an empty file name.
    std::filesystem::path file = "stale";
    EXPECT_EQ(GetInstalledFontFileName(c.Name, file), *c.File != 0);
    // The path as fontconfig has it, not lower-cased.
    EXPECT_EQ(file.filename().string(), c.File);
    if (*c.File) EXPECT_TRUE(std::filesystem::exists(file));
  }
}

}  // namespace
}  // namespace glyphtide
