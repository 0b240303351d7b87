/*
 * Keeps each page's picture in a temporary PNG of its own, all within one private folder. SaveTemp
 * reserves a fresh name, encodes the picture into it and only then drops the page's earlier file.
 * The store shares its folder object and its draw with the pages it makes, so the folder object
 * lives as long as the last holder.
 */
#include "shell/mp_pages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "foundation/streams.h"
#include "foundation/text_paths.h"
#include "shell/picture_saving.h"
#include "foundation/private_temp_folder.h"

namespace glyphtide {

namespace {

// The engine sits behind a shared pointer because the draw is copied into each page: the copies
// continue one sequence, where engines copied by value would repeat the same numbers.
TPageNameDraw DefaultDraw() {
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [engine] {
    return std::uniform_int_distribution<int32_t>(TMPPage::kMinDraw, TMPPage::kMaxDraw)(*engine);
  };
}

void RemoveQuietly(const std::filesystem::path& aFile) {
  std::error_code error;
  std::filesystem::remove(aFile, error);
}

}  // namespace

TMPPage::TMPPage(std::shared_ptr<const TPrivateTempFolder> aFolder, TPageNameDraw aDraw)
    : fFolder(std::move(aFolder)), fDraw(std::move(aDraw)) {}

TMPPage::~TMPPage() { Clear(); }

void TMPPage::Clear() {
  if (!FValid) return;
  FValid = false;
  RemoveQuietly(FTmpFilename);
}

// Creating the file exclusively keeps any file of the drawn name.
std::filesystem::path TMPPage::ReserveName() {
  for (int i = 0; i < kMaxDraws; ++i) {
    const std::filesystem::path name = fFolder->Path() / ("GT" + std::to_string(fDraw()) + ".png");
    const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file >= 0) {
      close(file);
      return name;
    }
    // Only a taken name is worth another draw; any other error ends the search at once.
    if (errno != EEXIST) break;
  }
  throw EFOpenError(u"Cannot create a temporary page file in " + FromPath(fFolder->Path()));
}

// When writing fails, the reserved file is removed and the page keeps its earlier picture, name
// and state.
void TMPPage::SaveTemp(const TBitmap32& aPicture) {
  const std::filesystem::path name = ReserveName();
  try {
    SaveBitmap32AsImage(aPicture, name, psfPng, -1);
  } catch (...) {
    RemoveQuietly(name);
    throw;
  }
  if (FValid && FTmpFilename != name) RemoveQuietly(FTmpFilename);
  FTmpFilename = name;
  FChanged = false;
  FValid = true;
}

TMPPages::TMPPages(TPageNameDraw aDraw)
    : fFolder(std::make_shared<TPrivateTempFolder>()), fDraw(aDraw ? std::move(aDraw) : DefaultDraw()) {}

TMPPages::~TMPPages() { Clear(); }

void TMPPages::Clear() {
  ThePages.clear();
  ItemIndex = -1;
}

void TMPPages::SetCount(int32_t aCount) {
  Clear();
  for (int32_t i = 0; i < aCount; ++i) ThePages.push_back(std::make_unique<TMPPage>(fFolder, fDraw));
  if (!ThePages.empty()) ItemIndex = 0;
}

bool TMPPages::GetValid() const { return !ThePages.empty() && ThePages.front()->Valid(); }

bool TMPPages::GetAllValid() const {
  if (ThePages.empty()) return false;
  for (const auto& page : ThePages) {
    if (!page->Valid()) return false;
  }
  return true;
}

const std::filesystem::path& TMPPages::Folder() const { return fFolder->Path(); }

}  // namespace glyphtide
