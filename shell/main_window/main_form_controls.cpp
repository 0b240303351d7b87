// The main window's controls as designed: menus, step buttons, the four
// pages, the hidden pictures and the file dialogs' set-up.
#include <QBoxLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>

#include "shell/clipboard_viewer.h"
#include "shell/main_window/main_form.h"
#include "shell/preview/print_preview.h"
#include "shell/qvc_panel.h"

namespace glyphtide {

namespace {

// Builds the main window's widgets in code and joins their signals to the window's handlers.
// CreateControls runs the builders, each of which fills member pointers and gives its objects
// names; ConnectCommands then uses those pointers, so it has to run after CreateControls. The step
// buttons and the View menu share the same three handlers, and the tabs they stand for have no
// visible tab bar of their own. The small helpers here return the object they name, so creating,
// naming and storing fit in one statement.
template <class T>
T* Named(T* aObject, const char* aName) {
  aObject->setObjectName(aName);
  return aObject;
}

// A menu and the action that opens it are separate objects, so the same name is set on both.
QMenu* NamedMenu(QMenu* aMenu, const char* aName) {
  aMenu->menuAction()->setObjectName(aName);
  return Named(aMenu, aName);
}

// An empty hint leaves the status tip unset. A tip that is set appears in the status bar while the
// entry is highlighted.
QAction* AddAction(QMenu* aMenu, const char* aName, const QString& aCaption, const QString& aHint = {}) {
  QAction* action = Named(aMenu->addAction(aCaption), aName);
  if (!aHint.isEmpty()) action->setStatusTip(aHint);
  return action;
}

// The parent owns the button, so callers never delete it.
QPushButton* Button(QWidget* aParent, const char* aName, const QString& aCaption) {
  return Named(new QPushButton(aCaption, aParent), aName);
}

}  // namespace

// The pages must exist before addTab, and everything made here must exist before ConnectCommands
// uses it.
void TMainFormGlyphtide::CreateControls() {
  CreateMenus();
  CreateSteps();
  sbpInfo = Named(new QLabel(this), "sbpInfo");
  statusBar()->setObjectName("StatusBar1");
  // The stretch of 1 lets the label take the free width. Temporary messages, such as menu status
  // tips, cover it while they show.
  statusBar()->addWidget(sbpInfo, 1);

  pcMain = Named(new QTabWidget(this), "pcMain");
  // With the tab bar hidden the user cannot switch pages here, so the page changes only through
  // code.
  pcMain->tabBar()->hide();
  pcMain->setDocumentMode(true);
  tsEmptyTemplate = CreateEmptyTemplatePage();
  tsCompletedTemplateSP = CreateCompletedTemplatePage(false);
  tsCompletedTemplateMP = CreateCompletedTemplatePage(true);
  tsFont = CreateFontPage();
  // The order of these calls fixes the tab indexes: 0 empty template, 1 single-page completed, 2
  // multi-page completed, 3 font. Tabs 1 and 2 carry the same title, so tell them apart by pointer
  // or index. The pages are made without a parent, and addTab takes ownership of them.
  pcMain->addTab(tsEmptyTemplate, "Empty Template");
  pcMain->addTab(tsCompletedTemplateSP, "Completed Template");
  pcMain->addTab(tsCompletedTemplateMP, "Completed Template");
  pcMain->addTab(tsFont, "Font");
  setCentralWidget(pcMain);
  CreateHiddenPictures();

  qvcClipboardViewer1 = Named(new TqvcClipboardViewer(this), "qvcClipboardViewer1");
  setAcceptDrops(true);  // the drop target: files copied onto the window

  SaveDialog1.Filter =
      u"Bitmap (*.bmp)|*.bmp|CompuServe GIF Image (*.gif)|*.gif|JPEG Image File (*.jpg,*.jpeg)|*.jpg|"
      u"Portable Network Graphics (*.png)|*.png";
  // Counted from one, entry 3 is JPEG, which agrees with the default extension below. Reordering
  // the filter text means changing this number too.
  SaveDialog1.FilterIndex = 3;
  SaveDialog1.DefaultExt = u"jpg";
  sdTemplatePdf.Filter = u"PDF Document (*.pdf)|*.pdf";
  sdTemplatePdf.DefaultExt = u"pdf";
  OpenPictureDialog1.Filter =
      u"All Files (*.*)|*.*|All Image Files|*.gif;*.tif;*.tiff;*.jpeg;*.jpe;*.jpg;*.jfif;*.bmp;*.png;*.emf;*.wmf|"
      u"Windows Bitmap (*.bmp)|*.bmp|Graphics Interchange Format (*.gif)|*.gif|"
      u"JPEG File Format (*.jpg,*.jpeg,*.jfif,*.jpe)|*.jpg;*.jpeg;*.jfif;*.jpe|"
      u"Portable Network Graphics (*.png)|*.png|Tagged Image File Format (*.tif,*.tiff)|*.tif;*.tiff|"
      u"Enhanced Metafile (*.emf)|*.emf|Windows Metafile (*.wmf)|*.wmf|";
  // Entry 2 is All Image Files, so the dialog starts by listing every picture type named there.
  OpenPictureDialog1.FilterIndex = 2;
  OpenPictureDialog1.MultiSelect = true;
  OpenPictureDialog1.OverwritePrompt = false;
  sdFont.Filter = u"TrueType Font (*.ttf)|*.ttf";
  sdFont.DefaultExt = u"ttf";
  sdWebFont.Filter = u"Web Open Font Format 1 (*.woff)|*.woff|Web Open Font Format 2 (*.woff2)|*.woff2";
  // Entry 2 is the WOFF2 format, matching the default extension. Keep the two in step.
  sdWebFont.FilterIndex = 2;
  sdWebFont.DefaultExt = u"woff2";
}

// Only creates the entries; the ampersand in a caption marks its access key, such as x in Exit.
// Handlers are attached later through the stored pointers.
void TMainFormGlyphtide::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("tbMenuBar");
  miFile = NamedMenu(bar->addMenu("&File"), "miFile");
  miPrintInstrPage = AddAction(miFile, "miPrintInstrPage", "Print &Instruction Page...");
  miPrintGuidePage = AddAction(miFile, "miPrintGuidePage", "Print &Guideline Underlay...");
  // A separator is an action as well, so it gets a name like the others.
  Named(miFile->addSeparator(), "miFileSeparator1");
  miFileExit = AddAction(miFile, "miFileExit", "E&xit");
  miView = NamedMenu(bar->addMenu("&View"), "miView");
  miViewEmptyTemplate = AddAction(miView, "miViewEmptyTemplate", "&Empty Template");
  miViewCompletedTemplate = AddAction(miView, "miViewCompletedTemplate", "&Completed Template");
  miViewFont = AddAction(miView, "miViewFont", "&Font");
  miTools = NamedMenu(bar->addMenu("&Tools"), "miTools");
  miToolsTemplateEditor =
      AddAction(miTools, "miToolsTemplateEditor", "&Template Editor...", "Opens the template editor");
  Named(miTools->addSeparator(), "miToolsSeparator1");
  miToolsOptions = AddAction(miTools, "miToolsOptions", "&Options...", "Glyphtide options");
  miHelp = NamedMenu(bar->addMenu("&Help"), "miHelp");
  miHelp->menuAction()->setStatusTip("Help commands");
  miHelpContents = AddAction(miHelp, "miHelpContents", "&Contents and Index", "Show helpfile");
  miHelpUserManual = AddAction(miHelp, "miHelpUserManual", "&User Manual");
  Named(miHelp->addSeparator(), "miHelpSeparator1");
  miCheckUpdate = AddAction(miHelp, "miCheckUpdate", "C&heck for Updates");
  miQuorvaneWebSite = AddAction(miHelp, "miQuorvaneWebSite", "&Quorvane Web Site", "Visit our web site");
  miOnlineSupport = AddAction(miHelp, "miOnlineSupport", "&Online Support", "Go to our online forum for support");
  Named(miHelp->addSeparator(), "miHelpSeparator2");
  miHelpAbout = AddAction(miHelp, "miHelpAbout", "&About");
}

// Builds the vertical bar of three step buttons, numbered 1 to 3, and docks it on the left where
// it can be neither moved nor floated.
void TMainFormGlyphtide::CreateSteps() {
  tbSteps = Named(new QToolBar(this), "tbSteps");
  tbSteps->setMovable(false);
  tbSteps->setFloatable(false);
  tbSteps->setOrientation(Qt::Vertical);
  tbSteps->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  grpSteps = Named(new QButtonGroup(this), "grpSteps");
  // Checking one step unchecks the others, so at most one is shown as current.
  grpSteps->setExclusive(true);
  // The step number serves twice, in the button itself and as its id in the group. Step 2, for
  // example, is found again with grpSteps->button(2).
  const auto makeStep = [this](int32_t aStep, const char* aName, const QString& aCaption) {
    auto* button = Named(new TStepButton(aStep, tbSteps), aName);
    button->setText(aCaption);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumSize(120, 150);
    // The flag is read whenever the button asks, not copied now, so a later change to
    // ShowStepHints takes effect without rebuilding the buttons.
    button->ShowHint = [this] { return ShowStepHints; };
    grpSteps->addButton(button, aStep);
    // addWidget returns the action that wraps the button in the toolbar. It gets its own name,
    // such as btnProjectFontItem, to stay distinct from the button's.
    tbSteps->addWidget(button)->setObjectName(QByteArray(aName) + "Item");
    return button;
  };
  btnProjectEmptyTemplate = makeStep(1, "btnProjectEmptyTemplate", "Empty Template");
  btnProjectCompletedTemplate = makeStep(2, "btnProjectCompletedTemplate", "Completed Template");
  btnProjectFont = makeStep(3, "btnProjectFont", "Font");
  tbSteps->toggleViewAction()->setObjectName("tbStepsToggle");
  addToolBar(Qt::LeftToolBarArea, tbSteps);
}

// Lays out a row for choosing and output above a preview group that takes the remaining height.
// The page is returned without a parent, and the caller's addTab adopts it.
QWidget* TMainFormGlyphtide::CreateEmptyTemplatePage() {
  auto* page = Named(new QWidget(), "tsEmptyTemplate");
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout();
  lblTemplateEmpty = Named(new QLabel("&Name:", page), "lblTemplateEmpty");
  cbTemplateEmpty = Named(new QComboBox(page), "cbTemplateEmpty");
  cbTemplateEmpty->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbTemplateEmpty->setMinimumContentsLength(16);
  // The buddy makes the label's access key, N, move the focus to the template list.
  lblTemplateEmpty->setBuddy(cbTemplateEmpty);
  btnEmptyTemplatePrint = Button(page, "btnEmptyTemplatePrint", "&Print...");
  btnEmptyTemplateSavePdf = Button(page, "btnEmptyTemplateSavePdf", "Save as P&DF...");
  btnEmptyTemplateSaveAs = Button(page, "btnEmptyTemplateSaveAs", "&Save As...");
  row->addWidget(lblTemplateEmpty);
  row->addWidget(cbTemplateEmpty);
  // The stretch keeps the name and list at the left and pushes the three output buttons to the
  // right edge.
  row->addStretch(1);
  row->addWidget(btnEmptyTemplatePrint);
  row->addWidget(btnEmptyTemplateSavePdf);
  row->addWidget(btnEmptyTemplateSaveAs);
  layout->addLayout(row);

  gbTemplatePreview = Named(new QGroupBox(" Preview ", page), "gbTemplatePreview");
  auto* previewLayout = new QVBoxLayout(gbTemplatePreview);
  tbPrintPreview = Named(new QToolBar(gbTemplatePreview), "tbPrintPreview");
  tbPrintPreview->setToolButtonStyle(Qt::ToolButtonIconOnly);
  tbPrintPreview->toggleViewAction()->setObjectName("tbPrintPreviewToggle");
  btnPrintPreviewFitWidth = Named(tbPrintPreview->addAction("Fit Width"), "btnPrintPreviewFitWidth");
  btnPrintPreviewFitWidth->setCheckable(true);
  btnPrintPreviewFitPage = Named(tbPrintPreview->addAction("Fit Page"), "btnPrintPreviewFitPage");
  btnPrintPreviewFitPage->setCheckable(true);
  cbPrintPreviewZoom = Named(new QComboBox(tbPrintPreview), "cbPrintPreviewZoom");
  cbPrintPreviewZoom->setEditable(true);
  // The box is editable so a zoom can be typed; without NoInsert, each entry confirmed with Enter
  // would be added to the list.
  cbPrintPreviewZoom->setInsertPolicy(QComboBox::NoInsert);
  cbPrintPreviewZoom->addItems({"400%", "200%", "100%", "50%", "10%", "Fit Width", "Fit Page"});
  // Changes only the text in the edit field, not which list entry is current.
  cbPrintPreviewZoom->setEditText("100%");
  tbPrintPreview->addWidget(cbPrintPreviewZoom)->setObjectName("cbPrintPreviewZoomItem");
  btnPrintPreviewFirstPage = Named(tbPrintPreview->addAction("First Page"), "btnPrintPreviewFirstPage");
  btnPrintPreviewPreviousPage = Named(tbPrintPreview->addAction("Previous Page"), "btnPrintPreviewPreviousPage");
  // Starting text for the time before any page count is known.
  edPrintPreviewPages = Named(new QLineEdit("0 of 0", tbPrintPreview), "edPrintPreviewPages");
  edPrintPreviewPages->setAlignment(Qt::AlignCenter);
  edPrintPreviewPages->setFixedWidth(64);
  tbPrintPreview->addWidget(edPrintPreviewPages)->setObjectName("edPrintPreviewPagesItem");
  btnPrintPreviewNextPage = Named(tbPrintPreview->addAction("Next Page"), "btnPrintPreviewNextPage");
  btnPrintPreviewLastPage = Named(tbPrintPreview->addAction("Last Page"), "btnPrintPreviewLastPage");
  previewLayout->addWidget(tbPrintPreview);

  ppTemplate = Named(new TPrintPreview(gbTemplatePreview), "ppTemplate");
  ppTemplate->SetPaperSize(TPrintPreview::kLetterWidth, TPrintPreview::kLetterHeight);
  // The limit equals the largest percentage offered in the zoom list, 400%. Change both together.
  ppTemplate->SetZoomMax(400);
  ppTemplate->SetZoomStep(25);
  ppTemplate->SetZoomState(zsZoomOther);
  ppTemplate->SetTitle("Print Preview");
  // The stretch of 1 gives spare height to the preview rather than to its toolbar.
  previewLayout->addWidget(ppTemplate, 1);
  layout->addWidget(gbTemplatePreview, 1);
  return page;
}

// Called once for each form of the page. Both calls build the same four buttons and a host panel,
// but store them in different members, and only the multi-page form gets the slot list.
// UpdateCompletedTemplate reads that list, so it must not run before the multi-page call.
QWidget* TMainFormGlyphtide::CreateCompletedTemplatePage(bool aMultiPage) {
  auto* page = Named(new QWidget(), aMultiPage ? "tsCompletedTemplateMP" : "tsCompletedTemplateSP");
  auto* layout = new QHBoxLayout(page);
  auto* buttons = new QVBoxLayout();
  const char* suffix = aMultiPage ? "MP" : "";
  // Builds names such as btnCompletedTemplateLoadMP, or the plain base for a single page. The
  // temporary array lives until the end of the full statement, long enough for Named to copy the
  // text, so do not keep its constData in a variable.
  const auto name = [suffix](const char* aBase) { return QByteArray(aBase) + suffix; };
  auto* load = Button(page, name("btnCompletedTemplateLoad").constData(), "&Load...");
  auto* paste = Button(page, name("btnCompletedTemplatePaste").constData(), "&Paste from Clipboard");
  auto* scan = Button(page, name("btnCompletedTemplateScan").constData(), "&Scan...");
  auto* saveAs = Button(page, name("btnCompletedTemplateSaveAs").constData(), "&Save As...");
  for (QPushButton* button : {load, paste, scan, saveAs}) buttons->addWidget(button);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  auto* host = Named(new QWidget(page), aMultiPage ? "pnlCompletedTemplateMP" : "pnlCompletedTemplateSP");
  auto* hostLayout = new QVBoxLayout(host);
  // Zero margins let whatever is placed in the host fill it to the edge.
  hostLayout->setContentsMargins(0, 0, 0, 0);
  if (aMultiPage) {
    lbCompletedTemplate = Named(new QListWidget(page), "lbCompletedTemplate");
    lbCompletedTemplate->setFixedWidth(150);
    // At this point the column holds four buttons and the stretch, so count is 5 and the list goes
    // in at index 4: below Save As, above the stretch. Adding it at the end would put it under the
    // stretch instead.
    buttons->insertWidget(buttons->count() - 1, lbCompletedTemplate, 1);
    btnCompletedTemplateLoadMP = load;
    btnCompletedTemplatePasteMP = paste;
    btnCompletedTemplateScanMP = scan;
    btnCompletedTemplateSaveAsMP = saveAs;
    pnlCompletedTemplateMP = host;
  } else {
    btnCompletedTemplateLoad = load;
    btnCompletedTemplatePaste = paste;
    btnCompletedTemplateScan = scan;
    btnCompletedTemplateSaveAs = saveAs;
    pnlCompletedTemplateSP = host;
    // Created in this branch only, so that building both pages yields a single paste action. Its
    // parent is the window, not the page.
    actPasteFromClipBoard = Named(new QAction("&Paste from Clipboard", this), "actPasteFromClipBoard");
  }
  layout->addWidget(host, 1);
  return page;
}

// Puts the font commands in a left column and, to its right, the size and sample choices above the
// preview. Like the other pages, it is handed back without a parent.
QWidget* TMainFormGlyphtide::CreateFontPage() {
  auto* page = Named(new QWidget(), "tsFont");
  auto* layout = new QHBoxLayout(page);
  auto* buttons = new QVBoxLayout();
  btnFontGenerate = Button(page, "btnFontGenerate", "&Generate...");
  btnFontAdjustMetrics = Button(page, "btnFontAdjustMetrics", "Adjust &Metrics...");
  btnFontAutoKern = Button(page, "btnFontAutoKern", "Add &Kerning");
  btnFontRemoveKern = Button(page, "btnFontRemoveKern", "&Remove Kerning");
  btnFontSaveAs = Button(page, "btnFontSaveAs", "&Save Font...");
  btnFontSaveWebFont = Button(page, "btnFontSaveWebFont", "Save &Web Font...");
  btnFontInstall = Button(page, "btnFontInstall", "&Install");
  btnFontEditWithTypeloom = Button(page, "btnFontEditWithTypeloom", "&Edit with Typeloom");
  for (QPushButton* button : {btnFontGenerate, btnFontAdjustMetrics, btnFontAutoKern, btnFontRemoveKern, btnFontSaveAs,
                              btnFontSaveWebFont, btnFontInstall, btnFontEditWithTypeloom})
    buttons->addWidget(button);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  auto* right = new QVBoxLayout();
  auto* row = new QHBoxLayout();
  lblFontSize = Named(new QLabel("Font Size", page), "lblFontSize");
  seFontSize = Named(new QSpinBox(page), "seFontSize");
  // The spin box clamps to this range, so a typed or assigned size stays between 4 and 512.
  // Setting the range first means the starting value is checked against it.
  seFontSize->setRange(4, 512);
  seFontSize->setSingleStep(1);
  seFontSize->setValue(18);
  lblFontSize->setBuddy(seFontSize);
  cbSampleText2 = Named(new QComboBox(page), "cbSampleText2");
  cbSampleText2->setMinimumContentsLength(12);
  row->addWidget(lblFontSize);
  row->addWidget(seFontSize);
  row->addWidget(cbSampleText2, 1);
  right->addLayout(row);
  gbFontPreview = Named(new QGroupBox(" Preview ", page), "gbFontPreview");
  auto* previewLayout = new QVBoxLayout(gbFontPreview);
  QvcPanel1 = Named(new TQvcPanel(gbFontPreview), "QvcPanel1");
  auto* panelLayout = new QVBoxLayout(QvcPanel1);
  // Text for the state before a font exists.
  lblSamplesInfo = Named(new QLabel("No font generated.", QvcPanel1), "lblSamplesInfo");
  lblSamplesInfo->setAlignment(Qt::AlignHCenter);
  mmFontPreview = Named(new QPlainTextEdit(QvcPanel1), "mmFontPreview");
  mmFontPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The sample is ordinary editable content that the user can overwrite, so code must not count on
  // it staying there.
  mmFontPreview->setPlainText("This is a preview of your font.\n\nJust type your text to see how it looks!");
  panelLayout->addWidget(lblSamplesInfo, 0, Qt::AlignHCenter | Qt::AlignTop);
  panelLayout->addWidget(mmFontPreview, 1);
  previewLayout->addWidget(QvcPanel1);
  right->addWidget(gbFontPreview, 1);
  layout->addLayout(right, 1);
  return page;
}

// The labels are children of a hidden panel, so they stay off screen whatever is loaded into them.
// No picture is set here.
void TMainFormGlyphtide::CreateHiddenPictures() {
  pnlHidden = Named(new QWidget(this), "pnlHidden");
  pnlHidden->hide();
  Image1 = Named(new QLabel(pnlHidden), "Image1");
  Image2 = Named(new QLabel(pnlHidden), "Image2");
  Image3 = Named(new QLabel(pnlHidden), "Image3");
  imCustomLogo = Named(new QLabel(pnlHidden), "imCustomLogo");
}

}  // namespace glyphtide

namespace glyphtide {

// Call this once: Qt does not merge repeated connections, so a second call would run each handler
// twice. The step buttons use clicked rather than toggled, so checking a button from code does not
// start a step change.
void TMainFormGlyphtide::ConnectCommands() {
  connect(btnProjectEmptyTemplate, &QToolButton::clicked, this, &TMainFormGlyphtide::ShowEmptyTemplateStep);
  connect(btnProjectCompletedTemplate, &QToolButton::clicked, this, &TMainFormGlyphtide::ShowCompletedTemplateStep);
  connect(btnProjectFont, &QToolButton::clicked, this, &TMainFormGlyphtide::ShowFontStep);
  connect(miViewEmptyTemplate, &QAction::triggered, this, &TMainFormGlyphtide::ShowEmptyTemplateStep);
  connect(miViewCompletedTemplate, &QAction::triggered, this, &TMainFormGlyphtide::ShowCompletedTemplateStep);
  connect(miViewFont, &QAction::triggered, this, &TMainFormGlyphtide::ShowFontStep);
  connect(miFileExit, &QAction::triggered, this, &TMainFormGlyphtide::miFileExitClick);
  connect(miToolsTemplateEditor, &QAction::triggered, this, &TMainFormGlyphtide::miToolsTemplateEditorClick);
  connect(miToolsOptions, &QAction::triggered, this, &TMainFormGlyphtide::miToolsOptionsClick);
  connect(miHelpContents, &QAction::triggered, this, &TMainFormGlyphtide::miHelpContentsClick);
  // F1: the page of the step on screen.
  auto* stepHelp = Named(new QShortcut(QKeySequence::HelpContents, this), "scStepHelp");
  // The topic is looked up when the key is pressed, so it follows the step shown at that moment.
  connect(stepHelp, &QShortcut::activated, this, [this] { ShowHelpTopic(CurrentStepHelpContext()); });
  connect(miHelpUserManual, &QAction::triggered, this, &TMainFormGlyphtide::miHelpUserManualClick);
  connect(miCheckUpdate, &QAction::triggered, this, &TMainFormGlyphtide::miCheckUpdateClick);
  connect(miQuorvaneWebSite, &QAction::triggered, this, &TMainFormGlyphtide::miQuorvaneWebSiteClick);
  connect(miOnlineSupport, &QAction::triggered, this, &TMainFormGlyphtide::miOnlineSupportClick);
  connect(miHelpAbout, &QAction::triggered, this, &TMainFormGlyphtide::miHelpAboutClick);
  // This signal also fires when code changes the selection, for instance when the first item is
  // added to an empty list. The lambda drops the new index, so SelectTemplate has to find the
  // selection itself.
  connect(cbTemplateEmpty, &QComboBox::currentIndexChanged, this, [this] { SelectTemplate(); });
  connect(qvcClipboardViewer1, &TqvcClipboardViewer::ClipboardChanged, this, [this] {
    // Clipboard changes that arrive while fCreating is set are ignored, so they cannot trigger a
    // refresh at that stage.
    if (!fCreating) UpdateGUI();
  });
  // The remaining signals are joined in groups, one method for each area of the window.
  ConnectPreviewCommands();
  ConnectIntakeCommands();
  ConnectFontCommands();
  ConnectMetricsCommands();
  ConnectTemplateOutputCommands();
}

}  // namespace glyphtide
