// The file-type rules of the save dialogs and the scripted prompts.
#include <gtest/gtest.h>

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
