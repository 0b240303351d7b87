/*
 * Drives the template editor form through its widgets and checks both the widgets and the
 * templates behind them. Each form test gets from MakeForm the built-ins followed by "First" (A-Z)
 * and "Second" (a-z), so fBuiltIns is both the number of built-ins and the row of "First";
 * MakeForm(-1) opens on "First", MakeForm(0) on a built-in. File dialogs and message boxes are
 * scripted: answers must be set before the click that needs them, and the requests are read back
 * afterwards. Edits stay in the fields until leaving the line, Export or OK commits them to the
 * template.
 */
#include "shell/template_editor/template_editor_form.h"

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>

#include "fontdata/character_selection.h"
#include "foundation/text_paths.h"
#include "template_editor_test_support.h"

namespace glyphtide {
namespace {

using testing::Show;
using testing::TemplateEditorTest;

// Empty cells are what remains after characters and signature have filled whole pages. A page of 6
// x 5 has 30 cells, so 30 characters and a span of 4 take 34 cells on two pages and leave 60 - 34
// = 26. No characters at all still count as one page of 30 empty cells.
TEST(TemplateEditorHelpersTest, EmptyCellsAndSignatureTexts) {
  EXPECT_EQ(EmptyCellsOnLastPage(30, true, 4, 6, 5), 26);
  EXPECT_EQ(EmptyCellsOnLastPage(30, false, 4, 6, 5), 0);
  EXPECT_EQ(EmptyCellsOnLastPage(31, false, 4, 6, 5), 29);
  // A span of 30 counts as 6, so 10 + 6 = 16 cells are taken and 14 stay free.
  EXPECT_EQ(EmptyCellsOnLastPage(10, true, 30, 6, 5), 14);  // the span is cut to the columns
  EXPECT_EQ(EmptyCellsOnLastPage(0, false, 1, 6, 5), 30);
  struct TCase {
    const char16_t* Text;
    int32_t Codepoint;
  };
  // The field is read as hexadecimal after "$" and as decimal without it, and blanks around it are
  // ignored. 0 is the answer for text that is no code point, such as "$110000", one past the last
  // code point.
  for (const TCase c : {TCase{u"$5E", 0x5E}, TCase{u"94", 94}, TCase{u"$F05E", 0xF05E}, TCase{u"$FFFFF", 0xFFFFF},
                        TCase{u"x", 0}, TCase{u"", 0}, TCase{u"-5", 0}, TCase{u"$110000", 0}, TCase{u" $41 ", 0x41}}) {
    EXPECT_EQ(SignatureFieldCodepoint(c.Text), c.Codepoint) << Show(c.Text);
  }
  // The digits are padded to two for 0x5E and to four for 0x100, while five digits stand as they
  // are.
  EXPECT_EQ(Show(SignatureFieldText(0x5E)), "$5E");
  EXPECT_EQ(Show(SignatureFieldText(0x100)), "$0100");
  EXPECT_EQ(Show(SignatureFieldText(0xFFFFF)), "$FFFFF");
}

// Every line of the list is shown whole, "[read only]" included, also
// after a template gets a longer name.
TEST_F(TemplateEditorTest, TheListShowsEveryLineWhole) {
  auto form = MakeForm(0);
  form->show();
  const auto checkWhole = [&form](const char* aWhen) {
    // Pending events must run first, or the rectangles and the viewport could still have the
    // layout from before the last change.
    QApplication::processEvents();
    const QFontMetrics metrics(form->lbTemplates->font());
    for (int i = 0; i < form->lbTemplates->count(); ++i) {
      const QString text = form->lbTemplates->item(i)->text();
      const QRect shown = form->lbTemplates->visualItemRect(form->lbTemplates->item(i));
      // The text's full width, counted from the item's left edge, must end inside the viewport; a
      // missing scroll bar alone would not prove that nothing is cut off.
      EXPECT_LE(shown.left() + metrics.horizontalAdvance(text), form->lbTemplates->viewport()->width())
          << aWhen << ": " << text.toStdString();
    }
    EXPECT_FALSE(form->lbTemplates->horizontalScrollBar()->isVisible()) << aWhen;
  };
  checkWhole("at start");
  form->lbTemplates->setCurrentRow(fBuiltIns);
  form->edTemplateTitle->setText("My own very long template name for the letters of my hand");
  checkWhole("after a longer name");
}

TEST_F(TemplateEditorTest, BuiltInsAreReadOnlyAndUserTemplatesEditable) {
  auto form = MakeForm(0);
  EXPECT_TRUE(form->lbTemplates->item(0)->text().endsWith(" [read only]"));
  EXPECT_FALSE(form->lbTemplates->item(fBuiltIns)->text().endsWith(" [read only]"));
  EXPECT_FALSE(form->edTemplateTitle->isEnabled());
  EXPECT_FALSE(form->btnDelete->isEnabled());
  EXPECT_FALSE(form->mmCodepoints->isEnabled());
  EXPECT_FALSE(form->mmCharacters->isEnabled());
  EXPECT_FALSE(form->btnValidateCharacters->isEnabled());
  // Selecting the row of "First" makes it the active template and unlocks the fields that were
  // locked for the built-in.
  form->lbTemplates->setCurrentRow(fBuiltIns);
  EXPECT_EQ(form->ActiveFontTemplate(), form->TheFontTemplates->Items(fBuiltIns));
  EXPECT_TRUE(form->edTemplateTitle->isEnabled());
  EXPECT_TRUE(form->mmCharacters->isEnabled());
  EXPECT_EQ(form->mmCharacters->toPlainText().left(5), "A B C");
  // No signature: "$5E" for Unicode; the signature fields follow the box.
  EXPECT_EQ(form->edSigCodepoint->text(), "$5E");
  EXPECT_FALSE(form->edSigCodepoint->isEnabled());
  form->cbIncludeSignature->setChecked(true);
  EXPECT_TRUE(form->edSigCodepoint->isEnabled());
  // The characters of a symbol set are not edited as text, so the box is disabled and holds a note
  // in their place.
  form->rbCharacterSetSymbol->setChecked(true);
  EXPECT_FALSE(form->mmCharacters->isEnabled());
  EXPECT_EQ(Show(FromQString(form->mmCharacters->toPlainText())), Show(kSymbolCharactersNote));
}

// Leaving the line, Export and OK each run into the same check. Each refused attempt adds exactly
// one message, so the growing count of requests shows that none of them slipped through silently.
TEST_F(TemplateEditorTest, ASignatureAmongTheCharactersBlocksLeavingExportAndOk) {
  auto form = MakeForm(-1);
  form->cbIncludeSignature->setChecked(true);
  form->edSigCodepoint->setText("$5E");
  form->mmCharacters->setPlainText("A B ^ C");
  const TText message = u"Signature code point [$5E] is also assigned to the character set.";
  // Leaving.
  form->lbTemplates->setCurrentRow(fBuiltIns + 1);
  // The refused switch puts the selection back on "First", so that list and fields keep showing
  // the same template.
  EXPECT_EQ(form->SelectedIndex(), fBuiltIns);
  EXPECT_EQ(Show(form->ActiveFontTemplate()->Name()), "First");
  ASSERT_EQ(fMessages.Requests.size(), 1u);
  EXPECT_EQ(Show(fMessages.Requests[0].fMessage), Show(message));
  // Export asks for no file.
  form->btnExport->click();
  EXPECT_EQ(fMessages.Requests.size(), 2u);
  EXPECT_TRUE(fPrompts.Asked.empty());
  // OK.
  form->setResult(mrNone);
  form->btnOk->click();
  EXPECT_EQ(form->result(), mrNone);
  EXPECT_EQ(fMessages.Requests.size(), 3u);
  // The same through the code points tab, and an unreadable code point.
  form->pcCharacters->setCurrentWidget(form->tsCodepoints);
  EXPECT_NE(form->mmCodepoints->toPlainText().indexOf("$5E"), -1);
  // Without "^" the characters no longer clash, which leaves the unreadable signature field as the
  // only reason for OK to refuse.
  form->mmCodepoints->setPlainText("$41-$43");
  form->edSigCodepoint->setText("zz");
  form->btnOk->click();
  EXPECT_EQ(Show(fMessages.Requests.back().fMessage), "Signature code point [zz] is not valid.");
  form->edSigCodepoint->setText("$5E");
  form->btnOk->click();
  EXPECT_EQ(form->result(), mrOk);
  // The accepted OK has committed both the signature field and the code points from the tab in
  // front.
  EXPECT_EQ(form->ActiveFontTemplate()->SignatureCodepoint, 0x5E);
  EXPECT_EQ(Show(CharactersToText(*form->ActiveFontTemplate()->Characters)), "$41-$43");
}

// A-Z and four digits are 30 characters, and the second $41 is the one duplicate. With the
// signature's 4 cells that makes 34 on pages of 30 cells, so 26 stay empty.
TEST_F(TemplateEditorTest, ValidateReportsTheEmptyCells) {
  auto form = MakeForm(-1);
  form->edTemplateColumns->setValue(6);
  form->edTemplateRows->setValue(5);
  form->cbIncludeSignature->setChecked(true);
  form->edSigColumns->setValue(4);
  form->edSigCodepoint->setText("$5E");
  form->pcCharacters->setCurrentWidget(form->tsCodepoints);
  form->mmCodepoints->setPlainText("$41-$5A, $30-$33, $41");
  form->btnValidateCodepoints->click();
  ASSERT_EQ(fMessages.Requests.size(), 1u);
  EXPECT_EQ(Show(fMessages.Requests[0].fMessage),
            "Removed 1 duplicates. There are 26 empty cells left on the last page of this template. Number of "
            "characters: 30");
  EXPECT_EQ(fMessages.Requests[0].fType, mtInformation);
  // Validating writes the text back without the duplicate but keeps the order typed: the letters
  // stay before the digits though their code points are higher.
  EXPECT_EQ(Show(Codepoints(*form)), "$41-$5A, $30-$33");
  form->pcCharacters->setCurrentWidget(form->tsCharacters);
  // The duplicate is already gone, so the message now lacks the "Removed" sentence while the
  // numbers stay the same.
  form->btnValidateCharacters->click();
  EXPECT_EQ(Show(fMessages.Requests[1].fMessage),
            "There are 26 empty cells left on the last page of this template. Number of characters: 30");
  // A bad code point text reports the selection's own message.
  form->pcCharacters->setCurrentWidget(form->tsCodepoints);
  // A range without its end does not parse.
  form->mmCodepoints->setPlainText("$41-");
  form->btnValidateCodepoints->click();
  EXPECT_EQ(fMessages.Requests[2].fType, mtError);
  EXPECT_NE(Show(fMessages.Requests[2].fMessage), "");
}

TEST_F(TemplateEditorTest, TabSwitchesConvertBothWays) {
  auto form = MakeForm(-1);
  // U+1F600 takes two UTF-16 units in the text box and must come out as one code point, not as two
  // surrogates. The neighbours x and y join into the range $78-$79.
  form->mmCharacters->setPlainText("x y \u20AC \U0001F600");
  form->pcCharacters->setCurrentWidget(form->tsCodepoints);
  EXPECT_EQ(Show(Codepoints(*form)), "$78-$79, $20AC, $1F600");
  form->mmCodepoints->setPlainText("$41, $20AC");
  form->pcCharacters->setCurrentWidget(form->tsCharacters);
  EXPECT_EQ(Show(FromQString(form->mmCharacters->toPlainText())), "A \u20AC");
  // Code points that do not parse disable the characters tab.
  form->pcCharacters->setCurrentWidget(form->tsCodepoints);
  form->mmCodepoints->setPlainText("$41-");
  // The switch itself is not refused; the characters box shows a note instead of characters, since
  // there is nothing valid to convert.
  form->pcCharacters->setCurrentWidget(form->tsCharacters);
  EXPECT_FALSE(form->mmCharacters->isEnabled());
  EXPECT_EQ(Show(FromQString(form->mmCharacters->toPlainText())), Show(kCodePointDataInvalid));
  // OK brings the code points tab back to the front, where the text at fault can be corrected.
  form->btnOk->click();
  EXPECT_EQ(form->pcCharacters->currentWidget(), form->tsCodepoints);
  EXPECT_EQ(Show(fMessages.Requests.back().fMessage), Show(kCodePointDataInvalid));
}

TEST_F(TemplateEditorTest, SwitchingCommitsAndDeletingTheLastLineSelectsTheNewLast) {
  auto form = MakeForm(-1);
  form->edTemplateTitle->setText("Renamed");
  form->edTemplateColumns->setValue(7);
  // Moving to "Second" is what writes the edited title and columns into "First" and renews its
  // line in the list.
  form->lbTemplates->setCurrentRow(fBuiltIns + 1);
  TFontTemplate* first = form->TheFontTemplates->Items(fBuiltIns);
  EXPECT_EQ(Show(first->Name()), "Renamed");
  EXPECT_EQ(first->TableColumns, 7);
  EXPECT_TRUE(form->lbTemplates->item(fBuiltIns)->text().startsWith("Renamed (7x"));
  const int32_t count = form->TheFontTemplates->Count();
  // The answers are used in order: the first click is declined and must delete nothing, the second
  // is confirmed.
  fMessages.Answers = {mrNo, mrYes};
  form->btnDelete->click();
  EXPECT_EQ(form->TheFontTemplates->Count(), count);
  form->btnDelete->click();
  EXPECT_EQ(Show(fMessages.Requests[1].fMessage), "Are you sure you want to delete this template?");
  EXPECT_EQ(form->TheFontTemplates->Count(), count - 1);
  EXPECT_EQ(form->lbTemplates->count(), count - 1);
  // The count was taken before the deletion, so count - 2 is the new last row. With both user
  // templates at the end, that is the row of "First".
  EXPECT_EQ(form->SelectedIndex(), count - 2);
  EXPECT_EQ(form->ActiveFontTemplate(), first);
  EXPECT_EQ(form->edTemplateTitle->text(), "Renamed");
}

TEST_F(TemplateEditorTest, AddAndCloneAppendAndSwitch) {
  auto form = MakeForm(-1);
  form->btnAdd->click();
  TFontTemplate* added = form->ActiveFontTemplate();
  // The new template is appended and becomes the active one.
  ASSERT_EQ(added, form->TheFontTemplates->Items(form->TheFontTemplates->Count() - 1));
  EXPECT_EQ(Show(added->Name()), "New template");
  EXPECT_EQ(added->SignatureCodepoint, 0x5E);
  EXPECT_EQ(form->edSigCodepoint->text(), "$5E");
  EXPECT_EQ(form->lbTemplates->currentItem()->text(), "New");
  TCharacterSelection expected;
  expected.AssignCharactersEx(kNewTemplateCharacters);
  EXPECT_TRUE(added->Characters->Matches(expected));
  form->edTemplateTitle->setText("Mine");
  // The copy gets its name from the one stored before the edit, while "Mine" reaches the added
  // template itself as the form leaves it for the copy.
  form->btnClone->click();
  EXPECT_EQ(Show(form->ActiveFontTemplate()->Name()), "New template - copy");
  EXPECT_EQ(Show(added->Name()), "Mine");
  // The clone is now the last line, so the template it was made from is the one before it.
  EXPECT_EQ(form->lbTemplates->item(form->lbTemplates->count() - 2)->text().left(4), "Mine");
}

TEST_F(TemplateEditorTest, ExportedTemplatesParseAndReadBackEqual) {
  auto form = MakeForm(-1);
  fSettings.LastKnownFolderTemplateEditor = FromPath(fDir.path() / "start");
  form->cbIncludeSignature->setChecked(true);
  // $2A lies outside A-Z, so the signature check lets the export through.
  form->edSigCodepoint->setText("$2A");
  form->edTemplateRows->setValue(4);
  const auto file = fDir.path() / "out" / "first";
  std::filesystem::create_directories(file.parent_path());
  // The chosen name has no extension; the export must add ".xml" and remember the folder that was
  // chosen in place of "start".
  fPrompts.FileAnswers = {{true, {file}}};
  form->btnExport->click();
  ASSERT_EQ(fPrompts.Asked.size(), 1u);
  EXPECT_EQ(fPrompts.Asked[0].Request.InitialDir, fDir.path() / "start");
  EXPECT_EQ(Show(fPrompts.Asked[0].Request.FileName), "First");
  EXPECT_EQ(Show(fPrompts.Asked[0].Request.Filter), "Template Files (*.xml)|*.xml");
  EXPECT_EQ(Show(fPrompts.Asked[0].Request.DefaultExt), "xml");
  const auto written = fDir.path() / "out" / "first.xml";
  EXPECT_EQ(Show(fSettings.LastKnownFolderTemplateEditor), (fDir.path() / "out").string());
  std::string out;
  // Python's XML parser serves as an independent reader, so the file is not judged only by the
  // code that wrote it. The script's exit code must be 0 as well.
  ASSERT_EQ(testing::RunPython("import xml.etree.ElementTree as ET\n"
                               "root = ET.parse('" + written.string() + "').getroot()\n"
                               "print(len(list(root.iter())) > 3)\n",
                               out),
            0);
  EXPECT_EQ(out, "True\n");
  // Reading it back gives an equal template: the same XML form.
  TFontTemplate back;
  back.LoadFromFile(written);
  // Both templates are saved again and compared byte for byte, which covers all that the XML
  // holds. The form's own template has the edits because the export committed them first.
  TMemoryStream a;
  TMemoryStream b;
  back.SaveToStream(a);
  form->ActiveFontTemplate()->SaveToStream(b);
  EXPECT_EQ(a.Bytes(), b.Bytes());
  EXPECT_EQ(back.SignatureCodepoint, 0x2A);
  EXPECT_EQ(back.TableRows, 4);
  // Import appends it as a new template.
  const int32_t count = form->TheFontTemplates->Count();
  // Importing a template whose name is already in the list adds a second "First" and does not
  // replace the old one.
  fPrompts.FileAnswers = {{true, {written}}};
  form->btnImport->click();
  EXPECT_EQ(form->TheFontTemplates->Count(), count + 1);
  EXPECT_EQ(Show(form->ActiveFontTemplate()->Name()), "First");
  EXPECT_EQ(form->ActiveFontTemplate()->TableRows, 4);
}

TEST_F(TemplateEditorTest, AFailedImportAddsNothing) {
  auto form = MakeForm(-1);
  const auto bad = fDir.path() / "bad.xml";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // import reads it.
  std::ofstream(bad) << "<not a template";
  const int32_t count = form->TheFontTemplates->Count();
  // Three ways to fail: malformed XML, a file that does not exist, and a folder in place of a
  // file.
  for (const auto& file : {bad, fDir.path() / "missing.xml", fDir.path()}) {
    fPrompts.FileAnswers = {{true, {file}}};
    form->btnImport->click();
    EXPECT_EQ(form->TheFontTemplates->Count(), count) << file;
    EXPECT_EQ(form->lbTemplates->count(), count) << file;
    EXPECT_EQ(fMessages.Requests.back().fType, mtError) << file;
  }
  EXPECT_EQ(Show(form->ActiveFontTemplate()->Name()), "First");
}

TEST_F(TemplateEditorTest, AnImportWhileTheActiveTemplateIsInvalidLeavesItUnchanged) {
  auto form = MakeForm(-1);
  TFontTemplate source;
  source.SetName(u"Imported");
  AssignCharacters(*source.Characters, u"$30-$39");
  const auto file = fDir.path() / "imported.xml";
  source.SaveToFile(file);
  TFontTemplate* first = form->ActiveFontTemplate();
  form->cbIncludeSignature->setChecked(true);
  // $41 clashes with A-Z, so "First" cannot be committed and therefore cannot be left.
  form->edSigCodepoint->setText("$41");  // among A-Z
  form->edTemplateTitle->setText("Changed");
  fPrompts.FileAnswers = {{true, {file}}};
  form->btnImport->click();
  // The import still appends its template, but the form stays on "First". Neither the new title
  // nor the signature may reach the template, and the title typed must remain in its field.
  EXPECT_EQ(form->ActiveFontTemplate(), first);
  EXPECT_EQ(Show(first->Name()), "First");
  EXPECT_EQ(first->SignatureCodepoint, 0);
  TFontTemplate* imported = form->TheFontTemplates->Items(form->TheFontTemplates->Count() - 1);
  EXPECT_EQ(Show(imported->Name()), "Imported");
  EXPECT_EQ(Show(CharactersToText(*imported->Characters)), "$30-$39");
  EXPECT_EQ(form->edTemplateTitle->text(), "Changed");
}

TEST_F(TemplateEditorTest, HostileTemplatesLoadAndShowWithoutHanging) {
  // Every code point, with the signature $FFFFF among them (our writer
  // leaves such a signature out, so it is put into the XML by hand).
  TFontTemplate all;
  all.SetName(u"Everything");
  AssignCharacters(*all.Characters, u"$0-$10FFFF");
  const auto everything = fDir.path() / "everything.xml";
  all.SaveToFile(everything);
  std::string xml;
  {
    std::ifstream in(everything, std::ios::binary);
    xml.assign((std::istreambuf_iterator<char>(in)), {});
  }
  // The signature element goes right behind the closing tag, which is 13 characters long.
  const size_t at = xml.find("</Characters>");
  ASSERT_NE(at, std::string::npos);
  xml.insert(at + 13, "<SignatureCodepoint>$FFFFF</SignatureCodepoint>");
  std::ofstream(everything, std::ios::binary) << xml;
  // A million characters, each even code point below the surrogates many times.
  TFontTemplate many;
  many.SetName(u"Many");
  // The remainder runs through 0xD800 / 2 = 27648 different values, so a million additions bring
  // each of them 36 or 37 times.
  for (int32_t i = 0; i < 1000000; ++i) many.Characters->Add((i * 2) % 0xD800);
  const auto manyFile = fDir.path() / "many.xml";
  many.SaveToFile(manyFile);
  // Surrogates are no characters: that import fails cleanly.
  TFontTemplate surrogates;
  AssignCharacters(*surrogates.Characters, u"$41");
  const auto surrogateFile = fDir.path() / "surrogates.xml";
  surrogates.SaveToFile(surrogateFile);
  {
    std::ifstream in(surrogateFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t c = text.find("$41");
    ASSERT_NE(c, std::string::npos);
    // Only the code point changes; the XML stays well formed, so the import has to fail on the
    // value itself.
    text.replace(c, 3, "$D800");
    std::ofstream(surrogateFile, std::ios::binary) << text;
  }

  auto form = MakeForm(-1);
  const int32_t count = form->TheFontTemplates->Count();
  // One answer serves each of the next three imports, in this order.
  fPrompts.FileAnswers = {{true, {surrogateFile}}, {true, {everything}}, {true, {manyFile}}};
  form->btnImport->click();
  EXPECT_EQ(form->TheFontTemplates->Count(), count);
  EXPECT_EQ(fMessages.Requests.back().fType, mtError);
  form->btnImport->click();
  EXPECT_EQ(Show(form->ActiveFontTemplate()->Name()), "Everything");
  EXPECT_EQ(form->edSigCodepoint->text(), "$FFFFF");
  EXPECT_FALSE(form->mmCharacters->isEnabled());
  // Leaving it is refused: the signature lies among the characters.
  form->btnImport->click();
  EXPECT_EQ(form->TheFontTemplates->Count(), count + 2);
  EXPECT_EQ(Show(form->ActiveFontTemplate()->Name()), "Everything");
  EXPECT_EQ(Show(fMessages.Requests.back().fMessage),
            "Signature code point [$FFFFF] is also assigned to the character set.");
  // Without the signature there is no clash left, so the form can move on to the last line,
  // "Many".
  form->cbIncludeSignature->setChecked(false);
  form->lbTemplates->setCurrentRow(form->lbTemplates->count() - 1);
  EXPECT_EQ(Show(form->ActiveFontTemplate()->Name()), "Many");
  EXPECT_FALSE(form->mmCharacters->isEnabled());
  form->btnOk->click();
  EXPECT_EQ(form->result(), mrOk);
  // After OK the repeated characters are gone: 27648 remain of the million added.
  EXPECT_EQ(form->ActiveFontTemplate()->Characters->Count(), 0xD800 / 2);
  // The old count is the index of the first template imported, "Everything"; its signature was
  // dropped when the box was cleared.
  EXPECT_EQ(form->TheFontTemplates->Items(count)->Characters->Count(), 0x110000);
  EXPECT_EQ(form->TheFontTemplates->Items(count)->SignatureCodepoint, 0);
}

}  // namespace
}  // namespace glyphtide
