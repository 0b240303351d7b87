// The stored window placement: reading it, restoring it on the offscreen
// 800 x 600 screen, the default and the CTRL reset.
#include <QGuiApplication>
#include <QScreen>

#include "foundation/registry_store.h"
#include "foundation/text.h"
#include "shell/main_window/tests/main_window_fixture.h"

namespace glyphtide::testing {
namespace {

// Writes the text byte by byte, without a closing zero, under the key and value name the window
// itself uses. It has to run before MakeWindow, which reads the placement.
void StorePlacement(const std::string& aText) {
  TRegistryStore(TRegistryStore::FileOf(rrCurrentUser))
      .WriteValue(TMainFormGlyphtide::kPlacementKey, TMainFormGlyphtide::kPlacementValue,
                  std::vector<uint8_t>(aText.begin(), aText.end()));
}

// A missing value gives a text that cannot be a placement, so a comparison fails with a readable
// message.
std::string StoredPlacement() {
  std::vector<uint8_t> bytes;
  if (!TRegistryStore(TRegistryStore::FileOf(rrCurrentUser))
           .ReadValue(TMainFormGlyphtide::kPlacementKey, TMainFormGlyphtide::kPlacementValue, bytes))
    return "(none)";
  return std::string(bytes.begin(), bytes.end());
}

TEST(WindowPlacementText, IsReadIn64BitsAndRefusedOutsideTheIntegerRange) {
  // After the first number come the maximised mark, left, top, width and height; a seventh number
  // is ignored. Left + width may reach 2147483647 but not pass it: 2147482847 + 800 is exactly
  // that and is accepted. 4294967306 is 2^32 + 10 and would shrink to a harmless 10 if it were cut
  // to 32 bits.
  const struct {
    const char* Text;
    bool Valid;
    TWindowPlacementRec Expected;
  } cases[] = {
      {"1,1,10,10,800,600", true, {true, 10, 10, 800, 600}},
      {"0,0,-20,5,300,200", true, {false, -20, 5, 300, 200}},
      {"1,0,10,10,800,600,7", true, {false, 10, 10, 800, 600}},
      {"1,0,10,10,0,0", false, {}},
      {"1,0,10,10,-5,100", false, {}},
      {"1,0,10,10,800", false, {}},
      {"1,0,10,ten,800,600", false, {}},
      {"", false, {}},
      {"1,0,2147483647,10,800,600", false, {}},  // left + width overflows
      {"1,0,10,10,4294967306,600", false, {}},   // width beyond 32 bits
      {"1,0,-2147483649,10,800,600", false, {}},
      {"1,99999999999999999999,10,10,800,600", false, {}},
      {"1,0,2147482847,10,800,600", true, {false, 2147482847, 10, 800, 600}},
  };
  for (const auto& c : cases) {
    TWindowPlacementRec placement;
    EXPECT_EQ(ParseWindowPlacement(FromUtf8(c.Text), placement), c.Valid) << c.Text;
    // For refused text just the result counts; what the record then holds is left open.
    if (!c.Valid) continue;
    EXPECT_EQ(placement.Maximized, c.Expected.Maximized) << c.Text;
    EXPECT_EQ(placement.Left, c.Expected.Left) << c.Text;
    EXPECT_EQ(placement.Top, c.Expected.Top) << c.Text;
    EXPECT_EQ(placement.Width, c.Expected.Width) << c.Text;
    EXPECT_EQ(placement.Height, c.Expected.Height) << c.Text;
  }
}

TEST_F(MainWindowTest, TheOffscreenScreenIs800By600) {
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  // The expected default of the tests below rests on this size: 720 x 540 is 90 % of 800 x 600,
  // and (40, 30) centres it.
  EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 600));
}

TEST_F(MainWindowTest, AMaximisedPlacementComesBackWithItsNormalGeometry) {
  StorePlacement("1,1,10,10,800,600");
  TMainFormGlyphtide& window = MakeWindow();
  EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window.normalGeometry(), QRect(10, 10, 800, 600));
  CloseWindow();
  // The normal rectangle is saved, not the maximised one. The window was not shown here and the
  // text begins with 0; after show(), in a later test, it begins with 1.
  EXPECT_EQ(StoredPlacement(), "0,1,10,10,800,600");
}

TEST_F(MainWindowTest, APlacementOffEveryScreenOrEmptyGivesTheDefault) {
  // The four texts fail in different ways: far off the screen, without size, not numbers, and off
  // to the left. In the last, left + width is -1, which does not overflow, so the position has to
  // rule it out.
  for (const char* stored : {"1,0,5000,5000,400,300", "1,0,10,10,0,0", "garbage", "1,0,-2147483648,0,2147483647,10"}) {
    StorePlacement(stored);
    TMainFormGlyphtide& window = MakeWindow();
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized) << stored;
    EXPECT_EQ(window.geometry(), QRect(40, 30, 720, 540)) << stored;
    // Closing stores a placement of its own, so it must happen before the next round writes its
    // text.
    CloseWindow();
  }
}

TEST_F(MainWindowTest, AGoodPlacementIsRestoredAndSavedBack) {
  StorePlacement("1,0,20,30,700,540");
  TMainFormGlyphtide& window = MakeWindow();
  EXPECT_EQ(window.geometry(), QRect(20, 30, 700, 540));
  window.show();
  Pump();
  // The window is moved after it was shown, so the saved text must come from its present geometry
  // and not from what was read at the start.
  window.setGeometry(25, 35, 710, 550);
  Pump();
  CloseWindow();
  EXPECT_EQ(StoredPlacement(), "1,0,25,35,710,550");
}

TEST_F(MainWindowTest, CtrlAtStartAsksAndYesResetsThePlacement) {
  StorePlacement("1,0,20,30,700,540");
  // The question comes while the window is being created, before the test can reach the window's
  // prompts, so the answer has to be laid out beforehand.
  fStartAnswers = {mrYes};
  TMainFormGlyphtide& window = MakeWindow(true);
  ASSERT_EQ(Prompts().Asked.size(), 1u);
  EXPECT_EQ(Show(Prompts().Asked[0].Message),
            "Holding down the CTRL key on starting Glyphtide allows you to reset several settings.\n\n"
            "Do you want to reset these settings?");
  EXPECT_EQ(Prompts().Asked[0].Type, mtWarning);
  EXPECT_TRUE(window.fFactoryDefaults);
  EXPECT_EQ(window.geometry(), QRect(40, 30, 720, 540));
  CloseWindow();

  // Closing has just replaced the stored text with the default placement, so it is written again
  // for the second half.
  StorePlacement("1,0,20,30,700,540");
  fStartAnswers = {mrNo};
  TMainFormGlyphtide& kept = MakeWindow(true);
  // Still 1 and not 2: the second window has its own record of questions.
  EXPECT_EQ(Prompts().Asked.size(), 1u);
  EXPECT_FALSE(kept.fFactoryDefaults);
  EXPECT_EQ(kept.geometry(), QRect(20, 30, 700, 540));
}

}  // namespace
}  // namespace glyphtide::testing
