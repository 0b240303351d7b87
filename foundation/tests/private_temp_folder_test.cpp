// The run's own temporary folder: under TMPDIR, for its owner only, gone
// with everything in it when the object goes; two are never the same.
#include "foundation/private_temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(PrivateTempFolder, OwnerOnlyUnderTmpdirAndRemovedWithItsFiles) {
  testing::TempDir base;
  testing::ScopedEnv tmp("TMPDIR", base.path().string());
  std::filesystem::path kept;
  {
    const TPrivateTempFolder folder;
    const TPrivateTempFolder other;
    EXPECT_NE(folder.Path(), other.Path());
    kept = folder.Path();
    EXPECT_EQ(kept.parent_path(), base.path());
    EXPECT_TRUE(kept.filename().string().starts_with("glyphtide-"));
    EXPECT_EQ(std::filesystem::status(kept).permissions(), std::filesystem::perms::owner_all);
    std::filesystem::create_directory(kept / "inner");
    std::ofstream(kept / "inner" / "font.ttf") << "data";
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_TRUE(std::filesystem::is_empty(base.path()));
}

}  // namespace
}  // namespace glyphtide
