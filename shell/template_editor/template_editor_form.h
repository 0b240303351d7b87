// "Template Editor": the whole template list, on the dialog's own copy.
// The built-in templates are shown read-only; user templates are added,
// cloned, deleted, imported and exported as template XML, or made from the
// characters of a font file. A template is validated before the editor
// leaves it and committed from the controls when it is left.
//
// Sections: template_editor_form.cpp (controls, show, states, switching,
// OK), template_editor_characters.cpp (the two character tabs, validation,
// commit), template_editor_commands.cpp (add, clone, delete, import,
// export, font based, advanced settings).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "handwriting/font_template.h"
#include "services/widgets/base_form.h"

namespace glyphtide {

class IFilePrompts;
class TAppSettings;
class TCharacterSelection;
class TFontTemplates;

// The default characters of "&Add".
inline constexpr char16_t kNewTemplateCharacters[] =
    u"$41-$5A, $3F, $21, $25-$26, $61-$7A, $3A-$3B, $2E, $2C, $30-$39, $2B, $2D, $7E, $3D, $B1, $23-$24, $20AC, "
    u"$A3, $A2, $5B, $5D, $28-$29, $7B, $7D, $3C, $3E, $5C, $2F, $27, $22, $2A, $2122, $40, $A9, $AE, $5F, $7C, "
    u"$2022, $A4, $A7, $B0, $B6, $2020-$2021";
inline constexpr char16_t kCodePointDataInvalid[] =
    u"Character code point data not valid. Please go to the Code points tab and press the Validate button to see "
    u"more information.";
inline constexpr char16_t kSymbolCharactersNote[] =
    u"Character information not available for symbol character sets. If you want to make changes, you need to do "
    u"that through the Code points tab.";

// The empty cells left on the last page: n characters (plus the signature
// span, at most the columns, when aSignature) on pages of columns x rows.
int32_t EmptyCellsOnLastPage(int32_t aCharacters, bool aSignature, int32_t aSignatureColumns, int32_t aColumns,
                             int32_t aRows);
// The signature field's code point: "$" for hexadecimal; 0 when unreadable.
int32_t SignatureFieldCodepoint(TTextView aText);
// "$%.4x" from 256 on, else "$%.2x".
TText SignatureFieldText(int32_t aCodepoint);

class TTemplateEditorForm : public TQVBaseForm {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 1181;
  static constexpr char16_t kTemplateFilter[] = u"Template Files (*.xml)|*.xml";
  static constexpr char16_t kFontFilter[] =
      u"All Font Files (*.ttf;*.otf;*.ttc;*.otc;*.woff;*.woff2)|*.otf;*.ttf;*.ttc;*.otc;*.woff;*.woff2|"
      u"OpenType Fonts (*.otf)|*.otf|TrueType/OpenType Fonts (*.ttf)|*.ttf|"
      u"Font Collections (*.ttc;*.otc)|*.ttc;*.otc|Web Open Font Format 1 (*.woff)|*.woff|"
      u"Web Open Font Format 2 (*.woff2)|*.woff2";
  static constexpr char16_t kReadOnlySuffix[] = u" [read only]";
  // A font file larger than this is refused unread.
  static constexpr uintmax_t kMaxFontFileSize = uintmax_t(256) << 20;

  // aSettings and aPrompts must outlive the dialog.
  TTemplateEditorForm(TAppSettings& aSettings, IFilePrompts& aPrompts, QWidget* aOwner = nullptr);
  ~TTemplateEditorForm() override;

  std::unique_ptr<TFontTemplates> TheFontTemplates;
  int32_t ActiveIndex = -1;
  TFontTemplate* ActiveFontTemplate() const { return FActiveFontTemplate; }

  void Initialize();
  // Commits the active template again.
  void Finalize();
  // The template of the selected line; -1 for none.
  int32_t SelectedIndex() const { return lbTemplates->currentRow(); }

  // --- template_editor_form.cpp
  // The list line of a template.
  static TText TemplateLine(const TFontTemplate& aTemplate);
  void ShowActiveTemplate();
  void UpdateEnabledStates();
  // Validates and commits the active template, then makes the template of
  // line aIndex (-1: none) active. False, with the selection back on the
  // active template, when validation fails.
  bool SwitchToTemplate(int32_t aIndex, bool aValidate = true);
  void OkClick();
  // --- template_editor_characters.cpp
  void RefreshCharactersMemo();
  void TabChanged(int aIndex);
  // Shows the message of the first failure and focuses the signature field.
  bool ValidateActiveTemplate();
  // Raises ECharacterSelectionException for code points that do not parse.
  void CommitActiveTemplate();
  void ValidateCodepointsClick();
  void ValidateCharactersClick();
  // --- template_editor_commands.cpp
  void AddClick();
  void CloneClick();
  void DeleteClick();
  void ImportClick();
  void ExportClick();
  void FontBasedClick();
  void AdvancedSettingsClick();
  // The guide-line ratio dialog's run; tests replace it.
  std::function<void(TFontTemplate& aTemplate)> RunGuidelineRatioDialog;

  QListWidget* lbTemplates;
  QLineEdit* edTemplateTitle;
  QSpinBox* edTemplateColumns;
  QSpinBox* edTemplateRows;
  QRadioButton* rbCharacterSetUnicode;
  QRadioButton* rbCharacterSetSymbol;
  QCheckBox* cbIncludeSignature;
  QLineEdit* edSigCodepoint;
  QCheckBox* cbFirstPage;
  QSpinBox* edSigColumns;
  QTabWidget* pcCharacters;
  QWidget* tsCharacters;
  QWidget* tsCodepoints;
  QPlainTextEdit* mmCharacters;
  QPlainTextEdit* mmCodepoints;
  QPushButton* btnValidateCharacters;
  QPushButton* btnValidateCodepoints;
  QPushButton* btnAdvanced;
  QPushButton* btnAdd;
  QPushButton* btnDelete;
  QPushButton* btnClone;
  QPushButton* btnImport;
  QPushButton* btnExport;
  QPushButton* btnFontBased;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void reject() override;

 private:
  void BuildControls();
  QWidget* BuildTemplateFields();
  QWidget* BuildCharacterTabs();
  bool Editable() const { return FActiveFontTemplate && !FActiveFontTemplate->ReadOnly; }
  bool CharactersTabActive() const { return pcCharacters->currentWidget() == tsCharacters; }
  // The characters the controls hold: from the characters memo when its tab
  // is active and it is enabled, else parsed from the code points memo.
  void ReadCharacters(TCharacterSelection& aSelection);
  void UpdateTemplateLine(int32_t aIndex);
  int32_t IndexOfTemplate(const TFontTemplate* aTemplate) const;
  // Appends aTemplate with its line, selects it and switches to it.
  void AppendAndSwitch(std::unique_ptr<TFontTemplate> aTemplate, TTextView aLine);
  std::filesystem::path InitialFolder() const;
  void RememberFolder(const std::filesystem::path& aFile);
  void ShowEmptyCellsInfo(TTextView aPrefix, int32_t aCount);

  TAppSettings& fSettings;
  IFilePrompts& fPrompts;
  TFontTemplate* FActiveFontTemplate = nullptr;
  bool fShowing = false;
  int fLastTab = 0;
};

}  // namespace glyphtide
