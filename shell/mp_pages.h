// The completed template's pages: one slot per template page, each keeping
// its picture in a temporary PNG file, so only the page on screen is held
// as a bitmap. The files lie in a private folder of the store, which goes
// with the store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "outline/drawing/bitmap32.h"

namespace glyphtide {

class TPrivateTempFolder;

// A uniform draw over 10000..89999 for the temporary names.
using TPageNameDraw = std::function<int32_t()>;

class TMPPage {
 public:
  static constexpr int32_t kMinDraw = 10000;
  static constexpr int32_t kMaxDraw = 89999;
  // Names tried before a page gives up with an error.
  static constexpr int kMaxDraws = 1000;

  TMPPage(std::shared_ptr<const TPrivateTempFolder> aFolder, TPageNameDraw aDraw);
  ~TMPPage();
  TMPPage(const TMPPage&) = delete;
  TMPPage& operator=(const TMPPage&) = delete;

  // Not valid any more, its file deleted; names and the changed mark stay.
  void Clear();
  void Modified() { FChanged = true; }
  // Writes the picture to a new "GT<r>.png", made exclusively, and deletes
  // the page's previous file. Raises EFOpenError after kMaxDraws taken
  // names, EWriteError when the picture cannot be written.
  void SaveTemp(const TBitmap32& aPicture);

  const std::filesystem::path& TmpFilename() const { return FTmpFilename; }
  bool Changed() const { return FChanged; }
  bool Valid() const { return FValid; }

  std::filesystem::path FOrgFilename;  // set by the main window

 private:
  std::filesystem::path ReserveName();

  std::shared_ptr<const TPrivateTempFolder> fFolder;
  TPageNameDraw fDraw;
  std::filesystem::path FTmpFilename;
  bool FChanged = false;
  bool FValid = false;
};

class TMPPages {
 public:
  // The store's folder is made at once (EFOpenError); without aDraw a
  // seeded Mersenne twister draws.
  explicit TMPPages(TPageNameDraw aDraw = {});
  ~TMPPages();

  void Clear();
  // Clear, then aCount new pages; ItemIndex 0 when there is one.
  void SetCount(int32_t aCount);
  int32_t GetCount() const { return static_cast<int32_t>(ThePages.size()); }
  TMPPage& GetItem(int32_t aIndex) const { return *ThePages.at(static_cast<size_t>(aIndex)); }
  // At least one page and the first valid.
  bool GetValid() const;
  // At least one page and every page valid.
  bool GetAllValid() const;

  const std::filesystem::path& Folder() const;

  int32_t ItemIndex = -1;

 private:
  std::shared_ptr<const TPrivateTempFolder> fFolder;
  TPageNameDraw fDraw;
  std::vector<std::unique_ptr<TMPPage>> ThePages;
};

}  // namespace glyphtide
