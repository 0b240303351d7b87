#include "services/application_progress.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(ApplicationProgress, LivesBetweenInitializeAndFinalize) {
  EXPECT_EQ(TApplicationProgress::Current(), nullptr);
  TApplicationProgress::InitializerProc(ieInitialize);
  EXPECT_NE(TApplicationProgress::Current(), nullptr);
  TApplicationProgress::InitializerProc(ieFinalize);
  EXPECT_EQ(TApplicationProgress::Current(), nullptr);
}

}  // namespace
}  // namespace glyphtide
