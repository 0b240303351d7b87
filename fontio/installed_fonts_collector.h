// The background scan of the installed fonts: reads the list of installed
// font files, inspects each file, and hands the results over to the main
// thread in batches, at most every 250 ms and once at the end.
#pragma once

#include <functional>
#include <memory>

#include "fontio/active_font_files.h"
#include "fontio/installed_font_items.h"
#include "foundation/progress_thread.h"

namespace glyphtide {

class TInstalledFontsThread;

using TNotifyFontProcessedEvent =
    std::function<void(TInstalledFontsThread& aSender, const TRegistryFontFileItems& aFontFileItems)>;
using TNotifyFontFilesRetrievedEvent =
    std::function<void(TInstalledFontsThread& aSender, const TActiveFontFiles& aFileNames)>;

class TInstalledFontsThread : public TProgressThreadEx {
 public:
  static constexpr int64_t kBatchIntervalMs = 250;

  // Created suspended. The files come from aConfiguration, or from the
  // process's fontconfig when it is empty.
  explicit TInstalledFontsThread(std::shared_ptr<const TFontConfiguration> aConfiguration = nullptr);
  ~TInstalledFontsThread() override;

  // Both run on the main thread, by blocking calls.
  TNotifyFontProcessedEvent OnFontProcessed;
  TNotifyFontFilesRetrievedEvent OnFontFilesRetrieved;

 protected:
  void DoExecute() override;

 private:
  void Flush(bool aForce);

  TRegistryFontFileItems fFontFileItems;
  TActiveFontFiles fFileNames;
  std::shared_ptr<const TFontConfiguration> fConfiguration;
};

}  // namespace glyphtide
