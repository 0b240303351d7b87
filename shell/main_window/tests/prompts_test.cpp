// The file-type rules of the save dialogs, the real save dialog typed into,
// and the scripted prompts.
#include <filesystem>
#include <fstream>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QStringList>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "services/widgets/busy_cursor.h"
#include "services/widgets/qt_text.h"
#include "shell/main_window/prompts.h"
#include "testing/test_support.h"

namespace glyphtide::testing {
namespace {

constexpr char16_t kPictures[] =
    u"Bitmap (*.bmp)|*.bmp|CompuServe GIF Image (*.gif)|*.gif|JPEG Image File (*.jpg,*.jpeg)|*.jpg;*.jpeg|"
    u"Portable Network Graphics (*.png)|*.png|";

TEST(FileFilters, TypesPatternsAndExtensions) {
  const auto types = FilterPatterns(kPictures);
  ASSERT_EQ(types.size(), 4u);
  EXPECT_EQ(types[2].size(), 2u);
  EXPECT_EQ(Show(FilterExtension(kPictures, 3)), ".jpg");
  EXPECT_EQ(Show(FilterExtension(kPictures, 4)), ".png");
  EXPECT_EQ(FilterExtension(kPictures, 0), TText());
  EXPECT_EQ(FilterExtension(kPictures, 5), TText());
  EXPECT_EQ(FilterExtension(u"All Files (*.*)|*.*", 1), TText());
  EXPECT_EQ(FilterExtension(u"Everything|*", 1), TText());
}

TEST(FileFilters, ASaveTakesTheTypeOfATypedKnownExtensionElseTheSelectedOne) {
  TFileRequest request;
  request.Filter = kPictures;
  const struct {
    const char* Typed;
    int32_t Selected;
    int32_t Written;
    const char* Name;
  } cases[] = {
      {"x.png", 3, 4, "x.png"},    // typed PNG under the JPEG type
      {"x.PNG", 1, 4, "x.PNG"},    // any case
      {"x.jpeg", 2, 3, "x.jpeg"},  // the second pattern of a type
      {"x", 2, 2, "x.gif"},        // no extension: the type's
      {"x.tiff", 3, 3, "x.tiff"},  // unknown: the type's format, the name as typed
      {"dir.v1/x", 4, 4, "dir.v1/x.png"},
  };
  for (const auto& c : cases) {
    TFileAnswer answer;
    answer.Accepted = true;
    answer.FileNames = {c.Typed};
    answer.FilterIndex = c.Selected;
    EXPECT_EQ(SaveFilterIndex(request, answer), c.Written) << c.Typed;
    EXPECT_EQ(NameWithTypeExtension(request, answer), std::filesystem::path(c.Name)) << c.Typed;
  }
}

TEST(FileFilters, TheProposedNameTakesTheSelectedTypesExtension) {
  const struct {
    const char16_t* Filter;
    int32_t Selected;
    const char* Name;
    const char* Proposed;
  } cases[] = {
      {u"WOFF (*.woff)|*.woff|WOFF2 (*.woff2)|*.woff2", 2, "My Hand.woff", "My Hand.woff2"},
      {u"WOFF (*.woff)|*.woff|WOFF2 (*.woff2)|*.woff2", 1, "My Hand.woff", "My Hand.woff"},
      {u"WOFF (*.woff)|*.woff|WOFF2 (*.woff2)|*.woff2", 1, "My Hand.woff2", "My Hand.woff"},
      {kPictures, 4, "page.JPEG", "page.png"},
      {kPictures, 3, "page.jpeg", "page.jpeg"},      // a pattern of the selected type
      {kPictures, 4, "page.tiff", "page.tiff"},      // no type of the filter: as it is
      {kPictures, 4, "page", "page"},                // the dialog's suffix adds it
      {u"All Files (*.*)|*.*", 1, "a.b", "a.b"},     // a type without an extension
      {kPictures, 0, "page.jpg", "page.jpg"},        // no type selected
  };
  for (const auto& c : cases) {
    TFileRequest request;
    request.Filter = c.Filter;
    request.FilterIndex = c.Selected;
    request.FileName = FromUtf8(c.Name);
    EXPECT_EQ(Show(ProposedSaveName(request)), c.Proposed) << c.Name << " under type " << c.Selected;
  }
}

// What the real save dialog did with a typed name: the overwrite question
// it asked (answered No, and the dialog then cancelled) and its answer.
struct TSaveDialogRun {
  QString Question;
  TFileAnswer Answer;
};

// Types aTyped into Qt's save dialog, after choosing type aType (from 1)
// as the user does when aType > 0, and accepts.
TSaveDialogRun RunSaveDialog(const TFileRequest& aRequest, const QString& aTyped, int aType = 0) {
  TSaveDialogRun run;
  bool typed = false;
  int ticks = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog that does not answer is closed, the test failing.
    if (++ticks > 500) {
      ADD_FAILURE() << "the dialog did not end: " << (modal ? modal->metaObject()->className() : "none");
      if (modal) modal->close();
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      run.Question = box->text();
      box->button(QMessageBox::No)->click();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return;
    if (typed) {
      dialog->reject();  // the question was answered No
      return;
    }
    if (aType > 0) {
      auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
      ASSERT_NE(types, nullptr);
      types->setCurrentIndex(aType - 1);
      // What a choice in the list sends.
      emit types->activated(aType - 1);
      emit types->textActivated(types->itemText(aType - 1));
    }
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(aTyped);
    typed = true;
    // As the Save button does, outside this timer: the overwrite question
    // runs its own loop, in which this timer must fire again.
    QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
  });
  poll.start(10);
  TQtPrompts prompts;
  run.Answer = prompts.SaveFile(nullptr, aRequest);
  return run;
}

// Runs aAsk while a timer notes what the first modal window shows (its
// proposed file name, the application's cursor) and closes it.
struct TModalSeen {
  QString FileName;
  QStringList Filters;  // a file dialog's types
  Qt::CursorShape Cursor = Qt::BlankCursor;
};
TModalSeen SeeAndClose(const std::function<void()>& aAsk) {
  TModalSeen seen;
  int ticks = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (++ticks > 500) {
      ADD_FAILURE() << "no modal window came";
      poll.stop();
      return;
    }
    if (modal == nullptr) return;
    seen.Cursor = ApplicationCursorShape();
    if (auto* name = modal->findChild<QLineEdit*>("fileNameEdit")) seen.FileName = name->text();
    if (auto* files = qobject_cast<QFileDialog*>(modal)) seen.Filters = files->nameFilters();
    poll.stop();
    modal->close();
  });
  poll.start(10);
  aAsk();
  return seen;
}

// The dialog lists each type with its patterns once, in Qt's form.
TEST(FileDialog, ListsEachTypesPatternsOnce) {
  const struct {
    const char16_t* Filter;
    QStringList Listed;
  } cases[] = {
      {u"TrueType Font (*.ttf)|*.ttf", {"TrueType Font (*.ttf)"}},
      {u"JPEG Image File (*.jpg,*.jpeg)|*.jpg;*.jpeg|All Image Files|*.gif;*.png",
       {"JPEG Image File (*.jpg *.jpeg)", "All Image Files (*.gif *.png)"}},
      {u"All Files (*.*)|*.*|Notes (draft)|*.txt", {"All Files (*.*)", "Notes (draft) (*.txt)"}},
  };
  for (const auto& c : cases) {
    TFileRequest request;
    request.Filter = c.Filter;
    request.FilterIndex = 1;
    TQtPrompts prompts;
    EXPECT_EQ(SeeAndClose([&] { prompts.OpenFiles(nullptr, request); }).Filters, c.Listed) << Show(c.Filter);
  }
}

TEST(SaveDialog, ProposesTheNameWithTheSelectedTypesExtension) {
  testing::TempDir dir;
  TFileRequest request;
  request.Filter = u"Web Open Font Format 1 (*.woff)|*.woff|Web Open Font Format 2 (*.woff2)|*.woff2";
  request.FilterIndex = 2;
  request.DefaultExt = u"woff2";
  request.FileName = u"My Hand.woff";
  request.InitialDir = dir.path();
  TQtPrompts prompts;
  EXPECT_EQ(SeeAndClose([&] { prompts.SaveFile(nullptr, request); }).FileName.toStdString(), "My Hand.woff2");
}

// A question asked inside busy work shows the arrow, and the busy cursor
// comes back after it.
TEST(QtPrompts, QuestionsShowTheArrowInsideBusyWork) {
  TQtPrompts prompts;
  const TBusyCursor busy;
  ASSERT_EQ(ApplicationCursorShape(), Qt::WaitCursor);
  Qt::CursorShape shown = Qt::BlankCursor;
  const TMessageDlgPresenter before = SetMessageDlgPresenter([&](const TMessageDlgRequest&) {
    shown = ApplicationCursorShape();
    return int(mrNo);
  });
  prompts.MessageDlg(nullptr, u"Go on?", mtConfirmation, {mbYes, mbNo});
  SetMessageDlgPresenter(before);
  EXPECT_EQ(shown, Qt::ArrowCursor);
  EXPECT_EQ(ApplicationCursorShape(), Qt::WaitCursor);
  EXPECT_EQ(SeeAndClose([&] { prompts.WideWarning(nullptr, u"Caption", u"Go on?", true); }).Cursor, Qt::ArrowCursor);
  TFileRequest request;
  request.Filter = kPictures;
  EXPECT_EQ(SeeAndClose([&] { prompts.OpenFiles(nullptr, request); }).Cursor, Qt::ArrowCursor);
  EXPECT_EQ(ApplicationCursorShape(), Qt::WaitCursor);
}

TEST(SaveDialog, ANameTypedWithoutExtensionIsAskedAboutAndAnsweredWithTheTypesExtension) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "page.jpg") << "an older page";
  TFileRequest request;
  request.Title = u"Save As";
  request.Filter = kPictures;
  request.FilterIndex = 3;
  request.InitialDir = dir.path();
  // The question names the file that would be replaced.
  const TSaveDialogRun existing = RunSaveDialog(request, "page");
  EXPECT_TRUE(existing.Question.contains("page.jpg")) << existing.Question.toStdString();
  EXPECT_FALSE(existing.Answer.Accepted);
  // A new name comes back with the chosen type's extension, also after the
  // type was changed in the dialog.
  const struct {
    const char* Typed;
    int Type;
    const char* Written;
  } cases[] = {{"fresh", 0, "fresh.jpg"}, {"fresh", 4, "fresh.png"}, {"fresh.gif", 0, "fresh.gif"}};
  for (const auto& c : cases) {
    const TSaveDialogRun run = RunSaveDialog(request, c.Typed, c.Type);
    EXPECT_TRUE(run.Question.isEmpty()) << c.Typed << ": " << run.Question.toStdString();
    ASSERT_TRUE(run.Answer.Accepted) << c.Typed;
    EXPECT_EQ(run.Answer.FileName(), dir.path() / c.Written) << c.Typed;
    EXPECT_EQ(NameWithTypeExtension(request, run.Answer), dir.path() / c.Written) << c.Typed;
  }
  // A filter without extensions falls back to the request's default.
  request.Filter = u"Template Files|*";
  request.FilterIndex = 1;
  request.DefaultExt = u"xml";
  const TSaveDialogRun fallback = RunSaveDialog(request, "mine");
  ASSERT_TRUE(fallback.Answer.Accepted);
  EXPECT_EQ(fallback.Answer.FileName(), dir.path() / "mine.xml");
}

TEST(ScriptedPrompts, AnswerFromTheQueuesAndRecordEveryQuestion) {
  TScriptedPrompts prompts;
  prompts.MessageAnswers = {mrYes};
  prompts.WarningAnswers = {{mrYes, false}};
  TFileAnswer file;
  file.Accepted = true;
  file.FileNames = {"a.png"};
  prompts.FileAnswers = {file};
  EXPECT_EQ(prompts.MessageDlg(nullptr, u"Sure?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrYes);
  EXPECT_EQ(prompts.MessageDlg(nullptr, u"Again?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrCancel);
  EXPECT_EQ(prompts.MessageDlg(nullptr, u"Fine?", mtWarning, {mbYes, mbNo}), mrNo);
  const TWideWarningResult warning = prompts.WideWarning(nullptr, u"Caption", u"Text", true);
  EXPECT_EQ(warning.ModalResult, mrYes);
  EXPECT_FALSE(warning.ShowAgain);
  EXPECT_EQ(prompts.WideWarning(nullptr, u"Caption", u"Text", true).ModalResult, mrCancel);
  TFileRequest request;
  request.Title = u"Open";
  EXPECT_TRUE(prompts.OpenFiles(nullptr, request).Accepted);
  EXPECT_FALSE(prompts.SaveFile(nullptr, request).Accepted);
  ASSERT_EQ(prompts.Asked.size(), 7u);
  EXPECT_EQ(Show(prompts.Asked[1].Message), "Again?");
  EXPECT_EQ(prompts.Asked[3].Kind, TScriptedPrompts::TKind::pkWideWarning);
  EXPECT_EQ(Show(prompts.Asked[3].Caption), "Caption");
  EXPECT_EQ(prompts.Asked[6].Kind, TScriptedPrompts::TKind::pkSaveFile);
}

}  // namespace
}  // namespace glyphtide::testing
