// The main window's hooks of the update service and the translators'
// collector: the first idle moment's background check, the Help menu item,
// the kept dialog freed with the window, and the collector in place.
#include <QAction>

#include "foundation/registry_store.h"
#include "services/pending_update.h"
#include "services/translation_master.h"
#include "services/widgets/update_form.h"
#include "shell/main_window/tests/main_window_fixture.h"

namespace glyphtide::testing {
namespace {

TEST_F(MainWindowTest, TheFirstIdleMomentStartsTheBackgroundCheckQuietly) {
  TMainFormGlyphtide& window = MakeWindow();
  EXPECT_TRUE(window.miCheckUpdate->isEnabled());
  Pump();
  const QList<TUpdateFormGT*> kept = window.findChildren<TUpdateFormGT*>();
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(TUpdateForm::Kept(), kept.front());
  EXPECT_TRUE(kept.front()->InBackground());
  EXPECT_FALSE(kept.front()->isVisible());
  // A first start only records the day; the check waits one interval.
  EXPECT_FALSE(kept.front()->Timer1.isActive());
  EXPECT_EQ(TUpdateRegistry().ReadInt(u"LastUpdateCheck", -1), DayNumber(Now()));
  CloseWindow();
  EXPECT_EQ(TUpdateForm::Kept(), nullptr);
}

TEST_F(MainWindowTest, TheWindowPutsTheTranslatorsCollectorInPlace) {
  MakeWindow();
  auto* collector = dynamic_cast<TTranslationMaster*>(&LanguageManager().Collector());
  ASSERT_NE(collector, nullptr);
  EXPECT_FALSE(collector->Items().empty());
}

}  // namespace
}  // namespace glyphtide::testing
