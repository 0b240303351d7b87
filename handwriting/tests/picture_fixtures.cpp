/*
 * Runs a Python script on first use to write pictures into a temporary folder, then reads its
 * manifest and raw pixel files into a list of fixtures. The accessors all go through one
 * function-local static, so whichever is called first pays for the generation and the others share
 * its result. ComparePixels stands apart: it touches no shared state and reports a mismatch as
 * text that a test can print.
 */
#include "glyphtide_source_dir.h"
#include "handwriting/tests/picture_fixtures.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "testing/test_support.h"

namespace glyphtide::testing {

namespace {

struct TFixtureSet {
  TempDir Folder;
  std::vector<TPictureFixture> Fixtures;
};

std::unique_ptr<TFixtureSet> MakeFixtures() {
  auto set = std::make_unique<TFixtureSet>();
  const std::string script = std::string(GLYPHTIDE_TEST_DATA) + "/make_pictures.py";
  // Raw triple-quoted strings keep the backslashes of Windows paths from being read as escapes.
  // The script sees the folder as sys.argv[1].
  const std::string runner = "import runpy, sys\nsys.argv = ['make_pictures', r'''" + set->Folder.path().string() +
                             "''']\nrunpy.run_path(r'''" + script + "''', run_name='__main__')\n";
  std::string output;
  if (RunPython(runner, output) != 0) {
    // The failure is not fatal: callers get an empty list, and loops over the fixtures do nothing.
    ADD_FAILURE() << "make_pictures.py failed: " << output;
    return set;
  }
  std::ifstream manifest(set->Folder.path() / "manifest.txt");
  TPictureFixture fixture;
  // Fields are split at white space, so a file name cannot contain any. Reading stops at the first
  // incomplete or malformed record.
  while (manifest >> fixture.FileName >> fixture.Frame >> fixture.Width >> fixture.Height >> fixture.Tolerance) {
    // Frame 2 of a.gif is read from a.gif.2.rgba.
    const auto rgba = set->Folder.path() / (fixture.FileName + "." + std::to_string(fixture.Frame) + ".rgba");
    fixture.ExpectedRgba = ReadFileBytes(rgba);
    set->Fixtures.push_back(fixture);
  }
  return set;
}

TFixtureSet& Fixtures() {
  static const std::unique_ptr<TFixtureSet> set = MakeFixtures();
  return *set;
}

}  // namespace

const std::vector<TPictureFixture>& PictureFixtures() { return Fixtures().Fixtures; }

std::filesystem::path PictureFixtureFolder() { return Fixtures().Folder.path(); }

std::filesystem::path PictureFixturePath(const std::string& aFileName) { return PictureFixtureFolder() / aFileName; }

std::vector<uint8_t> PictureFixtureBytes(const std::string& aFileName) {
  return ReadFileBytes(PictureFixturePath(aFileName));
}

std::string ComparePixels(const TBitmap32& aBitmap, int32_t aWidth, int32_t aHeight, const std::vector<uint8_t>& aRgba,
                          int aTolerance) {
  std::ostringstream out;
  if (aBitmap.Width() != aWidth || aBitmap.Height() != aHeight) {
    out << "size " << aBitmap.Width() << "x" << aBitmap.Height() << ", expected " << aWidth << "x" << aHeight;
    return out.str();
  }
  // Checked before any indexing below; widening each factor first keeps the product from
  // overflowing int32_t.
  if (aRgba.size() != size_t(aWidth) * size_t(aHeight) * 4) return "expected pixels have the wrong size";
  for (int32_t y = 0; y < aHeight; ++y) {
    for (int32_t x = 0; x < aWidth; ++x) {
      const TColor32 pixel = aBitmap.Pixel(x, y);
      const uint8_t* expected = &aRgba[(size_t(y) * size_t(aWidth) + size_t(x)) * 4];
      const int actual[4] = {RedComponent(pixel), GreenComponent(pixel), BlueComponent(pixel), AlphaComponent(pixel)};
      if (actual[3] == 0 && expected[3] == 0) continue;
      for (int c = 0; c < 4; ++c) {
        // The tolerance is inclusive: with 2, 100 against 102 passes and 103 fails.
        if (std::abs(actual[c] - int(expected[c])) > aTolerance) {
          out << "pixel (" << x << ", " << y << ") is RGBA " << actual[0] << " " << actual[1] << " " << actual[2] << " "
              << actual[3] << ", PIL gives " << int(expected[0]) << " " << int(expected[1]) << " " << int(expected[2])
              << " " << int(expected[3]);
          return out.str();
        }
      }
    }
  }
  return {};
}

}  // namespace glyphtide::testing
