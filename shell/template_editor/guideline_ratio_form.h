// "Positioning": the page and cell ratios of one template (header share,
// caption band, the four guide lines), with a live drawing of a page and
// of a cell. A read-only template is shown with every input disabled.
#pragma once

#include <functional>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include "services/widgets/base_form.h"
#include "shell/template_editor/guideline_drawing.h"

namespace glyphtide {

class TFontTemplate;

// A paint box: its owner lays out what it draws.
class TRatioPaintBox : public QWidget {
  Q_OBJECT
 public:
  using TLayout = std::function<std::vector<TDrawnItem>(const QRect& aPaintBox)>;
  TRatioPaintBox(QWidget* aParent, TLayout aLayout);
  // The items of the last paint.
  const std::vector<TDrawnItem>& Items() const { return fItems; }
  int32_t PaintCount() const { return fPaintCount; }

 protected:
  void paintEvent(QPaintEvent* aEvent) override;

 private:
  TLayout fLayout;
  std::vector<TDrawnItem> fItems;
  int32_t fPaintCount = 0;
};

class TGuidelineRatioForm : public TQVBaseForm {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 1182;
  static constexpr int32_t kMaxRatio = 1000;

  explicit TGuidelineRatioForm(QWidget* aOwner = nullptr);

  // The template edited, not owned.
  TFontTemplate* TheFontTemplate = nullptr;

  // Enabled states and values from the template, then both drawings.
  void Initialize();
  // Every value into the template; a read-only one keeps its own.
  void Finalize();
  // "&Revert to Default".
  void RevertToDefault();

  TGuidelineRatios Ratios() const;
  // The drawings as they are laid out for the current values.
  std::vector<TDrawnItem> PageItems() const;
  std::vector<TDrawnItem> CellItems() const;

  QSpinBox* edPageRatioTopHeader;
  QSpinBox* edPageRatioHeaderBottom;
  QComboBox* cbCaptionPosition;
  QDoubleSpinBox* edRatioCaption;
  QSpinBox* edRatioHeaderAscender;
  QSpinBox* edRatioAscenderxHeight;
  QSpinBox* edRatioxHeightBaseline;
  QSpinBox* edRatioBaselineDescender;
  QSpinBox* edRatioDescenderBottom;
  TRatioPaintBox* pbPage;
  TRatioPaintBox* pbCell;
  QPushButton* btnRevert;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void reject() override;

 private:
  void BuildControls();
  QSpinBox* MakeRatioEdit(const char* aName);
  void SetRatios(const TGuidelineRatios& aRatios);
  void Redraw(TRatioPaintBox* aBox);

  bool fCreating = true;
};

}  // namespace glyphtide
