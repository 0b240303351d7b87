/*
 * Asks the main window's questions, in real Qt dialogs or from queues of scripted answers, and
 * derives file types and names from a request's filter. A filter alternates descriptions and
 * pattern lists between '|' signs; QtFilters and FilterPatterns split it into the same pairs, so a
 * type's number, counted from 1, means the same in both. RunFileDialog serves opening and saving
 * alike, turning the request into a dialog and the dialog's final state into an answer.
 * SaveFilterIndex and NameWithTypeExtension work on that request and answer without a dialog.
 */
#include "shell/main_window/prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "foundation/text.h"
#include "services/widgets/busy_cursor.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

// Empty parts are kept: "a||b" gives three, and a text ending in the separator gives a last empty
// one, which is why the loop still runs when start equals the size. An empty text gives one empty
// part.
std::vector<TText> SplitAt(TTextView aText, char16_t aSeparator) {
  std::vector<TText> parts;
  size_t start = 0;
  while (start <= aText.size()) {
    const size_t end = aText.find(aSeparator, start);
    if (end == TTextView::npos) {
      parts.emplace_back(aText.substr(start));
      break;
    }
    parts.emplace_back(aText.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A type's name without the patterns it shows itself: "Text (*.a,*.b)"
// gives "Text".
QString TypeName(const TText& aLabel) {
  QString label = ToQString(aLabel).trimmed();
  const qsizetype open = label.lastIndexOf('(');
  // Only a closing bracket with a '*' in it is cut, so "Text (old)" keeps its full name.
  if (label.endsWith(')') && open >= 0 && label.indexOf('*', open) > open) label = label.left(open).trimmed();
  return label;
}

}  // namespace

QStringList QtFilters(TTextView aFilter) {
  const std::vector<TText> parts = SplitAt(aFilter, u'|');
  QStringList filters;
  // A last description without patterns is dropped; an empty filter gives one part and so no
  // types.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const TText& pattern : SplitAt(parts[i + 1], u';'))
      if (!pattern.empty()) patterns << ToQString(pattern);
    // Both values go in with one arg call, so a "%2" inside a type's name is not taken for the
    // placeholder.
    filters << QStringLiteral("%1 (%2)").arg(TypeName(parts[i]), patterns.join(' '));
  }
  return filters;
}

namespace {

// The suffix a save dialog adds to a name typed without one: the chosen
// type's extension, else the request's default; without the dot.
QString DefaultSuffix(const TFileRequest& aRequest, int32_t aFilterIndex) {
  TText extension = FilterExtension(aRequest.Filter, aFilterIndex);
  if (!extension.empty()) extension.erase(0, 1);
  if (extension.empty()) extension = aRequest.DefaultExt;
  return ToQString(extension);
}

TFileAnswer RunFileDialog(QWidget* aOwner, const TFileRequest& aRequest, bool aSave) {
  const TQuestionCursor cursor;
  QFileDialog dialog(aOwner, ToQString(aRequest.Title), QString::fromStdString(aRequest.InitialDir.string()));
  dialog.setObjectName(aSave ? "SaveDialog" : "OpenDialog");
  const QStringList filters = QtFilters(aRequest.Filter);
  dialog.setNameFilters(filters);
  // Filter indexes count from 1, the list from 0; an index outside the list leaves the dialog's
  // own selection.
  if (aRequest.FilterIndex >= 1 && aRequest.FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[aRequest.FilterIndex - 1]);
  dialog.setAcceptMode(aSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (aSave) {
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!aRequest.OverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The overwrite question is then about the file that will be written.
    const int selected = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // indexOf gives -1 for a filter not in the list, so selected is then 0 and the request's index
    // decides.
    dialog.setDefaultSuffix(DefaultSuffix(aRequest, selected > 0 ? selected : aRequest.FilterIndex));
  } else {
    dialog.setFileMode(aRequest.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (!aRequest.FileName.empty()) dialog.selectFile(ToQString(aSave ? ProposedSaveName(aRequest) : aRequest.FileName));
  // The typed name follows the chosen type's extension.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& aChosen) {
    const int index = static_cast<int>(filters.indexOf(aChosen)) + 1;
    const TText extension = FilterExtension(aRequest.Filter, index);
    if (aSave) dialog.setDefaultSuffix(DefaultSuffix(aRequest, index));
    const QStringList selected = dialog.selectedFiles();
    if (!aSave || extension.empty() || selected.isEmpty()) return;
    const QFileInfo info(selected.front());
    if (info.fileName().isEmpty()) return;
    // Only the last extension is exchanged: "a.b.jpg" with ".png" becomes "a.b.png".
    dialog.selectFile(info.completeBaseName() + ToQString(extension));
  });
  TFileAnswer answer;
  if (dialog.exec() != QDialog::Accepted) return answer;
  answer.Accepted = true;
  for (const QString& name : dialog.selectedFiles()) answer.FileNames.emplace_back(FromQString(name));
  answer.FilterIndex = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (answer.FilterIndex < 1) answer.FilterIndex = aRequest.FilterIndex;
  return answer;
}

}  // namespace

std::vector<std::vector<TText>> FilterPatterns(TTextView aFilter) {
  const std::vector<TText> parts = SplitAt(aFilter, u'|');
  std::vector<std::vector<TText>> types;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::vector<TText> patterns;
    for (TText& pattern : SplitAt(parts[i + 1], u';'))
      if (!pattern.empty()) patterns.push_back(std::move(pattern));
    // A type without patterns is pushed too, or the numbers of the types after it would shift.
    types.push_back(std::move(patterns));
  }
  return types;
}

TText FilterExtension(TTextView aFilter, int32_t aIndex) {
  const std::vector<std::vector<TText>> types = FilterPatterns(aFilter);
  if (aIndex < 1 || aIndex > static_cast<int32_t>(types.size())) return {};
  const std::vector<TText>& patterns = types[static_cast<size_t>(aIndex - 1)];
  if (patterns.empty()) return {};
  TText extension;
  // Stars are dropped wherever they stand: "*.jpg" gives ".jpg", while "*.*" leaves "." and "*"
  // leaves nothing, both turned into an empty result below.
  for (const char16_t c : patterns.front())
    if (c != u'*') extension += c;
  if (extension.size() < 2 || extension.front() != u'.') return {};
  return extension;
}

int32_t FilterIndexOfName(TTextView aFilter, const std::filesystem::path& aFileName) {
  const TText extension = aFileName.extension().u16string();
  if (extension.size() < 2) return 0;
  const std::vector<std::vector<TText>> types = FilterPatterns(aFilter);
  for (size_t i = 0; i < types.size(); ++i) {
    for (const TText& pattern : types[i]) {
      // The pattern must be a star followed by the whole extension: "*.JPG" takes "a.jpg", but
      // "*.*" does not, so an all-files type listed first does not hide a later one.
      if (pattern.size() > 1 && pattern.front() == u'*' && SameText(TTextView(pattern).substr(1), extension))
        return static_cast<int32_t>(i + 1);
    }
  }
  return 0;
}

TText ProposedSaveName(const TFileRequest& aRequest) {
  const std::filesystem::path name(aRequest.FileName);
  const int32_t named = FilterIndexOfName(aRequest.Filter, name);
  const TText extension = FilterExtension(aRequest.Filter, aRequest.FilterIndex);
  // With types "*.jpg" and "*.png" and index 2, "a.jpg" is of type 1 and becomes "a.png". "Draft
  // 1.5" names no type and stays whole, or its ".5" would be lost.
  if (named == 0 || named == aRequest.FilterIndex || extension.empty()) return aRequest.FileName;
  std::filesystem::path proposed = name;
  proposed.replace_extension(std::filesystem::path(extension));
  return proposed.u16string();
}

int32_t SaveFilterIndex(const TFileRequest& aRequest, const TFileAnswer& aAnswer) {
  const int32_t typed = FilterIndexOfName(aRequest.Filter, aAnswer.FileName());
  // A typed "x.png" wins over a selected "*.jpg" type; 0, for an unknown or absent extension,
  // leaves the selected one.
  return typed > 0 ? typed : aAnswer.FilterIndex;
}

std::filesystem::path NameWithTypeExtension(const TFileRequest& aRequest, const TFileAnswer& aAnswer) {
  std::filesystem::path name = aAnswer.FileName();
  if (name.empty() || name.has_extension()) return name;
  TText extension = FilterExtension(aRequest.Filter, aAnswer.FilterIndex);
  if (extension.empty() && !aRequest.DefaultExt.empty()) extension = u"." + aRequest.DefaultExt;
  // Appended to the name itself, where / would start a new path component: "logo" and ".png" give
  // "logo.png".
  name += std::filesystem::path(extension);
  return name;
}

int TQtPrompts::MessageDlg(QWidget* /*aOwner*/, TTextView aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons) {
  // A named local, so that it lives until the box is closed; a temporary would be gone before the
  // box opens.
  const TQuestionCursor cursor;
  return TranslatedMessageDlg(aMessage, aType, aButtons);
}

TWideWarningResult TQtPrompts::WideWarning(QWidget* aOwner, TTextView aCaption, TTextView aMessage,
                                           bool aWithYesAndNo) {
  const TQuestionCursor cursor;
  return ShowWideWarning(aOwner, aCaption, aMessage, aWithYesAndNo);
}

TFileAnswer TQtPrompts::OpenFiles(QWidget* aOwner, const TFileRequest& aRequest) {
  return RunFileDialog(aOwner, aRequest, false);
}

TFileAnswer TQtPrompts::SaveFile(QWidget* aOwner, const TFileRequest& aRequest) {
  return RunFileDialog(aOwner, aRequest, true);
}

int TScriptedPrompts::MessageDlg(QWidget* /*aOwner*/, TTextView aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons) {
  // Recorded before the queue is looked at, so a question without a scripted answer shows up too.
  // The cursor is read now because it may differ once the caller goes on.
  Asked.push_back({TKind::pkMessage, {}, TText(aMessage), aType, {}, ApplicationCursorShape()});
  if (MessageAnswers.empty()) return EscapeResultOf(aButtons.Members());
  const int answer = MessageAnswers.front();
  MessageAnswers.pop_front();
  return answer;
}

TWideWarningResult TScriptedPrompts::WideWarning(QWidget* /*aOwner*/, TTextView aCaption, TTextView aMessage,
                                                 bool /*aWithYesAndNo*/) {
  Asked.push_back({TKind::pkWideWarning, TText(aCaption), TText(aMessage), mtWarning, {}, ApplicationCursorShape()});
  if (WarningAnswers.empty()) return {mrCancel, true};
  // Copied out before the pop, which destroys the queue's element.
  const TWideWarningResult answer = WarningAnswers.front();
  WarningAnswers.pop_front();
  return answer;
}

TFileAnswer TScriptedPrompts::OpenFiles(QWidget* /*aOwner*/, const TFileRequest& aRequest) {
  // The cursor is not recorded for file dialogs: the entry keeps the default arrow whatever is
  // showing.
  Asked.push_back({TKind::pkOpenFiles, aRequest.Title, aRequest.Filter, mtCustom, aRequest});
  if (FileAnswers.empty()) return {};
  TFileAnswer answer = FileAnswers.front();
  FileAnswers.pop_front();
  return answer;
}

TFileAnswer TScriptedPrompts::SaveFile(QWidget* /*aOwner*/, const TFileRequest& aRequest) {
  Asked.push_back({TKind::pkSaveFile, aRequest.Title, aRequest.Filter, mtCustom, aRequest});
  if (FileAnswers.empty()) return {};
  TFileAnswer answer = FileAnswers.front();
  FileAnswers.pop_front();
  return answer;
}

}  // namespace glyphtide
