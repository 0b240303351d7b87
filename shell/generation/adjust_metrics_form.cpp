/*
 * Runs the metrics dialog: settings go into the controls, the controls set up the optical engine,
 * and the engine feeds a preview picture. Initialize must be called before showing, as the
 * constructor neither reads the stored values nor draws. Editing a control does not redraw; only
 * Initialize and the Update button call UpdatePreview. The buttons just end the dialog with a
 * result, and the settings change only when Finalize is called.
 */
#include "shell/generation/adjust_metrics_form.h"

#include <algorithm>
#include <string>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

#include "container/font_container.h"
#include "handwriting/optical_metrics.h"
#include "services/app_settings.h"
#include "services/widgets/help_hook.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/dpi_helpers.h"

namespace glyphtide {

namespace {

TColor32 Color32Of(const QColor& aColor) {
  return Color32(uint8_t(aColor.red()), uint8_t(aColor.green()), uint8_t(aColor.blue()), 255);
}

// The QImage constructor only wraps the bitmap's memory, with rows of width * 4 bytes; copy()
// gives the result its own pixels, so it stays valid when the bitmap changes or goes away.
QImage ImageOf(const TBitmap32& aBitmap) {
  if (aBitmap.Empty()) return {};
  return QImage(reinterpret_cast<const uchar*>(aBitmap.Bits()), aBitmap.Width(), aBitmap.Height(),
                aBitmap.Width() * 4, QImage::Format_ARGB32)
      .copy();
}

}  // namespace

// Brings a stored value outside the spin box range to the nearest end, so 70 becomes 50 and -3
// becomes 0.
int32_t StoredOpticalFactor(const TAppSettings& aSettings) {
  return std::clamp(aSettings.AutoMetricsOpticalFactor, TAdjustMetricsForm::kMinFactor,
                    TAdjustMetricsForm::kMaxFactor);
}

int32_t StoredOpticalFigures(const TAppSettings& aSettings) {
  return std::clamp(aSettings.AutoMetricsOpticalFigures, int32_t(0), int32_t(1));
}

TText StoredOpticalPreview(const TAppSettings& aSettings) {
  TText text = aSettings.AutoMetricsOpticalPreview;
  // Lengths count UTF-16 units. If a longer text has a high surrogate at index 19, the cut moves
  // from 20 to 19, dropping the whole pair rather than leaving half of it.
  size_t length = std::min(text.size(), size_t(TAdjustMetricsForm::kMaxPreviewText));
  // A surrogate pair is not cut in two.
  if (length < text.size() && length > 0 && text[length - 1] >= 0xD800 && text[length - 1] < 0xDC00) --length;
  text.resize(length);
  return text;
}

TAdjustMetricsForm::TAdjustMetricsForm(TAppSettings& aSettings, TFontContainer& aFontContainer, TBaseLayer& aLayer,
                                       QWidget* aOwner)
    : TQVBaseForm(aOwner),
      fSettings(aSettings),
      fFontContainer(aFontContainer),
      fLayer(aLayer),
      fOpticalMetrics(std::make_unique<TOpticalMetrics>(aFontContainer, aLayer)) {
  setWindowTitle("Adjust Metrics");
  fFeatureTags.AddKernFeature();
  BuildControls();
  ApplySystemFont();
}

// Defined here, where TOpticalMetrics is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TAdjustMetricsForm::~TAdjustMetricsForm() = default;

void TAdjustMetricsForm::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* settings = new QFormLayout;
  seOpticalFactor = new QSpinBox(this);
  seOpticalFactor->setObjectName("seOpticalFactor");
  seOpticalFactor->setRange(kMinFactor, kMaxFactor);
  auto* lblOpticalFactor = new QLabel("Glyph spacing &factor (usually between 20 and 30)", this);
  lblOpticalFactor->setObjectName("lblOpticalFactor");
  lblOpticalFactor->setBuddy(seOpticalFactor);
  settings->addRow(lblOpticalFactor, seOpticalFactor);
  cbFigures = new QComboBox(this);
  cbFigures->setObjectName("cbFigures");
  // The item order carries meaning: the index is stored in the settings and passed to the engine
  // as Figures, so 0 must stay tabular and 1 proportional.
  cbFigures->addItems({"Tabular figures", "Proportional figures"});
  auto* lblFigures = new QLabel("Set character width for &digits as", this);
  lblFigures->setObjectName("lblFigures");
  lblFigures->setBuddy(cbFigures);
  settings->addRow(lblFigures, cbFigures);
  layout->addLayout(settings);

  gbPreview = new QGroupBox(" Preview ", this);
  gbPreview->setObjectName("gbPreview");
  auto* preview = new QVBoxLayout(gbPreview);
  imPreview = new QLabel(gbPreview);
  imPreview->setObjectName("imPreview");
  imPreview->setScaledContents(true);
  // UpdatePreview makes its bitmap in exactly this label size, so the picture is shown without
  // stretching.
  imPreview->setFixedSize(ScaleFromDefaultPPI(kPreviewWidth, CurrentPPI()), PreviewHeight());
  preview->addWidget(imPreview);
  lblPreviewInfo = new QLabel("Preview based on glyph spacing factor 20", gbPreview);
  lblPreviewInfo->setObjectName("lblPreviewInfo");
  preview->addWidget(lblPreviewInfo);
  auto* textRow = new QHBoxLayout;
  edPreview = new QLineEdit(gbPreview);
  edPreview->setObjectName("edPreview");
  edPreview->setMaxLength(kMaxPreviewText);
  edPreview->setText(ToQString(kDefaultPreviewText));
  auto* lblPreviewText = new QLabel("&Preview Text:", gbPreview);
  lblPreviewText->setObjectName("lblPreviewText");
  lblPreviewText->setBuddy(edPreview);
  btnUpdate = new QPushButton("Update", gbPreview);
  btnUpdate->setObjectName("btnUpdate");
  // Leaves Enter to OK, the default button, instead of letting Update take it over.
  btnUpdate->setAutoDefault(false);
  textRow->addWidget(lblPreviewText);
  textRow->addWidget(edPreview, 1);
  textRow->addWidget(btnUpdate);
  preview->addLayout(textRow);
  lblPreviewNote = new QLabel(
      "In the preview, the first line shows the current metrics, while the second line is a rough preview based on "
      "the provided spacing factor.",
      gbPreview);
  lblPreviewNote->setObjectName("lblPreviewNote");
  lblPreviewNote->setWordWrap(true);
  preview->addWidget(lblPreviewNote);
  layout->addWidget(gbPreview);

  auto* buttons = new QHBoxLayout;
  btnOk = new QPushButton("OK", this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);
  // Ties the dialog to the layout's size hint, so the user cannot resize it and the preview keeps
  // its size.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnUpdate, &QPushButton::clicked, this, [this] { UpdatePreview(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btnHelp, &QPushButton::clicked, this, [] { OpenHelpContents(kHelpContext); });
}

// Escape and the window's close button arrive here, so both give the same result as the Cancel
// button.
void TAdjustMetricsForm::reject() { done(mrCancel); }

void TAdjustMetricsForm::Initialize() {
  seOpticalFactor->setValue(StoredOpticalFactor(fSettings));
  cbFigures->setCurrentIndex(StoredOpticalFigures(fSettings));
  edPreview->setText(ToQString(StoredOpticalPreview(fSettings)));
  // Comes last because the preview reads its values from the controls, not from the settings.
  UpdatePreview();
}

void TAdjustMetricsForm::Finalize() {
  fSettings.AutoMetricsOpticalFactor = seOpticalFactor->value();
  // A combo box without a selection reports -1, which is stored as 0. The factor and text need no
  // such care, since their controls already limit them.
  fSettings.AutoMetricsOpticalFigures = std::max(cbFigures->currentIndex(), 0);
  fSettings.AutoMetricsOpticalPreview = FromQString(edPreview->text());
}

void TAdjustMetricsForm::SetUpEngine() {
  const int32_t factor = seOpticalFactor->value();
  fOpticalMetrics->SetRasterHeight(100);
  // The factor enters the engine twice, here as a fraction and below as it is: 25 gives 25 / 100 *
  // 1.1 = 0.275.
  fOpticalMetrics->SetUpemPerc(factor / 100.0 * 1.1);
  fOpticalMetrics->SetFaultFactor1(factor);
  fOpticalMetrics->Figures = std::max(cbFigures->currentIndex(), 0);
  fOpticalMetrics->Clear();
}

void TAdjustMetricsForm::PaintBackground(TBitmap32& aBitmap) const {
  aBitmap.Clear(Color32Of(palette().color(QPalette::Window)));
  // A raised flat edge: light above, shadow below.
  if (aBitmap.Height() < 2) return;
  const TColor32 light = Color32Of(palette().color(QPalette::Light));
  const TColor32 shadow = Color32Of(palette().color(QPalette::Mid));
  for (int32_t x = 0; x < aBitmap.Width(); ++x) {
    aBitmap.SetPixel(x, 0, light);
    aBitmap.SetPixel(x, 1, shadow);
  }
}

// Works in a fixed order: engine settings, background, then text on top. The finished bitmap is
// kept for PreviewBitmap, and the label gets its own copy.
void TAdjustMetricsForm::UpdatePreview() {
  ++fPreviewCount;
  const int32_t factor = seOpticalFactor->value();
  lblPreviewInfo->setText(ToQString(u"Preview based on glyph spacing factor " + FromUtf8(std::to_string(factor))));
  TText text = FromQString(edPreview->text());
  // Blank input draws the default text, but the edit field stays as typed, and Finalize stores the
  // field.
  if (Trim(text).empty()) text = kDefaultPreviewText;
  SetUpEngine();
  TBitmap32 bitmap(imPreview->width(), imPreview->height());
  PaintBackground(bitmap);
  // Starts from an empty record, so PreviewLines describes this drawing alone and glyphs from an
  // earlier one do not pile up.
  fPreviewLines = TPreviewLines();
  fPreviewLines.Text = text;
  DrawPreviewText(bitmap, text);
  fPreviewBitmap = std::move(bitmap);
  imPreview->setPixmap(QPixmap::fromImage(ImageOf(fPreviewBitmap)));
  imPreview->update();
}

}  // namespace glyphtide
