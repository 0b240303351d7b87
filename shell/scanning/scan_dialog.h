// The scan dialog: the scanners SANE finds, and of the chosen one the
// resolution (300 dpi where offered) and the mode. OK sets them on the
// device, which the caller then takes for the scan.
#pragma once

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <vector>

#include "services/widgets/base_form.h"
#include "shell/scanning/scan_options.h"

namespace glyphtide {

class TScanDialog : public TQVBaseForm {
  Q_OBJECT
 public:
  // aApi is not owned and outlives the dialog.
  TScanDialog(QWidget* aOwner, ISaneApi& aApi);
  ~TScanDialog() override;

  // Lists the devices and opens the first one.
  void Initialize();
  // The device with the chosen settings, after OK.
  std::unique_ptr<TSaneDevice> TakeDevice() { return std::move(fDevice); }

  QLabel* lblDevice;
  QComboBox* cbDevice;
  QLabel* lblResolution;
  QComboBox* cbResolution;
  QLabel* lblMode;
  QComboBox* cbMode;
  QLabel* lblMessage;
  QDialogButtonBox* ButtonBox;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  void accept() override;

 private:
  void DeviceChanged(int aIndex);
  void FillSettings(const TScanSettings& aSettings);
  void ShowMessage(const TText& aText);

  ISaneApi& fApi;
  std::vector<TScanDeviceInfo> fDevices;
  std::unique_ptr<TSaneDevice> fDevice;
  std::unique_ptr<TScanSettings> fSettings;
};

}  // namespace glyphtide
