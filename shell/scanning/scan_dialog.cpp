/*
 * Lets the user choose a scanner, resolution and mode, and applies the choice to the open device.
 * Initialize must run after construction to list the scanners; it opens the first, and each later
 * choice closes the old device and opens the new one. OK is enabled only while a device and its
 * settings are both held. Scanner errors caught here are shown in the message label and leave the
 * dialog open.
 */
#include "shell/scanning/scan_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "foundation/text.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

TScanDialog::TScanDialog(QWidget* aOwner, ISaneApi& aApi) : TQVBaseForm(aOwner), fApi(aApi) {
  setWindowTitle("Scan template page");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  lblDevice = new QLabel("&Scanner:", this);
  lblDevice->setObjectName("lblDevice");
  cbDevice = new QComboBox(this);
  cbDevice->setObjectName("cbDevice");
  cbDevice->setMinimumContentsLength(30);
  // The buddy makes the label's shortcut, Alt+S, move the focus to the list.
  lblDevice->setBuddy(cbDevice);
  lblResolution = new QLabel("&Resolution:", this);
  lblResolution->setObjectName("lblResolution");
  cbResolution = new QComboBox(this);
  cbResolution->setObjectName("cbResolution");
  lblResolution->setBuddy(cbResolution);
  lblMode = new QLabel("&Mode:", this);
  lblMode->setObjectName("lblMode");
  cbMode = new QComboBox(this);
  cbMode->setObjectName("cbMode");
  lblMode->setBuddy(cbMode);
  form->addRow(lblDevice, cbDevice);
  form->addRow(lblResolution, cbResolution);
  form->addRow(lblMode, cbMode);
  lblMessage = new QLabel(this);
  lblMessage->setObjectName("lblMessage");
  lblMessage->setWordWrap(true);
  lblMessage->setTextFormat(Qt::PlainText);
  ButtonBox = new QDialogButtonBox(this);
  btnOK = ButtonBox->addButton("OK", QDialogButtonBox::AcceptRole);
  btnOK->setObjectName("btnOK");
  btnCancel = ButtonBox->addButton("Cancel", QDialogButtonBox::RejectRole);
  btnCancel->setObjectName("btnCancel");
  layout->addLayout(form);
  layout->addWidget(lblMessage);
  layout->addWidget(ButtonBox);
  connect(ButtonBox, &QDialogButtonBox::accepted, this, &TScanDialog::accept);
  connect(ButtonBox, &QDialogButtonBox::rejected, this, &TScanDialog::reject);
  connect(cbDevice, &QComboBox::currentIndexChanged, this, &TScanDialog::DeviceChanged);
}

TScanDialog::~TScanDialog() {
  // The settings refer to the device.
  fSettings.reset();
  fDevice.reset();
}

void TScanDialog::Initialize() {
  // Stays off on the early returns below; DeviceChanged turns it on once a device has opened.
  btnOK->setEnabled(false);
  try {
    fDevices = ListScanDevices(fApi);
  } catch (const EScanError& e) {
    ShowMessage(e.Message());
    return;
  }
  if (fDevices.empty()) {
    ShowMessage(u"No scanner was found.");
    return;
  }
  // Adding the first item would select it and signal DeviceChanged. With signals blocked, the
  // direct call below opens the device just once.
  const QSignalBlocker blocker(cbDevice);
  for (const TScanDeviceInfo& device : fDevices) cbDevice->addItem(ToQString(device.Caption));
  cbDevice->setCurrentIndex(0);
  DeviceChanged(0);
}

void TScanDialog::DeviceChanged(int aIndex) {
  // Settings go first because they refer to the device, and the old device is closed before
  // another is opened.
  fSettings.reset();
  fDevice.reset();
  cbResolution->clear();
  cbMode->clear();
  btnOK->setEnabled(false);
  ShowMessage({});
  // Covers the index -1 that a combo box reports when nothing is selected.
  if (aIndex < 0 || size_t(aIndex) >= fDevices.size()) return;
  try {
    fDevice = std::make_unique<TSaneDevice>(fApi, fDevices[size_t(aIndex)].Name);
    fSettings = std::make_unique<TScanSettings>(*fDevice);
  } catch (const EScanError& e) {
    // The device may have opened before its settings failed; both are dropped, so that accept
    // finds neither.
    fSettings.reset();
    fDevice.reset();
    ShowMessage(e.Message());
    return;
  }
  FillSettings(*fSettings);
  btnOK->setEnabled(true);
}

void TScanDialog::FillSettings(const TScanSettings& aSettings) {
  // The number is stored beside its caption, so accept reads 300 back from "300 dpi" without
  // parsing the text.
  for (const int32_t dpi : aSettings.Resolutions()) cbResolution->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
  cbResolution->setCurrentIndex(aSettings.ResolutionIndex());
  // A scanner that offers no resolutions leaves the list empty and disabled.
  cbResolution->setEnabled(!aSettings.Resolutions().empty());
  for (const std::string& mode : aSettings.Modes()) cbMode->addItem(QString::fromStdString(mode));
  cbMode->setCurrentIndex(aSettings.ModeIndex());
  cbMode->setEnabled(!aSettings.Modes().empty());
}

void TScanDialog::ShowMessage(const TText& aText) {
  lblMessage->setText(ToQString(aText));
  // An empty text hides the label, which is how DeviceChanged removes an old error.
  lblMessage->setVisible(!aText.empty());
}

void TScanDialog::accept() {
  if (!fDevice || !fSettings) return;
  const int modeIndex = cbMode->currentIndex();
  const std::string mode =
      modeIndex >= 0 && size_t(modeIndex) < fSettings->Modes().size() ? fSettings->Modes()[size_t(modeIndex)] : "";
  // With nothing selected, 0 is handed to Apply.
  const int32_t resolution = cbResolution->currentIndex() >= 0 ? cbResolution->currentData().toInt() : 0;
  try {
    fSettings->Apply(mode, resolution);
  } catch (const EScanError& e) {
    // The dialog stays open with device and settings held, so another choice can be tried.
    ShowMessage(e.Message());
    return;
  }
  // Only the settings are released; the device stays open after the dialog is accepted. A second
  // accept would stop at the check above.
  fSettings.reset();
  TQVBaseForm::accept();
}

}  // namespace glyphtide
