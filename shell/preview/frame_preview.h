// The completed-page preview: the page picture the user brought in, on a
// sheet, zoomed or fitted, turned upside down or copied. The frame shows
// what its host window tells it and calls the host back for the picture,
// the page store and redrawing.
#pragma once

#include <cstdint>

#include <QString>

#include "services/widgets/base_form.h"
#include "shell/preview/print_preview.h"

class QAction;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QToolBar;

namespace glyphtide {

class IFramePreviewHost;
class TAppSettings;
class TBitmap32;
class TQvcPanel;

// Turns a picture upside down in place.
void RotateBitmap180(TBitmap32& aPicture);

// The zoom typed into a zoom box: the text less one trailing "%", read as a
// whole number and clamped to aMin..aMax (digits beyond any integer give
// the nearer limit); aCurrent when the text is no number.
int32_t TypedZoom(const QString& aText, int32_t aCurrent, int32_t aMin, int32_t aMax);

class TFramePreview : public TQVBaseFrame {
  Q_OBJECT
 public:
  // The paper of the page view, in screen pixels (A4 at 96 dpi).
  static constexpr int32_t kPaperWidth = 794;
  static constexpr int32_t kPaperHeight = 1123;

  // aHost outlives the frame.
  TFramePreview(QWidget* aParent, IFramePreviewHost& aHost);

  // Enables the commands and shows the page or the hint.
  void UpdateGUI(bool aPageValid);
  // Stores the zoom and zoom state in aSettings.
  void SaveGUI(TAppSettings& aSettings) const;
  // The stored zoom and state; a state outside the known ones is ignored.
  void LoadGUI(const TAppSettings& aSettings);
  // A new document whose page shows aPicture scaled to fit the paper,
  // centred; an empty picture clears the view. Nothing while the view is
  // busy.
  void ShowCompletedPage(const TBitmap32& aPicture);

  // Components, by the names translations key on.
  QGroupBox* gbCompletedTemplatePreview = nullptr;
  QToolBar* tbCompletedTemplate = nullptr;
  QAction* btnCompletedTemplateFitWidth = nullptr;
  QAction* btnCompletedTemplateFitPage = nullptr;
  QComboBox* cbPrintPreviewCompletedZoom = nullptr;
  QAction* btnCompletedTemplateRotate180 = nullptr;
  QAction* btnCompletedTemplateCopy = nullptr;
  TQvcPanel* pnlPreview = nullptr;
  QLabel* lblCompletedTemplateInfo = nullptr;
  TPrintPreview* ppTemplateCompleted = nullptr;

  // Event handlers.
  void btnCompletedTemplateFitWidthClick();
  void btnCompletedTemplateFitPageClick();
  void cbPrintPreviewCompletedZoomClick(int aIndex);
  // True when the key was taken (Enter).
  bool cbPrintPreviewCompletedZoomKeyPress(const QKeyEvent& aKey);
  void ppTemplateCompletedKeyDown(QKeyEvent* aKey);
  void ppTemplateCompletedZoomChange();
  void btnCompletedTemplateRotate180Click();
  void btnCompletedTemplateCopyClick();
  void pnlPreviewResize();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void MakeToolbar();
  void MakePanel();

  IFramePreviewHost& fHost;
};

}  // namespace glyphtide
