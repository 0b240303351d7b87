// What the completed-page preview frame asks of the window it sits on: the
// page picture on screen, the page store's current page, and the window's
// redraw and state updates.
#pragma once

#include "outline/drawing/bitmap32.h"

namespace glyphtide {

class TMPPage;

class IFramePreviewHost {
 public:
  virtual ~IFramePreviewHost() = default;

  // The page picture on screen; empty when there is no page.
  virtual TBitmap32& CompletedTemplateImage() = 0;
  // The page store's current page, or null when the store has none.
  virtual TMPPage* CurrentCompletedPage() = 0;
  // The picture is about to become a new completed template: the generated
  // font goes (after the window's question). False when the user kept the
  // font, so the picture must stay as it is.
  virtual bool NewCompletedTemplate() = 0;
  // Shows the picture again; a page marked changed is written to its file.
  virtual void UpdateCompletedTemplate() = 0;
  // Recomputes the window's enabled and visible states.
  virtual void UpdateGUI() = 0;
};

}  // namespace glyphtide
