// The characters of the active template: the two tabs, their Validate
// buttons, the validation before leaving and the commit.
#include "fontdata/character_selection.h"
#include "handwriting/font_templates.h"
#include "services/message_dialog.h"
#include "services/widgets/qt_text.h"
#include "shell/template_editor/template_editor_form.h"

namespace glyphtide {

namespace {

// More characters than this are edited through the code points tab only:
// a memo of millions of characters would take minutes to lay out.
constexpr int32_t kMaxCharactersShown = 20000;
constexpr char16_t kTooManyCharactersNote[] =
    u"There are too many characters to show them here. If you want to make changes, you need to do that through the "
    u"Code points tab.";

// The space goes before each item but the first, so three items get two spaces and an empty
// selection gives an empty text.
TText DisplayTexts(const TCharacterSelection& aSelection) {
  TText text;
  for (int32_t i = 0; i < aSelection.Count(); ++i) {
    if (i > 0) text += u' ';
    text += CodepointToDisplayText(aSelection.Items(i), false);
  }
  return text;
}

}  // namespace

// The enabled state of the memo is also a flag for TabChanged and ReadCharacters: enabled means it
// holds characters to be read back, disabled means a note or a view. Code that puts a note here
// must disable the memo too, or the letters of the note would be read as characters of the
// template.
void TTemplateEditorForm::RefreshCharactersMemo() {
  if (!FActiveFontTemplate) {
    mmCharacters->clear();
    mmCharacters->setEnabled(false);
    btnValidateCharacters->setEnabled(false);
    return;
  }
  if (rbCharacterSetSymbol->isChecked()) {
    mmCharacters->setPlainText(ToQString(kSymbolCharactersNote));
    mmCharacters->setEnabled(false);
  } else {
    // Parsed from the code points memo and not from the template, so edits there that are not yet
    // committed show up here.
    TCharacterSelection selection;
    if (!selection.TryAssignCharactersEx(FromQString(mmCodepoints->toPlainText()))) {
      mmCharacters->setPlainText(ToQString(kCodePointDataInvalid));
      mmCharacters->setEnabled(false);
    } else if (selection.Count() > kMaxCharactersShown) {
      // A selection of 20000 is still listed; one of 20001 gets this note.
      mmCharacters->setPlainText(ToQString(kTooManyCharactersNote));
      mmCharacters->setEnabled(false);
    } else {
      mmCharacters->setPlainText(ToQString(DisplayTexts(selection)));
      mmCharacters->setEnabled(Editable());
    }
  }
  btnValidateCharacters->setEnabled(mmCharacters->isEnabled());
}

// Keeps the two memos in step by converting on a tab change. fLastTab is stored before the early
// return, so a change made while fShowing is set is still known at the next call.
void TTemplateEditorForm::TabChanged(int aIndex) {
  const int previous = fLastTab;
  fLastTab = aIndex;
  if (fShowing || aIndex == previous) return;
  if (pcCharacters->widget(aIndex) == tsCharacters) {
    RefreshCharactersMemo();
  } else if (mmCharacters->isEnabled()) {
    // Leaving the characters tab writes its text back as code points. With the memo disabled this
    // is skipped, and the code points stay as typed, even if they do not parse.
    TCharacterSelection selection;
    selection.AssignStringEx(FromQString(mmCharacters->toPlainText()));
    mmCodepoints->setPlainText(ToQString(selection.ToStringEx(false)));
  }
}

// Reads the memo being edited; in the other cases the code points memo is the source. Code points
// that do not parse raise ECharacterSelectionException, which callers have to expect.
void TTemplateEditorForm::ReadCharacters(TCharacterSelection& aSelection) {
  if (CharactersTabActive() && mmCharacters->isEnabled()) {
    aSelection.AssignStringEx(FromQString(mmCharacters->toPlainText()));
  } else {
    aSelection.AssignCharactersEx(FromQString(mmCodepoints->toPlainText()));
  }
}

bool TTemplateEditorForm::ValidateActiveTemplate() {
  if (!FActiveFontTemplate || !cbIncludeSignature->isChecked()) return true;
  const TText field = FromQString(edSigCodepoint->text());
  const int32_t codepoint = SignatureFieldCodepoint(field);
  TText error;
  // Zero stands both for text that does not parse and for a typed zero, so neither is accepted as
  // a signature.
  if (codepoint == 0) {
    error = u"Signature code point [" + field + u"] is not valid.";
  } else {
    TCharacterSelection selection;
    // Code points that do not parse are the commit's error, not this one's.
    bool read = true;
    try {
      ReadCharacters(selection);
    } catch (const ECharacterSelectionException&) {
      read = false;
    }
    if (read && selection.Contains(codepoint)) {
      error = u"Signature code point [" + field + u"] is also assigned to the character set.";
    }
  }
  if (error.empty()) return true;
  TranslatedMessageDlg(error, mtError, {mbOK});
  edSigCodepoint->setFocus();
  return false;
}

void TTemplateEditorForm::CommitActiveTemplate() {
  TFontTemplate* active = FActiveFontTemplate;
  if (!active || active->ReadOnly) return;
  TCharacterSelection selection;
  // Reading comes before the first assignment: if it throws, the template has not been changed in
  // part.
  ReadCharacters(selection);
  active->SetName(FromQString(edTemplateTitle->text()));
  active->TableColumns = edTemplateColumns->value();
  active->TableRows = edTemplateRows->value();
  active->IsSymbol = rbCharacterSetSymbol->isChecked();
  active->SignatureCodepoint =
      cbIncludeSignature->isChecked() ? SignatureFieldCodepoint(FromQString(edSigCodepoint->text())) : 0;
  active->SignatureOnFirstPage = cbFirstPage->isChecked();
  active->SetSignatureColSpan(edSigColumns->value());
  selection.RemoveDuplicates();
  active->Characters->Assign(selection);
  const int32_t index = IndexOfTemplate(active);
  // The list line is renewed when the commit changed what TemplateLine gives, for instance after a
  // new title.
  if (index >= 0 && index < lbTemplates->count() && lbTemplates->item(index)->text() != ToQString(TemplateLine(*active))) {
    UpdateTemplateLine(index);
  }
}

// The grid and signature values come from the controls, so the count follows edits that are not
// committed yet.
void TTemplateEditorForm::ShowEmptyCellsInfo(TTextView aPrefix, int32_t aCount) {
  TText note;
  const int32_t empty = EmptyCellsOnLastPage(aCount, cbIncludeSignature->isChecked(), edSigColumns->value(),
                                             edTemplateColumns->value(), edTemplateRows->value());
  if (empty >= 1) {
    note = u"There are " + IntToText(empty) + u" empty cells left on the last page of this template. ";
  }
  TranslatedMessageDlg(TText(aPrefix) + note + u"Number of characters: " + IntToText(aCount), mtInformation, {mbOK});
}

void TTemplateEditorForm::ValidateCodepointsClick() {
  TCharacterSelection selection;
  try {
    selection.AssignCharactersEx(FromQString(mmCodepoints->toPlainText()));
  } catch (const ECharacterSelectionException& e) {
    // The memo keeps its text after an error, so the user can correct it.
    TranslatedMessageDlg(e.Message(), mtError, {mbOK});
    return;
  }
  // Duplicates go before the count, so the message gives the number of distinct characters, which
  // is also what a commit would store.
  const int32_t removed = selection.RemoveDuplicates();
  mmCodepoints->setPlainText(ToQString(selection.ToStringEx(false)));
  ShowEmptyCellsInfo(removed == 0 ? TText() : u"Removed " + IntToText(removed) + u" duplicates. ", selection.Count());
}

// Works like ValidateCodepointsClick on the other memo, and rewrites the text with one space
// between characters.
void TTemplateEditorForm::ValidateCharactersClick() {
  TCharacterSelection selection;
  selection.AssignStringEx(FromQString(mmCharacters->toPlainText()));
  const int32_t removed = selection.RemoveDuplicates();
  mmCharacters->setPlainText(ToQString(DisplayTexts(selection)));
  ShowEmptyCellsInfo(removed == 0 ? TText() : u"Removed " + IntToText(removed) + u" duplicates. ", selection.Count());
}

}  // namespace glyphtide
