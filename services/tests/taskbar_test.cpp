/*
 * Tests the taskbar progress, the application ID and the jump list where progress and jump list
 * both report that they are unsupported. Even so they must keep what they are given, so each test
 * sets values and reads them back through the getters. The jump list also counts its rebuilds,
 * which makes the batching of changes visible without a real taskbar. The application ID is set
 * and read through free functions and so is shared by the whole process, while the other tests
 * work on local objects.
 */
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/app_user_model_id.h"
#include "services/taskbar_jump_list.h"
#include "services/taskbar_progress.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(TaskbarProgress, KeepsItsState) {
  TTaskbarProgress bar;
  EXPECT_EQ(bar.State(), pbsNoProgress);
  EXPECT_EQ(bar.MaxPos(), 100);
  EXPECT_EQ(bar.Position(), 0);
  bar.Progress(30, 60);
  EXPECT_EQ(bar.State(), pbsNormal);
  EXPECT_EQ(bar.Position(), 30);
  EXPECT_EQ(bar.MaxPos(), 60);
  bar.SetState(pbsIndeterminate);  // the state only
  EXPECT_EQ(bar.Position(), 30);
  EXPECT_EQ(bar.MaxPos(), 60);
  // An error replaces the old 30 of 60 by 100 of 100, so the bar is full whatever progress it had
  // reached.
  bar.SetError();
  EXPECT_EQ(bar.State(), pbsError);
  EXPECT_EQ(bar.Position(), 100);
  EXPECT_EQ(bar.MaxPos(), 100);
  EXPECT_FALSE(bar.Supported());
}

// The ID belongs to no object and outlives this test. The first check therefore needs a process in
// which nothing has set an ID before. An empty ID is refused and leaves the former value in place.
TEST(AppUserModelID, UnknownUntilSet) {
  EXPECT_EQ(GetAppUserModelID(), u"<unknown>");
  EXPECT_FALSE(SetAppUserModelID(u""));
  EXPECT_EQ(GetAppUserModelID(), u"<unknown>");
  EXPECT_TRUE(SetAppUserModelID(u"Quorvane.Glyphtide.8"));
  EXPECT_EQ(GetAppUserModelID(), u"Quorvane.Glyphtide.8");
}

TEST(TaskBarJumpList, UnsupportedListKeepsItemsAndRebuildsOncePerBatch) {
  TTaskBarJumpList list;
  EXPECT_FALSE(list.Supported());
  EXPECT_EQ(list.ApplicationId(), u"");
  EXPECT_EQ(list.Recent().Name(), u"<system.recent>");
  EXPECT_EQ(list.Tasks().Name(), u"<system.tasks>");
  EXPECT_FALSE(list.ShowRecent());
  EXPECT_FALSE(list.ShowFrequent());
  // Batches nest. The inner EndUpdate leaves the outer batch open and the count at 0; the outer
  // one closes it, and the three changes made inside cost a single rebuild.
  list.BeginUpdate();
  list.SetShowRecent(true);
  list.AddSimpleTask(u"New project", u"", u"/newproject");
  list.BeginUpdate();
  list.AddRecentItem(u"letters.gtp");
  list.EndUpdate();
  EXPECT_EQ(list.RebuildCount(), 0);
  list.EndUpdate();
  EXPECT_EQ(list.RebuildCount(), 1);
  list.SetShowRecent(true);  // unchanged: no rebuild
  EXPECT_EQ(list.RebuildCount(), 1);
  // Outside a batch, a real change rebuilds at once, so the count goes from 1 to 2.
  list.SetShowFrequent(true);
  EXPECT_EQ(list.RebuildCount(), 2);
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(list.RebuildCount(), 2);

  const TJumpListItem& task = list.Tasks().Items(0);
  EXPECT_EQ(task.Title(), u"New project");
  EXPECT_EQ(task.Arguments, u"/newproject");
  EXPECT_EQ(task.Description, u"");
  EXPECT_EQ(task.IconLocation, u"");
  EXPECT_EQ(task.IconIndex, 0);
  // The call above names no program, and the task then points to the running one.
  EXPECT_EQ(task.Location, FromPath(TSystemUtils::AppFileName()));
  // Compares addresses: the item refers back to the very category object that the list hands out.
  EXPECT_EQ(task.Parent(), &list.Tasks());
  EXPECT_EQ(list.Recent().Items(0).Title(), u"letters.gtp");
}

TEST(TaskBarJumpList, DumpListsCustomCategoriesAndTheirItems) {
  TTaskBarJumpList list;
  TJumpListCategory& fonts = list.Categories().AddCategory(u"Fonts");
  fonts.AddItem(u"Hand.ttf");
  fonts.AddItem(u"Hand Bold.ttf");
  list.Categories().AddCategory(u"Empty");
  list.AddSimpleTask(u"New project", u"Start", u"/newproject");  // tasks are no custom category
  // A category without items still gets its heading line, and the items keep the order in which
  // they were added.
  EXPECT_EQ(list.CategoryDump(), (std::vector<TText>{u"## DUMPING JUMPLIST DATA ##", u"+ Fonts",
                                                     u"  \u251C Hand.ttf", u"  \u251C Hand Bold.ttf", u"+ Empty"}));
  // The log text is not compared; this only runs the call.
  list.DumpCategoriesToLog();
}

}  // namespace
}  // namespace glyphtide
