/*
 * Creates the about dialog's controls once in the constructor, then lays them out again whenever
 * the dialog is shown, clicked or changes font or screen. ApplyFonts drives this: it sets the
 * label fonts, lets CenterLabels stack the controls and then has DrawCredits render the text into
 * a picture as wide as the scroll area. That order matters, because label sizes depend on the
 * fonts and the picture on the new geometry. Key presses feed a small two-key sequence that
 * reveals the hidden crash button.
 */
#include "services/widgets/about_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QSysInfo>
#include <QUrl>

#include "foundation/byte_size_format.h"
#include "foundation/exceptions.h"
#include "foundation/maker_web_address.h"
#include "foundation/sys_info_memory.h"
#include "services/version_info.h"
#include "services/web_links.h"
#include "services/widgets/dpi_helpers.h"
#include "services/widgets/font_helpers.h"
#include "services/widgets/header_picture.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

constexpr int kClientWidth = 420;
constexpr int kClientHeight = 420;
constexpr int kCreditsHeight = 110;
constexpr int kMargin = 12;

QLabel* MakeLabel(QWidget* aParent, const char* aName, const QString& aText = {}) {
  auto* label = new QLabel(aText, aParent);
  label->setObjectName(aName);
  return label;
}

QString TotalPhysicalMemory() {
  try {
    TSysInfoMemory memory;
    return ToQString(FormatByteSizeRounded(memory.Physical().Total));
  } catch (const Exception&) {
    // A failed memory query costs only this one value; the dialog still opens.
    return QStringLiteral("?");
  }
}

QString HostName(const TText& aAddress) { return QUrl(ToQString(aAddress)).host(); }

}  // namespace

TText GlyphtideCredits() {
  return u"Glyphtide is made by Quorvane.\n\n"
         u"It uses Qt, zlib, libpng, libjpeg, giflib, libtiff, FreeType, pugixml, libcurl and nlohmann-json. "
         u"Thanks to their authors and to everyone who sent us handwriting, ideas and bug reports.";
}

TAbstractAboutDialog::TAbstractAboutDialog(QWidget* aOwner) : TQVBaseForm(aOwner) {
  // CustomizeWindowHint drops the default title bar buttons, so the window has a title but no
  // close button there; btnClose or Escape ends it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  const TVersionInfo& version = ModuleInfo().VersionInfo;
  setFixedSize(kClientWidth, kClientHeight);
  imgHeader = MakeLabel(this, "imgHeader");
  imgHeader->setScaledContents(true);
  imgHeader->setGeometry(0, 0, kClientWidth, kHeaderPictureHeight);
  // Drawn at the label's size, so the geometry has to be set before.
  imgHeader->setPixmap(DrawHeaderPicture(imgHeader->size(), version.ProductName));
  lblAppName = MakeLabel(this, "lblAppName", ToQString(version.ProductName));
  lblVersion = MakeLabel(this, "lblVersion");
  lblCopyright = MakeLabel(this, "lblCopyright", ToQString(version.LegalCopyright));
  lblWinVersion = MakeLabel(this, "lblWinVersion", QSysInfo::prettyProductName());
  lblMemoryCaption = MakeLabel(this, "lblMemoryCaption", "Physical memory:");
  lblMemory = MakeLabel(this, "lblMemory", TotalPhysicalMemory());
  lblMemory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const TText site = WebLinkAddress(wlHome);
  llblDomainName = MakeLabel(this, "llblDomainName",
                             QStringLiteral("<a href=\"%1\">%2</a>").arg(ToQString(site), HostName(site)));
  llblDomainName->setTextFormat(Qt::RichText);
  // The label emits linkActivated only because it does not open external links itself; the href is
  // not used, the kind is.
  connect(llblDomainName, &QLabel::linkActivated, this, [] { OpenWebLink(wlHome, false); });
  sbCrash = new QPushButton("Crash", this);
  sbCrash->setObjectName("sbCrash");
  sbCrash->setFlat(true);
  sbCrash->hide();
  connect(sbCrash, &QPushButton::clicked, this, &TAbstractAboutDialog::RaiseCrash);
  sbxCredits = new QScrollArea(this);
  sbxCredits->setObjectName("sbxCredits");
  sbxCredits->setFrameShape(QFrame::Panel);
  sbxCredits->setFrameShadow(QFrame::Sunken);
  sbxCredits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  imgCredits = MakeLabel(this, "imgCredits");
  // The scroll area takes over the label as its child. It is not set resizable, so the label keeps
  // the size DrawCredits gives it and can be taller than the viewport.
  sbxCredits->setWidget(imgCredits);
  btnClose = new QPushButton("Close", this);
  btnClose->setObjectName("btnClose");
  btnClose->setDefault(true);
  connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  setWindowTitle("About " + ToQString(version.ProductName));
  // The version text must be in place before ApplyFonts, which sizes the label to it. ApplyFonts
  // touches nearly every control and so comes last; it draws the credits while they are still
  // empty.
  ShowVersion();
  ApplyFonts();
}

void TAbstractAboutDialog::SetCredits(const TText& aCredits) {
  fCredits = aCredits;
  DrawCredits();
}

void TAbstractAboutDialog::ShowVersion() {
  // Written as the window titles write the version; a build number only
  // when there is one.
  const TVersionRec& file = ModuleInfo().VersionInfo.FileVersionEx;
  QString version = QStringLiteral("%1.%2.%3").arg(file.Major).arg(file.Minor).arg(file.Release);
  if (file.Build != 0) version += QStringLiteral(".%1").arg(file.Build);
  lblVersion->setText(QStringLiteral("Version %1 (%2)").arg(version, QStringLiteral("64-bit")));
}

void TAbstractAboutDialog::ApplyFonts() {
  // Both sizes derive from the form's own font, not from the labels', so repeated calls do not
  // keep enlarging them.
  const QFont base = font();
  QFont name = base;
  name.setPointSizeF(base.pointSizeF() * 1.5);
  name.setBold(true);
  lblAppName->setFont(name);
  QFont larger = base;
  larger.setPointSizeF(base.pointSizeF() * 1.2);
  lblVersion->setFont(larger);
  lblCopyright->setFont(larger);
  CenterLabels();
  DrawCredits();
}

// Stacks the rows downwards from the header, with top as the next free position. The close button
// is placed from the bottom edge instead, and the credits get the space between.
void TAbstractAboutDialog::CenterLabels() {
  int top = kHeaderPictureHeight + kMargin;
  for (QLabel* label : {lblAppName, lblVersion, lblCopyright}) {
    label->adjustSize();
    label->move(0, top);
    CenterInWidth(*label, width());
    top += label->height() + 4;
  }
  lblWinVersion->setGeometry(kMargin, top + 6, width() - 2 * kMargin, lblWinVersion->sizeHint().height());
  // QRect::bottom is y + height - 1: a row at 200 with height 16 ends at 215, and the next one
  // starts at 219.
  top = lblWinVersion->geometry().bottom() + 4;
  lblMemoryCaption->adjustSize();
  lblMemoryCaption->move(kMargin, top);
  // Shares the caption's row over the full width; its right alignment keeps the value clear of the
  // caption.
  lblMemory->setGeometry(kMargin, top, width() - 2 * kMargin, lblMemoryCaption->height());
  top += lblMemoryCaption->height() + 8;
  llblDomainName->adjustSize();
  llblDomainName->move(0, top);
  CenterInWidth(*llblDomainName, width());
  sbCrash->adjustSize();
  sbCrash->move(kMargin, top);
  top += llblDomainName->height() + 8;
  btnClose->adjustSize();
  btnClose->move(0, height() - btnClose->height() - kMargin);
  CenterInWidth(*btnClose, width());
  // At most kCreditsHeight: with the button at 380 and top at 290 only 82 pixels remain, and 82 is
  // used.
  sbxCredits->setGeometry(kMargin, top, width() - 2 * kMargin, qMin(kCreditsHeight, btnClose->y() - top - 8));
}

void TAbstractAboutDialog::DrawCredits() {
  const int width = sbxCredits->viewport()->width() > 0 ? sbxCredits->viewport()->width() : sbxCredits->width();
  QFont font("Arial");
  // Rounds to whole points and never goes below 1: a 9 point form font gives 7.2, so 7.
  font.setPointSizeF(qMax(1.0, qRound(this->font().pointSizeF() * 0.8) * 1.0));
  font = NonAntialiased(font);
  const QString text = ToQString(fCredits);
  // The zero height does not limit the result; the text wraps at width and the full height comes
  // back. drawText below must use the same font, width and flags, or lines would be cut off.
  const QRect measured = QFontMetrics(font).boundingRect(QRect(0, 0, width, 0), Qt::AlignLeft | Qt::TextWordWrap, text);
  // Empty credits measure no height, and a pixmap without height is null and cannot be painted on.
  const int height = qMax(1, measured.height());
  QPixmap picture(qMax(1, width), height);
  picture.fill(palette().color(QPalette::Window));
  QPainter painter(&picture);
  painter.setFont(font);
  SetNonAntialiased(painter);
  painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  painter.drawText(QRect(0, 0, width, height), Qt::AlignLeft | Qt::TextWordWrap, text);
  painter.end();
  imgCredits->setPixmap(picture);
  imgCredits->resize(picture.size());
}

void TAbstractAboutDialog::KeyPreview(int aKey) {
  // The flag still describes the previous key here, so it is tested before it is updated. 7, 3
  // shows the button; 7, 5, 3 does not, since 5 clears the flag.
  if (aKey == Qt::Key_3 && fCrashCount) sbCrash->show();
  fCrashCount = aKey == Qt::Key_7;
}

// Digits pass every control of the dialog unused, so the form sees them all.
void TAbstractAboutDialog::keyPressEvent(QKeyEvent* aEvent) {
  if (!aEvent->isAutoRepeat()) KeyPreview(aEvent->key());
  TQVBaseForm::keyPressEvent(aEvent);
}

void TAbstractAboutDialog::showEvent(QShowEvent* aEvent) {
  TQVBaseForm::showEvent(aEvent);
  ApplyFonts();
}

void TAbstractAboutDialog::mousePressEvent(QMouseEvent* aEvent) {
  TQVBaseForm::mousePressEvent(aEvent);
  ApplyFonts();
}

void TAbstractAboutDialog::changeEvent(QEvent* aEvent) {
  TQVBaseForm::changeEvent(aEvent);
  // ApplyFonts sets fonts on the child labels only, so it does not trigger this event for the form
  // again.
  if (aEvent->type() == QEvent::FontChange || aEvent->type() == QEvent::ScreenChangeInternal) ApplyFonts();
}

void TAbstractAboutDialog::RaiseCrash() { throw Exception(kCrashMessage); }

}  // namespace glyphtide

