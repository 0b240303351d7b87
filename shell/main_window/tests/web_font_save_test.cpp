// Save Web Font: the dialog's proposal, and the extension the user typed
// deciding the format whatever type was chosen; the file is a whole web
// font, the font counts as saved and no work file stays behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "font_step_window_fixture.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "foundation/text_paths.h"

namespace glyphtide {
namespace {

using testing::FontStepWindowTest;
using testing::Show;

uint32_t Signature(const std::filesystem::path& aFile) {
  const std::vector<uint8_t> bytes = ReadFileBytes(aFile);
  if (bytes.size() < 4) return 0;
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

int Ots(const std::filesystem::path& aFile) {
  return std::system(("ots-sanitize '" + aFile.string() + "' >/dev/null 2>&1").c_str());
}

TEST_F(FontStepWindowTest, ATypedWoff2NameWritesWoff2WhileTheWoffTypeIsChosen) {
  Generate();
  AnswerSave(Root() / "web.WOFF2", 1);
  EXPECT_TRUE(Window().SaveWebFontCommand());
  const std::vector<TFileRequest> requests = SaveRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(Show(requests[0].FileName), "My Hand.woff2");  // the name of the preselected type
  EXPECT_EQ(requests[0].FilterIndex, 2);
  EXPECT_EQ(Show(requests[0].DefaultExt), "woff2");
  EXPECT_TRUE(ExportFailures.empty()) << ExportFailures[0].toStdString();
  const std::filesystem::path written = Root() / "web.WOFF2";
  EXPECT_EQ(Signature(written), 0x774F4632u);  // "wOF2"
  EXPECT_EQ(Ots(written), 0);
  EXPECT_FALSE(std::filesystem::exists(Root() / "web.woff"));
  EXPECT_FALSE(std::filesystem::exists(Root() / "web.woff2.woff"));
  EXPECT_FALSE(Window().FIsNewGeneratedFont);
  EXPECT_EQ(Window().TheFontFileName, FromPath(written));
  EXPECT_EQ(Window().Settings().LastKnownFolderSaveFont, FromPath(Root()));
  EXPECT_TRUE(TemporaryEntries().empty());
}

TEST_F(FontStepWindowTest, TheTypedExtensionOrTheChosenTypeNamesTheWebFont) {
  struct TCase {
    const char* Typed;
    int32_t Type;
    const char* Written;
    uint32_t Signature;
  };
  const TCase cases[] = {
      {"one.woff", 2, "one.woff", 0x774F4646u},  // "wOFF" although WOFF2 was chosen
      {"two", 2, "two.woff2", 0x774F4632u},
      {"three", 1, "three.woff", 0x774F4646u},
  };
  Generate();
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Typed);
    AnswerSave(Root() / test.Typed, test.Type);
    ASSERT_TRUE(Window().SaveWebFontCommand());
    const std::filesystem::path written = Root() / test.Written;
    EXPECT_EQ(Signature(written), test.Signature);
    EXPECT_EQ(Ots(written), 0);
    EXPECT_EQ(Window().TheFontFileName, FromPath(written));
  }
  EXPECT_TRUE(ExportFailures.empty());
  EXPECT_TRUE(TemporaryEntries().empty());
}

}  // namespace
}  // namespace glyphtide
