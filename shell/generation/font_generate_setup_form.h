// The font setup dialog of Generate: the new font's name and style and the
// two trace settings (threshold and filter). OK refuses an empty name and
// asks before taking the name of a font that is already installed.
#pragma once

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "fontdata/font_enums.h"
#include "handwriting/cell_extraction.h"
#include "services/widgets/base_form.h"

namespace glyphtide {

class TAppSettings;

class TFontGenerateSetupForm : public TQVBaseForm {
  Q_OBJECT
 public:
  static constexpr int kMaxTypedName = 50;
  static constexpr int kMaxFontName = 31;
  static constexpr int kHelpContext = 1090;

  // The installed-font lookup of OK (GetInstalledFontFileName by default).
  using TInstalledFontLookup = std::function<bool(TTextView aFullFontName)>;

  // aSettings must outlive the dialog.
  explicit TFontGenerateSetupForm(TAppSettings& aSettings, QWidget* aOwner = nullptr);

  void SetFontName(TTextView aName);
  void SetFontStyle(TFontSubfamilyStyle aStyle);
  void SetThreshold(int32_t) {}
  // The pick lists and the check box from the settings.
  void Initialize();
  // The pick lists and the check box into the settings.
  void Finalize();

  // -1 (automatic), 130, 170 or 200.
  int32_t GetThreshold() const;
  TSmoothType GetFilter() const;
  TText GetFontName() const;
  TFontSubfamilyStyle GetFontStyle() const;

  TInstalledFontLookup IsInstalled;

  QLineEdit* edFontName;
  QCheckBox* cbShowAdvanced;
  QGroupBox* gbAdvFontSettings;
  QComboBox* cbFontStyle;
  QGroupBox* gbConversionSettings;
  QComboBox* cbThreshold;
  QComboBox* cbFilter;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  // Escape closes with Cancel.
  void reject() override;

 private:
  void BuildControls();
  void ApplyAdvancedVisibility();
  void OkClick();
  // False keeps the dialog open.
  bool CheckFontName();

  TAppSettings& fSettings;
};

}  // namespace glyphtide
