// Base forms of the shell's tests: a dialog with a label, a button with an
// icon and one without, and a frame holding toolbars (one tagged 1, one
// without icons) and a label; a main window with a label.
#pragma once

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "services/widgets/base_form.h"
#include "services/widgets/image_list_swap.h"

namespace glyphtide::testing {

class TToolFrame : public TQVBaseFrame {
  Q_OBJECT
 public:
  explicit TToolFrame(QWidget* aParent) : TQVBaseFrame(aParent) {
    setObjectName("frameTools");
    auto* layout = new QVBoxLayout(this);
    lblTool = new QLabel("Tool box", this);
    lblTool->setObjectName("lblTool");
    tbLarge = new QToolBar(this);
    tbLarge->setObjectName("tbLarge");
    tbTagged = new QToolBar(this);
    tbTagged->setObjectName("tbTagged");
    tbTagged->setProperty(kTagProperty, 1);
    tbEmpty = new QToolBar(this);  // no icons: left alone
    tbEmpty->setObjectName("tbEmpty");
    tbEmpty->addAction("Text only");
    layout->addWidget(lblTool);
    layout->addWidget(tbLarge);
    layout->addWidget(tbTagged);
    layout->addWidget(tbEmpty);
  }
  QLabel* lblTool;
  QToolBar* tbLarge;
  QToolBar* tbTagged;
  QToolBar* tbEmpty;
};

class TShellTestForm : public TQVBaseForm {
  Q_OBJECT
 public:
  TShellTestForm() {
    setWindowTitle("Test form");
    auto* layout = new QVBoxLayout(this);
    lblTitle = new QLabel("Heading", this);
    lblTitle->setObjectName("lblTitle");
    btnOpen = new QPushButton("Open", this);
    btnOpen->setObjectName("btnOpen");
    btnPlain = new QPushButton("Plain", this);
    btnPlain->setObjectName("btnPlain");
    frame = CreateFrame<TToolFrame>(this);
    layout->addWidget(lblTitle);
    layout->addWidget(btnOpen);
    layout->addWidget(btnPlain);
    layout->addWidget(frame);
  }
  void LanguageChanged(const TText& aLang) override { fLanguages.push_back(aLang); }

  QLabel* lblTitle;
  QPushButton* btnOpen;
  QPushButton* btnPlain;
  TToolFrame* frame;
  std::vector<TText> fLanguages;
};

class TShellMainWindow : public TQVBaseMainWindow {
  Q_OBJECT
 public:
  TShellMainWindow() {
    setWindowTitle("Main window");
    lblStep = new QLabel("Step", this);
    lblStep->setObjectName("lblStep");
    setCentralWidget(lblStep);
  }
  QLabel* lblStep;
};

}  // namespace glyphtide::testing
