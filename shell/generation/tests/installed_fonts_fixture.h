// A user of their own for the installed-font tests: fresh XDG folders and
// a fontconfig that sees fonts-dejavu-core and $XDG_DATA_HOME/fonts, with
// the cache in the test's folder. Fonts are built with fontTools.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontio/installed_font_files.h"
#include "testing/test_support.h"

namespace glyphtide::testing {

// The fonts of a user of the test's own under aRoot: XDG_DATA_HOME,
// XDG_CACHE_HOME and XDG_CONFIG_HOME there, and a fontconfig that sees
// fonts-dejavu-core and $XDG_DATA_HOME/fonts.
class TInstalledFonts {
 public:
  ~TInstalledFonts() { Stop(); }

  void Start(const std::filesystem::path& aRoot) {
    fRoot = aRoot;
    const std::filesystem::path conf = fRoot / "fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<fontconfig>\n"
                        << TestFontFolders() << "  <dir prefix=\"xdg\">fonts</dir>\n  <cachedir>"
                        << (fRoot / "fc-cache").string() << "</cachedir>\n</fontconfig>\n";
    fEnv.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", DataHome().string()));
    fEnv.push_back(std::make_unique<ScopedEnv>("XDG_CACHE_HOME", (fRoot / "cache").string()));
    fEnv.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (fRoot / "config").string()));
    fEnv.push_back(std::make_unique<ScopedEnv>("FONTCONFIG_FILE", conf.string()));
    RescanInstalledFonts();
  }
  // The surroundings as they were before Start.
  void Stop() {
    if (fEnv.empty()) return;
    while (!fEnv.empty()) fEnv.pop_back();
    RescanInstalledFonts();
  }

  // The font folders of the fontconfig in use (the test fonts), else
  // fonts-dejavu-core's: the other tests' fonts stay as they are.
  static std::string TestFontFolders() {
    std::string folders;
    if (const char* file = std::getenv("FONTCONFIG_FILE")) {
      std::ifstream input(file);
      const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
      for (size_t at = text.find("<dir>"); at != std::string::npos; at = text.find("<dir>", at + 1))
        folders += "  " + text.substr(at, text.find("</dir>", at) + 6 - at) + "\n";
    }
    return folders.empty() ? "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n" : folders;
  }

  std::filesystem::path DataHome() const { return fRoot / "data"; }
  std::filesystem::path FontsFolder() const { return DataHome() / "fonts"; }

  // What `fc-list : family fullname file` prints under this user.
  static std::string FcList() {
    std::string result;
    FILE* pipe = popen("fc-list : family fullname file", "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.append(buffer, n);
    pclose(pipe);
    return result;
  }

 private:
  std::filesystem::path fRoot;
  std::vector<std::unique_ptr<ScopedEnv>> fEnv;
};

// A small TrueType font of the family aFamily (Regular) built by fontTools.
inline std::filesystem::path BuildTestFont(const std::string& aFamily, const std::filesystem::path& aFile) {
  const std::string script =
      "from fontTools.fontBuilder import FontBuilder\n"
      "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
      "fb = FontBuilder(1000, isTTF=True)\n"
      "fb.setupGlyphOrder(['.notdef', 'A'])\n"
      "fb.setupCharacterMap({0x41: 'A'})\n"
      "pen = TTGlyphPen(None)\n"
      "pen.moveTo((100, 0)); pen.lineTo((500, 700)); pen.lineTo((900, 0)); pen.closePath()\n"
      "fb.setupGlyf({'.notdef': TTGlyphPen(None).glyph(), 'A': pen.glyph()})\n"
      "fb.setupHorizontalMetrics({'.notdef': (500, 0), 'A': (1000, 100)})\n"
      "fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
      "family = '" +
      aFamily +
      "'\n"
      "fb.setupNameTable({'familyName': family, 'styleName': 'Regular', 'fullName': family,\n"
      "                   'psName': family.replace(' ', '')})\n"
      "fb.setupOS2(); fb.setupPost()\n"
      "fb.save(r'''" +
      aFile.string() + "''')\n";
  std::string output;
  EXPECT_EQ(RunPython(script, output), 0) << output;
  return aFile;
}

class InstalledFontsFixture : public ::testing::Test {
 protected:
  void SetUp() override { fFonts.Start(fRoot.path()); }
  void TearDown() override { fFonts.Stop(); }

  std::filesystem::path DataHome() const { return fFonts.DataHome(); }
  std::filesystem::path FontsFolder() const { return fFonts.FontsFolder(); }
  const std::filesystem::path& Root() const { return fRoot.path(); }
  std::filesystem::path BuildFont(const std::string& aFamily, const std::string& aFileName) {
    return BuildTestFont(aFamily, fRoot.path() / aFileName);
  }
  static std::string FcList() { return TInstalledFonts::FcList(); }

 private:
  TempDir fRoot;
  TInstalledFonts fFonts;
};

}  // namespace glyphtide::testing
