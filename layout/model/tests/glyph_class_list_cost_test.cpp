// Making many classes as a layout import does: unique names from one stem
// and look-ups of equal classes stay linear in the classes, in a child
// process with a time limit and its memory measured; the names and the
// classes found are those the one-by-one rule gives.
#include <gtest/gtest.h>

#include <string>

#include "container/font_container.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "testing/bounded_run.h"

namespace glyphtide {
namespace {

// The quadratic inputs took minutes; the linear work fits the bound.
constexpr unsigned kSecondsAllowed = testing::kBoundedSeconds;
constexpr int64_t kMegabytesAllowed = testing::kBoundedMegabytes;
constexpr int32_t kClasses = 10000;

// Glyphs without names or characters: a class of two of them has no name
// suffix, so every class is numbered from its stem.
class GlyphClassListCost : public ::testing::Test {
 protected:
  void SetUp() override { fFont.SetGlyphCount(2 * kClasses + 2); }
  TGlyphClassList& Classes() { return fFont.FeatureSet().GlyphClasses(); }
  std::unique_ptr<TGlyphClass> Pair(int32_t aIndex) {
    std::unique_ptr<TGlyphClass> made = Classes().AddGlyphClass(gcsFont, u"");
    made->AddGlyphByID(2 * aIndex + 1);
    made->AddGlyphByID(2 * aIndex + 2);
    return made;
  }
  TFontContainer fFont;
};

TEST_F(GlyphClassListCost, NamingClassesOfOneStemIsLinear) {
  const testing::TBoundedRun run = testing::RunBounded(
      [&] {
        for (int32_t i = 0; i < kClasses; ++i) {
          std::unique_ptr<TGlyphClass> made = Pair(i);
          TGlyphClass* added = made.get();
          Classes().Add(std::move(made));
          Classes().CreateUniqueAutoClassName(*added, u"KernClass");
        }
        std::string names = ToUtf8(Classes().Items(0)->Name()) + " " + ToUtf8(Classes().Items(kClasses - 1)->Name());
        // A freed number is taken again by the next class of the stem.
        Classes().Delete(4);
        std::unique_ptr<TGlyphClass> made = Pair(0);
        TGlyphClass* added = made.get();
        Classes().Add(std::move(made));
        Classes().CreateUniqueAutoClassName(*added, u"KernClass");
        return names + " " + ToUtf8(added->Name());
      },
      kSecondsAllowed);
  ASSERT_TRUE(run.Finished) << "not done within " << kSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kMegabytesAllowed);
  EXPECT_EQ(run.Answer, "KernClass1 KernClass10000 KernClass5");
}

TEST_F(GlyphClassListCost, ForcingEqualClassesIsLinearInFastMode) {
  const testing::TBoundedRun run = testing::RunBounded(
      [&] {
        Classes().BeginFastGlyphId();
        int32_t added = 0, found = 0;
        TGlyphClass* first = nullptr;
        for (int32_t round = 0; round < 2; ++round) {
          for (int32_t i = 0; i < kClasses; ++i) {
            TGlyphClass* result = nullptr;
            if (Classes().ForceByClass(Pair(i), result)) {
              ++added;
              Classes().CreateUniqueContextClassName(*result);
            } else {
              ++found;
            }
            if (i == 0 && round == 0) first = result;
            if (i == 0 && round == 1 && result != first) return std::string("another class for class 0");
          }
        }
        Classes().EndFastGlyphId();
        // Out of fast mode the list is searched as before.
        TGlyphClass* result = nullptr;
        const bool again = Classes().FindByClass(*Pair(7), result);
        return std::to_string(added) + " " + std::to_string(found) + " " + (again ? ToUtf8(result->Name()) : "-");
      },
      kSecondsAllowed);
  ASSERT_TRUE(run.Finished) << "not done within " << kSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kMegabytesAllowed);
  EXPECT_EQ(run.Answer, "10000 10000 CG_8");
}

}  // namespace
}  // namespace glyphtide
