#include <sys/stat.h>

#include <QFontDatabase>
#include <QRegularExpression>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <gtest/gtest.h>

#include "font_step_window_fixture.h"
#include "foundation/date_time.h"
#include "foundation/text_paths.h"
#include "handwriting/wic_image.h"
#include "services/sample_texts.h"
#include "services/web_links.h"
#include "shell/generation/preview_font_loader.h"
#include "shell/generation/template_sample_text.h"
#include "shell/mp_pages.h"
#include "shell/preview/frame_preview.h"

namespace glyphtide {
namespace {

using testing::FontStepWindowTest;
using testing::Show;

int CurrentYear() {
  int year, month, day, hour, minute, second, ms;
  DecodeDateTime(Now(), year, month, day, hour, minute, second, ms);
  return year;
}

// Exactly ten digits end the name, as in the "A Glyphtide Font 5000000007" that a tick of 7 gives;
// the anchors refuse a shorter or longer number.
const QRegularExpression kPreviewFamily("^A Glyphtide Font \\d{10}$");

// The year's placeholder is replaced whatever its case, so both <YEAR> and <Year> must turn into
// this year. The rest follows the preview family through two generations: the second must register
// a new family, take the first one out of Qt's font database and move the memo to the new one.
TEST_F(FontStepWindowTest, EveryGenerationGetsAPreviewFontOfItsOwn) {
  Window().Settings().FontCopyright = u"(c) <YEAR> by <Year> me";
  Generate();
  const std::string year = std::to_string(CurrentYear());
  EXPECT_EQ(Show(Copyright), "(c) " + year + " by " + year + " me");
  ASSERT_TRUE(Window().FontPreview.Active);
  const QString first = ToQString(Window().FontPreview.FullFontName);
  const int firstId = int(Window().FontPreview.Handle);
  EXPECT_TRUE(kPreviewFamily.match(first).hasMatch()) << first.toStdString();
  // Handle has to be the id under which Qt registered the font, and that font must bring this one
  // family and no other.
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(firstId), QStringList{first});
  EXPECT_EQ(Window().mmFontPreview->font().family(), first);
  Prompts().MessageAnswers = {mrNo};  // not saved
  Generate();
  ASSERT_TRUE(Window().FontPreview.Active);
  const QString second = ToQString(Window().FontPreview.FullFontName);
  EXPECT_TRUE(kPreviewFamily.match(second).hasMatch()) << second.toStdString();
  EXPECT_NE(second, first);
  // The unique family of the first preview is gone.
  EXPECT_FALSE(QFontDatabase::families().contains(first));
  EXPECT_TRUE(QFontDatabase::families().contains(second));
  EXPECT_EQ(Window().mmFontPreview->font().family(), second);
}

TEST_F(FontStepWindowTest, PreviewsWithinOneTickStillDiffer) {
  // With the ticks frozen at 7 both previews fall into the same tick: the first is numbered
  // 5000000007, and the refresh must take the next number, 5000000008, instead of repeating the
  // family.
  Window().FontStepHooks.PreviewTicks = [] { return uint32_t(7); };
  Generate();
  const TText first = Window().FontPreview.FullFontName;
  EXPECT_EQ(Show(first), "A Glyphtide Font 5000000007");
  Window().RefreshPreviewFont();
  EXPECT_EQ(Show(Window().FontPreview.FullFontName), "A Glyphtide Font 5000000008");
}

TEST_F(FontStepWindowTest, TheFirstFontEverIsCongratulatedOnce) {
  const std::string congratulation =
      "Congratulations, you have generated your first font! You can now save and install the font file.";
  Generate();
  EXPECT_EQ(Messages(), std::vector<std::string>{congratulation});
  EXPECT_EQ(Window().Settings().NumberOfGeneratedFonts, 1);
  // The unsaved font passes the guard: No lets it go.
  Prompts().MessageAnswers = {mrNo};
  Generate();
  // Two messages in all show that the second generation added the guard's question and no further
  // congratulation. The generated count rises from 1 to 2, while the stored count stays 0 because
  // nothing was saved.
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1], "Do you want to save the font 'My Hand'?");
  EXPECT_EQ(Window().Settings().NumberOfGeneratedFonts, 2);
  EXPECT_EQ(Window().Settings().NumberOfStoredFonts, 0);
}

TEST_F(FontStepWindowTest, AGeneratedFontSetsTheStepsState) {
  // A leftover name, so that the empty one expected below proves that the generation cleared it.
  Window().TheFontFileName = u"/old/file.ttf";
  // The slash and the colon stay in the font's names but must drop out of the proposed file names:
  // "A/B:C" in bold is offered as "ABC Bold.ttf" and "ABC Bold.woff".
  SetupName = u"A/B:C";
  SetupStyle = fsfsBold;
  Generate();
  EXPECT_TRUE(Window().FIsNewGeneratedFont);
  const TKernAutoKernSettings& kern = Window().fKernAutoKernSettings;
  EXPECT_EQ(kern.SpacingFactor, 25);
  EXPECT_TRUE(kern.ExcludeDigits);
  EXPECT_TRUE(kern.ExcludeLowerUpper);
  EXPECT_FALSE(kern.ExcludeLowerLower);
  EXPECT_TRUE(kern.UseBaseGlyphMetrics);
  EXPECT_EQ(kern.TrimValue, 20);
  EXPECT_EQ(Window().TheFontFileName, u"");
  EXPECT_EQ(Show(Window().TheFontName2), "A/B:C");
  EXPECT_EQ(Show(Window().TheFullFontName2), "A/B:C Bold");
  EXPECT_EQ(Show(Window().sdFont.FileName), "ABC Bold.ttf");
  EXPECT_EQ(Show(Window().sdWebFont.FileName), "ABC Bold.woff");
  EXPECT_TRUE(Window().mmFontPreview->font().bold());
  EXPECT_TRUE(Window().btnFontSaveAs->isEnabled());
  // The first setup proposes the user's name, the next one the last name.
  EXPECT_EQ(SetupProposed, "tester");
  // An empty SetupName makes the setup end as cancelled. The click is there just to record the
  // name it proposes, and the No before it is what lets the click get past the guard.
  SetupName.reset();
  Prompts().MessageAnswers = {mrNo};
  Window().btnFontGenerateClick();
  EXPECT_EQ(SetupProposed, "A/B:C");
}

// Neither way out may touch the container, the preview, the last name or the count. The reset
// SetupName cancels in the setup; with "Other" the setup is accepted and FailGeneration stops the
// work after it, so the new name must not stick either.
TEST_F(FontStepWindowTest, ACancelledOrFailedGenerationKeepsTheOldFont) {
  Generate();
  Window().FIsNewGeneratedFont = false;  // as after a save: no question
  const TFontContainer* old = Window().fFontContainer.get();
  const TText family = Window().FontPreview.FullFontName;
  SetupName.reset();
  Window().btnFontGenerateClick();
  EXPECT_EQ(Window().fFontContainer.get(), old);
  SetupName = u"Other";
  FailGeneration = true;
  Window().btnFontGenerateClick();
  EXPECT_EQ(Window().fFontContainer.get(), old);
  EXPECT_EQ(Window().FontPreview.FullFontName, family);
  EXPECT_TRUE(Window().FontPreview.Active);
  EXPECT_EQ(Show(Window().TheFontName2), "My Hand");
  EXPECT_EQ(Window().Settings().NumberOfGeneratedFonts, 1);
}

TEST_F(FontStepWindowTest, AnUnsavedFontIsKeptWhenTheGuardSaysCancel) {
  Generate();
  const TFontContainer* old = Window().fFontContainer.get();
  // The guard has to ask before the setup appears: after Cancel the number of setups shown must
  // still be this one.
  const int shown = SetupShown;
  Prompts().MessageAnswers = {mrCancel};
  Window().btnFontGenerateClick();
  EXPECT_EQ(SetupShown, shown);
  EXPECT_EQ(Window().fFontContainer.get(), old);
  EXPECT_TRUE(Window().FIsNewGeneratedFont);
}

TEST_F(FontStepWindowTest, RotatingAsksAboutTheFontBeforeThePageTurns) {
  Window().FTemplateImage = TBitmap32();
  SelectTemplateNamed(u"Basic and Extended Characters");
  const TBitmap32 page = testing::TestPage(8, 12);
  Window().FTemplateImage = page;
  Window().UpdateCompletedTemplate();
  TMPPage& slot = Window().FMPPages->GetItem(0);
  const std::filesystem::path file = slot.TmpFilename();
  ASSERT_TRUE(std::filesystem::exists(file));
  // The write time is kept besides the name, because a file rewritten in place keeps its name and
  // would give itself away only here.
  const auto written = std::filesystem::last_write_time(file);
  // Just the first of the template's two pages is filled, so the question about missing pages is
  // switched off to keep it out of the messages checked below.
  Window().Settings().WarnAboutMissingPages = false;
  Generate();
  const TFontContainer* font = Window().fFontContainer.get();
  // Cancel: nothing turns, nothing is written, the font stays.
  Prompts().MessageAnswers = {mrCancel};
  Window().FPreviewFrame->btnCompletedTemplateRotate180->trigger();
  EXPECT_EQ(Messages().back(), "Do you want to save the font 'My Hand'?");
  EXPECT_EQ(Window().fFontContainer.get(), font);
  EXPECT_EQ(Window().FTemplateImage, page);
  EXPECT_EQ(slot.TmpFilename(), file);
  EXPECT_EQ(std::filesystem::last_write_time(file), written);
  // No: the font goes and the page turns.
  Prompts().MessageAnswers = {mrNo};
  Window().FPreviewFrame->btnCompletedTemplateRotate180->trigger();
  EXPECT_EQ(Window().fFontContainer, nullptr);
  // Half a turn of the 8 by 12 page sends pixel (x, y) to (7 - x, 11 - y), so the old top left
  // corner is found at (7, 11). The turned page is stored under a new temporary name, which tells
  // this case from the cancelled one.
  EXPECT_EQ(Window().FTemplateImage.Pixel(7, 11), page.Pixel(0, 0));
  EXPECT_NE(slot.TmpFilename(), file);
}

// A page the generation found upside down and traced turned is shown and
// kept turned, so step 2 shows the page that was traced; the generation's
// bar was full when its warning was confirmed.
TEST_F(FontStepWindowTest, APageTracedTurnedIsShownTurned) {
  // One black pixel at the top left of a white page shows which way up it is, since half a turn
  // carries it to the bottom right. The two checks below look at both corners, so a blank or
  // wholly black picture passes neither.
  const auto marked = [](int32_t aWidth, int32_t aHeight) {
    TBitmap32 page(aWidth, aHeight);
    page.Clear(clWhite32);
    page.SetPixel(0, 0, clBlack32);  // the top left corner
    return page;
  };
  const auto markedAtTop = [](const TBitmap32& aPage) {
    return aPage.Pixel(0, 0) == clBlack32 && aPage.Pixel(aPage.Width() - 1, aPage.Height() - 1) == clWhite32;
  };
  const auto markedAtFoot = [](const TBitmap32& aPage) {
    return aPage.Pixel(0, 0) == clWhite32 && aPage.Pixel(aPage.Width() - 1, aPage.Height() - 1) == clBlack32;
  };
  // Reads the page back from the slot's temporary file, so that what is stored is checked apart
  // from what is on screen.
  const auto stored = [](const TMPPage& aPage) {
    TWICImageEx file;
    file.LoadFromFile(aPage.TmpFilename());
    TBitmap32 picture;
    file.GetPageFrame(picture, 0);
    return picture;
  };
  // One page.
  Window().FTemplateImage = marked(8, 8);
  SetupName = u"Turned Hand";
  TurnPages = {1};
  Generate();
  EXPECT_TRUE(markedAtFoot(Window().FTemplateImage));
  EXPECT_EQ(BarWhenConfirmed, 100);

  // Two pages, the second found turned: its slot's file is turned too, and
  // the first page stays as it was.
  TFontTemplates& templates = *Window().TheFontTemplates;
  // Takes the first template with exactly two pages, so the test does not depend on a template's
  // name; the loop ends as soon as one is found.
  TText two;
  for (int32_t i = 0; i < templates.Count() && two.empty(); ++i)
    if (templates.Items(i)->NumPages() == 2) two = templates.Items(i)->Name();
  ASSERT_FALSE(two.empty());
  Prompts().WarningAnswers = {{mrYes, true}};
  Prompts().MessageAnswers = {mrNo};  // the unsaved font goes
  SelectTemplateNamed(two);
  for (int32_t slot = 0; slot < 2; ++slot) {
    // The widths, 10 for the first page and 11 for the second, let the later checks tell which
    // slot's picture is on screen.
    Window().FMPPages->GetItem(slot).SaveTemp(marked(10 + slot, 12));
    Window().FMPPages->GetItem(slot).FOrgFilename = "page.png";
  }
  // The first page on screen, as after choosing it in the list.
  Window().lbCompletedTemplate->setCurrentRow(1);
  // QListWidget reports a row only when it changes, so the detour over row 1 makes this choice of
  // row 0 count even if row 0 was current before.
  Window().lbCompletedTemplate->setCurrentRow(0);
  ASSERT_TRUE(Window().FMPPages->GetAllValid());
  ASSERT_EQ(Window().FTemplateImage.Width(), 10);
  // TurnPages counts from 1 and the slots from 0: page 2 is GetItem(1), whose file must be turned
  // although the first page is the one shown.
  TurnPages = {2};
  Generate();
  EXPECT_TRUE(markedAtTop(stored(Window().FMPPages->GetItem(0))));
  EXPECT_TRUE(markedAtTop(Window().FTemplateImage));
  EXPECT_TRUE(markedAtFoot(stored(Window().FMPPages->GetItem(1))));
  Window().lbCompletedTemplate->setCurrentRow(1);
  EXPECT_EQ(Window().FTemplateImage.Width(), 11);
  EXPECT_TRUE(markedAtFoot(Window().FTemplateImage));
}

// A text of the user's own is shown as "Custom Sample Text", never as a
// blank entry: after it was typed, after a new generation and after a
// restart.
TEST_F(FontStepWindowTest, TheUsersOwnTextIsNamedCustomSampleText) {
  Generate();
  QComboBox* combo = Window().cbSampleText2;
  Window().mmFontPreview->moveCursor(QTextCursor::End);
  Window().mmFontPreview->insertPlainText(" and mine");
  const QString typed = Window().mmFontPreview->toPlainText();
  EXPECT_EQ(combo->currentText(), "Custom Sample Text");
  Window().FIsNewGeneratedFont = false;  // as after a save: no question
  Generate();
  EXPECT_EQ(combo->currentText(), "Custom Sample Text");
  EXPECT_EQ(Window().mmFontPreview->toPlainText(), typed);
  CloseWindow();
  MakeWindow();
  // Fetched again because MakeWindow builds a new window; the earlier pointer belongs to the
  // closed one.
  combo = Window().cbSampleText2;
  // The custom entry is the last in the list. Checking the index as well rules out a box that
  // shows the words with nothing chosen, which would report -1.
  EXPECT_EQ(combo->currentIndex(), combo->count() - 1);
  EXPECT_EQ(combo->currentText(), "Custom Sample Text");
  EXPECT_EQ(Window().mmFontPreview->toPlainText(), typed);
}

TEST_F(FontStepWindowTest, MissingPagesAreConfirmed) {
  Window().FTemplateImage = TBitmap32();
  TFontTemplates& templates = *Window().TheFontTemplates;
  TText several;
  for (int32_t i = 0; i < templates.Count() && several.empty(); ++i)
    if (templates.Items(i)->NumPages() > 1) several = templates.Items(i)->Name();
  SelectTemplateNamed(several);
  ASSERT_FALSE(Window().FMPPages->GetAllValid());
  Prompts().Asked.clear();
  // Each answer pairs the button with whether to go on warning: No with true refuses and leaves
  // the setting on, Yes with false proceeds and switches it off.
  Prompts().WarningAnswers = {{mrNo, true}, {mrYes, false}};
  EXPECT_FALSE(Window().ConfirmMissingPages());
  EXPECT_TRUE(Window().Settings().WarnAboutMissingPages);
  EXPECT_TRUE(Window().ConfirmMissingPages());
  EXPECT_FALSE(Window().Settings().WarnAboutMissingPages);
  // Switched off: no more questions.
  EXPECT_TRUE(Window().ConfirmMissingPages());
  // Three calls were made but two answers queued: the third must return true by itself, so just
  // two wide warnings may be on record.
  int warnings = 0;
  for (const auto& asked : Prompts().Asked)
    if (asked.Kind == TScriptedPrompts::TKind::pkWideWarning) {
      ++warnings;
      EXPECT_EQ(Show(asked.Caption), "Confirm missing template pages");
    }
  EXPECT_EQ(warnings, 2);
}

TEST_F(FontStepWindowTest, TheTemplateCharacterSetAndTypedTextOfTheSamples) {
  Generate();
  QComboBox& combo = *Window().cbSampleText2;
  const int characters = combo.findText("Template Character Set");
  ASSERT_GE(characters, 0);
  combo.setCurrentIndex(characters);
  // Qt sends activated when a user picks an entry, not on setCurrentIndex, so the test emits it by
  // hand to make the window act on the choice.
  emit combo.activated(characters);
  const QStringList lines = Window().mmFontPreview->toPlainText().split('\n');
  // Five lines of 20, one of 6 and the lone "^" make 107 characters. The cursor is then expected
  // at 0, so the memo shows the set from its beginning.
  ASSERT_EQ(lines.size(), 7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i].size(), 20) << i;
  EXPECT_EQ(lines[5].size(), 6);
  EXPECT_EQ(lines[6], "^");
  EXPECT_EQ(Window().mmFontPreview->textCursor().position(), 0);

  const int standard = combo.findText("Default");
  combo.setCurrentIndex(standard);
  emit combo.activated(standard);
  Window().mmFontPreview->moveCursor(QTextCursor::End);
  Window().mmFontPreview->insertPlainText("!");
  EXPECT_EQ(combo.currentText(), "Custom Sample Text");
  // Typing detaches the text from the samples, hence the index -1, while the title still tells
  // where it came from: "Default" becomes "Default *".
  EXPECT_EQ(Window().fSamples->ItemIndex(), -1);
  EXPECT_EQ(Show(Window().fSamples->CurrentTitle()), "Default *");
  EXPECT_EQ(Window().fSamples->CurrentText(), FromQString(Window().mmFontPreview->toPlainText()));
  // The custom entry keeps the text.
  const QString typed = Window().mmFontPreview->toPlainText();
  emit combo.activated(combo.count() - 1);
  EXPECT_EQ(Window().mmFontPreview->toPlainText(), typed);
}

// The template's characters as the memo shows them, one line each.
QString CharacterLinesOf(const TFontTemplate& aTemplate) {
  QStringList lines;
  for (const TText& line : TemplateCharacterLines(aTemplate)) lines << ToQString(line);
  return lines.join('\n');
}

// This entry stands for the characters of whichever template is active, not for a fixed text, so
// its content must be worked out again after a switch and after a restart. One typed character
// ends that link: the last switch has to leave the text alone, which is then the signature
// characters with "!" behind them.
TEST_F(FontStepWindowTest, TheTemplateCharacterSetIsTheActiveTemplatesAfterASwitchAndARestart) {
  QComboBox* combo = Window().cbSampleText2;
  const int characters = combo->findText("Template Character Set");
  ASSERT_GE(characters, 0);
  combo->setCurrentIndex(characters);
  emit combo->activated(characters);
  EXPECT_EQ(Window().mmFontPreview->toPlainText(), CharacterLinesOf(*Window().ActiveFontTemplate));
  // Another template: its characters, the page going after the question.
  Prompts().WarningAnswers = {{mrYes, true}};
  SelectTemplateNamed(u"Signatures");
  const QString signatures = CharacterLinesOf(*Window().ActiveFontTemplate);
  EXPECT_EQ(Window().mmFontPreview->toPlainText(), signatures);
  // The next start shows them again, not the sample's stored text.
  CloseWindow();
  MakeWindow();
  ASSERT_NE(Window().ActiveFontTemplate, nullptr);
  EXPECT_EQ(Show(Window().ActiveFontTemplate->Name()), "Signatures");
  EXPECT_EQ(Window().cbSampleText2->currentText(), "Template Character Set");
  EXPECT_EQ(Window().mmFontPreview->toPlainText(), signatures);
  // Typed over, it is the user's own text.
  Window().mmFontPreview->moveCursor(QTextCursor::End);
  Window().mmFontPreview->insertPlainText("!");
  SelectTemplateNamed(u"Basic Character Set");
  EXPECT_EQ(Window().mmFontPreview->toPlainText(), signatures + "!");
}

TEST_F(FontStepWindowTest, TheMemoFontFollowsTheSpinEditAndItsShortcuts) {
  Generate();
  QPlainTextEdit& memo = *Window().mmFontPreview;
  QSpinBox& size = *Window().seFontSize;
  size.setValue(30);
  EXPECT_EQ(memo.font().pointSize(), 30);
  // Ctrl with plus or minus moves the size by 2, so 30 goes to 32 and two steps down lead to 28;
  // Ctrl+0 then returns to 18 whatever the size was. The events go to the memo, yet the spin box
  // is what must change, and the memo's font follows it.
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::ControlModifier);
  QCoreApplication::sendEvent(&memo, &plus);
  EXPECT_EQ(size.value(), 32);
  QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::ControlModifier);
  QCoreApplication::sendEvent(&memo, &minus);
  QCoreApplication::sendEvent(&memo, &minus);
  EXPECT_EQ(size.value(), 28);
  QKeyEvent zero(QEvent::KeyPress, Qt::Key_0, Qt::ControlModifier);
  QCoreApplication::sendEvent(&memo, &zero);
  EXPECT_EQ(size.value(), 18);
  EXPECT_EQ(memo.font().pointSize(), 18);
  // An angle delta of 120 is one notch of a common wheel and counts as one step, from 18 to 20.
  // The event goes to the viewport, where a scroll area receives its wheel events.
  QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                 Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(memo.viewport(), &up);
  EXPECT_EQ(size.value(), 20);
  QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QCoreApplication::sendEvent(&memo, &all);
  // Lengths are compared, not texts, because selectedText() gives a line break as U+2029 where
  // toPlainText() gives a newline.
  EXPECT_EQ(memo.textCursor().selectedText().size(), memo.toPlainText().size());
}

TEST_F(FontStepWindowTest, OnlyAWrittenFontCountsAsSaved) {
  Generate();
  // Cancelled, then a folder that does not exist.
  Prompts().FileAnswers.push_back(TFileAnswer{});
  AnswerSave(Root() / "missing" / "My Hand.ttf");
  EXPECT_FALSE(Window().SaveFontCommand());
  EXPECT_FALSE(Window().SaveFontCommand());
  EXPECT_TRUE(Window().FIsNewGeneratedFont);  // closing asks again
  EXPECT_EQ(Window().TheFontFileName, u"");
  // The cancelled dialog is no failure. The second attempt alone got as far as writing, into the
  // missing folder, and leaves the one entry; the dialog itself was shown both times, which makes
  // two requests.
  EXPECT_EQ(ExportFailures.size(), 1u);
  EXPECT_EQ(Window().Settings().NumberOfStoredFonts, 0);
  const std::vector<TFileRequest> requests = SaveRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(Show(requests[0].FileName), "My Hand.ttf");
  EXPECT_EQ(Show(requests[0].Filter), "TrueType Font (*.ttf)|*.ttf");
  EXPECT_EQ(Show(requests[0].DefaultExt), "ttf");
  Prompts().MessageAnswers = {mrCancel};
  // Closing runs into the same question as a new generation, and Cancel must keep the window open
  // with the font still unsaved.
  EXPECT_FALSE(Window().close());
  EXPECT_EQ(Messages().back(), "Do you want to save the font 'My Hand'?");

  const std::filesystem::path target = Root() / "saved" / "My Hand.ttf";
  std::filesystem::create_directories(target.parent_path());
  AnswerSave(target);
  EXPECT_TRUE(Window().SaveFontCommand());
  EXPECT_FALSE(Window().FIsNewGeneratedFont);
  EXPECT_EQ(Window().TheFontFileName, FromPath(target));
  EXPECT_EQ(Window().Settings().NumberOfStoredFonts, 1);
  EXPECT_EQ(Window().Settings().LastKnownFolderSaveFont, FromPath(target.parent_path()));
  // The tool ends with 0 for a font it accepts. The quotes hold the path together, since "My
  // Hand.ttf" contains a space.
  EXPECT_EQ(std::system(("ots-sanitize '" + target.string() + "' >/dev/null 2>&1").c_str()), 0);
}

TEST_F(FontStepWindowTest, InstallingPutsTheFontInTheUsersFontsFolderOnce) {
  SetupName = u"Step Hand";
  Generate();
  EXPECT_TRUE(Window().InstallFontCommand());
  EXPECT_EQ(Messages().back(), "Font 'Step Hand' successfully installed.");
  EXPECT_FALSE(Window().FIsNewGeneratedFont);
  const std::filesystem::path installed = FontsFolder() / "Step Hand.ttf";
  const std::string listed = FcList();
  // A line of fc-list starts with the file's path and a colon, so the path followed by ": " finds
  // this very file and not a mere mention of the name.
  EXPECT_NE(listed.find(installed.string() + ": "), std::string::npos) << listed;
  EXPECT_NE(listed.find("fullname=Step Hand"), std::string::npos) << listed;
  EXPECT_TRUE(TemporaryEntries().empty());

  // Installed counts as stored: closing asks nothing.
  const size_t asked = Prompts().Asked.size();
  EXPECT_TRUE(Window().close());
  EXPECT_EQ(Prompts().Asked.size(), asked);
}

// The inode of aFile: a replaced file is a new one.
ino_t FileNode(const std::filesystem::path& aFile) {
  struct stat status {};
  // 0 stands for a file that stat cannot reach.
  return ::stat(aFile.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A second install of the user's own copy asks to replace it; a copy
// elsewhere (a font of the system) is refused and stays.
TEST_F(FontStepWindowTest, ASecondInstallAsksToReplaceTheUsersOwnCopyOnly) {
  // One attempt to install, run in order against the copy put in place before the loop. The "@" in
  // Message is replaced by the path of the copy found, which is known only at run time.
  struct TCase {
    const char* Name;
    const char16_t* FontName;
    std::optional<int> Answer;  // none: no question
    bool Installed;
    const char* Message;
  };
  const TCase cases[] = {
      {"own copy, No", u"Step Hand", mrNo, false,
       "The font 'Step Hand' is already installed in your fonts folder as \"@\". Do you want to replace it with this "
       "version?"},
      {"own copy, Yes", u"Step Hand", mrYes, true, "Font 'Step Hand' successfully installed."},
      {"a font of the system", u"DejaVu Sans Mono", std::nullopt, false,
       "The font 'DejaVu Sans Mono' is already installed as \"@\", outside your own fonts folder. To install a new "
       "version, first remove the old version."},
  };
  SetupName = u"Step Hand";
  Generate();
  ASSERT_TRUE(Window().InstallFontCommand());
  const std::filesystem::path own = FontsFolder() / "Step Hand.ttf";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetupName = c.FontName;
    Window().SetNewGeneratedFont(false);  // no question about the font before
    Generate();
    std::filesystem::path installed;
    ASSERT_TRUE(GetInstalledFontFileName(c.FontName, installed));
    const ino_t before = FileNode(installed);
    const size_t asked = Prompts().Asked.size();
    if (c.Answer) Prompts().MessageAnswers.push_back(*c.Answer);
    EXPECT_EQ(Window().InstallFontCommand(), c.Installed);
    std::string message = c.Message;
    if (const size_t at = message.find('@'); at != std::string::npos) message.replace(at, 1, installed.string());
    EXPECT_EQ(Messages().back(), message);
    // A replacement shows two messages, the question and then the success. The other cases end
    // after one: the question answered with No, or the notice about the system's font, which asks
    // nothing.
    EXPECT_EQ(Prompts().Asked.size(), asked + (c.Installed ? 2 : 1));
    if (c.Answer) EXPECT_EQ(Prompts().Asked[asked].Type, mtConfirmation);
    EXPECT_EQ(FileNode(installed) != before, c.Installed);
    EXPECT_EQ(Window().FIsNewGeneratedFont, !c.Installed);
    // One file must remain after every case: a replacement takes the old copy's place instead of
    // joining it, and the refused system font leaves no copy here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FontsFolder()), {}), 1);
    EXPECT_NE(FcList().find(own.string() + ": "), std::string::npos);
    EXPECT_TRUE(TemporaryEntries().empty());
  }
}

TEST_F(FontStepWindowTest, AFailedInstallationSaysWhyAndLeavesNothing) {
  SetupName = u"Step Hand";
  Generate();
  std::filesystem::create_directories(DataHome());
  // A plain file under the folder's name makes creating the folder fail. Its parent is made first,
  // as the stream would not create it.
  std::ofstream(FontsFolder()) << "a file where the folder belongs";
  EXPECT_FALSE(Window().InstallFontCommand());
  const std::string message = Messages().back();
  // rfind from position 0 tests for a beginning, which leaves open whatever detail follows in the
  // reason.
  EXPECT_EQ(message.rfind("Could not install font 'Step Hand'. Reason: Cannot make the fonts folder", 0), 0u)
      << message;
  EXPECT_EQ(LastMessageType(), mtError);
  EXPECT_TRUE(Window().FIsNewGeneratedFont);
  EXPECT_TRUE(TemporaryEntries().empty());
}

TEST_F(FontStepWindowTest, AFailedExportInstallsNothing) {
  SetupName = u"Step Hand";
  Generate();
  // Here the folder is fine and the export itself fails, so the reason must name the export. The
  // checks then look for traces in all the places an install could leave them: the folder, the
  // font list and the temporary entries.
  RefuseExports = true;
  EXPECT_FALSE(Window().InstallFontCommand());
  EXPECT_EQ(Messages().back(), "Could not install font 'Step Hand'. Reason: The font could not be exported.");
  EXPECT_EQ(ExportFailures.size(), 1u);
  EXPECT_TRUE(Window().FIsNewGeneratedFont);
  EXPECT_FALSE(std::filesystem::exists(FontsFolder() / "Step Hand.ttf"));
  EXPECT_EQ(FcList().find("Step Hand"), std::string::npos);
  EXPECT_TRUE(TemporaryEntries().empty());
}

TEST_F(FontStepWindowTest, APreviewFontQtRefusesLeavesTheGeneralFont) {
  Generate();
  ASSERT_TRUE(Window().FontPreview.Active);
  const QString first = ToQString(Window().FontPreview.FullFontName);
  // Cut data makes Qt refuse the font. The loader must then hold -1, the id Qt gives for a font it
  // could not add, and the memo must fall back to the system's general font instead of naming a
  // family that is gone.
  CutPreviewBytes = true;
  Window().RefreshPreviewFont();
  EXPECT_FALSE(Window().FontPreview.Active);
  EXPECT_EQ(Window().PreviewFontLoader().Handle(), -1);
  // The old preview went before the new one was refused.
  EXPECT_FALSE(QFontDatabase::families().contains(first));
  EXPECT_EQ(Window().mmFontPreview->font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  EXPECT_FALSE(Window().mmFontPreview->font().bold());
  // The next good export brings a preview back.
  CutPreviewBytes = false;
  Window().RefreshPreviewFont();
  EXPECT_TRUE(Window().FontPreview.Active);
  EXPECT_EQ(Window().mmFontPreview->font().family(), ToQString(Window().FontPreview.FullFontName));
}

// Runs the font step with XDG_CONFIG_DIRS pointing below the test's own root, so that the editor
// is looked up there and not among the machine's settings. A test that does not call InstallEditor
// therefore finds no editor.
class TypeloomTest : public FontStepWindowTest {
 protected:
  void SetUp() override {
    FontStepWindowTest::SetUp();
    fConfigDirs = std::make_unique<testing::ScopedEnv>("XDG_CONFIG_DIRS", (Root() / "etc").string());
  }
  void TearDown() override {
    // The base is torn down while the variable is still set; only afterwards is the override
    // dropped.
    FontStepWindowTest::TearDown();
    fConfigDirs.reset();
  }
  // A stand-in editor that writes its arguments, one a line, beside itself.
  std::filesystem::path InstallEditor() {
    const std::filesystem::path folder = Root() / "opt" / "Type Loom";
    std::filesystem::create_directories(folder);
    const std::filesystem::path editor = folder / "typeloom";
    // The script writes to a .tmp file and renames it when done, so that Arguments, which waits
    // for the .args file to appear, cannot read half a list.
    std::ofstream(editor) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\nmv \"$0.tmp\" "
                             "\"$0.args\"\n";
    chmod(editor.c_str(), 0755);
    std::string hex;
    for (const char c : folder.string()) {
      char b[3];
      // The folder is stored as two hex digits a byte, so the space in "Type Loom" becomes 20.
      // Without the cast a byte such as c3 could be negative, print as ffffffc3 and be cut to ff
      // by the three-byte buffer.
      std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(c));
      hex += b;
    }
    std::filesystem::create_directories(Root() / "etc" / "Quorvane");
    std::ofstream(Root() / "etc" / "Quorvane" / "registry.dat")
        << "[SOFTWARE\\Quorvane\\Typeloom]\nPath=" << hex << "\n";
    return editor;
  }
  static std::string Arguments(const std::filesystem::path& aEditor) {
    const std::filesystem::path file = aEditor.string() + ".args";
    // The editor is a process of its own and may take a while, so this waits up to 500 times 10
    // ms, five seconds in all. If the file never comes, the stream does not open and the result is
    // empty.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) QThread::msleep(10);
    std::ifstream input(file);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
  }

 private:
  std::unique_ptr<testing::ScopedEnv> fConfigDirs;
};

TEST_F(TypeloomTest, TheEditorGetsTheSavedFileAsItsOnlyArgument) {
  const std::filesystem::path editor = InstallEditor();
  Generate();
  // Quotes, spaces and a semicolon would split this name or start a second command if it went
  // through a shell unquoted. One line in the script's output proves that it arrived whole, as a
  // single argument.
  const std::filesystem::path target = Root() / "my \"odd\" font; rm -rf x.ttf";
  Prompts().MessageAnswers = {mrYes};
  AnswerSave(target);
  Window().btnFontEditWithTypeloomClick();
  EXPECT_EQ(Messages().back(), "To edit the font in Typeloom, you first need to save it. Do you wish to save it now?");
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(Arguments(editor), target.string() + "\n");
  EXPECT_FALSE(Window().FIsNewGeneratedFont);
}

TEST_F(TypeloomTest, AnUnsavedFontStartsNothingWhenNotSaved) {
  const std::filesystem::path editor = InstallEditor();
  Generate();
  Prompts().MessageAnswers = {mrNo};
  Window().btnFontEditWithTypeloomClick();
  EXPECT_TRUE(SaveRequests().empty());
  // A started editor would need a moment to write its file, so the check that there is none comes
  // after a pause.
  QThread::msleep(100);
  EXPECT_FALSE(std::filesystem::exists(editor.string() + ".args"));
}

TEST_F(TypeloomTest, WithoutTheEditorItsPageIsOffered) {
  Generate();
  Prompts().MessageAnswers = {mrNo};
  Window().btnFontEditWithTypeloomClick();
  // The two are the first font's congratulation and the notice about the editor. The font is still
  // unsaved, yet no question about saving comes between them: the missing editor is noticed first.
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(LastMessageType(), mtError);
  EXPECT_TRUE(Links.empty());
  Prompts().MessageAnswers = {mrYes};
  Window().btnFontEditWithTypeloomClick();
  EXPECT_EQ(Links, std::vector<int32_t>{wlPurchase});
  // Answering Yes opens the link after the same single notice, from two messages to three. With
  // LinkOpens off, the third click must end with a message that names the page, so the user can
  // open it by hand.
  EXPECT_EQ(Messages().size(), 3u);
  Prompts().MessageAnswers = {mrYes};
  LinkOpens = false;
  Window().btnFontEditWithTypeloomClick();
  EXPECT_EQ(Messages().back(),
            "Unable to open https://www.quorvane.com - try to open this page in your internet browser.");
}

}  // namespace
}  // namespace glyphtide
