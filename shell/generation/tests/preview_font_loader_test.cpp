/*
 * Checks against Qt's own font database that a preview font is registered just as long as its
 * loader holds it. The tests feed the bytes of DejaVu files to a loader, then look at its family
 * name and at what the database says about the id after a removal, a replacement, a refused load
 * or the loader's end. They need the DejaVu fonts at the fixed paths used here.
 */
#include "shell/generation/preview_font_loader.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace glyphtide {
namespace {

// A file that cannot be opened gives an empty vector, which Load refuses, so a missing font shows
// as a failed ASSERT_TRUE.
std::vector<uint8_t> FileBytes(const char* aFile) {
  std::ifstream input(aFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

const char* const kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

TEST(PreviewFontLoaderTest, RegistersTheFontForTheProcessUntilRemoved) {
  TPreviewFontLoader loader;
  EXPECT_FALSE(loader.Active());
  EXPECT_EQ(loader.Handle(), -1);
  ASSERT_TRUE(loader.Load(FileBytes(kDejaVuSerif)));
  EXPECT_TRUE(loader.Active());
  // Kept aside because the database is asked about this id again after Remove.
  const int id = loader.Handle();
  EXPECT_GE(id, 0);
  EXPECT_EQ(loader.Family(), "DejaVu Serif");
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{"DejaVu Serif"});
  const QFont font = loader.FontOf(fsfsBoldItalic, 21);
  EXPECT_EQ(font.family(), "DejaVu Serif");
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.italic());
  EXPECT_EQ(font.pointSize(), 21);
  EXPECT_FALSE(loader.FontOf(fsfsRegular, 10).bold());
  loader.Remove();
  EXPECT_FALSE(loader.Active());
  EXPECT_EQ(loader.Family(), "");
  EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).isEmpty());
}

TEST(PreviewFontLoaderTest, ANewFontReplacesTheOldOne) {
  TPreviewFontLoader loader;
  ASSERT_TRUE(loader.Load(FileBytes(kDejaVuSerif)));
  ASSERT_TRUE(loader.Load(FileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")));
  EXPECT_EQ(loader.Family(), "DejaVu Sans Mono");
  // Qt hands out ids again: the loader's id is the new font's alone.
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(loader.Handle()), QStringList{"DejaVu Sans Mono"});
}

TEST(PreviewFontLoaderTest, RefusedBytesLeaveNothingRegistered) {
  TPreviewFontLoader loader;
  ASSERT_TRUE(loader.Load(FileBytes(kDejaVuSerif)));
  const int old = loader.Handle();
  // No bytes at all, then 64 bytes that are no font. The first refusal must already drop the font
  // loaded before.
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>(64, 0x41)}) {
    EXPECT_FALSE(loader.Load(bytes));
    EXPECT_FALSE(loader.Active());
    EXPECT_EQ(loader.Family(), "");
  }
  EXPECT_TRUE(QFontDatabase::applicationFontFamilies(old).isEmpty());
}

TEST(PreviewFontLoaderTest, TheLoaderRemovesItsFontWhenItGoes) {
  // Declared outside the block so that it can still be checked once the loader's destructor has
  // run.
  int id = -1;
  {
    TPreviewFontLoader loader;
    ASSERT_TRUE(loader.Load(FileBytes(kDejaVuSerif)));
    id = loader.Handle();
  }
  EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).isEmpty());
}

}  // namespace
}  // namespace glyphtide
