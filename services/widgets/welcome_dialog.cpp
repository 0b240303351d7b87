/*
 * Builds the welcome text as bracket markup and shows it in a non-modal dialog whose check box is
 * tied to one setting. WelcomeMarkup puts the text together, GetContent hands it to the base
 * class, and ExecuteCommand answers the named jumps in it. The setting is read when the form is
 * made and written back when it is destroyed, so the settings object must outlive the form.
 */
#include "services/widgets/welcome_dialog.h"

#include <QHBoxLayout>

#include "foundation/maker_web_address.h"
#include "services/user_manual.h"
#include "services/version_info.h"
#include "services/web_links.h"
#include "services/widgets/help_hook.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

constexpr char16_t kFaqPage[] = u"/glyphtide/faq";

// Puts a web or mail target around visible text: target X and text "here" give "[a=X]here[/a]".
TText Link(const TText& aTarget, TTextView aText) { return u"[a=" + aTarget + u"]" + TText(aText) + u"[/a]"; }

}  // namespace

TText WelcomeMarkup() {
  const TText product = u"Glyphtide";
  TText markup = u"Thank you for using the most advanced and easiest to use font generator on the market today![br][br]";
  // The names after "j=", here "help" and below "pdf", must match the strings ExecuteCommand
  // compares with, or the jump does nothing.
  markup += u"[h2]User Manual and Tutorials[/h2][br]Glyphtide comes with a robust [j=help]help system[/j] covering all "
            u"aspects of the software. The user manual and several tutorials are available ";
  markup += Link(WebLinkAddress(wlSupport), u"online");
  markup += u". For those who prefer to read a hard copy, there is a [j=pdf]printable PDF manual[/j].[br][br]";
  markup += u"[h2]FAQ[/h2][br]View answers to the most frequently asked questions about " + product + u" ";
  markup += Link(kMakerWebAddress + TText(kFaqPage), u"here");
  markup += u".[br][br]";
  markup += u"[h2]Forum[/h2][br]The ";
  markup += Link(WebLinkAddress(wlForum), u"forum");
  markup += u" is available to you for support and information about designing fonts and has become a place where "
            u"all users of Glyphtide can share their knowledge.[br][br]";
  markup += u"[h2]Email Support[/h2][br]If you have any questions, please don't hesitate to ";
  markup += Link(WebLinkAddress(wlSupportMail), u"email our support team");
  markup += u"!";
  return markup;
}

TAbstractWelcomeDialog::TAbstractWelcomeDialog(QWidget* aOwner) : TRichViewDialog(aOwner) {
  // CustomizeWindowHint turns off the default title bar hints, so just the ones listed apply and
  // no minimise or maximise button is requested.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  const QString product = ToQString(ModuleInfo().VersionInfo.ProductName);
  setWindowTitle("Welcome to " + product);
  cbShowStartup = new QCheckBox("Show this Welcome dialog next time you start " + product, this);
  cbShowStartup->setObjectName("cbShowStartup");
  btnClose = new QPushButton("&Close", this);
  btnClose->setObjectName("btnClose");
  // Keeps Close from becoming the dialog's automatic default button, so Enter pressed elsewhere
  // does not trigger it.
  btnClose->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addWidget(cbShowStartup, 1);
  row->addWidget(btnClose);
  BottomLayout()->addLayout(row);
  // Escape closes too (QDialog rejects on Escape).
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

TWelcomeForm::TWelcomeForm(TAppSettings& aSettings, QWidget* aOwner)
    : TAbstractWelcomeDialog(aOwner), fSettings(aSettings) {
  cbShowStartup->setChecked(fSettings.OptionsOnStartupShowWelcome);
}

// The check box is still alive here, because Qt deletes child widgets later, in the base class
// destructors.
TWelcomeForm::~TWelcomeForm() { fSettings.OptionsOnStartupShowWelcome = cbShowStartup->isChecked(); }

// A command other than these two is ignored.
void TWelcomeForm::ExecuteCommand(const TText& aCommand) {
  if (aCommand == u"pdf") {
    OpenUserManual();
  } else if (aCommand == u"help") {
    OpenHelpContents(kHelpContextContents);
  }
}

void TWelcomeForm::GetContent(TText& aMarkup) { aMarkup = WelcomeMarkup(); }

TWelcomeForm* ShowWelcomeDialog(TAppSettings& aSettings, QWidget* aOwner) {
  // Ownership leaves the smart pointer here and passes to Qt through WA_DeleteOnClose, so the
  // returned pointer is valid only until the dialog has closed.
  TWelcomeForm* form = CreateForm<TWelcomeForm>(aSettings, aOwner).release();
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setModal(false);
  form->show();
  return form;
}

}  // namespace glyphtide
