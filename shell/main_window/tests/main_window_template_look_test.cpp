// The template look the window takes from the settings: the logo drawn on
// the pages and the form of the captions' code points.
#include <filesystem>
#include <fstream>

#include <QImage>
#include <QPixmap>

#include "foundation/value_formatting.h"
#include "shell/main_window/tests/main_window_fixture.h"
#include "shell/templates/template_pictures.h"
#include "testing/test_support.h"

namespace glyphtide::testing {
namespace {

// Each case goes through the same window, so the damaged and missing files must also replace the
// red logo left by the good one.
TEST_F(MainWindowTest, TheCustomLogoComesFromItsFileElseTheBuiltInOne) {
  TMainFormGlyphtide& window = MakeWindow();
  const TempDir dir;
  const auto good = dir.path() / "logo.png";
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString(good.string()), "PNG"));
  const auto damaged = dir.path() / "damaged.png";
  // The bytes begin with the PNG signature but no valid chunk follows, so the file looks like a
  // PNG and fails only in decoding. The temporary stream closes at the end of the statement, so
  // the bytes are on disk before the logo is loaded.
  std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\nbroken";
  const QImage builtIn = BuiltInLogo();
  struct Case {
    std::filesystem::path File;
    QSize Size;
    QRgb Pixel;
  };
  for (const Case& c : {Case{good, {40, 20}, qRgb(255, 0, 0)}, Case{damaged, builtIn.size(), builtIn.pixel(0, 0)},
                        Case{dir.path() / "missing.png", builtIn.size(), builtIn.pixel(0, 0)}}) {
    window.Settings().TemplateLogoFilename = FromUtf8(c.File.string());
    window.LoadCustomLogo();
    const QImage shown = window.imCustomLogo->pixmap().toImage();
    EXPECT_EQ(shown.size(), c.Size) << c.File;
    // Setting the alpha byte on both sides leaves only red, green and blue to compare.
    EXPECT_EQ(shown.pixel(0, 0) | 0xFF000000u, c.Pixel | 0xFF000000u) << c.File;
  }
}

TEST_F(MainWindowTest, CaptionCodePointsFollowTheSettings) {
  TMainFormGlyphtide& window = MakeWindow();
  window.Settings().TemplateCaptionFormat = 0;
  window.ApplyCodepointFormat();
  // 0x4E00 is 4 * 4096 + 14 * 256 = 19968.
  EXPECT_EQ(IntToDisplayStr(0x4E00), u"19968");
  window.Settings().TemplateCaptionFormat = 1;
  window.ApplyCodepointFormat();
  EXPECT_EQ(IntToDisplayStr(0x4E00), u"$4E00");
}

}  // namespace
}  // namespace glyphtide::testing
