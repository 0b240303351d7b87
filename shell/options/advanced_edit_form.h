// "Edit Naming Field": a small modal editor for one naming text (copyright
// notice, trademark, designer, licence agreement), with loading from and
// saving to text files and a fix for line breaks of other systems.
//
// The memo shows CR LF as a line break; a bare CR or LF, as a Windows edit
// shows it, breaks no line and stands as the mark U+240D or U+240A, so the
// text comes back with the breaks it had and "Fix Line Breaks" can see them.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>

#include "foundation/text.h"
#include "services/widgets/base_form.h"

class QMimeData;

namespace glyphtide {

class IFilePrompts;
class TAppSettings;

// The memo's document text of a field text and back.
QString NamingTextToMemo(TTextView aText);
TText MemoToNamingText(const QString& aMemo);

// A plain-text memo whose pasted text keeps its line breaks as above.
class TNamingMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  using QPlainTextEdit::QPlainTextEdit;

  TText Text() const { return MemoToNamingText(toPlainText()); }
  void SetText(TTextView aText) { setPlainText(NamingTextToMemo(aText)); }

  // Pasting and dropping.
  void insertFromMimeData(const QMimeData* aSource) override;
};

class TAdvancedEditForm : public TQVBaseForm {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 287;
  static constexpr char16_t kFilter[] = u"Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

  // aSettings and aPrompts must outlive the dialog.
  TAdvancedEditForm(TAppSettings& aSettings, IFilePrompts& aPrompts, QWidget* aOwner = nullptr);

  TText Text() const { return Memo1->Text(); }
  void SetText(TTextView aText) { Memo1->SetText(aText); }

  // "&Load...", "&Save...", "Fix Line Breaks".
  void LoadClick();
  void SaveClick();
  void FixLineBreaksClick();

  TNamingMemo* Memo1;
  QPushButton* btnLoad;
  QPushButton* btnSave;
  QPushButton* btnFixLineBreaks;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void reject() override;

 private:
  void BuildControls();
  void UpdateFixButton();

  TAppSettings& fSettings;
  IFilePrompts& fPrompts;
};

// The opener of the options dialog: the editor captioned "Edit Naming
// Field: <aTitle>" over aText; true with aText replaced (untrimmed) on OK.
bool EditNamingField(TAppSettings& aSettings, IFilePrompts& aPrompts, QWidget* aOwner, TTextView aTitle,
                     TText& aText);

}  // namespace glyphtide
