// The main window as the completed-page preview frame sees it.
#pragma once

#include "shell/preview/frame_preview_host.h"

namespace glyphtide {

class TMainFormGlyphtide;

class TFramePreviewHostAdapter : public IFramePreviewHost {
 public:
  explicit TFramePreviewHostAdapter(TMainFormGlyphtide& aWindow) : fWindow(aWindow) {}

  TBitmap32& CompletedTemplateImage() override;
  TMPPage* CurrentCompletedPage() override;
  bool NewCompletedTemplate() override;
  void UpdateCompletedTemplate() override;
  void UpdateGUI() override;

 private:
  TMainFormGlyphtide& fWindow;
};

}  // namespace glyphtide
