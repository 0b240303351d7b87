// The list commands of the template editor: add, clone, delete, import,
// export, a template from a font's characters, and the ratio dialog.
#include <filesystem>
#include <fstream>

#include "container/font_container.h"
#include "fontdata/character_selection.h"
#include "fontio/collection_face.h"
#include "fontio/opentype_importer.h"
#include "foundation/streams.h"
#include "foundation/text_paths.h"
#include "handwriting/font_templates.h"
#include "services/app_settings.h"
#include "services/message_dialog.h"
#include "services/widgets/qt_text.h"
#include "shell/file_prompts.h"
#include "shell/picture_encoders.h"
#include "shell/template_editor/template_editor_form.h"
#include "fontio/web_font_unwrap.h"
#include "variations/var_instances.h"

namespace glyphtide {

namespace {

// The whole of a regular file of at most aLimit bytes.
std::vector<uint8_t> ReadBoundedFile(const std::filesystem::path& aFileName, uintmax_t aLimit) {
  // The error_code overloads report trouble through a value, so a missing path and a folder both
  // end in the EFOpenError below.
  std::error_code error;
  if (!std::filesystem::is_regular_file(aFileName, error)) {
    throw EFOpenError(u"Cannot open file \"" + FromPath(aFileName) + u"\". It is not a regular file.");
  }
  const uintmax_t size = std::filesystem::file_size(aFileName, error);
  // A file of exactly aLimit bytes is accepted. The size is checked before the buffer is
  // allocated, so an oversized file costs no memory.
  if (error || size > aLimit) {
    throw EReadError(u"Cannot read file \"" + FromPath(aFileName) + u"\". It is too large.");
  }
  std::ifstream file(aFileName, std::ios::binary);
  std::vector<uint8_t> bytes(size);
  // A file that has become shorter since its size was taken makes read fail, so a partly filled
  // buffer is not returned. An empty file gives an empty vector.
  if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
    throw EReadError(u"Cannot read file \"" + FromPath(aFileName) + u"\".");
  }
  return bytes;
}

// The first variation instance names the font if it has a full name; without instances, or with an
// empty name, the name in the global metrics is used.
TText FullFontName(const TFontContainer& aFont) {
  if (aFont.VarInstances().Count() > 0) {
    const TText name = aFont.VarInstances().Items(0).NameFullFontName().DefaultName();
    if (!name.empty()) return name;
  }
  return aFont.GlobalMetrics().FontName().DefaultName();
}

}  // namespace

// Import, export and the font-based command share this one folder, so each starts where the last
// accepted file was.
std::filesystem::path TTemplateEditorForm::InitialFolder() const {
  return ToPath(fSettings.LastKnownFolderTemplateEditor);
}

void TTemplateEditorForm::RememberFolder(const std::filesystem::path& aFile) {
  fSettings.LastKnownFolderTemplateEditor = FromPath(aFile.parent_path());
}

// The template and its line are both appended, which keeps list row and template index equal. If
// the switch is refused by validation, the new entry stays at the end of the list and the former
// template stays active.
void TTemplateEditorForm::AppendAndSwitch(std::unique_ptr<TFontTemplate> aTemplate, TTextView aLine) {
  TheFontTemplates->Add(std::move(aTemplate));
  // Raised so that a row change caused by the insertion does not start a switch of its own; the
  // one below is the intended one.
  fShowing = true;
  lbTemplates->addItem(ToQString(aLine));
  fShowing = false;
  SwitchToTemplate(TheFontTemplates->Count() - 1);
}

// The switch validates and commits the active template.
void TTemplateEditorForm::AddClick() {
  auto added = std::make_unique<TFontTemplate>();
  added->SetName(u"New template");
  AssignCharacters(*added->Characters, kNewTemplateCharacters);
  // This code point must not be among the characters assigned above, or ValidateActiveTemplate
  // would refuse to leave the new template.
  added->SignatureCodepoint = 0x5E;
  AppendAndSwitch(std::move(added), u"New");
}

void TTemplateEditorForm::CloneClick() {
  if (!FActiveFontTemplate) return;
  auto copy = std::make_unique<TFontTemplate>();
  copy->Assign(*FActiveFontTemplate);
  copy->SetName(FActiveFontTemplate->Name() + u" - copy");
  // Taken before the move, which leaves copy empty.
  const TText line = TemplateLine(*copy);
  AppendAndSwitch(std::move(copy), line);
}

void TTemplateEditorForm::DeleteClick() {
  if (!Editable()) return;
  if (TranslatedMessageDlg(u"Are you sure you want to delete this template?", mtConfirmation, {mbYes, mbNo}) !=
      mrYes) {
    return;
  }
  const int32_t index = IndexOfTemplate(FActiveFontTemplate);
  TFontTemplate* deleted = FActiveFontTemplate;
  // Cleared before the row and the template go, so that no later step commits to or shows a
  // deleted object.
  FActiveFontTemplate = nullptr;
  // takeItem can move the current row. Without the flag that would start a switch while the list
  // is already one line shorter than TheFontTemplates.
  fShowing = true;
  delete lbTemplates->takeItem(index);
  fShowing = false;
  TheFontTemplates->Remove(deleted);
  // The template that moves up into the gap becomes active, or the new last one: deleting index 2
  // of 3 gives min(2, 1) = 1. Deleting the sole template gives min(0, -1) = -1, which means none.
  const int32_t next = std::min(index, TheFontTemplates->Count() - 1);
  SwitchToTemplate(next, false);
}

void TTemplateEditorForm::ImportClick() {
  TFileRequest request;
  request.Filter = kTemplateFilter;
  request.DefaultExt = u"xml";
  request.InitialDir = InitialFolder();
  const TFileAnswer answer = fPrompts.OpenFiles(this, request);
  if (!answer.Accepted || answer.FileNames.empty()) return;
  RememberFolder(answer.FileName());
  // Read first: a file that fails adds nothing.
  auto imported = std::make_unique<TFontTemplate>();
  try {
    TMemoryStream stream(ReadBoundedFile(answer.FileName(), kMaxFontFileSize));
    imported->LoadFromStream(stream);
  } catch (const Exception& e) {
    TranslatedMessageDlg(e.Message(), mtError, {mbOK});
    return;
  }
  TFontTemplate* added = TheFontTemplates->Add(std::move(imported));
  fShowing = true;
  lbTemplates->addItem(ToQString(TemplateLine(*added)));
  fShowing = false;
  // An active template that fails validation stays active and unchanged.
  SwitchToTemplate(TheFontTemplates->Count() - 1);
  UpdateEnabledStates();
}

void TTemplateEditorForm::ExportClick() {
  // The controls are validated and committed first, so the file holds what an editable template
  // shows on screen.
  if (!FActiveFontTemplate || !ValidateActiveTemplate()) return;
  try {
    CommitActiveTemplate();
  } catch (const ECharacterSelectionException&) {
    pcCharacters->setCurrentWidget(tsCodepoints);
    TranslatedMessageDlg(kCodePointDataInvalid, mtError, {mbOK});
    return;
  }
  TFileRequest request;
  request.Filter = kTemplateFilter;
  request.DefaultExt = u"xml";
  request.InitialDir = InitialFolder();
  request.FileName = FActiveFontTemplate->Name();
  request.OverwritePrompt = true;
  const TFileAnswer answer = fPrompts.SaveFile(this, request);
  if (!answer.Accepted || answer.FileNames.empty()) return;
  std::filesystem::path file = answer.FileName();
  // "Latin" becomes "Latin.xml", while a name with another extension keeps it.
  if (!file.has_extension()) file += ".xml";
  RememberFolder(file);
  try {
    // The whole template is written to memory first, so an error in SaveToStream comes before the
    // target file is touched.
    TMemoryStream stream;
    FActiveFontTemplate->SaveToStream(stream);
    const std::vector<uint8_t>& bytes = stream.Bytes();
    WriteFileReplacing(file, std::string(bytes.begin(), bytes.end()));
  } catch (const Exception& e) {
    TranslatedMessageDlg(e.Message(), mtError, {mbOK});
  }
}

void TTemplateEditorForm::FontBasedClick() {
  TFileRequest request;
  request.Filter = kFontFilter;
  request.InitialDir = InitialFolder();
  const TFileAnswer answer = fPrompts.OpenFiles(this, request);
  if (!answer.Accepted || answer.FileNames.empty()) return;
  // Declared outside the try block because its name and characters are read after the import.
  TFontContainer font;
  try {
    // Of a collection, the first face.
    TMemoryStream stream(CollectionFaceFont(UnwrapWebFont(ReadBoundedFile(answer.FileName(), kMaxFontFileSize)), 0));
    TOpenTypeImporter importer(font);
    // Only the character map is used: the outlines are left unread.
    importer.SetOutlinesNeeded(false);
    font.BeginUpdate();
    try {
      importer.ImportFromStream(stream, TImportContext::Normal);
    } catch (...) {
      // The update has to be closed on the failing path too; the rethrow then reaches the outer
      // handler, which shows the message.
      font.EndUpdate(false);
      throw;
    }
    font.EndUpdate(false);
  } catch (const Exception& e) {
    TranslatedMessageDlg(e.Message(), mtError, {mbOK});
    return;
  }
  auto made = std::make_unique<TFontTemplate>();
  made->SetName(u"Template from " + FullFontName(font));
  TCharacterSelection characters;
  const TCharacterList& list = font.Characters();
  for (int32_t i = 0; i < list.Count(); ++i) {
    const int64_t codepoint = list.Items(i)->Codepoint();
    // Leaves out the space, the control codes below it and values outside Unicode: 0x20 is
    // skipped, 0x21 is kept. The test runs on 64 bits, before the value is narrowed.
    if (codepoint > 0x20 && codepoint <= 0x10FFFF) characters.Add(int32_t(codepoint));
  }
  made->Characters->Assign(characters);
  // Copied first, since made is empty once it has been moved into the call.
  const TText line = made->Name();
  AppendAndSwitch(std::move(made), line);
}

void TTemplateEditorForm::AdvancedSettingsClick() {
  // The dialog works on the template itself, so accepted ratios do not pass through
  // CommitActiveTemplate. Nothing happens while no dialog function is set.
  if (FActiveFontTemplate && RunGuidelineRatioDialog) RunGuidelineRatioDialog(*FActiveFontTemplate);
}

}  // namespace glyphtide
