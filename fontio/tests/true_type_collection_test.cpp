// Collections: validation, the face list and its joined registry name, the
// faces written as single fonts (against fontTools and ots-sanitize), and
// hostile headers.
#include "fontio/true_type_collection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "fontio/collection_face.h"
#include "fontio/open_type_light.h"
#include "fontio/tests/export_test_support.h"
#include "fontio/tests/font_file_fixtures.h"
#include "fontio/true_type_collection_font.h"
#include "foundation/file_streams.h"
#include "foundation/progress_thread.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Bytes;

// Builds small collections in memory, writes them to a temporary folder and runs them through
// listing and extraction, comparing error texts, names and output files with fixed expectations.
// Listing fills the collection's face list, a test marks items there as Selected, and the save
// call then reads the file again and writes the marked faces to an output folder, so listing has
// to come before selecting and selecting before saving. Real and fontTools-built collections take
// the same path and are compared with what fontTools reads. The splitting of one face into a font
// of its own, in memory, is tested at the end.
Bytes NamedFont(const TText& aFullName, const std::vector<std::string>& aExtraTags = {"glyf"}) {
  testing::TSfntFixture font = testing::SmallFont(aExtraTags);
  font.Table("name") = testing::NameTableBytes({{1, aFullName}, {2, u"Regular"}, {4, aFullName}});
  return font.Build();
}

// The names are sorted because a directory iterator gives entries in no defined order. Tests can
// then compare the result with a fixed list, and an empty result means that nothing at all was
// written.
std::vector<std::string> FilesIn(const std::filesystem::path& aFolder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(aFolder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh temporary folder for each test, with the input files at its top and the extracted fonts
// in the subfolder "out". The separation lets a test state the exact content of the output folder
// without counting its own inputs.
class TrueTypeCollectionTest : public ::testing::Test {
 protected:
  // The folder is made here because a test that expects no output still iterates over it, and
  // directory_iterator throws on a folder that doesn't exist.
  TrueTypeCollectionTest() { std::filesystem::create_directory(fOut); }

  // Returns the full path so that a call can stand directly as an argument. Loops use one name for
  // all their cases, so a later case replaces the file of the one before.
  std::filesystem::path Write(const std::string& aName, const Bytes& aBytes) {
    const std::filesystem::path file = fDir.path() / aName;
    testing::WriteFile(file, aBytes);
    return file;
  }
  // Lists the file and extracts the faces of aSelected with the prefix "x".
  void Extract(const std::filesystem::path& aFile, const std::vector<int>& aSelected,
               TTrueTypeCollection& aCollection) {
    // The order matters: the selection is a flag on the listed items, so the list must be filled
    // first, and an index in aSelected must be below its count. The save then takes its choice
    // from these flags.
    aCollection.ExtractFontInfoFromFile(aFile);
    for (int index : aSelected) aCollection.GeneralFontInfoList().GetGeneralFontInfo(index).Selected = true;
    aCollection.SaveExtractedTrueTypeFontsToFileFromFile(aFile, fOut, u"x");
  }

  // fOut is initialised from fDir, and members are initialised in the order of declaration, so
  // fDir has to stay first.
  testing::TempDir fDir;
  std::filesystem::path fOut = fDir.path() / "out";
};

// The reported face count tells how far the check came: a bad header gives 0, while a good header
// with a bad face offset still gives the 2 it declares, although the file is refused.
TEST_F(TrueTypeCollectionTest, Validation) {
  const Bytes two = testing::CollectionOf({NamedFont(u"A"), NamedFont(u"B")});
  // Each damaged file is the good one with a single 32-bit field replaced. Offset 0 is the tag, 4
  // the version, 8 the number of faces, 12 the offset of face 0 and 16 that of face 1.
  const auto patched = [&](size_t aAt, uint32_t aValue) {
    Bytes bytes = two;
    testing::PutUInt32(bytes, aAt, aValue);
    return bytes;
  };
  struct TCase {
    const char* What;
    Bytes File;
    bool Valid;
    uint32_t NumFonts;
  };
  // The two face offsets tried lie just outside what is allowed on either side: the file size is
  // the first position past the last byte, and 8 points into the collection's own 12-byte header.
  const std::vector<TCase> cases = {
      {"two faces", two, true, 2},
      {"version 2.0", testing::CollectionOf({NamedFont(u"A")}, 0x00020000), true, 1},
      {"version 3.0", patched(4, 0x00030000), false, 0},
      {"another tag", patched(0, 0x4F54544F), false, 0},
      {"no face", patched(8, 0), false, 0},
      {"numFonts 0xFFFFFFFF", patched(8, 0xFFFFFFFF), false, 0},
      {"a face beyond the file", patched(16, static_cast<uint32_t>(two.size())), false, 2},
      {"a face inside the header", patched(16, 8), false, 2},
      {"150 bytes", Bytes(two.begin(), two.begin() + 150), false, 0},
      {"empty", {}, false, 0},
  };
  for (const TCase& c : cases) {
    // The 99 is a value that no case expects, so a path that returned without setting the count
    // would show up. The missing file below is held to the same rule and must give 0.
    uint32_t numFonts = 99;
    EXPECT_EQ(TTrueTypeCollection::IsValidTrueTypeCollection(Write("c.ttc", c.File), numFonts), c.Valid) << c.What;
    EXPECT_EQ(numFonts, c.NumFonts) << c.What;
  }
  uint32_t numFonts = 99;
  EXPECT_FALSE(TTrueTypeCollection::IsValidTrueTypeCollection(fDir.path() / "missing.ttc", numFonts));
  EXPECT_EQ(numFonts, 0u);
}

TEST_F(TrueTypeCollectionTest, FacesShareTheJoinedRegistryName) {
  TTrueTypeCollection collection;
  // The second face carries a "CFF " table in place of "glyf", which makes its kind differ from
  // the first one's. The registry name is the same for both faces all the same, and ends in
  // "(TrueType)" for the CFF face too.
  collection.ExtractFontInfoFromFile(
      Write("ab.ttc", testing::CollectionOf({NamedFont(u"A"), NamedFont(u"B", {"CFF "})}, 0x00020000)));
  const TGeneralFontInfoList& faces = collection.GeneralFontInfoList();
  ASSERT_EQ(faces.Count(), 2);
  EXPECT_EQ(testing::Show(faces.GetGeneralFontInfo(0).FontNameForRegistry()), "A & B (TrueType)");
  EXPECT_EQ(testing::Show(faces.GetGeneralFontInfo(1).FontNameForRegistry()), "A & B (TrueType)");
  EXPECT_EQ(faces.GetGeneralFontInfo(0).FVFontType, fdtTrueTypeCollectionTT);
  EXPECT_EQ(faces.GetGeneralFontInfo(1).FVFontType, fdtTrueTypeCollectionCFF);
  EXPECT_EQ(faces.GetGeneralFontInfo(1).Weight, 400);
  // Not a collection: an empty list, no error.
  collection.ExtractFontInfoFromFile(testing::kDejaVuSans);
  // The same object listed two faces just before, so a count of 0 also shows that a new listing
  // drops the old items.
  EXPECT_EQ(collection.GeneralFontInfoList().Count(), 0);
}

TEST_F(TrueTypeCollectionTest, ExtractingFaceOneOfThree) {
  const std::filesystem::path file =
      Write("abc.ttc", testing::CollectionOf({NamedFont(u"A"), NamedFont(u"B"), NamedFont(u"C")}));
  TTrueTypeCollection collection;
  std::vector<std::pair<std::string, int32_t>> progress;
  // The callback is set before Extract because it is called during the save. The expected calls
  // come in pairs for a written face: first its full name, then the file name.
  collection.OnProgress = [&](TTrueTypeCollection&, const TText& aTitle, int32_t aPercent) {
    progress.emplace_back(ToUtf8(aTitle), aPercent);
  };
  Extract(file, {1}, collection);
  // The number in the file name is the face's index in the collection, not a count of the files
  // written: face 1 alone gives x1.ttf and there is no x0.ttf.
  EXPECT_EQ(FilesIn(fOut), std::vector<std::string>{"x1.ttf"});
  const Bytes written = ReadFileBytes(fOut / "x1.ttf");
  // An sfnt file whose checksum adjustment in "head" is right sums to this constant over all its
  // 32-bit words. The adjustment covers the whole file, so one taken over from the collection
  // would not fit the new layout.
  EXPECT_EQ(testing::SumWords(written), 0xB1B0AFBAu);
  // The percentages count faces of the collection, not selected ones: the middle face of three
  // begins at 100 / 3 = 33 and is saved at 200 / 3 = 66, fractions dropped.
  const std::vector<std::pair<std::string, int32_t>> expected = {{"Extract font B", 33},
                                                                 {"Saving font file x1.ttf", 66}};
  EXPECT_EQ(progress, expected);
  TOpenTypeLight light;
  light.ExtractFontInfoFromFile(fOut / "x1.ttf");
  EXPECT_EQ(testing::Show(light.GeneralFontInfoItem().FullFontName()), "B");
  // The tables in the TrueType layout order, the directory by tag.
  EXPECT_EQ(testing::PhysicalOrder(written), (std::vector<std::string>{"head", "OS/2", "glyf", "name"}));
}

TEST_F(TrueTypeCollectionTest, NothingSelectedWritesNothing) {
  const std::filesystem::path file = Write("ab.ttc", testing::CollectionOf({NamedFont(u"A"), NamedFont(u"B")}));
  TTrueTypeCollection collection;
  Extract(file, {}, collection);
  EXPECT_TRUE(FilesIn(fOut).empty());
}

TEST_F(TrueTypeCollectionTest, AStoppedCallerEndsTheExtraction) {
  // A concrete thread class is needed just to have an object that can be marked as terminated. Its
  // DoExecute stays empty, since the test needs the state and not any work.
  class TIdle : public TProgressThreadEx {
   protected:
    void DoExecute() override {}
  };
  TIdle caller;
  // Terminated before the extraction begins, so not even the first of the two selected faces may
  // be written. The thread object is declared before the collection that points to it and
  // therefore outlives it.
  caller.TThreadEx::Terminate();
  const std::filesystem::path file = Write("ab.ttc", testing::CollectionOf({NamedFont(u"A"), NamedFont(u"B")}));
  TTrueTypeCollection collection;
  collection.CallingThread = &caller;
  Extract(file, {0, 1}, collection);
  EXPECT_TRUE(FilesIn(fOut).empty());
}

// The damaged font is the second face, behind a good one. The table separates two stages: listing
// refuses a directory it can't read, while extraction also refuses faces whose names list without
// trouble but whose tables can't make a font.
TEST_F(TrueTypeCollectionTest, HostileFacesFailCleanly) {
  const std::string invalid = "This is not a valid font file.";
  testing::TSfntFixture shortHead = testing::SmallFont({"glyf"});
  shortHead.Table("head").resize(40);
  testing::TSfntFixture longTable = testing::SmallFont({"glyf"});
  // The length is changed in the directory record and no data is added, so the table claims 256
  // MiB in a file far smaller than that.
  longTable.Tables().back().fLength = 0x10000000;
  testing::TSfntFixture manyTables = testing::SmallFont({"glyf"});
  // Only the count in the header is raised. A directory of that many 16-byte records would take
  // about 1 MB, much more than the file holds.
  manyTables.fNumTables = 65535;
  testing::TSfntFixture twice = testing::SmallFont({"glyf", "glyf"});
  testing::TSfntFixture overlapping = testing::SmallFont({"glyf", "loca", "hmtx"});
  const uint32_t faceSize = static_cast<uint32_t>(overlapping.Build().size());
  // Taken singly, these tables lie within the file, so a range check per table passes. It is their
  // sum that exceeds the file: at least three tables each span the entire face, and copying them
  // out would give a font larger than its source.
  for (auto& table : overlapping.Tables()) {
    table.fOffset = 0;  // the face's own start once in the collection
    table.fLength = faceSize;
  }
  struct TCase {
    const char* What;
    Bytes Face;
    std::string ListError;
    std::string ExtractError;
  };
  const std::vector<TCase> cases = {
      {"a head of 40 bytes", shortHead.Build(), "", invalid},
      {"a table past the file", longTable.Build(), invalid, invalid},
      {"65,535 tables", manyTables.Build(), invalid, invalid},
      {"a tag twice", twice.Build(), "", invalid},
      {"tables longer together than the file", overlapping.Build(), "", invalid},
  };
  for (const TCase& c : cases) {
    const std::filesystem::path file = Write("bad.ttc", testing::CollectionOf({NamedFont(u"A"), c.Face}));
    TTrueTypeCollection collection;
    std::string error;
    try {
      collection.ExtractFontInfoFromFile(file);
    } catch (const Exception& e) {
      error = ToUtf8(e.Message());
    }
    EXPECT_EQ(error, c.ListError) << c.What;
    // A failed listing keeps the faces read before the failure: with the second face refused, the
    // good first one stays in the list, hence 1.
    EXPECT_EQ(collection.GeneralFontInfoList().Count(), c.ListError.empty() ? 2 : 1) << c.What;
    while (collection.GeneralFontInfoList().Count() < 2) collection.GeneralFontInfoList().Add();
    // When the listing was refused, the loop above has added a blank item so that index 1 exists.
    // The damaged face is thus selected in every case, and extraction has to find the damage by
    // itself rather than rely on the listing.
    collection.GeneralFontInfoList().GetGeneralFontInfo(1).Selected = true;
    error.clear();
    try {
      collection.SaveExtractedTrueTypeFontsToFileFromFile(file, fOut, u"x");
    } catch (const Exception& e) {
      error = ToUtf8(e.Message());
    }
    EXPECT_EQ(error, c.ExtractError) << c.What;
    // The output folder is shared by all cases, so this checks that a refused face leaves no
    // partial file, and also that the next case starts with an empty folder.
    EXPECT_TRUE(FilesIn(fOut).empty()) << c.What;
  }
  // Equal face offsets name the same face twice.
  Bytes same = testing::CollectionOf({NamedFont(u"A"), NamedFont(u"B")});
  // Copies the offset of face 0 over that of face 1. Both entries are still listed, and the joined
  // name repeats "A" instead of merging equal names.
  testing::PutUInt32(same, 16, testing::GetUInt32(same, 12));
  TTrueTypeCollection collection;
  collection.ExtractFontInfoFromFile(Write("same.ttc", same));
  EXPECT_EQ(testing::Show(collection.GeneralFontInfoList().GetGeneralFontInfo(0).FontNameForRegistry()),
            "A & A (TrueType)");
}

// The faces of a collection file against fontTools: names, weight, italic,
// kind; each extracted face holds the tables of fontTools' face saved alone.
class CollectionOracleTest : public TrueTypeCollectionTest {
 protected:
  // Lists the collection, compares each face with the line fontTools gives for it, then extracts
  // all faces and compares their tables. The file must hold exactly aFaces faces; the two ASSERT
  // checks on the counts keep the loop from reading past the end of either list.
  void CheckAgainstFontTools(const std::filesystem::path& aCollection, size_t aFaces) {
    TTrueTypeCollection collection;
    collection.ExtractFontInfoFromFile(aCollection);
    const std::vector<std::string> expected = testing::FontToolsFaces({aCollection});
    ASSERT_EQ(expected.size(), aFaces);
    ASSERT_EQ(collection.GeneralFontInfoList().Count(), static_cast<int32_t>(aFaces));
    for (size_t i = 0; i < aFaces; ++i) {
      TGeneralFontInfoItem& item = collection.GeneralFontInfoList().GetGeneralFontInfo(static_cast<int32_t>(i));
      const std::string kind = item.FVFontType == fdtTrueTypeCollectionTT ? "CollectionTT" : "CollectionCFF";
      // The lines are compared as whole strings, so the order of the fields and the "|" between
      // them have to match what testing::FontToolsFaces prints.
      const std::string ours = "0|" + std::to_string(i) + "|" + kind + "|" + std::to_string(item.Weight) + "|" +
                               std::to_string(item.Italic) + "|" + ToUtf8(item.FontFamilyName()) + "|" +
                               ToUtf8(item.FontStyle()) + "|" + ToUtf8(item.FullFontName()) + "|" +
                               ToUtf8(item.PreferredFontFamilyName()) + "|" + ToUtf8(item.PreferredFontStyle());
      EXPECT_EQ(ours, expected[i]);
      item.Selected = true;
    }
    collection.SaveExtractedTrueTypeFontsToFileFromFile(aCollection, fOut, u"face");
    // Bytes 8 to 11 of "head" hold the checksum adjustment, which depends on the layout of the
    // whole file, so they are zeroed before hashing here and in the script below. The two recalc
    // options keep fontTools from changing "head" as it saves, and "GlyphOrder" is skipped because
    // it is no table in the file.
    const std::string script = R"(
import hashlib, io
from fontTools.ttLib import TTCollection
c = TTCollection(FONT, recalcBBoxes=False, recalcTimestamp=False)
for i, font in enumerate(c.fonts):
    out = io.BytesIO()
    font.save(out)
    from fontTools.ttLib import TTFont
    alone = TTFont(io.BytesIO(out.getvalue()), lazy=True)
    for tag in sorted(alone.keys()):
        if tag == 'GlyphOrder':
            continue
        data = bytearray(alone.reader[tag])
        if tag == 'head':
            data[8:12] = b'\0\0\0\0'
        print(i, tag, hashlib.sha1(bytes(data)).hexdigest())
)";
    const std::vector<std::string> fontTools = testing::SplitLines(testing::RunFontTools(aCollection, script));
    std::vector<std::string> ours;
    for (size_t i = 0; i < aFaces; ++i) {
      const std::filesystem::path face = fOut / ("face" + std::to_string(i) + ".ttf");
      EXPECT_EQ(testing::RunOts(face), "ots 0") << face;
      const Bytes bytes = ReadFileBytes(face);
      EXPECT_EQ(testing::SumWords(bytes), 0xB1B0AFBAu) << face;
      // The face index is put in front of the script so that its lines begin like those of the
      // first script. Tags are sorted in both, so the physical order of the tables plays no part,
      // but a missing, extra or changed table does.
      const std::string hashes = testing::RunFontTools(face, "TAG_INDEX = " + std::to_string(i) + R"(
import hashlib
from fontTools.ttLib import TTFont
font = TTFont(FONT, lazy=True)
for tag in sorted(font.reader.keys()):
    data = bytearray(font.reader[tag])
    if tag == 'head':
        data[8:12] = b'\0\0\0\0'
    print(TAG_INDEX, tag, hashlib.sha1(bytes(data)).hexdigest())
)");
      for (const std::string& line : testing::SplitLines(hashes)) ours.push_back(line);
    }
    EXPECT_EQ(ours, fontTools);
  }
};

TEST_F(CollectionOracleTest, TrueTypeCollection) {
  ASSERT_TRUE(std::filesystem::exists(testing::kWqyMicroHei)) << "fonts-wqy-microhei is missing";
  CheckAgainstFontTools(testing::kWqyMicroHei, 2);
}

TEST_F(CollectionOracleTest, CffCollectionBuiltByFontTools) {
  const std::filesystem::path built = fDir.path() / "free.ttc";
  std::string output;
  // Python builds the file so that the input doesn't come from the project's own fixtures. The
  // exit code is asserted, with the output as the message, because the comparison below has
  // nothing to read if the build failed.
  ASSERT_EQ(testing::RunPython("from fontTools.ttLib import TTFont, TTCollection\n"
                               "c = TTCollection()\n"
                               "c.fonts = [TTFont(r'" +
                                   testing::kFreeSansOtf.string() + "'), TTFont(r'" + testing::kFreeSerifOtf.string() +
                                   "')]\n"
                                   "c.save(r'" +
                                   built.string() + "')\n",
                               output),
            0)
      << output;
  CheckAgainstFontTools(built, 2);
}

TEST_F(TrueTypeCollectionTest, AFaceSplitOutForTheImporter) {
  // Each face of a collection as a single font, whose name fontTools reads;
  // other bytes pass unchanged.
  const Bytes file = testing::CollectionOf({NamedFont(u"Alpha"), NamedFont(u"Beta")});
  for (uint32_t face : {0u, 1u}) {
    const std::filesystem::path single = Write("face.ttf", CollectionFaceFont(file, face));
    EXPECT_EQ(testing::RunFontTools(single, "from fontTools.ttLib import TTFont\n"
                                            "print(TTFont(FONT)['name'].getDebugName(4))\n"),
              face == 0 ? "Alpha\n" : "Beta\n");
  }
  const Bytes font = NamedFont(u"Alone");
  // A file that isn't a collection is returned as it is, and the face number is then ignored: 3 is
  // no error for a single font.
  EXPECT_EQ(CollectionFaceFont(font, 3), font);
  Bytes pastTheEnd = file;
  // The offset entries start after the 12-byte header and take 4 bytes each, so 12 + 4 is the
  // entry of face 1. The file size as its value points just past the last byte.
  testing::PutUInt32(pastTheEnd, 12 + 4, static_cast<uint32_t>(file.size()));
  const struct {
    const char* What;
    Bytes File;
    uint32_t Face;
    const char* Error;
  } refused[] = {
      {"a face beyond the count", file, 2, "The collection has no face 2."},
      {"an offset past the file", pastTheEnd, 1, "The collection's face table is damaged."},
      {"a header cut short", Bytes(file.begin(), file.begin() + 10), 0, "The collection's face table is damaged."},
  };
  // The error text starts empty for each case, so a call that returns without throwing fails the
  // comparison as well. A face number equal to the count is already refused: with two faces, 2 has
  // its own message, apart from that for a damaged table.
  for (const auto& c : refused) {
    std::string error;
    try {
      CollectionFaceFont(c.File, c.Face);
    } catch (const FontException& e) {
      error = ToUtf8(e.Message());
    }
    EXPECT_EQ(error, c.Error) << c.What;
  }
}

}  // namespace
}  // namespace glyphtide
