// The dialog of Adjust Metrics: the glyph spacing factor, tabular or
// proportional digits, and a two-line preview of a short text in the font,
// first as it is spaced and kerned now, then roughly re-spaced by the
// chosen factor. The dialog changes nothing in the font; OK's caller stores
// its values (Finalize) and runs the spacing itself.
//
// Sections: adjust_metrics_form.cpp (controls, settings, the picture),
// adjust_metrics_preview.cpp (the two lines of text).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "outline/drawing/bitmap32.h"
#include "layout/model/ot_feature_tag_list.h"
#include "services/widgets/base_form.h"

namespace glyphtide {

class TAppSettings;
class TBaseLayer;
class TFontContainer;
class TGlyphRun;
class TOpticalMetrics;

// The stored values as the dialog's controls would take them: the factor
// within 0..50, the figures item 0 or 1, the text at most 20 characters.
int32_t StoredOpticalFactor(const TAppSettings& aSettings);
int32_t StoredOpticalFigures(const TAppSettings& aSettings);
TText StoredOpticalPreview(const TAppSettings& aSettings);

class TAdjustMetricsForm : public TQVBaseForm {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 1185;
  static constexpr int32_t kMinFactor = 0;
  static constexpr int32_t kMaxFactor = 50;
  static constexpr int kMaxPreviewText = 20;
  static constexpr char16_t kDefaultPreviewText[] = u"Preview Text";
  // The preview picture's width at 96 dpi; its height holds the two lines
  // of the font (PreviewHeight). The drawing's insets.
  static constexpr int32_t kPreviewWidth = 440;
  static constexpr int32_t kInsetX = 16;
  static constexpr int32_t kInsetY = 12;
  // The preview's text size in points at 96 dpi.
  static constexpr int32_t kPreviewPoints = 28;

  // One glyph as the preview placed it, in the picture's pixels.
  struct TPlacedGlyph {
    int32_t GlyphIndex = 0;
    double Left = 0;
    double Base = 0;
    int32_t Advance = 0;  // font units, with the positioning adjustment
  };
  // What the last preview drew: the text shaped, the scale in pixels per
  // font unit, and the glyphs of each line.
  struct TPreviewLines {
    TText Text;
    double Scale = 0;
    std::vector<TPlacedGlyph> First;
    std::vector<TPlacedGlyph> Second;
    // The optical pairs asked, as code point pairs, in order.
    std::vector<std::pair<int32_t, int32_t>> PairsAsked;
  };

  // aSettings, aFontContainer and aLayer must outlive the dialog.
  TAdjustMetricsForm(TAppSettings& aSettings, TFontContainer& aFontContainer, TBaseLayer& aLayer,
                     QWidget* aOwner = nullptr);
  ~TAdjustMetricsForm() override;

  // Factor, figures and text from the settings, then the preview.
  void Initialize();
  // Factor, figures and text into the settings.
  void Finalize();
  // Draws the preview for the controls' values ("Update").
  void UpdatePreview();

  const TOpticalMetrics& OpticalMetrics() const { return *fOpticalMetrics; }
  const TOpenTypeFeatureTagRecList& FeatureTags() const { return fFeatureTags; }
  const TBitmap32& PreviewBitmap() const { return fPreviewBitmap; }
  const TPreviewLines& PreviewLines() const { return fPreviewLines; }
  // The picture's height in pixels: the inset, the second line's origin
  // and its clipping ascent and descent, the inset again.
  int32_t PreviewHeight() const;
  int32_t PreviewCount() const { return fPreviewCount; }

  QSpinBox* seOpticalFactor;
  QComboBox* cbFigures;
  QGroupBox* gbPreview;
  QLabel* imPreview;
  QLabel* lblPreviewInfo;
  QLineEdit* edPreview;
  QPushButton* btnUpdate;
  QLabel* lblPreviewNote;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  // Escape closes with Cancel.
  void reject() override;

 private:
  void BuildControls();
  void SetUpEngine();
  // The window-coloured picture with its top edge.
  void PaintBackground(TBitmap32& aBitmap) const;
  // --- adjust_metrics_preview.cpp
  // Both lines of the text into the picture.
  void DrawPreviewText(TBitmap32& aBitmap, TTextView aText);
  // The second line's spacing: each optical pair inside a segment moves the
  // right glyph by the pair's value less the bearings facing each other.
  void ApplyOpticalPairs(TGlyphRun& aRun);

  TAppSettings& fSettings;
  TFontContainer& fFontContainer;
  TBaseLayer& fLayer;
  std::unique_ptr<TOpticalMetrics> fOpticalMetrics;
  TOpenTypeFeatureTagRecList fFeatureTags;
  TBitmap32 fPreviewBitmap;
  TPreviewLines fPreviewLines;
  int32_t fPreviewCount = 0;
};

}  // namespace glyphtide
