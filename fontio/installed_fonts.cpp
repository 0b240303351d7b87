/*
 * Keeps the list of installed faces in step with a background scan. Update marks every entry
 * unseen and starts the thread, whose handlers drop entries of vanished files, then add or refresh
 * faces batch by batch, and finally remove what stayed unseen. fItems owns the entries, while
 * fItemsByFace holds plain pointers to them for quick matching, so both must change together.
 */
#include "fontio/installed_fonts.h"

#include <algorithm>

#include "fontio/installed_fonts_collector.h"
#include "foundation/exceptions.h"
#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

// Faces of one file differ by index: index 2 of /Fonts/A.ttc gives "/fonts/a.ttc|2", and a single
// font ends in "|-1".
std::u16string FaceKey(const std::filesystem::path& aFileName, int32_t aCollectionIndex) {
  return LowerCase(FromPath(aFileName)) + u'|' + IntToText(aCollectionIndex);
}

}  // namespace

TInstalledFonts::TInstalledFonts() = default;

TInstalledFonts::~TInstalledFonts() {
  // An exception leaving a destructor would end the program, so errors are logged here.
  try {
    Stop();
  } catch (const std::exception& e) {
    TObjectEx::LogError(u"TInstalledFonts: the scan did not stop: " + FromUtf8(e.what()));
  } catch (...) {
    TObjectEx::LogError(u"TInstalledFonts: the scan did not stop");
  }
}

void TInstalledFonts::SetFontConfiguration(std::shared_ptr<const TFontConfiguration> aConfiguration) {
  // A running scan holds its own reference to the earlier configuration; the new one applies from
  // the next Update.
  fConfiguration = std::move(aConfiguration);
}

void TInstalledFonts::Update() {
  // The old thread must be gone before the counters and marks are reset, because its handlers
  // write to the same members.
  fInstalledFontsThread.reset();
  fUpdating = true;
  fNumberOfFilesProcessed = 0;
  fNumberOfFilesFound = 0;
  for (const std::unique_ptr<TFontItem>& item : fItems) {
    item->TouchCount = 0;
    item->Selected = false;
  }
  auto thread = std::make_unique<TInstalledFontsThread>(fConfiguration);
  thread->OnFontFilesRetrieved = [this](TInstalledFontsThread&, const TActiveFontFiles& aFileNames) {
    FilesRetrieved(aFileNames);
  };
  thread->OnFontProcessed = [this](TInstalledFontsThread&, const TRegistryFontFileItems& aFontFileItems) {
    FontsProcessed(aFontFileItems);
  };
  thread->OnFinished = [this](TProgressThreadEx& aSender, TProgressThreadState, const TText&) {
    // A scan that was stopped leaves the list as it is.
    if (!aSender.TThreadEx::Terminated()) ScanFinished();
  };
  fInstalledFontsThread = std::move(thread);
  fInstalledFontsThread->Start();
}

void TInstalledFonts::Stop() {
  // The callbacks go first, so that no listener is called while the thread is being ended.
  OnProgress = nullptr;
  OnUpdated = nullptr;
  fInstalledFontsThread.reset();
  fUpdating = false;
}

void TInstalledFonts::FilesRetrieved(const TActiveFontFiles& aFileNames) {
  fNumberOfFilesFound = static_cast<int32_t>(aFileNames.Count());
  RemoveItemsIf([&](const TFontItem& aItem) { return !aFileNames.Contains(aItem.FileName); });
  if (OnProgress) OnProgress(*this);
}

void TInstalledFonts::FontsProcessed(const TRegistryFontFileItems& aFontFileItems) {
  // Counts files, not faces: a file without faces counts too, but one the scan left out after an
  // error does not.
  fNumberOfFilesProcessed += static_cast<int32_t>(aFontFileItems.size());
  for (const std::unique_ptr<TRegistryFontFileItem>& file : aFontFileItems) {
    for (int32_t i = 0; i < file->Count(); ++i) {
      const TRegistryFontInfoItem& face = file->Get(i);
      // A face whose weight went from 400 to 700 finds no match and gets a new entry; the old one
      // keeps TouchCount 0 and goes in ScanFinished.
      TFontItem* entry = FindSimilar(file->FileName, face.CollectionIndex, face);
      if (!entry) {
        fItems.push_back(std::make_unique<TFontItem>());
        entry = fItems.back().get();
        entry->FileName = file->FileName;
        entry->CollectionIndex = face.CollectionIndex;
        IndexItem(*entry);
      }
      entry->Assign(face);
      entry->FileSize = file->FileSize;
      entry->TouchCount = 1;
    }
  }
  if (OnProgress) OnProgress(*this);
}

void TInstalledFonts::ScanFinished() {
  // Cleared before OnUpdated runs, so the listener already sees the scan as finished.
  fUpdating = false;
  RemoveItemsIf([](const TFontItem& aItem) { return aItem.TouchCount == 0; });
  if (OnUpdated) OnUpdated(*this);
}

void TInstalledFonts::RemoveItemsIf(const std::function<bool(const TFontItem&)>& aRemove) {
  std::erase_if(fItems, [&](const std::unique_ptr<TFontItem>& aItem) { return aRemove(*aItem); });
  // The index would otherwise keep pointers to freed entries. Pointers callers got from
  // FindSimilar or GetSafeItem also end here if their entry is removed.
  fItemsByFace.clear();
  for (const std::unique_ptr<TFontItem>& item : fItems) IndexItem(*item);
}

void TInstalledFonts::IndexItem(TFontItem& aItem) {
  fItemsByFace[FaceKey(aItem.FileName, aItem.CollectionIndex)].push_back(&aItem);
}

bool TInstalledFonts::InFontsRegistry(const std::filesystem::path& aFileName) const {
  // Reads the list anew, so the answer does not depend on whether a scan has run.
  TActiveFontFiles files;
  files.ReadAll(fConfiguration.get());
  return files.ContainsIgnoringCase(aFileName);
}

TFontItem* TInstalledFonts::FindSimilar(const std::filesystem::path& aFileName, int32_t aCollectionIndex,
                                        const TBaseFontItem& aFontItem) const {
  const auto found = fItemsByFace.find(FaceKey(aFileName, aCollectionIndex));
  if (found == fItemsByFace.end()) return nullptr;
  for (TFontItem* item : found->second) {
    if (item->Weight == aFontItem.Weight && item->Regular == aFontItem.Regular && item->Italic == aFontItem.Italic &&
        item->FontFamilyName == aFontItem.FontFamilyName)
      return item;
  }
  return nullptr;
}

TFontItem* TInstalledFonts::GetSafeItem(int32_t aIndex) const {
  // Answers an index outside 0 to Count() - 1 with nullptr, where operator[] raises.
  if (aIndex < 0 || aIndex >= Count()) return nullptr;
  return fItems[static_cast<size_t>(aIndex)].get();
}

void TInstalledFonts::ClearSelection() {
  for (const std::unique_ptr<TFontItem>& item : fItems) item->Selected = false;
}

TInstalledFonts& InstalledFonts() {
  static TInstalledFonts instance;
  return instance;
}

}  // namespace glyphtide
