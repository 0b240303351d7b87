/*
 * Edits one naming text in a modal memo and converts its line breaks on the way in and out.
 * SetText turns the text into the memo's form, where only CR LF breaks a line and a bare CR or LF
 * shows as a mark; Text turns it back. Loading, saving and fixing all pass through this pair, and
 * each change of the memo decides anew whether the fix button is enabled. EditNamingField runs the
 * dialog and hands the text back only on OK.
 */
#include "shell/options/advanced_edit_form.h"

#include <filesystem>

#include <QHBoxLayout>
#include <QMimeData>
#include <QVBoxLayout>

#include "foundation/exceptions.h"
#include "foundation/text_paths.h"
#include "services/app_settings.h"
#include "services/message_dialog.h"
#include "services/widgets/help_hook.h"
#include "services/widgets/qt_text.h"
#include "shell/file_prompts.h"
#include "shell/options/naming_text_file.h"

namespace glyphtide {

namespace {

constexpr char16_t kBareCrMark = u'\u240D';
constexpr char16_t kBareLfMark = u'\u240A';

// Breaks go between lines only: the lines a and b give a CR LF b. A file's final break is
// therefore not carried into the memo.
TText JoinLines(const std::vector<TText>& aLines) {
  TText text;
  for (size_t i = 0; i < aLines.size(); ++i) {
    if (i > 0) text += u"\r\n";
    text += aLines[i];
  }
  return text;
}

}  // namespace

// The pair is tested before the lone CR, or its LF would be left over as a mark of its own. For
// example, a CR LF b CR c becomes a, a line break, b, U+240D, c.
QString NamingTextToMemo(TTextView aText) {
  TText memo;
  memo.reserve(aText.size());
  for (size_t i = 0; i < aText.size(); ++i) {
    const char16_t c = aText[i];
    if (c == u'\r' && i + 1 < aText.size() && aText[i + 1] == u'\n') {
      memo += u'\n';
      ++i;
    } else if (c == u'\r') {
      memo += kBareCrMark;
    } else if (c == u'\n') {
      memo += kBareLfMark;
    } else {
      memo += c;
    }
  }
  return ToQString(memo);
}

TText MemoToNamingText(const QString& aMemo) {
  const TText memo = FromQString(aMemo);
  TText text;
  text.reserve(memo.size());
  for (const char16_t c : memo) {
    // Either character ends a line of the memo's document: LF as toPlainText gives it, or U+2029,
    // the Unicode paragraph separator.
    if (c == u'\n' || c == u'\u2029') {
      text += u"\r\n";
    } else if (c == kBareCrMark) {
      text += u'\r';
    } else if (c == kBareLfMark) {
      text += u'\n';
    } else {
      text += c;
    }
  }
  return text;
}

// Pasted text takes the same conversion as SetText, so its bare CR and LF arrive as marks that the
// fix can still find.
void TNamingMemo::insertFromMimeData(const QMimeData* aSource) {
  if (!aSource || !aSource->hasText()) return;
  insertPlainText(NamingTextToMemo(FromQString(aSource->text())));
}

TAdvancedEditForm::TAdvancedEditForm(TAppSettings& aSettings, IFilePrompts& aPrompts, QWidget* aOwner)
    : TQVBaseForm(aOwner), fSettings(aSettings), fPrompts(aPrompts) {
  setWindowTitle("Edit Naming Field");
  BuildControls();
  ApplySystemFont();
  UpdateFixButton();
}

void TAdvancedEditForm::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  Memo1 = new TNamingMemo(this);
  Memo1->setObjectName("Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setMinimumSize(420, 200);
  layout->addWidget(Memo1);
  auto* buttons = new QHBoxLayout;
  auto makeButton = [this, buttons](const char* aName, const char* aCaption) {
    auto* button = new QPushButton(aCaption, this);
    button->setObjectName(aName);
    // Qt makes a dialog's push buttons auto-default, so Enter would press the focused one;
    // switched off, Enter stays with OK.
    button->setAutoDefault(false);
    buttons->addWidget(button);
    return button;
  };
  btnLoad = makeButton("btnLoad", "&Load...");
  btnSave = makeButton("btnSave", "&Save...");
  btnFixLineBreaks = makeButton("btnFixLineBreaks", "Fix Line Breaks");
  buttons->addStretch();
  btnOk = makeButton("btnOk", "OK");
  btnOk->setDefault(true);
  btnCancel = makeButton("btnCancel", "Cancel");
  btnHelp = makeButton("btnHelp", "&Help");
  layout->addLayout(buttons);

  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { UpdateFixButton(); });
  connect(btnLoad, &QPushButton::clicked, this, [this] { LoadClick(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(btnFixLineBreaks, &QPushButton::clicked, this, [this] { FixLineBreaksClick(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btnHelp, &QPushButton::clicked, this, [] { OpenHelpContents(kHelpContext); });
}

// Escape ends the dialog through reject, which thus gives the same result as the Cancel button.
void TAdvancedEditForm::reject() { done(mrCancel); }

void TAdvancedEditForm::UpdateFixButton() { btnFixLineBreaks->setEnabled(LineBreaksNeedFix(Text())); }

// The chosen folder is remembered before reading, so it stays even if the file fails. The memo is
// replaced only once the whole file has been read and decoded; an error leaves the text as it was.
void TAdvancedEditForm::LoadClick() {
  TFileRequest request;
  request.Filter = kFilter;
  request.DefaultExt = u"txt";
  request.InitialDir = ToPath(fSettings.OpenDialogInitialDirNamingField);
  const TFileAnswer answer = fPrompts.OpenFiles(this, request);
  if (!answer.Accepted || answer.FileNames.empty()) return;
  const std::filesystem::path file = answer.FileName();
  fSettings.OpenDialogInitialDirNamingField = FromPath(file.parent_path());
  try {
    SetText(JoinLines(LoadNamingTextFile(file)));
  } catch (const Exception& e) {
    TranslatedMessageDlg(e.Message(), mtError, {mbOK});
  }
}

void TAdvancedEditForm::SaveClick() {
  TFileRequest request;
  request.Filter = kFilter;
  request.DefaultExt = u"txt";
  request.InitialDir = ToPath(fSettings.OpenDialogInitialDirNamingField);
  const TFileAnswer answer = fPrompts.SaveFile(this, request);
  if (!answer.Accepted || answer.FileNames.empty()) return;
  std::filesystem::path file = answer.FileName();
  // Filter index 1 adds the extension: "notes" becomes "notes.txt", while "notes.lic" is kept as
  // it is.
  if (!file.has_extension() && answer.FilterIndex == 1) file += ".txt";
  try {
    SaveNamingTextFile(file, SplitTextLines(Text()));
  } catch (const Exception& e) {
    TranslatedMessageDlg(e.Message(), mtError, {mbOK});
  }
}

void TAdvancedEditForm::FixLineBreaksClick() { SetText(FixLineBreaks(Text())); }

bool EditNamingField(TAppSettings& aSettings, IFilePrompts& aPrompts, QWidget* aOwner, TTextView aTitle,
                     TText& aText) {
  auto form = CreateForm<TAdvancedEditForm>(aSettings, aPrompts, aOwner);
  form->setWindowTitle(ToQString(u"Edit Naming Field: " + TText(aTitle)));
  form->SetText(aText);
  if (form->exec() != mrOk) return false;
  aText = form->Text();
  return true;
}

}  // namespace glyphtide
