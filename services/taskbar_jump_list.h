// The jump list of the program's taskbar button: the recent items, the
// tasks and custom categories. The desktops this program runs on offer no
// jump-list interface: the list is kept and can be written to the log, and
// rebuilding it writes nowhere.
#pragma once

#include <memory>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

class TJumpListCategory;

class TAbstractJumpListItem : public TObjectEx {
 public:
  TAbstractJumpListItem(TJumpListCategory* aParent, TText aTitle) : fTitle(std::move(aTitle)), fParent(aParent) {}

  const TText& Title() const { return fTitle; }
  void SetTitle(TText aTitle) { fTitle = std::move(aTitle); }
  TJumpListCategory* Parent() const { return fParent; }

 private:
  TText fTitle;
  TJumpListCategory* fParent;
};

class TJumpListItem : public TAbstractJumpListItem {
 public:
  using TAbstractJumpListItem::TAbstractJumpListItem;

  TText Arguments;
  TText Description;
  TText Location;  // the program to start
  TText IconLocation;
  int32_t IconIndex = 0;
  TText WorkingDirectory;
};

class TJumpListCategory : public TObjectEx {
 public:
  explicit TJumpListCategory(TText aName) : fName(std::move(aName)) {}

  const TText& Name() const { return fName; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TJumpListItem& Items(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  // A new item with this category as parent, appended.
  TJumpListItem& AddItem(TText aTitle);

 private:
  TText fName;
  std::vector<std::unique_ptr<TJumpListItem>> fItems;
};

class TJumpListCategories : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TJumpListCategory& Items(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  TJumpListCategory& AddCategory(TText aName);

 private:
  std::vector<std::unique_ptr<TJumpListCategory>> fItems;
};

class TTaskBarJumpList : public TObjectEx {
 public:
  // Supported only where the application id can be handed to a taskbar,
  // which is nowhere here.
  TTaskBarJumpList();

  bool Supported() const { return fSupported; }
  const TText& ApplicationId() const { return fApplicationId; }
  void SetApplicationId(TText aId) { fApplicationId = std::move(aId); }

  // A batch: the list is rebuilt once, when the outermost batch ends.
  void BeginUpdate();
  void EndUpdate();

  // A task that starts the running program with aArguments.
  void AddSimpleTask(TText aName, TText aDescription, TText aArguments);
  void AddRecentItem(TText aTitle);

  bool ShowRecent() const { return fShowRecent; }
  void SetShowRecent(bool aValue);
  bool ShowFrequent() const { return fShowFrequent; }
  void SetShowFrequent(bool aValue);

  TJumpListCategory& Recent() const { return *fRecentItems; }
  TJumpListCategory& Tasks() const { return *fTasks; }
  TJumpListCategories& Categories() const { return *fCategories; }

  // The lines DumpCategoriesToLog writes.
  std::vector<TText> CategoryDump() const;
  void DumpCategoriesToLog() const;

  // How often the list was rebuilt (a change outside a batch, or the end of
  // the outermost batch).
  int32_t RebuildCount() const { return fRebuildCount; }

 private:
  void Changed();
  // Nothing to write the list to: counted only.
  void Rebuild();

  TText fApplicationId;
  bool fSupported = false;
  int32_t fUpdating = 0;
  bool fShowRecent = false;
  bool fShowFrequent = false;
  std::unique_ptr<TJumpListCategory> fRecentItems;
  std::unique_ptr<TJumpListCategory> fTasks;
  std::unique_ptr<TJumpListCategories> fCategories;
  int32_t fRebuildCount = 0;
};

}  // namespace glyphtide
