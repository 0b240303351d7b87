// Damaged fonts: cut inside a table, or bytes of a table changed with a
// fixed seed. Each import ends with warnings or a FontException; anything
// else (another exception, a sanitizer report, a hang caught by the CTest
// timeout) fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/sfnt_fixture.h"
#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Bytes;

// Where a table's bytes lie in a font file; the directory for "directory".
struct TRegion {
  // Counted from the start of the file, as in the table directory.
  size_t fStart = 0;
  size_t fLength = 0;
};

// The sfnt header takes 12 bytes with the table count at offset 4, then each table has a 16-byte
// record: tag, checksum, offset at +8, length at +12. With 10 tables the directory is 12 + 160 =
// 172 bytes long. An absent tag records a failure and gives an empty region.
TRegion FindRegion(const Bytes& aFont, const std::string& aTag) {
  const uint16_t count = testing::GetUInt16(aFont, 4);
  if (aTag == "directory") return {0, 12 + 16 * size_t(count)};
  for (uint16_t i = 0; i < count; ++i) {
    const size_t record = 12 + 16 * size_t(i);
    if (std::string(aFont.begin() + record, aFont.begin() + record + 4) == aTag)
      return {testing::GetUInt32(aFont, record + 8), testing::GetUInt32(aFont, record + 12)};
  }
  ADD_FAILURE() << "no table " << aTag;
  return {};
}

// Imports; answers "" for a success or a FontException, else what went wrong.
std::string ImportDamaged(const Bytes& aFont) {
  TFontContainer font;
  TOpenTypeImporter importer(font);
  TMemoryStream stream(aFont);
  TWarningCapture warnings;
  try {
    // A FontException is an accepted end and has its own empty handler ahead of the general one,
    // so it is not reported as unexpected.
    importer.ImportFromStream(stream, TImportContext::Normal);
  } catch (const FontException&) {
  } catch (const std::exception& e) {
    return std::string("unexpected ") + typeid(e).name() + ": " + e.what();
  }
  // Reached after a success and after a FontException alike: an import that gives up halfway must
  // also have ended its update of the container.
  if (font.IsUpdating()) return "update bracket left open";
  return "";
}

std::filesystem::path SubsetOfDejaVuSans(const testing::TempDir& aDir) {
  const std::filesystem::path subset = aDir.path() / "subset.ttf";
  std::string output;
  EXPECT_EQ(testing::RunPython(testing::ReadText(GLYPHTIDE_TEST_DATA + "/make_subset.py"),
                               {testing::kDejaVuSans.string(), subset.string()}, output),
            0)
      << output;
  return subset;
}

Bytes ReadBytes(const std::filesystem::path& aPath) { return ReadFileBytes(aPath); }

// The subset is built once for the suite, as that takes a Python run. The tests share it and must
// not change it; damage is done to copies.
class DamagedFontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fDir = new testing::TempDir;
    fSubset = new Bytes(ReadBytes(SubsetOfDejaVuSans(*fDir)));
  }
  static void TearDownTestSuite() {
    delete fSubset;
    delete fDir;
  }
  static testing::TempDir* fDir;
  static Bytes* fSubset;
};
testing::TempDir* DamagedFontTest::fDir = nullptr;
Bytes* DamagedFontTest::fSubset = nullptr;

const char* const kCutTables[] = {"directory", "hmtx", "loca", "glyf", "cmap"};

TEST_F(DamagedFontTest, FontsCutInsideATableImportOrFailCleanly) {
  const std::pair<const char*, Bytes> fonts[] = {
      {"subset", *fSubset},
      {"DejaVuSans", ReadBytes(testing::kDejaVuSans)},
      {"LiberationSans", ReadBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")},
      {"FreeSans", ReadBytes("/usr/share/fonts/truetype/freefont/FreeSans.ttf")},
  };
  for (const auto& [name, font] : fonts) {
    for (const char* tag : kCutTables) {
      const TRegion region = FindRegion(font, tag);
      // With a table of 100 bytes the cuts keep 1, 50 and 99 of them. Everything stored after the
      // cut is lost too, so later tables go missing as well.
      for (const size_t at : {size_t(1), region.fLength / 2, region.fLength - 1}) {
        const Bytes cut(font.begin(), font.begin() + static_cast<long>(std::min(font.size(), region.fStart + at)));
        EXPECT_EQ(ImportDamaged(cut), "") << name << " cut in " << tag << " at " << at;
      }
    }
  }
}

TEST_F(DamagedFontTest, BytesChangedWithAFixedSeedImportOrFailCleanly) {
  const char* const tables[] = {"directory", "head", "hhea", "maxp", "loca", "glyf",
                                "cmap",      "name", "post", "hmtx"};
  // The standard fixes the sequence of mt19937, so a failing tag and round can be repeated. One
  // generator serves all tables: adding a table or a round shifts the damage of those after it.
  std::mt19937 random(20261216);
  for (const char* tag : tables) {
    const TRegion region = FindRegion(*fSubset, tag);
    // The length is the divisor when a position is picked, so it must not be zero.
    ASSERT_GT(region.fLength, 0u) << tag;
    for (int round = 0; round < 25; ++round) {
      Bytes font = *fSubset;
      // From 1 to 8 bytes change; a position may come up twice.
      const int changes = 1 + static_cast<int>(random() % 8);
      for (int c = 0; c < changes; ++c) {
        const size_t at = region.fStart + random() % region.fLength;
        // About a third of the changes write 0xFF, which pushes counts, offsets and lengths
        // towards their limits more often than random bytes would.
        font[at] = random() % 3 == 0 ? 0xFF : static_cast<uint8_t>(random());
      }
      EXPECT_EQ(ImportDamaged(font), "") << tag << " round " << round;
    }
  }
}

}  // namespace
}  // namespace glyphtide
