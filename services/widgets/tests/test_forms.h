// Small forms of the translation tests: a dialog with a label inside an
// unnamed container, a combo box of two items and one of three, a group
// box, an action in a menu, a frame, and a child dialog.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/widgets/localization_marks.h"

namespace glyphtide::testing {

// Used by both TTestForm and TOtherForm under the same object name, so the same label occurs in
// two different forms.
class TPreviewFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TPreviewFrame(QWidget* aParent) : QWidget(aParent) {
    MarkAsFrame(this);
    setObjectName("framePreview");
    lblPreview = new QLabel("Preview", this);
    lblPreview->setObjectName("lblPreview");
    (new QVBoxLayout(this))->addWidget(lblPreview);
  }
  QLabel* lblPreview;
};

// A window of its own that still hangs in the object tree of the form passed as its parent.
class TChildForm : public QDialog {
  Q_OBJECT
 public:
  explicit TChildForm(QWidget* aParent) : QDialog(aParent) {
    lblChild = new QLabel("Child", this);
    lblChild->setObjectName("lblChild");
  }
  QLabel* lblChild;
};

// The constructor builds the whole tree. The plain pointers own nothing: every object has a Qt
// parent and is freed along with the form.
class TTestForm : public QDialog {
  Q_OBJECT
 public:
  TTestForm() {
    setWindowTitle("Test dialog");
    auto* layout = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    mnuFile = menuBar->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    actSave = mnuFile->addAction("&Save");
    actSave->setObjectName("actSave");
    layout->setMenuBar(menuBar);
    auto* box = new QWidget(this);  // unnamed container
    auto* boxLayout = new QVBoxLayout(box);
    // The label and the edit field are children of the container and not of the form, so a path of
    // names to them leads through a parent that has none.
    lblName = new QLabel("Name:", box);
    lblName->setObjectName("lblName");
    edName = new QLineEdit(box);
    edName->setObjectName("edName");
    // The hint is separate from the content of the field, which stays empty.
    edName->setPlaceholderText("First and last name");
    boxLayout->addWidget(lblName);
    boxLayout->addWidget(edName);
    layout->addWidget(box);
    grpOptions = new QGroupBox("Options", this);
    grpOptions->setObjectName("grpOptions");
    auto* groupLayout = new QVBoxLayout(grpOptions);
    chkKeep = new QCheckBox("Keep settings", grpOptions);
    chkKeep->setObjectName("chkKeep");
    cbSize = new QComboBox(grpOptions);
    cbSize->setObjectName("cbSize");
    cbSize->addItems({"small", "large"});
    // Picks the second item, so that refilling the list and falling back to the first would be
    // noticed.
    cbSize->setCurrentIndex(1);
    cbMode = new QComboBox(grpOptions);
    cbMode->setObjectName("cbMode");
    // No index is set here, so the first item becomes the current one.
    cbMode->addItems({"one", "two", "three"});
    groupLayout->addWidget(chkKeep);
    groupLayout->addWidget(cbSize);
    groupLayout->addWidget(cbMode);
    layout->addWidget(grpOptions);
    frame = new TPreviewFrame(this);
    layout->addWidget(frame);
    btnOK = new QPushButton("Apply", this);
    // Name and caption differ, so a look-up by one cannot pass for a look-up by the other.
    btnOK->setObjectName("btnOK");
    layout->addWidget(btnOK);
    // A dialog is a separate window, so it gets a parent but no place in the layout.
    child = new TChildForm(this);
  }
  QMenu* mnuFile;
  QAction* actSave;
  QLabel* lblName;
  QLineEdit* edName;
  QGroupBox* grpOptions;
  QCheckBox* chkKeep;
  QComboBox* cbSize;
  QComboBox* cbMode;
  TPreviewFrame* frame;
  QPushButton* btnOK;
  TChildForm* child;
};

// Has neither a title nor an object name; the frame is all it holds.
class TOtherForm : public QDialog {
  Q_OBJECT
 public:
  TOtherForm() { frame = new TPreviewFrame(this); }
  TPreviewFrame* frame;
};

}  // namespace glyphtide::testing
