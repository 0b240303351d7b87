// The process-wide list of the installed fonts, one entry per face of
// every installed font file, kept up to date by a background scan, and the
// answer whether a file is one of the installed fonts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "fontio/active_font_files.h"
#include "fontio/installed_font_items.h"

namespace glyphtide {

class TInstalledFontsThread;

// One entry of the list.
class TFontItem : public TBaseFontItem {
 public:
  std::filesystem::path FileName;
  int64_t FileSize = 0;
  int32_t CollectionIndex = -1;
  int32_t TouchCount = 0;  // 1 once the running scan has seen the face
  bool Selected = false;
};

class TInstalledFonts {
 public:
  using TNotifyEvent = std::function<void(TInstalledFonts& aSender)>;

  TInstalledFonts();
  // Stops a running scan; logs instead of raising.
  ~TInstalledFonts();
  TInstalledFonts(const TInstalledFonts&) = delete;
  TInstalledFonts& operator=(const TInstalledFonts&) = delete;

  // Starts a scan, replacing a running one. The list changes only on the
  // main thread, in the scan's handlers.
  void Update();
  // Clears OnProgress and OnUpdated, then ends and frees a running scan.
  void Stop();
  // Whether a fresh list of the installed font files holds aFileName's
  // canonical path in any letter case; the entries are not used.
  bool InFontsRegistry(const std::filesystem::path& aFileName) const;
  // The first entry of the same file (any letter case), collection index,
  // family (exact), weight, regular and italic flags; nullptr when none.
  TFontItem* FindSimilar(const std::filesystem::path& aFileName, int32_t aCollectionIndex,
                         const TBaseFontItem& aFontItem) const;
  TFontItem* GetSafeItem(int32_t aIndex) const;
  void ClearSelection();

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TFontItem& operator[](int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }

  bool Updating() const { return fUpdating; }
  int32_t NumberOfFilesProcessed() const { return fNumberOfFilesProcessed; }
  int32_t NumberOfFilesFound() const { return fNumberOfFilesFound; }

  // The fontconfig configuration of scans and of InFontsRegistry; the
  // process's when empty (the default).
  void SetFontConfiguration(std::shared_ptr<const TFontConfiguration> aConfiguration);

  TNotifyEvent OnUpdated;
  TNotifyEvent OnProgress;

 private:
  void FilesRetrieved(const TActiveFontFiles& aFileNames);
  void FontsProcessed(const TRegistryFontFileItems& aFontFileItems);
  void ScanFinished();
  void RemoveItemsIf(const std::function<bool(const TFontItem&)>& aRemove);
  void IndexItem(TFontItem& aItem);

  std::unique_ptr<TInstalledFontsThread> fInstalledFontsThread;
  int32_t fNumberOfFilesProcessed = 0;
  int32_t fNumberOfFilesFound = 0;
  bool fUpdating = false;
  std::vector<std::unique_ptr<TFontItem>> fItems;
  // The entries by lower-case file name and collection index, in list order.
  std::unordered_map<std::u16string, std::vector<TFontItem*>> fItemsByFace;
  std::shared_ptr<const TFontConfiguration> fConfiguration;
};

// The process's list, created at first use and freed at its end.
TInstalledFonts& InstalledFonts();

}  // namespace glyphtide
