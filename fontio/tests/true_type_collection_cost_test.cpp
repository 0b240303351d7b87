// Collections whose face offsets make the listing read the same data again
// and again: the listing stays linear in the file and is refused past a
// budget, in a child process with a time limit and its memory measured.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fontio/installed_font_items.h"
#include "fontio/tests/font_file_fixtures.h"
#include "fontio/true_type_collection.h"
#include "testing/bounded_run.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Bytes;

// The quadratic inputs took minutes; the linear work fits the bound.
constexpr unsigned kCollectionSecondsAllowed = testing::kBoundedSeconds;
constexpr int64_t kCollectionMegabytesAllowed = testing::kBoundedMegabytes;

// A collection of aFaces face offsets, all of them aOffsetOf(face) into a
// block of aDirectories copies of aFont's directory, the tables stored once.
Bytes SharedDirectoryCollection(const Bytes& aFont, uint32_t aFaces, uint32_t aDirectories) {
  const size_t directorySize = 12 + 16 * size_t{testing::GetUInt16(aFont, 4)};
  const size_t header = 12 + 4 * size_t{aFaces};
  const size_t tables = header + directorySize * aDirectories;
  Bytes out(tables);
  testing::PutUInt32(out, 0, 0x74746366);
  testing::PutUInt32(out, 4, 0x00010000);
  testing::PutUInt32(out, 8, aFaces);
  for (uint32_t i = 0; i < aFaces; ++i)
    testing::PutUInt32(out, 12 + 4 * i, static_cast<uint32_t>(header + directorySize * (i % aDirectories)));
  Bytes directory(aFont.begin(), aFont.begin() + static_cast<std::ptrdiff_t>(directorySize));
  for (size_t t = 0; t < testing::GetUInt16(aFont, 4); ++t) {
    const size_t record = 12 + 16 * t + 8;
    testing::PutUInt32(directory, record,
                       testing::GetUInt32(directory, record) + static_cast<uint32_t>(tables - directorySize));
  }
  for (uint32_t d = 0; d < aDirectories; ++d)
    std::copy(directory.begin(), directory.end(), out.begin() + static_cast<std::ptrdiff_t>(header + directorySize * d));
  out.insert(out.end(), aFont.begin() + static_cast<std::ptrdiff_t>(directorySize), aFont.end());
  return out;
}

Bytes FontNamed(const TText& aFullName, size_t aNameTablePadding = 0) {
  testing::TSfntFixture font = testing::SmallFont({"glyf"});
  font.Table("name") = testing::NameTableBytes({{1, aFullName}, {2, u"Regular"}, {4, aFullName}});
  font.Table("name").resize(font.Table("name").size() + aNameTablePadding, 0);
  return font.Build();
}

std::string ListFaces(const Bytes& aFile) {
  TMemoryStream stream(aFile);
  TTrueTypeCollection collection;
  try {
    collection.ExtractFontInfoFromStream(stream);
  } catch (const Exception& e) {
    return "exception: " + ToUtf8(e.Message());
  }
  const TGeneralFontInfoList& faces = collection.GeneralFontInfoList();
  return std::to_string(faces.Count()) + "|" + testing::Show(faces.GetGeneralFontInfo(faces.Count() - 1).FullFontName()) +
         "|" + testing::Show(faces.GetGeneralFontInfo(0).FontNameForRegistry());
}

TEST(TrueTypeCollectionCost, FacesAtOneDirectoryAreListedInLinearTimeAndMemory) {
  // 4,000 faces of one directory (a 17 KB file): each face's record once,
  // the joined registry name bounded.
  const TText name(60, u'n');
  const Bytes file = SharedDirectoryCollection(FontNamed(name), 4000, 1);
  ASSERT_LT(file.size(), 20000u);
  const testing::TBoundedRun run = testing::RunBounded([&] { return ListFaces(file); }, kCollectionSecondsAllowed);
  ASSERT_TRUE(run.Finished) << "not done within " << kCollectionSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kCollectionMegabytesAllowed);
  const std::string full = testing::Show(name);
  std::string joined = full;
  while (joined.size() + 3 + full.size() <= 512) joined += " & " + full;
  EXPECT_EQ(run.Answer, "4000|" + full + "|" + joined + " (TrueType)");
}

TEST(TrueTypeCollectionCost, FacesReadingOneLargeTableAgainAreRefusedFast) {
  // 20,000 distinct directories that all point at one 200 KB name table:
  // reading it for every face would take 4 GB of reading.
  const Bytes file = SharedDirectoryCollection(FontNamed(u"Face", 200000), 20000, 20000);
  const testing::TBoundedRun run = testing::RunBounded([&] { return ListFaces(file); }, kCollectionSecondsAllowed);
  ASSERT_TRUE(run.Finished) << "not done within " << kCollectionSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kCollectionMegabytesAllowed);
  EXPECT_EQ(run.Answer,
            "exception: This is not a valid font file: its 20000 faces read the same data over and over, more than 4 "
            "times its size");
}

TEST(TrueTypeCollectionCost, ACollectionRefusedPastTheBudgetGivesNoInstalledFace) {
  // 65,535 faces at one directory (a 263 KB file): the listing stops at the
  // budget, and the installed-fonts scan keeps none of the faces before it.
  const Bytes file = SharedDirectoryCollection(FontNamed(TText(60, u'n')), 65535, 1);
  ASSERT_LT(file.size(), 270000u);
  EXPECT_TRUE(ListFaces(file).starts_with("exception: This is not a valid font file: its 65535 faces"));
  testing::TempDir dir;
  const std::filesystem::path path = dir.path() / "faces.ttc";
  testing::WriteFile(path, file);
  const testing::TBoundedRun run = testing::RunBounded(
      [&] {
        TRegistryFontFileItem item(path);
        item.ProcessFiles();
        return std::to_string(item.Count());
      },
      kCollectionSecondsAllowed);
  ASSERT_TRUE(run.Finished) << "not done within " << kCollectionSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kCollectionMegabytesAllowed);
  EXPECT_EQ(run.Answer, "0");
}

TEST(TrueTypeCollectionCost, RealCollectionsStayWithinTheBudget) {
  // The faces of a real collection read their own tables: WenQuanYi's two
  // faces and a collection of 300 small faces are all listed.
  std::vector<Bytes> fonts;
  for (int i = 0; i < 300; ++i) fonts.push_back(FontNamed(u"Face " + IntToText(i)));
  EXPECT_EQ(ListFaces(testing::CollectionOf(fonts)).substr(0, 13), "300|Face 299|");
  TTrueTypeCollection wqy;
  wqy.ExtractFontInfoFromFile(testing::kWqyMicroHei);
  EXPECT_EQ(wqy.GeneralFontInfoList().Count(), 2);
}

}  // namespace
}  // namespace glyphtide
