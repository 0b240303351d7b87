// Completed pages coming into the main window: files queued from the Load
// dialog or a drop, the clipboard, the scanner, the pages list and Save As.
#include <QClipboard>
#include <QImage>
#include <QSize>
#include <QGuiApplication>
#include <QMimeData>

#include <filesystem>

#include "container/font_container.h"
#include "foundation/format.h"
#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "handwriting/wic_image.h"
#include "shell/main_window/tests/main_window_fixture.h"
#include "shell/mp_pages.h"
#include "shell/picture_saving.h"
#include "shell/preview/frame_preview.h"
#include "shell/progress_dialog.h"
#include "shell/scanning/scan_dialog.h"
#include "shell/scanning/tests/dialog_script.h"
#include "shell/scanning/tests/fake_sane_api.h"

namespace glyphtide::testing {
namespace {

using TKind = TScriptedPrompts::TKind;

// Pictures made by PIL: pages of distinct sizes, a three-frame TIFF, and
// damaged files.
class IntakeTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Runs for each test, so a test may add to or overwrite the pictures without touching
    // another's. A fatal failure in here keeps googletest from running the test body, so no test
    // goes on with half a set of files.
    MakePictures();
  }

  // Sizes differ from picture to picture so that a line of the pages list tells which one landed
  // in a slot: 400 x 600 is a.png, 401 x 601 b.png, 402 x 602 c.png, and 300, 301 and 302 wide are
  // the TIFF frames in order. Keep them distinct when adding pictures.
  void MakePictures() {
    // The script's lines start at the left margin because Python reads the indentation. For
    // damaged.tif it follows the TIFF directories: the header gives the first one, which holds a
    // count and then 12-byte entries, and after those comes the offset of the second. Only the
    // second directory's strip offset is changed, so frame one still reads and frame two fails.
    const std::string script = R"(
import struct
from PIL import Image
d = ')" + fPictures.path().string() +
                               R"('
def page(w, h, grey): return Image.new('RGB', (w, h), (grey, grey, grey))
for i, name in enumerate(['a.png', 'b.png', 'c.png']):
    page(400 + i, 600 + i, 200).save(d + '/' + name)
frames = [page(300 + i, 500 + i, 100 + 50 * i) for i in range(3)]
frames[0].save(d + '/three.tif', save_all=True, append_images=frames[1:])
frames[0].save(d + '/PAGE.TIF', save_all=True, append_images=frames[1:])
frames[0].save(d + '/two.tif', save_all=True, append_images=frames[1:2])
# The second image's strips point past the end of the file.
data = bytearray(open(d + '/two.tif', 'rb').read())
first = struct.unpack_from('<I', data, 4)[0]
count = struct.unpack_from('<H', data, first)[0]
second = struct.unpack_from('<I', data, first + 2 + 12 * count)[0]
count2 = struct.unpack_from('<H', data, second)[0]
for k in range(count2):
    entry = second + 2 + 12 * k
    if struct.unpack_from('<H', data, entry)[0] == 273:
        struct.pack_into('<I', data, entry + 8, len(data) + 100000)
open(d + '/damaged.tif', 'wb').write(data)
png = open(d + '/a.png', 'rb').read()
open(d + '/truncated.png', 'wb').write(png[:len(png) // 2])
Image.new('L', (30001, 1), 255).save(d + '/wide.png')
Image.new('L', (12001, 1), 255).save(d + '/wider_than_a_page.png')
print('ok')
)";
    std::string output;
    ASSERT_EQ(RunPython(script, output), 0) << output;
    // The script prints this as its last step, so the exact text shows that it got through every
    // picture and that nothing else was printed.
    ASSERT_EQ(output, "ok\n");
  }

  // Only joins the path and does not look for the file, so a test can also use it to name a
  // picture it is about to write.
  std::filesystem::path Picture(const char* aName) const { return fPictures.path() / aName; }

  // A template of aPages pages made from a built-in one, selected.
  TMainFormGlyphtide& WindowWithPages(int32_t aPages) {
    TMainFormGlyphtide& window = MakeWindow();
    // The pictures of this fixture are far smaller than the 1500 x 2500 at which the size warning
    // stops, so with the setting on, loading them would add a question that the tests do not
    // expect. A test of the warning turns it on again itself.
    window.Settings().WarnBeforeTemplatePageTooSmall = false;
    const int32_t index = 3;
    TFontTemplate& chosen = *window.TheFontTemplates->Items(index);
    // Tries table sizes from 1 x 1 to 39 x 39 until the template needs the wanted number of pages.
    // Both loops test the page count before they assign again, so the first rows and columns that
    // fit stay in the template.
    for (int32_t rows = 1; rows < 40 && chosen.NumPages() != aPages; ++rows) {
      for (int32_t columns = 1; columns < 40 && chosen.NumPages() != aPages; ++columns) {
        chosen.TableRows = rows;
        chosen.TableColumns = columns;
      }
    }
    // An EXPECT and not an ASSERT, since googletest's fatal checks return without a value and this
    // function has to return the window.
    EXPECT_EQ(chosen.NumPages(), aPages);
    // A combo box signals only a change of its index. Going through 0 makes the second call a
    // change even if the edited template was already the selected one, so the window takes in the
    // new page count.
    window.cbTemplateEmpty->setCurrentIndex(0);
    window.cbTemplateEmpty->setCurrentIndex(index);
    EXPECT_EQ(window.LogicalTotalPages, aPages);
    // Whatever was asked while the window was set up is dropped, so the tests can count prompts
    // from zero.
    Prompts().Asked.clear();
    return window;
  }

  // The pages list's lines.
  std::vector<std::string> Lines() {
    // Reads the list widget and not the page store, so the tests compare what the user sees. Lines
    // count pages from 1, while ItemIndex and GetItem count slots from 0.
    std::vector<std::string> lines;
    for (int i = 0; i < Window().lbCompletedTemplate->count(); ++i)
      lines.push_back(Window().lbCompletedTemplate->item(i)->text().toStdString());
    return lines;
  }

  // One idle moment of the window.
  void Idle() { Window().ApplicationIdle(); }

  // An unsaved generated font.
  void GiveFont() {
    // The container has no glyphs; its presence together with the flag is what makes the window
    // ask before a new page displaces it. A test that loads a page after this should queue an
    // entry in MessageAnswers for that question.
    Window().fFontContainer = std::make_unique<TFontContainer>();
    Window().FIsNewGeneratedFont = true;
  }

  // Picks the messages of type mtError in the order they came. Confirmations such as the font
  // question are left out, so a test can compare the errors alone even when other prompts were
  // answered on the way.
  std::vector<std::string> ErrorsShown() {
    std::vector<std::string> errors;
    for (const auto& asked : Prompts().Asked)
      if (asked.Kind == TKind::pkMessage && asked.Type == mtError) errors.push_back(ToUtf8(asked.Message));
    return errors;
  }

  TempDir fPictures;
};

TEST_F(IntakeTest, ThreeDroppedFilesFillThreeSlotsOnePerIdleUnasked) {
  TMainFormGlyphtide& window = WindowWithPages(3);
  window.DropTarget1Drop({Picture("a.png"), Picture("b.png"), Picture("c.png")});
  // The drop only queues the files and arms the idle handler. Each Idle below then opens one file,
  // which is why the list is compared after every step and not just at the end.
  EXPECT_TRUE(window.IdleArmed());
  Idle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Page 1 - 400 x 600", "Page 2 - <empty>", "Page 3 - <empty>"}));
  Idle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Page 1 - 400 x 600", "Page 2 - 401 x 601", "Page 3 - <empty>"}));
  Idle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Page 1 - 400 x 600", "Page 2 - 401 x 601", "Page 3 - 402 x 602"}));
  EXPECT_TRUE(window.FMPPages->GetAllValid());
  // With no empty slot left the selection rests on the last page filled, slot 2 counted from 0.
  EXPECT_EQ(window.FMPPages->ItemIndex, 2);
  EXPECT_EQ(window.FMPPages->GetItem(1).FOrgFilename, Picture("b.png"));
  EXPECT_TRUE(Prompts().Asked.empty());
  // The slot files hold the pages.
  TWICImageEx stored;
  // Reads the slot's temporary file back instead of trusting the list: a width of 401 can only be
  // b.png, so slot 1 did not get a neighbour's page.
  stored.LoadFromFile(window.FMPPages->GetItem(1).TmpFilename());
  TBitmap32 page;
  stored.GetPageFrame(page, 0);
  EXPECT_EQ(page.Width(), 401);
}

// A dropped file fills the selected slot when it is empty, else the first
// empty one; only when every slot holds a page is the selected one
// replaced, after the question.
TEST_F(IntakeTest, ADroppedFileGoesIntoTheFirstEmptySlot) {
  struct TCase {
    const char* Name;
    std::vector<int> Filled;  // slots given a.png first
    int Selected;
    std::vector<const char*> Dropped;
    std::vector<std::string> Lines;
    std::vector<std::string> Questions;
  };
  // In the last case pages 2 and 3 are filled and page 3 is selected. b.png takes page 1, the only
  // empty one, and c.png then finds every slot filled. The question names page 2, the one after
  // the page just filled, and not page 3, which was selected when the files were dropped.
  const TCase cases[] = {
      {"after the selected filled slot",
       {0},
       0,
       {"c.png"},
       {"Page 1 - 400 x 600", "Page 2 - 402 x 602", "Page 3 - <empty>"},
       {}},
      {"the first empty, before the selected one",
       {1},
       1,
       {"c.png"},
       {"Page 1 - 402 x 602", "Page 2 - 400 x 600", "Page 3 - <empty>"},
       {}},
      {"past two filled slots", {0, 1}, 0, {"c.png"}, {"Page 1 - 400 x 600", "Page 2 - 400 x 600", "Page 3 - 402 x 602"}, {}},
      {"the selected empty slot", {0}, 2, {"c.png"}, {"Page 1 - 400 x 600", "Page 2 - <empty>", "Page 3 - 402 x 602"}, {}},
      {"every slot filled: the question",
       {0, 1, 2},
       1,
       {"c.png"},
       {"Page 1 - 400 x 600", "Page 2 - 402 x 602", "Page 3 - 400 x 600"},
       {"You are about to replace page 2 of the completed template. Do you want to continue?"}},
      {"two files, one empty slot",
       {1, 2},
       2,
       {"b.png", "c.png"},
       {"Page 1 - 401 x 601", "Page 2 - 402 x 602", "Page 3 - 400 x 600"},
       {"You are about to replace page 2 of the completed template. Do you want to continue?"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMainFormGlyphtide& window = WindowWithPages(3);
    // Selecting the empty slot before the drop puts a.png in exactly that slot. Without it the
    // page would go by the selection left from the round before, and the case would not start from
    // the slots it lists.
    for (const int slot : c.Filled) {
      window.lbCompletedTemplate->setCurrentRow(slot);
      window.DropTarget1Drop({Picture("a.png")});
      Idle();
    }
    window.lbCompletedTemplate->setCurrentRow(c.Selected);
    ASSERT_EQ(window.FMPPages->ItemIndex, c.Selected);
    Prompts().Asked.clear();
    // One Yes is enough, since no case expects more than one question; the cases without a
    // question leave it unused. The second value is true for a box left unticked, so the answer
    // does not switch off later questions.
    Prompts().WarningAnswers = {{mrYes, true}};
    std::vector<std::filesystem::path> files;
    for (const char* name : c.Dropped) files.push_back(Picture(name));
    window.DropTarget1Drop(files);
    for (size_t i = 0; i < files.size(); ++i) Idle();
    EXPECT_EQ(Lines(), c.Lines);
    std::vector<std::string> questions;
    for (const auto& asked : Prompts().Asked) questions.push_back(ToUtf8(asked.Message));
    EXPECT_EQ(questions, c.Questions);
    // Each case gets a window of its own, so pages and selection from one case cannot reach the
    // next.
    CloseWindow();
  }
}

TEST_F(IntakeTest, AnUnsavedFontAsksFirstAndCancelLoadsNothing) {
  TMainFormGlyphtide& window = WindowWithPages(3);
  GiveFont();
  Prompts().MessageAnswers = {mrCancel};
  window.DropTarget1Drop({Picture("a.png"), Picture("b.png"), Picture("c.png")});
  // One idle for each dropped file. The single prompt checked below shows that Cancel emptied the
  // whole queue: had b.png and c.png stayed in it, the later idles would have asked again or
  // loaded them.
  for (int i = 0; i < 3; ++i) Idle();
  ASSERT_EQ(Prompts().Asked.size(), 1u);
  EXPECT_EQ(Prompts().Asked[0].Type, mtConfirmation);
  EXPECT_TRUE(window.fFontContainer);
  EXPECT_TRUE(window.FilesToBeOpened.empty());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Page 1 - <empty>", "Page 2 - <empty>", "Page 3 - <empty>"}));
  EXPECT_TRUE(window.FTemplateImage.Empty());
}

TEST_F(IntakeTest, AnUnsavedFontAnsweredNoGoesAndThePagesCome) {
  TMainFormGlyphtide& window = WindowWithPages(3);
  GiveFont();
  Prompts().MessageAnswers = {mrNo};
  window.DropTarget1Drop({Picture("a.png"), Picture("b.png")});
  Idle();
  Idle();
  // One question for two files: the No gave up the font while a.png came in, so nothing was left
  // to ask about when b.png followed.
  EXPECT_EQ(Prompts().Asked.size(), 1u);
  EXPECT_FALSE(window.fFontContainer);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Page 1 - 400 x 600", "Page 2 - 401 x 601", "Page 3 - <empty>"}));
}

TEST_F(IntakeTest, AThreeFrameTiffFillsThreeSlotsAndLeavesTheFourthCurrent) {
  TMainFormGlyphtide& window = WindowWithPages(4);
  window.DropTarget1Drop({Picture("three.tif")});
  // A single idle is enough because the unit of the queue is the file, not the frame: all three
  // frames are stored in this one step.
  Idle();
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"Page 1 - 300 x 500", "Page 2 - 301 x 501", "Page 3 - 302 x 502", "Page 4 - <empty>"}));
  EXPECT_EQ(window.FMPPages->ItemIndex, 3);
  EXPECT_EQ(window.lbCompletedTemplate->currentRow(), 3);
  // The fourth slot is on screen as it is: empty, and stays so.
  EXPECT_TRUE(window.FTemplateImage.Empty());
  // Runs the update with the fourth slot selected, to show that it does not turn the empty slot
  // into a valid page, for example by storing the third frame there.
  window.UpdateCompletedTemplate();
  EXPECT_FALSE(window.FMPPages->GetItem(3).Valid());
}

TEST_F(IntakeTest, AnUpperCaseTifIsOnePictureForTheCurrentSlot) {
  TMainFormGlyphtide& window = WindowWithPages(4);
  // The file has the same three frames as three.tif and differs in the case of its extension. Only
  // its first frame is taken, 300 x 500, and the selection stays on page 1 instead of moving on.
  window.DropTarget1Drop({Picture("PAGE.TIF")});
  Idle();
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"Page 1 - 300 x 500", "Page 2 - <empty>", "Page 3 - <empty>", "Page 4 - <empty>"}));
  EXPECT_EQ(window.FMPPages->ItemIndex, 0);
}

// Load asks once for each page it replaces: before its dialog for the
// selected page, and when a later chosen file reaches a filled page. A No
// keeps the page and says which file stayed out.
TEST_F(IntakeTest, LoadingAsksOncePerReplacedPageAndNoKeepsThePageAndSaysSo) {
  struct TCase {
    const char* Name;
    std::vector<int> Filled;  // slots given a.png first
    std::vector<const char*> Chosen;
    std::vector<int> Answers;
    std::vector<std::string> Lines;
    std::vector<std::string> Asked;  // W: question, F: file dialog, I: information
  };
  const std::string replace1 = "W You are about to replace page 1 of the completed template. Do you want to continue?";
  const std::string replace2 = "W You are about to replace page 2 of the completed template. Do you want to continue?";
  // The Yes given before the dialog covers page 1, so the first file or frame goes in without a
  // second question. With two.tif, frame one replaces page 1 under that answer, and frame two asks
  // about page 2 on its own. A No before the dialog means the dialog is not shown, so no F is
  // listed.
  const TCase cases[] = {
      {"one file over page 1", {0}, {"b.png"}, {mrYes}, {"Page 1 - 401 x 601", "Page 2 - <empty>"}, {replace1, "F"}},
      {"No before the dialog", {0}, {"b.png"}, {mrNo}, {"Page 1 - 400 x 600", "Page 2 - <empty>"}, {replace1}},
      {"two files over two pages",
       {0, 1},
       {"b.png", "c.png"},
       {mrYes, mrYes},
       {"Page 1 - 401 x 601", "Page 2 - 402 x 602"},
       {replace1, "F", replace2}},
      {"No for the second page",
       {0, 1},
       {"b.png", "c.png"},
       {mrYes, mrNo},
       {"Page 1 - 401 x 601", "Page 2 - 400 x 600"},
       {replace1, "F", replace2, "I Page 2 keeps its picture: c.png was not loaded into it."}},
      {"a two-frame file over two pages",
       {0, 1},
       {"two.tif"},
       {mrYes, mrNo},
       {"Page 1 - 300 x 500", "Page 2 - 400 x 600"},
       {replace1, "F", replace2, "I Page 2 keeps its picture: two.tif was not loaded into it."}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMainFormGlyphtide& window = WindowWithPages(2);
    for (const int slot : c.Filled) {
      window.lbCompletedTemplate->setCurrentRow(slot);
      window.DropTarget1Drop({Picture("a.png")});
      Idle();
    }
    window.lbCompletedTemplate->setCurrentRow(0);
    Prompts().Asked.clear();
    Prompts().WarningAnswers.clear();
    // Answers are used up in the order they are queued, so the list in each case follows the order
    // of its questions. The value true leaves the box unticked; a ticked one would switch the
    // question off for the pages that follow.
    for (const int answer : c.Answers) Prompts().WarningAnswers.push_back({answer, true});
    TFileAnswer chosen;
    chosen.Accepted = true;
    for (const char* name : c.Chosen) chosen.FileNames.push_back(Picture(name));
    Prompts().FileAnswers = {chosen};
    window.btnCompletedTemplateLoadMP->click();
    // Runs once for each chosen file even if the answer No meant that none was queued; an idle
    // with an empty queue is expected to change nothing.
    for (size_t i = 0; i < c.Chosen.size(); ++i) Idle();
    EXPECT_TRUE(window.FilesToBeOpened.empty());
    EXPECT_EQ(Lines(), c.Lines);
    std::vector<std::string> asked;
    for (const auto& a : Prompts().Asked) {
      if (a.Kind == TKind::pkWideWarning) asked.push_back("W " + ToUtf8(a.Message));
      else if (a.Kind == TKind::pkOpenFiles) asked.push_back("F");
      else asked.push_back("I " + ToUtf8(a.Message));
    }
    EXPECT_EQ(asked, c.Asked);
    CloseWindow();
  }
}

TEST_F(IntakeTest, TheLoadDialogStartsInTheLastFolderWithTheImageTypes) {
  TMainFormGlyphtide& window = WindowWithPages(2);
  // Stands in for a folder remembered from an earlier use; the request's InitialDir below has to
  // be this one.
  window.Settings().LastKnownFolderSaveTemplateCompleted = fPictures.path().u16string();
  TFileAnswer chosen;
  chosen.Accepted = true;
  chosen.FileNames = {Picture("b.png")};
  Prompts().FileAnswers = {chosen};
  window.btnCompletedTemplateLoadMP->click();
  ASSERT_EQ(Prompts().Asked.size(), 1u);
  // The dialog: no metafiles, the image types preselected, the last folder.
  const TFileRequest& request = Prompts().Asked[0].Request;
  EXPECT_EQ(ToUtf8(request.Filter).find("emf"), std::string::npos);
  EXPECT_EQ(request.FilterIndex, 2);
  EXPECT_TRUE(request.MultiSelect);
  EXPECT_EQ(request.InitialDir, fPictures.path());
  EXPECT_EQ(std::filesystem::path(window.Settings().LastKnownFolderSaveTemplateCompleted), fPictures.path());
}

// Paste asks the question Load asks before a filled page is replaced.
TEST_F(IntakeTest, PastingOverAFilledPageAsksFirst) {
  TMainFormGlyphtide& window = WindowWithPages(2);
  window.DropTarget1Drop({Picture("a.png")});
  Idle();
  window.lbCompletedTemplate->setCurrentRow(0);
  Prompts().Asked.clear();
  // The clipboard takes ownership of the data object, so it is created with new and not deleted
  // here. The image's pixels are never set, as only its size is checked.
  auto* picture = new QMimeData;
  picture->setImageData(QImage(700, 900, QImage::Format_RGB32));
  QGuiApplication::clipboard()->setMimeData(picture);
  // The first paste uses the No and must leave a.png in page 1; the second uses the Yes and
  // replaces it with the 700 x 900 picture.
  Prompts().WarningAnswers = {{mrNo, true}, {mrYes, true}};
  window.actPasteFromClipBoard->trigger();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Page 1 - 400 x 600", "Page 2 - <empty>"}));
  window.actPasteFromClipBoard->trigger();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Page 1 - 700 x 900", "Page 2 - <empty>"}));
  ASSERT_EQ(Prompts().Asked.size(), 2u);
  for (const auto& asked : Prompts().Asked)
    EXPECT_EQ(ToUtf8(asked.Message), "You are about to replace page 1 of the completed template. Do you want to continue?");
  // The clipboard belongs to the whole process, so the picture would still be there for the tests
  // that run after this one.
  QGuiApplication::clipboard()->clear();
}

TEST_F(IntakeTest, DamagedPicturesGiveTheirErrorsAndEarlierSlotsStay) {
  struct TCase {
    const char* Name;
    std::vector<const char*> Files;
    const char* Error;
    std::vector<std::string> Lines;
  };
  // The failing file has to be the last in Files, because the check takes the name in the message
  // from there. Both wide pictures are one pixel high, far below the 84000000 pixels allowed in
  // all, so it is the limit of 12000 a side that refuses them; 12001 is the first width beyond it.
  const TCase cases[] = {
      {"truncated PNG",
       {"a.png", "truncated.png"},
       "Invalid image",
       {"Page 1 - 400 x 600", "Page 2 - <empty>", "Page 3 - <empty>"}},
      {"damaged second frame",
       {"damaged.tif"},
       "Invalid image",
       {"Page 1 - 300 x 500", "Page 2 - <empty>", "Page 3 - <empty>"}},
      {"too wide",
       {"a.png", "wide.png"},
       "The page picture is too large (30001 x 1 pixels): a page may have up to 12000 pixels a side and 84000000 "
       "pixels in all, 600 dpi of A3 paper with a margin.",
       {"Page 1 - 400 x 600", "Page 2 - <empty>", "Page 3 - <empty>"}},
      // Within what other pictures may be, beyond what a scanned page can be.
      {"wider than a page",
       {"a.png", "wider_than_a_page.png"},
       "The page picture is too large (12001 x 1 pixels): a page may have up to 12000 pixels a side and 84000000 "
       "pixels in all, 600 dpi of A3 paper with a margin.",
       {"Page 1 - 400 x 600", "Page 2 - <empty>", "Page 3 - <empty>"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TMainFormGlyphtide& window = WindowWithPages(3);
    std::vector<std::filesystem::path> files;
    for (const char* name : test.Files) files.push_back(Picture(name));
    window.DropTarget1Drop(files);
    for (size_t i = 0; i < files.size(); ++i) Idle();
    // The message names the file that failed.
    const std::string failed = files.back().string();
    EXPECT_EQ(ErrorsShown(),
              std::vector<std::string>{"The file " + failed + " could not be opened.\n\n" + test.Error});
    // A failure does not undo what came before it: a.png, or the readable first frame of
    // damaged.tif, keeps page 1, and the slot meant for the failed picture stays empty.
    EXPECT_EQ(Lines(), test.Lines);
    EXPECT_TRUE(window.FMPPages->GetItem(0).Valid());
    EXPECT_FALSE(window.FMPPages->GetItem(1).Valid());
    CloseWindow();
  }
}

TEST_F(IntakeTest, TheSizeWarningNamesSmallPages) {
  struct TCase {
    int32_t Width, Height;
    bool Warns;
  };
  // 1500 x 2500 is the smallest size that passes without a warning. 1500 x 2499 is one row short,
  // and 1400 x 3000 shows that a narrow page warns even when it is more than tall enough.
  for (const TCase& test : {TCase{1400, 3000, true}, TCase{1500, 2500, false}, TCase{1500, 2499, true}}) {
    SCOPED_TRACE(std::to_string(test.Width) + " x " + std::to_string(test.Height));
    TMainFormGlyphtide& window = MakeWindow();
    Prompts().Asked.clear();
    Prompts().WarningAnswers = {{mrYes, false}};  // the box ticked
    window.Settings().WarnBeforeTemplatePageTooSmall = true;
    window.FTemplateImage = TBitmap32(test.Width, test.Height);
    window.CheckPageResolution();
    ASSERT_EQ(Prompts().Asked.size(), test.Warns ? 1u : 0u);
    if (test.Warns) {
      EXPECT_EQ(ToUtf8(Prompts().Asked[0].Caption), "Template page dimensions");
      EXPECT_NE(ToUtf8(Prompts().Asked[0].Message)
                    .find("(" + std::to_string(test.Width) + " x " + std::to_string(test.Height) + ")"),
                std::string::npos);
    }
    // Ticking the box turns the setting off, so it ends off exactly in the cases that asked and
    // stays on where no question came.
    EXPECT_EQ(window.Settings().WarnBeforeTemplatePageTooSmall, !test.Warns);
    CloseWindow();
  }
}

// A scan through the scanner stand-in of the scan tests.
class IntakeScanTest : public IntakeTest {
 protected:
  void UseScanner(TMainFormGlyphtide& aWindow, int32_t aWidth, int32_t aHeight) {
    // The window calls this later, when a scan starts, so the sizes are captured by value: the
    // parameters of UseScanner are gone by then. Each call builds a new scanner with one device
    // and one frame.
    aWindow.ScannerLibrary = [aWidth, aHeight] {
      auto api = std::make_unique<testing_scan::TFakeSaneApi>();
      api->AddDevice("fake:0");
      testing_scan::TFakeFrame frame;
      frame.Parameters = testing_scan::FrameParameters(SANE_FRAME_GRAY, 8, aWidth, aHeight, aWidth);
      // One byte a pixel for 8-bit grey, all 255. Both factors are widened before the
      // multiplication so that the product is computed as a size_t; 1400 x 3000 gives 4200000
      // bytes.
      frame.Data.assign(size_t(aWidth) * size_t(aHeight), 255);
      frame.Chunk = 65536;
      api->Frames.push_back(std::move(frame));
      return std::unique_ptr<ISaneApi>(std::move(api));
    };
  }
  // The scan dialog opens and closes within the click on the scan button, so the script holding
  // this step has to exist before that click. Finished afterwards tells whether the dialog really
  // came up and was answered.
  static testing_scan::TDialogScript::TStep AcceptScan() {
    return testing_scan::On<TScanDialog>([](TScanDialog& aDialog) {
      aDialog.btnOK->click();
      return true;
    });
  }
};

TEST_F(IntakeScanTest, AScanOf1400By3000WarnsAnd1500By2500DoesNot) {
  for (const auto& [width, height, warns] : {std::tuple{1400, 3000, true}, std::tuple{1500, 2500, false}}) {
    TMainFormGlyphtide& window = WindowWithPages(1);
    // Leaves out the question that comes before a scan, so that the size warning is the only
    // prompt that can be counted. The next line turns that warning on again, as WindowWithPages
    // switched it off.
    window.Settings().WarnInformLoad = false;
    window.Settings().WarnBeforeTemplatePageTooSmall = true;
    UseScanner(window, width, height);
    Prompts().Asked.clear();
    testing_scan::TDialogScript script({AcceptScan()});
    window.btnCompletedTemplateScan->click();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(window.FTemplateImage.Width(), width);
    EXPECT_EQ(window.FTemplateImage.Height(), height);
    EXPECT_EQ(window.FPreviewFrame->gbCompletedTemplatePreview->title().toStdString(), " Preview - Scanner ");
    ASSERT_EQ(Prompts().Asked.size(), warns ? 1u : 0u);
    if (warns) EXPECT_EQ(ToUtf8(Prompts().Asked[0].Caption), "Template page dimensions");
    CloseWindow();
  }
}

TEST_F(IntakeScanTest, TheScanQuestionAndAScanIntoAFilledSlot) {
  TMainFormGlyphtide& window = WindowWithPages(2);
  window.DropTarget1Drop({Picture("a.png")});
  Idle();
  UseScanner(window, 1600, 2600);
  // The scan question answered No: nothing more is asked.
  Prompts().WarningAnswers = {{mrNo, true}};
  // No dialog script is set up for this click, because the No ends the scan before its dialog
  // would open.
  window.btnCompletedTemplateScanMP->click();
  ASSERT_EQ(Prompts().Asked.size(), 1u);
  EXPECT_EQ(ToUtf8(Prompts().Asked[0].Caption), "Inform scan template");
  // Yes with the box ticked, then the replace question.
  Prompts().Asked.clear();
  // The first answer has the box ticked, which is why WarnInformLoad is off afterwards; the second
  // agrees to replacing a.png. The order matters, since the scan question comes before the replace
  // question.
  Prompts().WarningAnswers = {{mrYes, false}, {mrYes, true}};
  testing_scan::TDialogScript script({AcceptScan()});
  window.btnCompletedTemplateScanMP->click();
  EXPECT_TRUE(script.Finished());
  EXPECT_FALSE(window.Settings().WarnInformLoad);
  ASSERT_EQ(Prompts().Asked.size(), 2u);
  EXPECT_EQ(ToUtf8(Prompts().Asked[1].Caption), "Confirm empty template");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Page 1 - 1600 x 2600", "Page 2 - <empty>"}));
  TWICImageEx stored;
  stored.LoadFromFile(window.FMPPages->GetItem(0).TmpFilename());
  TBitmap32 page;
  stored.GetPageFrame(page, 0);
  EXPECT_EQ(page.Width(), 1600);
}

TEST_F(IntakeScanTest, ACancelledScanChangesNothing) {
  TMainFormGlyphtide& window = WindowWithPages(1);
  // With this question on, the empty prompt list at the end of the test could not hold. The font
  // is there for the same check: a cancelled scan must not ask about it either.
  window.Settings().WarnInformLoad = false;
  UseScanner(window, 50, 50);
  GiveFont();
  window.FTemplateImage = TestPage(40, 60);
  // A copy of the pixels to compare with, so a page that was swapped for another of the same size
  // would be noticed too.
  const TBitmap32 before = window.FTemplateImage;
  testing_scan::TDialogScript script({testing_scan::On<TScanDialog>([](TScanDialog& aDialog) {
    aDialog.btnCancel->click();
    return true;
  })});
  window.btnCompletedTemplateScan->click();
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(window.FTemplateImage == before);
  EXPECT_TRUE(window.fFontContainer);
  EXPECT_TRUE(Prompts().Asked.empty());
}

// A picture that cannot hold the template is refused as it comes, from a
// file (the message names it) or the clipboard, before the font question;
// one of the smallest size that holds it is taken.
TEST_F(IntakeTest, APageTooSmallForTheTemplateIsRefusedWhenItComes) {
  TMainFormGlyphtide& window = MakeWindow();
  ASSERT_NE(window.ActiveFontTemplate, nullptr);
  const QSize least = window.MinimumPageSize();
  // At least four pixels for each table column, and below for each row. The exact minimum is left
  // to MinimumPageSize, and the cases are built from its result, so they follow the template the
  // window starts with.
  EXPECT_GE(least.width(), window.ActiveFontTemplate->TableColumns * 4);
  EXPECT_GE(least.height(), window.ActiveFontTemplate->TableRows * 4);
  const struct {
    const char* Name;
    QSize Size;
    bool FromClipboard;
    bool Taken;
  } cases[] = {
      {"one pixel", {1, 1}, false, false},
      {"one pixel, pasted", {1, 1}, true, false},
      {"a column short", {least.width() - 1, least.height()}, false, false},
      {"a row short, pasted", {least.width(), least.height() - 1}, true, false},
      {"the smallest", least, false, true},
      {"the smallest, pasted", least, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // All cases share one window, so each starts by removing the page a taken picture left behind
    // and giving the window a new font, which the taken cases discard.
    window.FTemplateImage.Delete();
    GiveFont();
    Prompts().Asked.clear();
    Prompts().MessageAnswers = {mrNo};  // the font question, when it comes
    Prompts().WarningAnswers = {{mrYes, true}};  // the replace question, when it comes
    QImage picture(c.Size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const std::filesystem::path file = Picture("small.png");
    if (c.FromClipboard) {
      auto* data = new QMimeData;
      data->setImageData(picture);
      QGuiApplication::clipboard()->setMimeData(data);
      window.actPasteFromClipBoard->trigger();
    } else {
      ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
      window.DropTarget1Drop({file});
      Idle();
    }
    if (c.Taken) {
      EXPECT_TRUE(ErrorsShown().empty());
      EXPECT_EQ(window.FTemplateImage.Width(), c.Size.width());
      // The font question was answered No, so a font that is gone shows that the picture got past
      // the size check to that question. In the refused cases the font has to survive.
      EXPECT_FALSE(window.fFontContainer);
      continue;
    }
    const std::string refusal = ToUtf8(Format(
        u"The picture (%d x %d pixels) is too small to hold the template, which needs at least %d x %d pixels. Scan or "
        u"photograph the page at a higher resolution: 300 dpi gives about 2500 x 3500 pixels.",
        {c.Size.width(), c.Size.height(), least.width(), least.height()}));
    // A file's refusal is wrapped in the message that names the file; a pasted picture has no
    // name, so its refusal stands alone.
    EXPECT_EQ(ErrorsShown(), std::vector<std::string>{c.FromClipboard ? refusal
                                                                       : "The file " + file.string() +
                                                                             " could not be opened.\n\n" + refusal});
    EXPECT_EQ(Prompts().Asked.size(), 1u);  // no font question
    EXPECT_TRUE(window.FTemplateImage.Empty());
    EXPECT_TRUE(window.fFontContainer);
  }
  QGuiApplication::clipboard()->clear();
}

// Reading a page shows the busy cursor: the font question that follows the
// reading comes inside it (a real question shows the arrow, see the prompts'
// test); a failure's message comes after it, and nothing stays overridden.
TEST_F(IntakeTest, PagesAreReadUnderTheBusyCursor) {
  const struct {
    const char* File;
    bool Fails;
  } cases[] = {{"a.png", false}, {"three.tif", false}, {"truncated.png", true}, {"damaged.tif", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    TMainFormGlyphtide& window = WindowWithPages(4);
    // The font makes a successful load ask something. Without it a.png would raise no prompt, and
    // there would be no cursor to look at.
    GiveFont();
    Prompts().MessageAnswers = {mrNo};
    window.DropTarget1Drop({Picture(c.File)});
    Idle();
    // Stops here if nothing was asked; otherwise the loop below would have nothing to check and
    // the case would pass without testing the cursor.
    ASSERT_FALSE(Prompts().Asked.empty());
    bool failed = false;
    for (const TScriptedPrompts::TAsked& asked : Prompts().Asked) {
      failed |= asked.Type == mtError;
      // The font question comes once the page was read; a failure's message after the work.
      EXPECT_EQ(asked.Cursor, asked.Type == mtError ? Qt::ArrowCursor : Qt::WaitCursor) << ToUtf8(asked.Message);
    }
    EXPECT_EQ(failed, c.Fails);
    // Qt keeps override cursors on a stack, so a null here means that every one set while reading
    // was also taken back, on the failing path as well.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Choosing a stored page reads it busy too, and leaves nothing.
    window.lbCompletedTemplate->setCurrentRow(1);
    window.lbCompletedTemplate->setCurrentRow(0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    CloseWindow();
  }
}

TEST_F(IntakeTest, APasteTakesTheClipboardsPictureAndNothingElse) {
  TMainFormGlyphtide& window = WindowWithPages(2);
  GiveFont();
  auto* text = new QMimeData;
  text->setText("words");
  QGuiApplication::clipboard()->setMimeData(text);
  window.actPasteFromClipBoard->trigger();
  EXPECT_TRUE(window.fFontContainer);  // no picture: the font stays, nothing asked
  EXPECT_TRUE(Prompts().Asked.empty());
  EXPECT_TRUE(window.FTemplateImage.Empty());

  auto* picture = new QMimeData;
  picture->setImageData(QImage(700, 900, QImage::Format_RGB32));
  QGuiApplication::clipboard()->setMimeData(picture);
  // Queued only now, since the text pasted above must not ask at all. The No lets the font go and
  // the picture in.
  Prompts().MessageAnswers = {mrNo};
  window.actPasteFromClipBoard->trigger();
  EXPECT_FALSE(window.fFontContainer);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Page 1 - 700 x 900", "Page 2 - <empty>"}));
  EXPECT_EQ(window.FPreviewFrame->gbCompletedTemplatePreview->title().toStdString(), " Preview - Clipboard ");

  auto* wide = new QMimeData;
  // One pixel over the limit of 12000 a side. The paste is refused with the same text a file gets,
  // but without a file name, and page 1 keeps the 700 x 900 picture.
  wide->setImageData(QImage(12001, 1, QImage::Format_RGB32));
  QGuiApplication::clipboard()->setMimeData(wide);
  window.actPasteFromClipBoard->trigger();
  EXPECT_EQ(ErrorsShown(), std::vector<std::string>{
                               "The page picture is too large (12001 x 1 pixels): a page may have up to 12000 pixels "
                               "a side and 84000000 pixels in all, 600 dpi of A3 paper with a margin."});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Page 1 - 700 x 900", "Page 2 - <empty>"}));
  QGuiApplication::clipboard()->clear();
}

TEST_F(IntakeTest, ThePagesListShowsEachSlotsPage) {
  TMainFormGlyphtide& window = WindowWithPages(3);
  window.DropTarget1Drop({Picture("a.png"), Picture("b.png")});
  Idle();
  Idle();
  window.lbCompletedTemplate->setCurrentRow(0);
  EXPECT_EQ(window.FMPPages->ItemIndex, 0);
  EXPECT_EQ(window.FTemplateImage.Width(), 400);
  window.lbCompletedTemplate->setCurrentRow(2);
  EXPECT_TRUE(window.FTemplateImage.Empty());
  EXPECT_EQ(window.FPreviewFrame->gbCompletedTemplatePreview->title().toStdString(), " Preview - Empty ");
  window.lbCompletedTemplate->setCurrentRow(1);
  EXPECT_EQ(window.FTemplateImage.Width(), 401);
  // Going through filled and empty slots must not write anything back: the empty third slot does
  // not wipe a page, and no page is copied into it.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Page 1 - 400 x 600", "Page 2 - 401 x 601", "Page 3 - <empty>"}));
}

TEST_F(IntakeTest, SaveAsTakesATypedPictureExtensionElseTheSelectedType) {
  struct TCase {
    const char* Typed;
    int32_t SelectedType;  // 1 BMP, 2 GIF, 3 JPEG, 4 PNG
    const char* Written;
    const char* Format;  // as PIL names it
  };
  // A typed extension that belongs to one of the four types wins over the selected type, in any
  // letter case, and the name stays as typed: p.GIF with BMP selected is written as a GIF. An
  // extension outside them counts as part of the name, so q.tif with JPEG selected becomes
  // q.tif.jpg.
  const TCase cases[] = {
      {"p.bmp", 4, "p.bmp", "BMP"},    {"p.GIF", 1, "p.GIF", "GIF"},      {"p.jpg", 4, "p.jpg", "JPEG"},
      {"p.JPEG", 1, "p.JPEG", "JPEG"}, {"p.Png", 3, "p.Png", "PNG"},      {"p", 4, "p.png", "PNG"},
      {"p", 1, "p.bmp", "BMP"},        {"q.tif", 3, "q.tif.jpg", "JPEG"},
  };
  TMainFormGlyphtide& window = MakeWindow();
  window.FTemplateImage = TestPage(64, 48);
  window.UpdateCompletedTemplate();  // Save As is offered for a page
  TempDir target;
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Typed);
    TFileAnswer answer;
    answer.Accepted = true;
    answer.FileNames = {target.path() / test.Typed};
    answer.FilterIndex = test.SelectedType;
    Prompts().FileAnswers = {answer};
    window.btnCompletedTemplateSaveAs->click();
    const std::filesystem::path written = target.path() / test.Written;
    ASSERT_TRUE(std::filesystem::exists(written));
    std::string output;
    // PIL tells the format from the file's content, so this catches a picture written as one type
    // under the extension of another.
    ASSERT_EQ(RunPython("from PIL import Image\nim = Image.open('" + written.string() +
                            "')\nprint(im.format, im.size[0], im.size[1])\n",
                        output),
              0);
    EXPECT_EQ(output, std::string(test.Format) + " 64 48\n");
  }
  const TFileRequest& first = Prompts().Asked[0].Request;
  EXPECT_EQ(ToUtf8(first.FileName), "GlyphtideTemplate1.jpg");
  // The second dialog proposes the name written by the first save, where the first one proposed a
  // name made for the template page.
  EXPECT_EQ(ToUtf8(Prompts().Asked[1].Request.FileName), "p.bmp");
  EXPECT_EQ(std::filesystem::path(window.Settings().LastKnownFolderSaveTemplateCompleted), target.path());
}

}  // namespace
}  // namespace glyphtide::testing
