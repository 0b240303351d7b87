/*
 * Drives the options dialog without a user: a test fills the settings, builds the form, works its
 * controls, and looks at the settings after Finalize or at once. Message boxes and file prompts
 * are replaced by a recorder and scripted answers, which have to be set before the action that
 * asks. Some things are stored immediately (language, logo), others only by Finalize, and several
 * tests pin down that difference. Timers need the event loop, so tests that wait for them pump it.
 * Python reads the written settings and logo files independently of the program's own code.
 */
#include "shell/options/options_form.h"

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/app_settings.h"
#include "services/language_manager.h"
#include "services/web_links.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/ui_helpers.h"
#include "shell/generation/tests/message_recorder.h"
#include "shell/main_window/prompts.h"
#include "testing/test_support.h"
#include "glyphtide_source_dir.h"

namespace glyphtide {
namespace {

using testing::Show;

// Translations are loaded from the source tree, so the language tests do not depend on an
// installed copy.
const std::filesystem::path kLangFolder =
    std::filesystem::path(GLYPHTIDE_SOURCE_DIR) / "services" / "widgets" / "tests" / "data";

// Runs the event loop until aDone or aMilliseconds have passed.
template <class TDone>
bool PumpUntil(TDone aDone, int aMilliseconds) {
  // The limit is measured in real time, so a condition that never comes true fails the test
  // instead of hanging it.
  QElapsedTimer timer;
  timer.start();
  while (!aDone() && timer.elapsed() < aMilliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  // Asked once more after the loop, so the result tells a reached condition from a timeout.
  return aDone();
}

// The condition is never true, so this always runs the full time; used to show that nothing more
// happens.
void Pump(int aMilliseconds) {
  PumpUntil([] { return false; }, aMilliseconds);
}

class OptionsFormTest : public ::testing::Test {
 protected:
  OptionsFormTest() : fSettings(TAppSettingsOptions{{}, fDir.path() / "settings", {}}) {}

  // The form gets only a pointer to fDefaultLogo, set before Initialize so that it is there when
  // the controls are filled. InUserInteractionMode stays off; tests of the colour check turn it on
  // themselves.
  std::unique_ptr<TOptionsForm> MakeForm() {
    auto form = CreateForm<TOptionsForm>(fSettings, fPrompts);
    form->DefaultLogo = &fDefaultLogo;
    form->Initialize();
    return form;
  }

  // Must stay declared before fSettings: members are built in declaration order, and the
  // constructor takes the settings path from fDir.
  testing::TempDir fDir;
  TAppSettings fSettings;
  TScriptedPrompts fPrompts;
  testing::TMessageRecorder fMessages;
  QImage fDefaultLogo = QImage(8, 4, QImage::Format_RGB32);
};

TEST_F(OptionsFormTest, MarginsShowInTheUnitAndStoreInches) {
  fSettings.TemplatePrintMarginTop = 0.5;
  fSettings.TemplatePrintMarginLeft = 0.75;
  auto form = MakeForm();
  EXPECT_EQ(form->edMarginTop->decimals(), 2);
  EXPECT_DOUBLE_EQ(form->edMarginTop->value(), 0.5);
  EXPECT_EQ(form->lblMarginUnits[0]->text(), "in");
  form->cbMeasurementUnits->setCurrentIndex(muMillimetres);
  EXPECT_EQ(form->edMarginTop->decimals(), 1);
  EXPECT_DOUBLE_EQ(form->edMarginTop->singleStep(), 1.0);
  // 0.5 in * 25.4 = 12.7 mm, shown with one decimal where inches show two.
  EXPECT_DOUBLE_EQ(form->edMarginTop->value(), 12.7);
  EXPECT_EQ(form->edMarginTop->text(), QLocale().toString(12.7, 'f', 1));
  EXPECT_EQ(form->lblMarginUnits[0]->text(), "mm");
  form->edMarginTop->setValue(10);
  // Leaving the field is what stores the value: 10 / 25.4 = 0.3937 in. setValue alone stands for
  // typing.
  form->MarginEditLeft(0);
  EXPECT_NEAR(form->Margin(0), 0.3937, 5e-5);
  form->cbMeasurementUnits->setCurrentIndex(muCentimetres);
  // Converted from the stored inches, not from the text shown before: 10 mm becomes 1.0 cm.
  EXPECT_DOUBLE_EQ(form->edMarginTop->value(), 1.0);
  EXPECT_EQ(form->lblMarginUnits[3]->text(), "cm");
  // A value typed and not yet left is taken by OK.
  form->edMarginLeft->setValue(2.5);
  // The left margin was never left, so Finalize has to collect it: 2.5 / 2.54 in.
  form->Finalize();
  // The tight tolerance shows that the inches are not rounded to the decimals of the field.
  EXPECT_NEAR(fSettings.TemplatePrintMarginTop, 10 / 25.4, 1e-12);
  EXPECT_NEAR(fSettings.TemplatePrintMarginLeft, 2.5 / 2.54, 1e-12);
  // Never touched by the test, so it keeps its default.
  EXPECT_DOUBLE_EQ(fSettings.TemplatePrintMarginRight, 0.75);
  EXPECT_EQ(fSettings.MeasurementUnit, muCentimetres);
}

TEST_F(OptionsFormTest, UpdateIntervalsMapToItemsAndBack) {
  struct TCase {
    int32_t Stored;
    int Item;
    int32_t Written;
  };
  // An interval that no item stands for, such as 14 or -3, selects item 5 and is written back as
  // 0, as is a stored 0.
  for (const TCase c : {TCase{1, 0, 1}, TCase{7, 1, 7}, TCase{30, 2, 30}, TCase{182, 3, 182}, TCase{365, 4, 365},
                        TCase{0, 5, 0}, TCase{14, 5, 0}, TCase{-3, 5, 0}}) {
    fSettings.UpdateCheckInterval = c.Stored;
    auto form = MakeForm();
    EXPECT_EQ(form->cbUpdateInterval->currentIndex(), c.Item) << c.Stored;
    form->Finalize();
    EXPECT_EQ(fSettings.UpdateCheckInterval, c.Written) << c.Stored;
  }
  auto form = MakeForm();
  EXPECT_EQ(form->cbUpdateInterval->itemText(5), "Never");
}

TEST_F(OptionsFormTest, ADarkColourIsOfferedLighterInStepsOfTwo) {
  auto form = MakeForm();
  // The form is not shown here, so the mode in which colours are checked is set by hand.
  form->InUserInteractionMode = true;
  // Queued first, because the question is asked from a timer inside PumpUntil.
  fMessages.Answers = {mrYes};
  TColorButton* button = form->btnColorGuideLine2Baseline;
  // Stands in for the colour dialog, which would block the test; it returns pure blue.
  button->ChooseColor = [](QWidget*, TColor) { return std::optional<TColor>(RgbColor(0, 0, 255)); };
  button->MoreColorsItem()->trigger();
  // The form remembers the button whose colour changed, so that the delayed check knows which one
  // to question.
  EXPECT_EQ(form->btnColorGuideLine, button);
  EXPECT_TRUE(form->tmrColorCheck->isActive());
  EXPECT_EQ(form->tmrColorCheck->interval(), 100);
  ASSERT_TRUE(PumpUntil([this] { return !fMessages.Requests.empty(); }, 2000));
  EXPECT_EQ(Show(fMessages.Requests[0].fMessage), Show(TOptionsForm::kDarkColorQuestion));
  EXPECT_EQ(fMessages.Requests[0].fType, mtConfirmation);
  const TColor lighter = form->GuideLineColor(2);
  // Blue is already 255, so only red and green rise, by 2 a step; half of red is the number of
  // steps taken.
  const int32_t steps = ColorRed(uint32_t(lighter)) / 2;
  EXPECT_GT(steps, 0);
  EXPECT_EQ(lighter, RgbColor(uint8_t(2 * steps), uint8_t(2 * steps), 255));
  EXPECT_GE(GuideLineLuminance(lighter), kLightEnoughLuminance);
  // One step less would still be too dark, so the offered colour is the first that is light
  // enough.
  EXPECT_LT(GuideLineLuminance(RgbColor(uint8_t(2 * steps - 2), uint8_t(2 * steps - 2), 255)), kLightEnoughLuminance);
  // The setter checks again and finds it light enough.
  Pump(250);
  EXPECT_EQ(fMessages.Requests.size(), 1u);
  form->Finalize();
  EXPECT_EQ(fSettings.TemplateGuideLineBaselineColor, lighter);
  EXPECT_EQ(button->Color(), lighter);
}

TEST_F(OptionsFormTest, NoCheckBeforeTheDialogIsShownAndNoForLightColours) {
  // Black would be questioned if the user chose it; loaded from the settings it must not start the
  // timer.
  fSettings.TemplateGuideLineAscenderColor = RgbColor(0, 0, 0);
  auto form = MakeForm();
  EXPECT_FALSE(form->InUserInteractionMode);
  EXPECT_FALSE(form->tmrColorCheck->isActive());
  form->InUserInteractionMode = true;
  form->btnColorGuideLine2Ascender->MenuItem(5)->trigger();  // Sky Blue
  // Long enough for the 100 ms check to have run and found the colour light enough.
  Pump(250);
  EXPECT_TRUE(fMessages.Requests.empty());
  EXPECT_EQ(form->GuideLineColor(0), RgbColor(166, 202, 240));
  // "No" keeps the dark colour.
  fMessages.Answers = {mrNo};
  // Setting the colour in code starts the same check as the menu does, as long as the interaction
  // mode is on.
  form->SetGuideLineColor(0, RgbColor(10, 10, 10));
  // Waits for the question first; otherwise the next line would pass before any check had run.
  ASSERT_TRUE(PumpUntil([this] { return !fMessages.Requests.empty(); }, 2000));
  EXPECT_EQ(form->GuideLineColor(0), RgbColor(10, 10, 10));
}

TEST_F(OptionsFormTest, MenusTickTheCurrentColourAndButtonsFollowTheirBoxes) {
  fSettings.TemplateGuideLinexHeightColor = RgbColor(204, 255, 204);
  fSettings.TemplateGuideLinexHeightInclude = true;
  fSettings.TemplateGuideLineDescenderColor = RgbColor(1, 2, 3);
  auto form = MakeForm();
  form->btnColorGuideLine2xHeight->UpdateMenuChecks();
  // The x-height colour equals that of item 3, so this item alone is ticked.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(form->btnColorGuideLine2xHeight->MenuItem(i)->isChecked(), i == 3) << i;
  form->btnColorGuideLine2Descender->UpdateMenuChecks();
  // The colour (1, 2, 3) is not in the menu, so no item may be ticked.
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(form->btnColorGuideLine2Descender->MenuItem(i)->isChecked());
  EXPECT_EQ(form->btnColorGuideLine2xHeight->ColorMenu()->defaultAction(), form->btnColorGuideLine2xHeight->MenuItem(0));
  EXPECT_TRUE(form->btnColorGuideLine2xHeight->isEnabled());
  // The ascender line is not included by default, so its colour button starts disabled.
  EXPECT_FALSE(form->btnColorGuideLine2Ascender->isEnabled());
  EXPECT_EQ(form->btnColorGuideLine2xHeight->FaceColor(), RgbColor(204, 255, 204));
  form->cbGuideLineAscender->setChecked(true);
  EXPECT_TRUE(form->btnColorGuideLine2Ascender->isEnabled());
  form->cbGuideLinexHeight->setChecked(false);
  // A disabled face mixes the colour with the button face.
  const QColor face = form->btnColorGuideLine2xHeight->palette().color(QPalette::Button);
  // The weights are 96 and 160 of 256. With a button face red of 240 this gives (19584 + 38400) >>
  // 8 = 226.
  EXPECT_EQ(ColorRed(uint32_t(form->btnColorGuideLine2xHeight->FaceColor())), (204 * 96 + face.red() * 160) >> 8);
}

TEST_F(OptionsFormTest, CancelAfterALanguageChangeKeepsIt) {
  // The language manager is reached through a global function and outlives the form, so the test
  // sets English first and restores it at the end.
  LanguageManager().Load(kLangFolder);
  ASSERT_TRUE(LanguageManager().TrySetLang(u"en"));
  fSettings.Language = u"auto";
  {
    auto form = MakeForm();
    ASSERT_GE(form->cbLanguage->count(), 2);
    EXPECT_EQ(Show(FromQString(form->cbLanguage->currentData().toString())), "en");
    const int german = form->cbLanguage->findData("de");
    ASSERT_GE(german, 0);
    // Queued before exec(), whose modal loop then runs it.
    QTimer::singleShot(0, [&] {
      form->cbLanguage->setCurrentIndex(german);
      // setCurrentIndex does not send activated, which Qt keeps for choices made by the user, so
      // it is sent by hand.
      emit form->cbLanguage->activated(german);
      form->btnCancel->click();
    });
    EXPECT_EQ(form->exec(), mrCancel);
  }
  // The choice is applied and stored when it is made; Cancel does not take it back.
  EXPECT_EQ(Show(fSettings.Language), "de");
  EXPECT_EQ(Show(LanguageManager().Lang()), "de");
  ASSERT_TRUE(LanguageManager().TrySetLang(u"en"));
}

// The list shows the translation in use, also for a code with a country
// part, and English, the program's own, for a language without one.
TEST_F(OptionsFormTest, TheLanguageListShowsTheLanguageInUse) {
  LanguageManager().Load(kLangFolder);
  const struct {
    const char16_t* code;
    const char* shown;
  } cases[] = {{u"en", "en"}, {u"en-US", "en"}, {u"de-AT", "de"}, {u"xx-YY", "en"}};
  // de-AT has to find the row of de, since the rows carry the codes of the translations
  // themselves.
  for (const auto& c : cases) {
    LanguageManager().TrySetLang(c.code);
    auto form = MakeForm();
    EXPECT_GE(form->cbLanguage->currentIndex(), 0) << Show(c.code);
    EXPECT_EQ(Show(FromQString(form->cbLanguage->currentData().toString())), c.shown) << Show(c.code);
  }
  ASSERT_TRUE(LanguageManager().TrySetLang(u"en"));
}

// The header font list shows the setting (its first item standing for
// none) and never the program's private preview fonts.
TEST_F(OptionsFormTest, TheHeaderFontListShowsTheSettingAndNoPreviewFont) {
  const std::filesystem::path preview = fDir.path() / "preview.ttf";
  std::string output;
  // Makes a copy of DejaVu Sans under the name of a preview font by replacing its family and full
  // name records. Needs fontTools and the system's DejaVu file.
  ASSERT_EQ(testing::RunPython("from fontTools.ttLib import TTFont\n"
                               "f = TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')\n"
                               "for r in f['name'].names:\n"
                               "    if r.nameID in (1, 4, 16): r.string = 'A Glyphtide Font 5000000001'\n"
                               "f.save('" + preview.string() + "')\n",
                               output),
            0)
      << output;
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(preview.string()));
  ASSERT_GE(id, 0);
  // Shows that Qt does list the font, so its absence below is the dialog's doing and not a failed
  // load.
  ASSERT_TRUE(QFontDatabase::families().contains("A Glyphtide Font 5000000001"));
  {
    fSettings.TemplateHeaderFont.clear();
    auto form = MakeForm();
    for (int i = 0; i < form->cbSamples->count(); ++i)
      EXPECT_FALSE(form->cbSamples->itemText(i).startsWith("A Glyphtide Font")) << i;
    EXPECT_EQ(form->cbSamples->currentText(), TOptionsForm::kDefaultHeaderFont);
    EXPECT_EQ(form->cbSamples->currentIndex(), 0);
    // Row 0 stands for no font, so an installed font can only be found from row 1 on.
    EXPECT_GE(form->cbSamples->findText("DejaVu Sans"), 1);
    form->Finalize();
    // The text of the first item must be turned back into an empty setting and not stored as a
    // font name.
    EXPECT_TRUE(fSettings.TemplateHeaderFont.empty());
  }
  // A font that is not installed has no row, yet its name must be shown and survive OK.
  for (const char16_t* chosen : {u"DejaVu Sans", u"Not Installed Here"}) {
    fSettings.TemplateHeaderFont = chosen;
    auto form = MakeForm();
    EXPECT_EQ(Show(FromQString(form->cbSamples->currentText())), Show(chosen));
    form->Finalize();
    EXPECT_EQ(Show(fSettings.TemplateHeaderFont), Show(chosen));
  }
  // Application fonts belong to the whole process, so it is removed for the tests that follow.
  QFontDatabase::removeApplicationFont(id);
}

TEST_F(OptionsFormTest, ResetWithoutACustomLogoDeletesNothing) {
  const auto other = fDir.path() / "mine.png";
  std::ofstream(other) << "keep";
  // The settings name a file other than the dialog's own logo; Reset may forget the name but must
  // leave the file.
  fSettings.TemplateLogoFilename = FromPath(other);
  fSettings.TemplateTitle = u"Old";
  fSettings.TemplateSubtitle = u"Old sub";
  auto form = MakeForm();
  form->btnLogoReset->click();
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_TRUE(fSettings.TemplateLogoFilename.empty());
  EXPECT_EQ(form->edTemplateTitle->text(), "Glyphtide - https://www.quorvane.com");
  EXPECT_EQ(form->edTemplateSubtitle->text(), "Add a personal touch to your computer");
  // MakeForm handed over this picture as DefaultLogo, so the built-in logo is shown again.
  EXPECT_EQ(form->ShownLogo(), fDefaultLogo);
  // Title and subtitle reach the settings only through OK.
  EXPECT_EQ(Show(fSettings.TemplateTitle), "Old");
}

TEST_F(OptionsFormTest, TheLogoIsWrittenAsRgbaWithTransparentPixelsWhite) {
  QImage source(4, 3, QImage::Format_ARGB32);
  source.fill(Qt::transparent);
  source.setPixelColor(0, 0, QColor(200, 10, 20, 255));
  // Blue at alpha 128 over white: red and green become 255 * 127 / 255 = 127, blue stays 255.
  source.setPixelColor(1, 0, QColor(0, 0, 255, 128));
  const auto picture = fDir.path() / "source.png";
  ASSERT_TRUE(source.save(QString::fromStdString(picture.string())));
  auto form = MakeForm();
  fPrompts.FileAnswers = {{true, {picture}}};
  form->LoadLogoClick();
  const std::filesystem::path target = TSystemUtils::GetUserAppDataFolder() / "Glyphtide" / "customlogo.png";
  // The file name is stored when the logo is loaded; Finalize is not called here.
  EXPECT_EQ(Show(fSettings.TemplateLogoFilename), target.string());
  std::string out;
  // Python reads the PNG to show that it has an alpha channel and that each sampled pixel is
  // opaque.
  ASSERT_EQ(testing::RunPython("from PIL import Image\n"
                               "im = Image.open('" + target.string() + "')\n"
                               "print(im.mode, im.size, im.getpixel((0, 0)), im.getpixel((1, 0)), im.getpixel((3, 2)))\n",
                               out),
            0);
  EXPECT_EQ(out, "RGBA (4, 3) (200, 10, 20, 255) (127, 127, 255, 255) (255, 255, 255, 255)\n");
  EXPECT_EQ(form->ShownLogo().size(), QSize(4, 3));
  // Reset deletes the dialog's own logo.
  form->btnLogoReset->click();
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(OptionsFormTest, HostileLogosChangeNothing) {
  auto form = MakeForm();
  const std::filesystem::path target = CustomLogoFileName();
  // The folder may not exist yet, and the stream on the next line would not create it.
  std::filesystem::create_directories(target.parent_path());
  std::ofstream(target, std::ios::binary) << "old logo";
  // Differs from the real target, so even a load that stored the usual name would be noticed.
  fSettings.TemplateLogoFilename = u"/old/logo.png";
  // A PNG declaring 60,000 x 60,000 pixels, and a JPEG cut short.
  std::string out;
  const auto huge = fDir.path() / "huge.png";
  const auto cut = fDir.path() / "cut.jpg";
  // The chunks carry correct checksums, so a bad CRC cannot be the reason for the refusal. At 4
  // bytes a pixel the declared picture would need 14.4 GB. The JPEG is cut after 300 bytes.
  ASSERT_EQ(testing::RunPython("import struct, zlib, io\n"
                               "from PIL import Image\n"
                               "def chunk(t, d):\n"
                               "    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))\n"
                               "ihdr = struct.pack('>IIBBBBB', 60000, 60000, 8, 6, 0, 0, 0)\n"
                               "data = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', ihdr) + "
                               "chunk(b'IDAT', zlib.compress(b'\\0' * 1000)) + chunk(b'IEND', b'')\n"
                               "open('" + huge.string() + "', 'wb').write(data)\n"
                               "b = io.BytesIO()\n"
                               "Image.new('RGB', (64, 64), (9, 99, 199)).save(b, 'JPEG')\n"
                               "open('" + cut.string() + "', 'wb').write(b.getvalue()[:300])\n",
                               out),
            0);
  // The last two are a missing file and a folder, which fail before there is any picture to
  // decode.
  for (const auto& file : {huge, cut, fDir.path() / "missing.png", fDir.path()}) {
    fPrompts.FileAnswers = {{true, {file}}};
    form->LoadLogoClick();
    EXPECT_EQ(Show(fSettings.TemplateLogoFilename), "/old/logo.png") << file;
    std::ifstream in(target, std::ios::binary);
    // The old bytes must still be there, so the target was neither replaced nor truncated.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "old logo") << file;
  }
  // A failed load also shows no message.
  EXPECT_TRUE(fMessages.Requests.empty());
}

TEST_F(OptionsFormTest, SamplesAreEditedOnTheCopy) {
  auto form = MakeForm();
  TSampleList& samples = form->Samples();
  samples.RestoreDefaults();
  // The list was changed directly, so the click handler is used to reset the view's model along
  // with it.
  form->ResetSamplesClick();
  ASSERT_GE(samples.Count(), 2);
  // The list's current item and the row selected in the view are separate things; both are put on
  // sample 1 here.
  samples.SetItemIndex(1);
  form->SelectSample(1);
  EXPECT_EQ(Show(FromQString(form->edTextSampleTitle->text())), Show(samples.GetTextSample(1).Title()));
  // Deleting the current sample clears ItemIndex; the next row is selected.
  const TText nextTitle = samples.Count() > 2 ? samples.GetTextSample(2).Title() : samples.GetTextSample(0).Title();
  const int32_t before = samples.Count();
  form->btnSampleDelete->click();
  EXPECT_EQ(samples.ItemIndex(), -1);
  EXPECT_EQ(samples.Count(), before - 1);
  EXPECT_EQ(Show(FromQString(form->edTextSampleTitle->text())), Show(nextTitle));
  // Add with no current sample takes the list's current text.
  samples.SetCurrentText(u"typed text");
  form->btnSampleAdd->click();
  EXPECT_EQ(form->SelectedSample(), samples.Count() - 1);
  EXPECT_EQ(Show(samples.GetTextSample(samples.Count() - 1).Text()), "typed text");
  EXPECT_EQ(form->edTextSampleTitle->text(), "New sample text");
  // Editing the title renames, editing the text of the current sample sets
  // the list's current text.
  samples.SetItemIndex(samples.Count() - 1);
  form->edTextSampleTitle->setText("New sample text!");
  // setText does not send textEdited, so the user's edit is imitated by sending it; setPlainText
  // below sends textChanged by itself.
  emit form->edTextSampleTitle->textEdited(form->edTextSampleTitle->text());
  EXPECT_EQ(Show(samples.GetTextSample(samples.Count() - 1).Title()), "New sample text!");
  form->mmTextSample->setPlainText("changed");
  EXPECT_EQ(Show(samples.CurrentText()), "changed");
  // Deleting down to one sample disables Delete.
  while (samples.Count() > 1) form->btnSampleDelete->click();
  EXPECT_FALSE(form->btnSampleDelete->isEnabled());
  form->btnSampleReset->click();
  EXPECT_EQ(form->SelectedSample(), 0);
  // The defaults hold at least two samples, as asserted above, so Delete is available again.
  EXPECT_TRUE(form->btnSampleDelete->isEnabled());
}

TEST_F(OptionsFormTest, OpenLinkOpensOnlyWebAndMailAddresses) {
  std::vector<TText> opened;
  // The opener is replaced so that no browser starts. It is put back below because the lambda
  // refers to a local vector.
  const TWebLinkOpener old = SetWebLinkOpener([&](const TText& aAddress) {
    opened.push_back(aAddress);
    return true;
  });
  auto form = MakeForm();
  for (const char* text : {"https://example.org/me", "/usr/bin/xterm", "file:///etc/passwd", " mailto:a@b.c ",
                           "HTTP://EXAMPLE.ORG", "javascript:alert(1)", ""}) {
    form->edNamingFontDesignerLink->setText(text);
    form->OpenLinkClick(form->edNamingFontDesignerLink);
  }
  SetWebLinkOpener(old);
  // Blanks around an address are removed and the scheme is matched in any case, but the address is
  // passed on as written: HTTP stays in capitals. Paths, file: and javascript: addresses and empty
  // text are not opened.
  EXPECT_EQ(opened, (std::vector<TText>{u"https://example.org/me", u"mailto:a@b.c", u"HTTP://EXAMPLE.ORG"}));
}

// Every member of the dialog's table: what the dialog showed is what
// Python reads from the settings file written after OK.
TEST_F(OptionsFormTest, OkWritesWhatTheDialogShowsAsPythonReadsIt) {
  struct TCase {
    const char* Member;
    std::function<void(TOptionsForm&)> Change;
    const char* Json;  // Python's repr of the stored value
  };
  // Each row changes one control and gives the value Python must read. Menu item 3 is the colour
  // (204, 255, 204), stored as the number 204 + 255 * 256 + 204 * 65536 = 13434828. The naming
  // texts are trimmed, as " (c) me " shows, while the template title keeps its blanks.
  const std::vector<TCase> cases{
      {"OptionsOnStartupShowWelcome", [](TOptionsForm& f) { f.cbOnStartupShowWelcome->setChecked(false); }, "False"},
      {"IncludePredefinedMiacriticalMarks",
       [](TOptionsForm& f) { f.cbIncludePredefinedMiacriticalMarks->setChecked(false); }, "False"},
      {"FontGenerationScale", [](TOptionsForm& f) { f.edFontScale->setValue(150); }, "150.0"},
      {"TemplateHeaderFont", [](TOptionsForm& f) { f.cbSamples->setEditText("DejaVu Serif"); }, "'DejaVu Serif'"},
      {"TemplateGuideLineAscenderInclude", [](TOptionsForm& f) { f.cbGuideLineAscender->setChecked(true); }, "True"},
      {"TemplateGuideLinexHeightInclude", [](TOptionsForm& f) { f.cbGuideLinexHeight->setChecked(true); }, "True"},
      {"TemplateGuideLineBaselineInclude", [](TOptionsForm& f) { f.cbGuideLineBaseline->setChecked(true); }, "True"},
      {"TemplateGuideLineDescenderInclude", [](TOptionsForm& f) { f.cbGuideLineDescender->setChecked(true); }, "True"},
      {"TemplateGuideLineAscenderColor", [](TOptionsForm& f) { f.btnColorGuideLine2Ascender->MenuItem(3)->trigger(); },
       "13434828"},
      {"TemplateGuideLinexHeightColor", [](TOptionsForm& f) { f.btnColorGuideLine2xHeight->MenuItem(4)->trigger(); },
       "16777164"},
      {"TemplateGuideLineBaselineColor", [](TOptionsForm& f) { f.btnColorGuideLine2Baseline->MenuItem(6)->trigger(); },
       "11448063"},
      {"TemplateGuideLineDescenderColor",
       [](TOptionsForm& f) { f.btnColorGuideLine2Descender->MenuItem(7)->trigger(); }, "14737632"},
      {"MeasurementUnit", [](TOptionsForm& f) { f.cbMeasurementUnits->setCurrentIndex(1); }, "1"},
      {"TemplatePrintMarginTop",
       [](TOptionsForm& f) {
         f.edMarginTop->setValue(2.5);
         // Without a change of unit the field is in inches, so 2.5 is stored as it is.
         f.MarginEditLeft(0);
       },
       "2.5"},
      {"TemplatePrintMarginBottom",
       [](TOptionsForm& f) {
         // Unit 2 is millimetres: 25.4 mm is stored as 1.0 in. The unit has to change first, or
         // the field would take the value as inches.
         f.cbMeasurementUnits->setCurrentIndex(2);
         f.edMarginBottom->setValue(25.4);
         f.MarginEditLeft(1);
       },
       "1.0"},
      {"TemplatePrintMarginLeft", [](TOptionsForm& f) { f.edMarginLeft->setValue(0.25); }, "0.25"},
      {"TemplatePrintMarginRight", [](TOptionsForm& f) { f.edMarginRight->setValue(0); }, "0.0"},
      {"TemplateCaptionFormat", [](TOptionsForm& f) { f.cbTemplateCaptions->setCurrentIndex(0); }, "0"},
      {"UpdateCheckInterval", [](TOptionsForm& f) { f.cbUpdateInterval->setCurrentIndex(3); }, "182"},
      {"TemplateTitle", [](TOptionsForm& f) { f.edTemplateTitle->setText(" My title "); }, "' My title '"},
      {"TemplateSubtitle", [](TOptionsForm& f) { f.edTemplateSubtitle->setText("Sub"); }, "'Sub'"},
      {"FontCopyright", [](TOptionsForm& f) { f.edNamingCopyright->setText(" (c) me "); }, "'(c) me'"},
      {"FontTrademark", [](TOptionsForm& f) { f.edNamingTrademark->setText("TM"); }, "'TM'"},
      {"FontDesigner", [](TOptionsForm& f) { f.edNamingFontDesigner->setText("Ann\u00E9"); }, "'Anné'"},
      {"FontDesignerLink", [](TOptionsForm& f) { f.edNamingFontDesignerLink->setText("https://a.b "); },
       "'https://a.b'"},
      {"FontLicenseAgreement", [](TOptionsForm& f) { f.edNamingLicenseAgreement->setText("OFL"); }, "'OFL'"},
      {"FontLicenseAgreementLink", [](TOptionsForm& f) { f.edNamingLicenseAgreementLink->setText("https://c.d"); },
       "'https://c.d'"},
      {"FontEmbeddingItemIndex", [](TOptionsForm& f) { f.cbFontEmbedding->setCurrentIndex(3); }, "3"},
      {"WarnAboutMissingPages", [](TOptionsForm& f) { f.cbWarnMissingPages->setChecked(false); }, "False"},
      {"WarnBeforeReplacePage", [](TOptionsForm& f) { f.cbWarnBeforeReplacePage->setChecked(false); }, "False"},
      {"WarnBeforeEmptyTemplateChange", [](TOptionsForm& f) { f.cbWarnBeforeTemplateSelection->setChecked(false); },
       "False"},
      {"WarnBeforeTemplatePageTooSmall",
       [](TOptionsForm& f) { f.cbWarnBeforeTemplatePageTooSmall->setChecked(false); }, "False"},
      {"WarnInformLoad", [](TOptionsForm& f) { f.cbWarnInformLoad->setChecked(false); }, "False"},
      {"PrintGuideLinesPage", [](TOptionsForm& f) { f.cbPrintGuideLine->setChecked(true); }, "True"},
  };
  for (const TCase& c : cases) {
    // Each row gets its own settings and its own folder, so no row sees the change made by
    // another.
    TAppSettings settings(TAppSettingsOptions{{}, fDir.path() / c.Member, {}});
    auto form = CreateForm<TOptionsForm>(settings, fPrompts);
    form->Initialize();
    c.Change(*form);
    // Stands for OK; SaveToFile then writes the file that Python reads.
    form->Finalize();
    ASSERT_TRUE(settings.SaveToFile()) << c.Member;
    std::string out;
    // The utf-8-sig codec skips a byte order mark if there is one, which the json module would
    // refuse.
    ASSERT_EQ(testing::RunPython("import json\n"
                                 "s = json.load(open('" + settings.SettingsFileName().string() +
                                     "', encoding='utf-8-sig'))\n"
                                     "print(repr(s['" + c.Member + "']))\n",
                                 out),
              0)
        << c.Member;
    EXPECT_EQ(out, std::string(c.Json) + "\n") << c.Member;
  }
}

TEST_F(OptionsFormTest, InitializeThenFinalizeRoundTripsEveryMember) {
  fSettings.OptionsOnStartupShowWelcome = false;
  fSettings.IncludePredefinedMiacriticalMarks = false;
  fSettings.FontGenerationScale = 75;
  // Not an installed font, so it can survive only if the dialog keeps names missing from its list.
  fSettings.TemplateHeaderFont = u"No Such Font";
  fSettings.TemplateGuideLineAscenderInclude = true;
  fSettings.TemplateGuideLineDescenderInclude = true;
  fSettings.TemplateGuideLineAscenderColor = RgbColor(1, 2, 3);
  fSettings.TemplateGuideLinexHeightColor = RgbColor(4, 5, 6);
  fSettings.TemplateGuideLineBaselineColor = RgbColor(7, 8, 9);
  fSettings.TemplateGuideLineDescenderColor = RgbColor(10, 11, 12);
  fSettings.MeasurementUnit = 2;
  // More digits than the field can show. In millimetres it appears as 3.1, and storing 3.1 / 25.4
  // = 0.12205 would change the file, so an untouched margin has to keep its inches.
  fSettings.TemplatePrintMarginTop = 0.123456789;
  fSettings.TemplatePrintMarginBottom = 1.5;
  fSettings.TemplatePrintMarginLeft = 0.33333;
  fSettings.TemplatePrintMarginRight = 2;
  fSettings.TemplateCaptionFormat = 0;
  fSettings.UpdateCheckInterval = 30;
  // The blanks would be lost if the title were trimmed like the naming texts.
  fSettings.TemplateTitle = u" T ";
  fSettings.TemplateSubtitle = u"S";
  fSettings.FontCopyright = u"C";
  fSettings.FontTrademark = u"T";
  fSettings.FontDesigner = u"D";
  fSettings.FontDesignerLink = u"DL";
  fSettings.FontLicenseAgreement = u"L";
  fSettings.FontLicenseAgreementLink = u"LL";
  fSettings.FontEmbeddingItemIndex = 2;
  fSettings.WarnAboutMissingPages = false;
  fSettings.WarnBeforeReplacePage = false;
  fSettings.WarnBeforeEmptyTemplateChange = false;
  fSettings.WarnBeforeTemplatePageTooSmall = false;
  fSettings.WarnInformLoad = false;
  fSettings.PrintGuideLinesPage = true;
  auto fileText = [this] {
    // EXPECT and not ASSERT, which would need a lambda returning void.
    EXPECT_TRUE(fSettings.SaveToFile());
    std::ifstream in(fSettings.SettingsFileName(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  // Saved before the form exists, so both texts come from the same writer and differ only if the
  // dialog changed a setting.
  const std::string before = fileText();
  auto form = MakeForm();
  form->Finalize();
  // Comparing the whole file also catches a change to a setting that is not listed above.
  EXPECT_EQ(fileText(), before);
}

}  // namespace
}  // namespace glyphtide
