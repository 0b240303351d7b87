// Chromium shows sample text in our WOFF 1.0 and WOFF 2.0 fonts exactly as
// in the TrueType font they were made from, and differently from a page
// whose font file is missing (the fallback font).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fontio/woff_exporter.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// The test copies this file into its own folder, so the pages can name the font by a bare file
// name.
const std::filesystem::path kFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The page shows its text only once the font has loaded (or failed).
void WritePage(const std::filesystem::path& aPage, const std::string& aFontFile, const std::string& aFormat) {
  // The file is flushed and closed when the function returns, so the page is complete before
  // chromium opens it.
  std::ofstream page(aPage);
  // The font file name is relative to the page's folder. `finally` also runs when the load fails,
  // so the page with the missing font still shows its text, in monospace.
  page << R"(<!DOCTYPE html><html><head><style>
@font-face { font-family: "Sample"; src: url(")" << aFontFile << R"(") format(")" << aFormat << R"("); }
html, body { margin: 0; background: #fff; }
p { font-family: "Sample", monospace; font-size: 40px; margin: 8px; visibility: hidden; }
</style></head><body><p id="s">Hamburgefonstiv 0123 &amp; AVAWaj</p>
<script>
document.fonts.load('40px "Sample"').finally(() => document.fonts.ready.then(() => {
  document.getElementById('s').style.visibility = 'visible'; }));
</script></body></html>
)";
}

// A screenshot of the page; false when chromium failed.
bool Screenshot(const std::filesystem::path& aPage, const std::filesystem::path& aPng,
                const std::filesystem::path& aProfile) {
  // The single quotes guard spaces from the shell, so the paths must not hold a single quote
  // themselves. The virtual time budget lets the page's script finish before the shot is taken.
  const std::string command = "chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
                              "--allow-file-access-from-files --virtual-time-budget=5000 --window-size=800,400 "
                              "--user-data-dir='" + aProfile.string() + "' --screenshot='" + aPng.string() +
                              "' 'file://" + aPage.string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(aPng);
}

TEST(WebFontBrowser, ChromiumShowsTheWebFontsAsTheTrueTypeFont) {
  ASSERT_TRUE(std::filesystem::exists(kFont));
  testing::TempDir dir;
  const std::filesystem::path folder = dir.path();
  std::filesystem::copy_file(kFont, folder / "font.ttf");
  TWOFFExporter converter;
  converter.LoadTTFFromFile(folder / "font.ttf");
  converter.SaveWOFFToFileWoff(folder / "font.woff");
  converter.SaveWOFFToFileWoff2(folder / "font.woff2");
  // The order matters: the script compares shot 0, the TrueType page, with shots 1, 2 and 3.
  // Nothing writes missing.ttf.
  const std::vector<std::pair<std::string, std::string>> pages = {
      {"font.ttf", "truetype"}, {"font.woff", "woff"}, {"font.woff2", "woff2"}, {"missing.ttf", "truetype"}};
  std::string shots;
  for (const auto& [file, format] : pages) {
    // The whole file name is kept, as in font.woff.html, because three of the fonts share the stem
    // "font".
    const std::filesystem::path page = folder / (file + ".html"), png = folder / (file + ".png");
    WritePage(page, file, format);
    ASSERT_TRUE(Screenshot(page, png, folder / "profile")) << "chromium failed on " << file;
    // Python accepts the comma left after the last list item.
    shots += "'" + png.string() + "', ";
  }
  std::string output;
  // Two shots are the same when their sizes match and no pixel differs. `inked` asks for at least
  // one dark pixel, since four blank pages would also match each other.
  const int code = testing::RunPython(R"(
from PIL import Image, ImageChops
shots = [Image.open(p).convert('RGB') for p in [)" + shots + R"(]]
def same(a, b): return a.size == b.size and ImageChops.difference(a, b).getbbox() is None
inked = shots[0].convert('L').point(lambda v: 255 if v < 128 else 0).getbbox() is not None
print(inked, same(shots[0], shots[1]), same(shots[0], shots[2]), same(shots[0], shots[3]))
)",
                                      output);
  ASSERT_EQ(code, 0) << output;
  // The closing False shows that the other pages did not match merely by all using the fallback
  // font.
  EXPECT_EQ(output, "True True True False\n") << "ink, woff, woff2 and missing against the TrueType page";
}

}  // namespace
}  // namespace glyphtide
