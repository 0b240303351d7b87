/*
 * Tests the store that keeps page images as temporary PNG files: which pages count as valid, the
 * private folder that disappears with the store, and the search for an unused file name. File
 * names contain a drawn number, and a store can be given its own draw function, which some tests
 * use to force a clash of names. Pages go in through SaveTemp, and the tests then look at the
 * files on disk.
 */
#include "shell/mp_pages.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <sys/stat.h>

#include "foundation/streams.h"
#include "handwriting/page_images.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& aFolder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(aFolder)) files.push_back(entry.path());
  // directory_iterator promises no order, so the paths are sorted to make them comparable with an
  // expected list.
  std::sort(files.begin(), files.end());
  return files;
}

TBitmap32 Page(TColor32 aInk) {
  TBitmap32 page(30, 20);
  page.Clear(clWhite32);
  // Draws a line in row 10 from x = 5 to x = 24; its colour is what tells one page from another
  // after reading back.
  for (int32_t x = 5; x < 25; ++x) page.SetPixel(x, 10, aInk);
  return page;
}

TPageNameDraw Sequence(std::vector<int32_t> aDraws) {
  // The position is held through a shared pointer, so the lambda can advance it without being
  // mutable, and copies of the function carry on from the same place. After the last draw it
  // starts over.
  auto next = std::make_shared<size_t>(0);
  return [aDraws, next] { return aDraws[(*next)++ % aDraws.size()]; };
}

TEST(MPPages, AnEmptyStoreHasNoValidPage) {
  TMPPages pages;
  EXPECT_EQ(pages.ItemIndex, -1);
  pages.SetCount(2);
  EXPECT_EQ(pages.ItemIndex, 0);
  EXPECT_EQ(pages.GetCount(), 2);
  // A negative count acts as zero. An empty store is not all valid, even though it has no invalid
  // page.
  for (int32_t count : {0, -3}) {
    pages.SetCount(count);
    EXPECT_EQ(pages.GetCount(), 0);
    EXPECT_EQ(pages.ItemIndex, -1);
    EXPECT_FALSE(pages.GetValid());
    EXPECT_FALSE(pages.GetAllValid());
  }
}

TEST(MPPages, PagesLiveInThePrivateFolderAndReadBack) {
  fs::path folder;
  {
    TMPPages pages;
    folder = pages.Folder();
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask leaves the permission bits, and 0700 gives access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    pages.SetCount(2);
    pages.GetItem(0).SaveTemp(Page(clBlack32));
    // GetValid answers for the current page, here index 0, while GetAllValid needs every page to
    // be saved.
    EXPECT_TRUE(pages.GetValid());
    EXPECT_FALSE(pages.GetAllValid());
    pages.GetItem(1).SaveTemp(Page(Color32(200, 0, 0)));
    EXPECT_TRUE(pages.GetAllValid());
    for (int32_t i = 0; i < 2; ++i) {
      const TMPPage& page = pages.GetItem(i);
      EXPECT_EQ(page.TmpFilename().parent_path(), folder);
      const std::string name = page.TmpFilename().filename().string();
      // Two letters, five digits and the four characters of the extension make 11. The assertion
      // stops a malformed name before it is cut up and converted.
      ASSERT_EQ(name.size(), 11u) << name;
      EXPECT_EQ(name.substr(0, 2), "GT");
      EXPECT_EQ(name.substr(7), ".png");
      const int draw = std::stoi(name.substr(2, 5));
      EXPECT_GE(draw, TMPPage::kMinDraw);
      EXPECT_LE(draw, TMPPage::kMaxDraw);
      TBitmap32 loaded;
      LoadPageImage(loaded, page.TmpFilename(), 0);
      EXPECT_EQ(loaded, Page(i == 0 ? clBlack32 : Color32(200, 0, 0)));
    }
    EXPECT_NE(pages.GetItem(0).TmpFilename(), pages.GetItem(1).TmpFilename());
    pages.GetItem(0).Clear();
    EXPECT_FALSE(fs::exists(pages.GetItem(0).TmpFilename()));
    EXPECT_FALSE(pages.GetValid());
    pages.GetItem(0).Clear();  // a second clear finds nothing to delete
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST(MPPages, TheSameDrawTwiceGivesAnotherName) {
  // The first page takes 12345; the second draws 12345 as well, finds it taken and goes on to
  // 23456.
  TMPPages pages(Sequence({12345, 12345, 23456}));
  pages.SetCount(2);
  pages.GetItem(0).SaveTemp(Page(clBlack32));
  pages.GetItem(1).SaveTemp(Page(clBlack32));
  EXPECT_EQ(pages.GetItem(0).TmpFilename().filename(), "GT12345.png");
  EXPECT_EQ(pages.GetItem(1).TmpFilename().filename(), "GT23456.png");
}

TEST(MPPages, APlantedFileOfTheNextDrawnNameIsKept) {
  auto engine = std::make_shared<std::mt19937>(42);
  // With the same seed and range this engine yields the number the store will draw first, so the
  // planted file is sure to be in the way.
  std::mt19937 prediction(42);
  std::uniform_int_distribution<int32_t> range(TMPPage::kMinDraw, TMPPage::kMaxDraw);
  TMPPages pages([engine, range]() mutable { return range(*engine); });
  const fs::path planted = pages.Folder() / ("GT" + std::to_string(range(prediction)) + ".png");
  std::ofstream(planted) << "planted";
  pages.SetCount(1);
  pages.GetItem(0).SaveTemp(Page(clBlack32));
  EXPECT_NE(pages.GetItem(0).TmpFilename(), planted);
  std::ifstream in(planted);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "planted");
}

TEST(MPPages, APageSavedTwiceLeavesOneFile) {
  TMPPages pages;
  pages.SetCount(1);
  TMPPage& page = pages.GetItem(0);
  page.SaveTemp(Page(clBlack32));
  // A copy, since the second save gives the page another file name.
  const fs::path first = page.TmpFilename();
  page.Modified();
  EXPECT_TRUE(page.Changed());
  page.SaveTemp(Page(Color32(0, 0, 200)));
  EXPECT_FALSE(page.Changed());
  EXPECT_EQ(FilesIn(pages.Folder()), std::vector<fs::path>{page.TmpFilename()});
  EXPECT_FALSE(fs::exists(first));
}

TEST(MPPages, ABoundedNumberOfTakenNamesEndsWithAnError) {
  // Each draw gives 55555, so the second page can never find a free name. The save has to give up
  // after a limited number of tries, leaving the page invalid and the first file alone in the
  // folder.
  TMPPages pages(Sequence({55555}));
  pages.SetCount(2);
  pages.GetItem(0).SaveTemp(Page(clBlack32));
  EXPECT_THROW(pages.GetItem(1).SaveTemp(Page(clBlack32)), EFOpenError);
  EXPECT_FALSE(pages.GetItem(1).Valid());
  EXPECT_EQ(FilesIn(pages.Folder()).size(), 1u);
}

}  // namespace
}  // namespace glyphtide
