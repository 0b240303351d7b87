/*
 * Keeps the recent items, tasks and custom categories of a jump list in memory and counts the
 * rebuilds that changes call for. Adding a task or a recent item, or giving a show flag a new
 * value, ends in Changed, which opens and closes a batch of its own. Inside an outer BeginUpdate
 * that moves the counter up and back, for example 1, 2, 1, so the rebuild waits until the
 * outermost EndUpdate brings it to 0.
 */
#include "services/taskbar_jump_list.h"

#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/app_user_model_id.h"

namespace glyphtide {

TJumpListItem& TJumpListCategory::AddItem(TText aTitle) {
  // The vector holds pointers, so the reference returned here stays valid when later items make
  // the vector grow.
  fItems.push_back(std::make_unique<TJumpListItem>(this, std::move(aTitle)));
  return *fItems.back();
}

TJumpListCategory& TJumpListCategories::AddCategory(TText aName) {
  fItems.push_back(std::make_unique<TJumpListCategory>(std::move(aName)));
  return *fItems.back();
}

TTaskBarJumpList::TTaskBarJumpList()
    : fRecentItems(std::make_unique<TJumpListCategory>(u"<system.recent>")),
      fTasks(std::make_unique<TJumpListCategory>(u"<system.tasks>")),
      fCategories(std::make_unique<TJumpListCategories>()) {
  if (fSupported) fApplicationId = GetAppUserModelID();
}

void TTaskBarJumpList::BeginUpdate() { ++fUpdating; }

void TTaskBarJumpList::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored; a counter below zero would keep the next
  // batch from ending at 0.
  if (fUpdating <= 0) return;
  if (--fUpdating == 0) Rebuild();
}

void TTaskBarJumpList::Changed() {
  BeginUpdate();
  EndUpdate();
}

void TTaskBarJumpList::Rebuild() { ++fRebuildCount; }

void TTaskBarJumpList::AddSimpleTask(TText aName, TText aDescription, TText aArguments) {
  TJumpListItem& item = fTasks->AddItem(std::move(aName));
  item.Arguments = std::move(aArguments);
  item.Description = std::move(aDescription);
  item.Location = FromPath(TSystemUtils::AppFileName());
  item.IconIndex = 0;
  Changed();
}

void TTaskBarJumpList::AddRecentItem(TText aTitle) {
  fRecentItems->AddItem(std::move(aTitle));
  Changed();
}

void TTaskBarJumpList::SetShowRecent(bool aValue) {
  if (fShowRecent == aValue) return;
  fShowRecent = aValue;
  Changed();
}

void TTaskBarJumpList::SetShowFrequent(bool aValue) {
  if (fShowFrequent == aValue) return;
  fShowFrequent = aValue;
  Changed();
}

std::vector<TText> TTaskBarJumpList::CategoryDump() const {
  // The dump lists the custom categories; the recent items and the tasks are not part of it.
  std::vector<TText> lines{u"## DUMPING JUMPLIST DATA ##"};
  for (int32_t c = 0; c < fCategories->Count(); ++c) {
    const TJumpListCategory& category = fCategories->Items(c);
    lines.push_back(u"+ " + category.Name());
    for (int32_t i = 0; i < category.Count(); ++i) lines.push_back(u"  \u251C " + category.Items(i).Title());
  }
  return lines;
}

void TTaskBarJumpList::DumpCategoriesToLog() const {
  for (const TText& line : CategoryDump()) LogInfo(line);
}

}  // namespace glyphtide
