/*
 * Tests the set of data modules behind the shell: the order they register in, the character data
 * and shared text styles that live as long as they do, the icon lists, the taskbar state, and how
 * a form passes icon sizes on to its controls. Most tests share one set, made once for the suite
 * and reached through a static pointer. The lifetime test belongs to another suite and makes a set
 * of its own, to see the globals empty again after it is gone.
 */
#include "glyphtide_source_dir.h"
#include "shell/data_modules.h"

#include <QGuiApplication>
#include <QToolBar>

#include "fontdata/font_data_module.h"
#include "fontdata/font_vendors.h"
#include "services/app_user_model_id.h"
#include "services/widgets/localized_windows.h"
#include "services/widgets/qt_localization.h"
#include "services/widgets/rich_text_styles.h"
#include "shell/icons/icon_names.h"
#include "shell/tests/shell_test_forms.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// One set of modules for the suite: making them loads the character data.
class DataModulesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LanguageManager().Load(GLYPHTIDE_TEST_DATA);
    InstallQtLocalization();
    fModules = std::make_unique<TDataModules>();
  }
  // Frees the set as soon as the suite is done. Left to the static pointer, it would live until
  // static destruction, after main has returned, and would still be registered while other suites
  // run.
  static void TearDownTestSuite() { fModules.reset(); }
  static std::unique_ptr<TDataModules> fModules;
  // gtest makes a new fixture object for each test, and SetUpTestSuite has run before the first of
  // them, so the pointer can be dereferenced here.
  TDataModules& modules = *fModules;
};
std::unique_ptr<TDataModules> DataModulesTest::fModules;

TEST_F(DataModulesTest, MadeInOrderWithTheCharacterData) {
  EXPECT_EQ(TDataModules::Current(), &modules);
  const QVector<QObject*> registered = TLocalizedWindows::Instance().DataModules();
  // Stops the test on a wrong count, because the next lines index the list.
  ASSERT_EQ(registered.size(), 3);
  EXPECT_EQ(registered[0], &modules.ResourceModule());
  EXPECT_EQ(registered[1], &modules.dmGlobal());
  EXPECT_EQ(registered[2], &modules.dm());
  ASSERT_NE(UnicodeNames(), nullptr);
  EXPECT_EQ(UnicodeNames()->GetUnicode(0x41), u"LATIN CAPITAL LETTER A");
  const TUnicodeScript* script = UnicodeScripts()->GetScriptBlock(0x41);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->Name, u"Latin");
  EXPECT_GT(UnicodeBlocks()->Count(), 0);  // the other tables too
  // The key is two letters padded with spaces to four characters.
  EXPECT_EQ(FontVendors().GetVendor(u"QV  "), u"Quorvane / Made with Typeloom") << "the vendor list is loaded at start";
  EXPECT_EQ(SharedRichTextStyles(), &modules.ResourceModule().rvStyleGlobal()) << "the dialogs share the module's styles";
  for (const QTextCharFormat& format : modules.ResourceModule().rvStyleGlobal()) {
    // Tells the link style by its address: format refers to an element of the module's own
    // container, so it matches the entry at rtsLink alone. That entry must be underlined and not
    // black, the others black and plain, and all of them use the system's general font.
    const bool link = &format == &modules.ResourceModule().rvStyleGlobal()[rtsLink];
    EXPECT_EQ(format.foreground().color() == QColor(Qt::black), !link);
    EXPECT_EQ(format.fontUnderline(), link);
    EXPECT_EQ(format.fontFamilies().toStringList().value(0),
              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  }
}

// gtest runs the tests of a suite together, wherever they stand in the source, so the shared set
// of DataModulesTest does not exist while this runs. That is why exactly three modules are
// registered inside the block and none after it.
TEST(DataModulesLifetime, FreedInReverseWithTheCharacterData) {
  {
    TDataModules modules;
      EXPECT_EQ(TLocalizedWindows::Instance().DataModules().size(), 3);
    EXPECT_EQ(SharedRichTextStyles(), &modules.ResourceModule().rvStyleGlobal());
  }
  EXPECT_EQ(TDataModules::Current(), nullptr);
  EXPECT_EQ(SharedRichTextStyles(), nullptr) << "the dialogs fall back to the designed styles";
  EXPECT_EQ(UnicodeNames(), nullptr);
  EXPECT_TRUE(TLocalizedWindows::Instance().DataModules().isEmpty());
}

TEST_F(DataModulesTest, FourIconListsOfTwentySixInOrder) {
  const Tdm& dm = modules.dm();
  const TImageList* lists[] = {&dm.ilIcons16(), &dm.ilIcons24(), &dm.ilIcons32(), &dm.ilIcons48()};
  for (size_t l = 0; l < 4; ++l) {
    const TImageList& list = *lists[l];
    EXPECT_EQ(list.Size(), kIconSizes[l]);
    ASSERT_EQ(list.Count(), 26);
    for (int i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.Image(i).size(), QSize(list.Size(), list.Size())) << i;
      // Entry 15 of the third list has a name that differs from the shared table, so it is left
      // out here and checked by itself after the loop.
      if (!(l == 2 && i == 15)) EXPECT_EQ(list.Name(i), kIconNames[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(list.Name(0), "Settings");
    EXPECT_EQ(list.Name(25), "Swatches");
  }
  EXPECT_EQ(dm.ilIcons32().Name(15), "mm-Backwards");
  EXPECT_EQ(dm.ilIcons24().Name(15), "mm-Back");
  // Drawn, not blank: the settings gear has opaque pixels, "Blank" none.
  const QImage gear = dm.ilIcons32().Image(0).toImage();
  EXPECT_GT(qAlpha(gear.pixel(16, 16)), 0);
  const QImage blank = dm.ilIcons32().Image(23).toImage();
  EXPECT_EQ(qAlpha(blank.pixel(16, 16)), 0);
  // An icon made for one index offers one size from each of the four lists.
  EXPECT_EQ(dm.Icon(2).availableSizes().size(), 4);
}

// The flag asks for the menu size when true and the toolbar size when false. At 125 and at 175
// percent both move up one list: 124 gives 16 and 24, 125 already gives 24 for menus, 174 still
// gives 32 for toolbars, and 175 gives 32 and 48.
TEST_F(DataModulesTest, ScaledIconsPickTheLists) {
  const Tdm& dm = modules.dm();
  EXPECT_EQ(&dm.GetScaledIcons(124, true), &dm.ilIcons16());
  EXPECT_EQ(&dm.GetScaledIcons(124, false), &dm.ilIcons24());
  EXPECT_EQ(&dm.GetScaledIcons(125, true), &dm.ilIcons24());
  EXPECT_EQ(&dm.GetScaledIcons(174, false), &dm.ilIcons32());
  EXPECT_EQ(&dm.GetScaledIcons(175, true), &dm.ilIcons32());
  EXPECT_EQ(&dm.GetScaledIcons(175, false), &dm.ilIcons48());
}

TEST_F(DataModulesTest, AccentFontGroupHoldsTheAccentFont) {
  EXPECT_EQ(modules.dm().qvcResourceGroupInline1().Name(), u"qvcResourceGroupInline1");
  TMemoryStream font;
  modules.dm().qvcResourceGroupInline1().SaveResourceToStream(u"accents.ttf", font);
  // Checked first because the next line reads four bytes from the start of the stream. A TrueType
  // file opens with the bytes 0, 1, 0, 0.
  ASSERT_GT(font.Size(), 12);
  EXPECT_EQ(std::vector<uint8_t>(font.Bytes().begin(), font.Bytes().begin() + 4), (std::vector<uint8_t>{0, 1, 0, 0}));
}

TEST_F(DataModulesTest, GlobalModuleSetsTheIdAndTheJumpList) {
  EXPECT_EQ(GetAppUserModelID(), u"Quorvane.Glyphtide.8");
  EXPECT_EQ(QGuiApplication::desktopFileName(), "Quorvane.Glyphtide.8");
  TTaskBarJumpList& list = modules.dmGlobal().JumpList();
  EXPECT_EQ(list.ApplicationId(), u"Quorvane.Glyphtide.8");
  EXPECT_TRUE(list.ShowRecent());
  ASSERT_EQ(list.Tasks().Count(), 1);
  EXPECT_EQ(list.Tasks().Items(0).Title(), u"New project");
  EXPECT_EQ(list.Tasks().Items(0).Description, u"Start a new Typeloom project");
  EXPECT_EQ(list.Tasks().Items(0).Arguments, u"/newproject");
  EXPECT_EQ(list.RebuildCount(), 1);  // one batch
}

TEST_F(DataModulesTest, GlobalModuleMirrorsProgressOnTheTaskbar) {
  TdmGlobal& global = modules.dmGlobal();
  TTaskbarProgress& bar = global.TaskbarProgress1();
  TApplicationProgress progress;
  // From here on the calls on progress reach the taskbar through the module, which is only a
  // listener.
  progress.AddListener(&global);
  progress.BeginProgress();
  EXPECT_EQ(bar.State(), pbsNormal);
  EXPECT_EQ(bar.Position(), 0);
  progress.SetProgress(u"Tracing", 45);
  EXPECT_EQ(bar.Position(), 45);
  struct Case {
    TApplicationProgressState state;
    TProgressState expected;
  };
  // Normal comes last so that it has to be reached from the error state. In first place it would
  // equal the state BeginProgress has already set and prove nothing.
  for (const Case& c : {Case{apsPause, pbsPaused}, Case{apsError, pbsError}, Case{apsNormal, pbsNormal}}) {
    progress.SetProgressState(c.state);
    EXPECT_EQ(bar.State(), c.expected);
  }
  progress.EndProgress();
  EXPECT_EQ(bar.State(), pbsNoProgress);
  // The module is shared by the suite while progress is local, so the link is undone before
  // progress goes out of scope.
  progress.RemoveListener(&global);
}

TEST_F(DataModulesTest, SwapGivesEachControlItsSize) {
  const Tdm& dm = modules.dm();
  auto form = CreateForm<testing::TShellTestForm>();
  form->btnOpen->setIcon(dm.Icon(2));
  form->frame->tbLarge->addAction(dm.Icon(0), "Settings");
  form->frame->tbTagged->addAction(dm.Icon(1), "Help");
  // Both sizes are taken before the swap: a toolbar without actions and a button without an icon
  // must keep what they had.
  const QSize emptyToolbar = form->frame->tbEmpty->iconSize();
  const QSize plain = form->btnPlain->iconSize();
  const int32_t scale = ScalePercent(*form);
  const int32_t menu = ScaledIconSize(scale, true);
  const int32_t large = ScaledIconSize(scale, false);
  form->SwapImageLists(dm.GetScaledIcons(scale, true), dm.GetScaledIcons(scale, false));
  form->SetButtonImages(dm.GetScaledIcons(scale, true));
  EXPECT_EQ(form->frame->tbLarge->iconSize(), QSize(large, large));
  EXPECT_EQ(form->frame->tbTagged->iconSize(), QSize(menu, menu));
  EXPECT_EQ(form->frame->tbEmpty->iconSize(), emptyToolbar);
  EXPECT_EQ(form->btnOpen->iconSize(), QSize(menu, menu));
  EXPECT_TRUE(form->btnPlain->icon().isNull());
  EXPECT_EQ(form->btnPlain->iconSize(), plain);
  // The checks above take their expected sizes from ScaledIconSize, so the literal sizes here also
  // catch a mistake in that function. A factor of 1.5 makes 96 PPI into 144, or 150 percent, which
  // lies between 125 and 174 and gives 32 and 24; 100 percent gives 24 and 16.
  if (qEnvironmentVariable("QT_SCALE_FACTOR") == "1.5") {  // the test shell_scaled
    EXPECT_EQ(form->devicePixelRatioF(), 1.5);
    EXPECT_EQ(form->CurrentPPI(), 144);
    EXPECT_EQ(form->frame->tbLarge->iconSize(), QSize(32, 32));
    EXPECT_EQ(form->frame->tbTagged->iconSize(), QSize(24, 24));
  } else {
    EXPECT_EQ(form->CurrentPPI(), 96);
    EXPECT_EQ(form->frame->tbLarge->iconSize(), QSize(24, 24));
    EXPECT_EQ(form->frame->tbTagged->iconSize(), QSize(16, 16));
  }
}

TEST_F(DataModulesTest, SetButtonImagesLeavesFramesAlone) {
  auto form = CreateForm<testing::TShellTestForm>();
  // The frame owns the button, so the raw pointer needs no delete. It gets an icon so that it can
  // only be passed over for its place inside the frame, not for lacking an image as btnPlain does.
  auto* frameButton = new QPushButton(modules.dm().Icon(3), "Key", form->frame);
  form->btnOpen->setIcon(modules.dm().Icon(2));
  const QSize before = frameButton->iconSize();
  form->SetButtonImages(modules.dm().ilIcons48());
  EXPECT_EQ(form->btnOpen->iconSize(), QSize(48, 48));
  EXPECT_EQ(frameButton->iconSize(), before);
}

}  // namespace
}  // namespace glyphtide
