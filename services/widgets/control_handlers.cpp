/*
 * Reads and writes the translatable properties of Qt objects through a chain of handlers, one for
 * each family of controls. AddProperties collects texts, hints, prompts, items and sizes from an
 * object, and SetProperties writes back those that a translation entry has. A handler returns
 * false for an object outside its family, and TControlHandlers asks one after the other until one
 * returns true. True therefore means that the object was recognised, even when nothing was added
 * or set. The handlers hold no state of their own, and the single TControlHandlers instance owns
 * them.
 */
#include "services/widgets/control_handlers.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

using enum TItemPropertyType;

// Buttons narrower than this are icon buttons: no size, no caption offered.
constexpr int kIconButtonWidth = 22;

// An entry without a hint leaves the present tool tip alone; an entry with an empty one clears it.
void ApplyHint(QWidget* aWidget, const TTranslationItemEx& aEntry) {
  if (aEntry.Has(Hint)) aWidget->setToolTip(ToQString(aEntry.Hint()));
}

// The action's own tool tip, as Qt derives it from the text.
QString DerivedToolTip(const QAction* aAction) {
  // "&Save As..." becomes "Save As". TControlHandlerAction compares this with the actual tool tip
  // to tell whether the action was given one of its own.
  QString text = aAction->text();
  text.remove(QLatin1Char('&'));
  if (text.endsWith(QLatin1String("..."))) text.chop(3);
  return text.trimmed();
}

// Dialogs and main windows, whose only translatable property here is the window title. Other
// widgets fail both casts and go on to the next handler.
class TControlHandlerForm : public TControlHandler {
 public:
  bool AddProperties(QObject* aComponent, TLangProperties& aProperties) override {
    QWidget* form = Form(aComponent);
    if (!form) return false;
    aProperties.AddText(FromQString(form->windowTitle()));
    return true;
  }
  bool SetProperties(QObject* aComponent, const TTranslationItemEx& aEntry) override {
    QWidget* form = Form(aComponent);
    if (!form) return false;
    if (aEntry.Has(Text)) form->setWindowTitle(ToQString(aEntry.Text()));
    return true;
  }

 private:
  static QWidget* Form(QObject* aComponent) {
    if (auto* dialog = qobject_cast<QDialog*>(aComponent)) return dialog;
    return qobject_cast<QMainWindow*>(aComponent);
  }
};

class TControlHandlerButton : public TControlHandler {
 public:
  bool AddProperties(QObject* aComponent, TLangProperties& aProperties) override {
    auto* button = qobject_cast<QAbstractButton*>(aComponent);
    if (!button) return false;
    // Check boxes and radio buttons are push buttons to no one, but all share QAbstractButton, so
    // the special types are tested first. A check box also offers its size, a radio button does
    // not.
    if (qobject_cast<QCheckBox*>(button)) {
      aProperties.AddSize(button->width(), button->height());
      AddCaptionAndHint(button, aProperties);
    } else if (qobject_cast<QRadioButton*>(button)) {
      AddCaptionAndHint(button, aProperties);
    } else {
      AddPushButtonProperties(button, aProperties);
    }
    return true;
  }
  bool SetProperties(QObject* aComponent, const TTranslationItemEx& aEntry) override {
    auto* button = qobject_cast<QAbstractButton*>(aComponent);
    if (!button) return false;
    // Writes whatever the entry has, without the tests for width or default action that
    // AddProperties makes.
    if (aEntry.Has(Text)) button->setText(ToQString(aEntry.Text()));
    ApplyHint(button, aEntry);
    return true;
  }

 private:
  static void AddCaptionAndHint(QAbstractButton* aButton, TLangProperties& aProperties) {
    aProperties.AddText(FromQString(aButton->text()));
    aProperties.AddHint(FromQString(aButton->toolTip()));
  }
  // Push and tool buttons; a tool button's default action brings its own
  // caption, so only a hint of its own is offered.
  static void AddPushButtonProperties(QAbstractButton* aButton, TLangProperties& aProperties) {
    auto* tool = qobject_cast<QToolButton*>(aButton);
    const QAction* action = tool ? tool->defaultAction() : nullptr;
    // A button 22 pixels wide offers at most a hint; from 23 on it offers its size and, without a
    // default action, its text.
    if (aButton->width() > kIconButtonWidth) {
      aProperties.AddSize(aButton->width(), aButton->height());
      if (!action) aProperties.AddText(FromQString(aButton->text()));
    }
    // A tool button takes over the tool tip of its default action. An equal tip is therefore the
    // action's and is left to the action's own handler.
    if (!action || aButton->toolTip() != action->toolTip()) aProperties.AddHint(FromQString(aButton->toolTip()));
  }
};

class TControlHandlerLabel : public TControlHandler {
 public:
  bool AddProperties(QObject* aComponent, TLangProperties& aProperties) override {
    auto* label = qobject_cast<QLabel*>(aComponent);
    if (!label) return false;
    // A label of fixed width that does not wrap: its text must fit.
    if (!label->wordWrap() && label->minimumWidth() == label->maximumWidth()) {
      aProperties.AddSize(label->width(), label->height());
    }
    aProperties.AddText(FromQString(label->text()));
    aProperties.AddHint(FromQString(label->toolTip()));
    return true;
  }
  bool SetProperties(QObject* aComponent, const TTranslationItemEx& aEntry) override {
    auto* label = qobject_cast<QLabel*>(aComponent);
    if (!label) return false;
    if (aEntry.Has(Text)) label->setText(ToQString(aEntry.Text()));
    ApplyHint(label, aEntry);
    return true;
  }
};

// Group boxes and the pages of tab widgets (caption: the tab's text).
class TControlHandlerBasic : public TControlHandler {
 public:
  bool AddProperties(QObject* aComponent, TLangProperties& aProperties) override {
    if (auto* group = qobject_cast<QGroupBox*>(aComponent)) {
      aProperties.AddText(FromQString(group->title()));
      aProperties.AddHint(FromQString(group->toolTip()));
      return true;
    }
    // Anything that is not a tab page yields a null tabs here and is passed on, including a page
    // of a plain stacked widget.
    auto [tabs, index] = TabOf(aComponent);
    if (!tabs) return false;
    aProperties.AddText(FromQString(tabs->tabText(index)));
    aProperties.AddHint(FromQString(tabs->tabToolTip(index)));
    return true;
  }
  bool SetProperties(QObject* aComponent, const TTranslationItemEx& aEntry) override {
    if (auto* group = qobject_cast<QGroupBox*>(aComponent)) {
      if (aEntry.Has(Text)) group->setTitle(ToQString(aEntry.Text()));
      ApplyHint(group, aEntry);
      return true;
    }
    auto [tabs, index] = TabOf(aComponent);
    if (!tabs) return false;
    if (aEntry.Has(Text)) tabs->setTabText(index, ToQString(aEntry.Text()));
    // The tip belongs to the tab and not to the page widget, so ApplyHint on the page would put it
    // in the wrong place.
    if (aEntry.Has(Hint)) tabs->setTabToolTip(index, ToQString(aEntry.Hint()));
    return true;
  }

 private:
  // Finds the tab widget and index of a page. QTabWidget keeps its pages in an inner
  // QStackedWidget, so the page's parent is that stack and its grandparent the tab widget. Each
  // missing step leads to the pair of null and -1, so callers need to test only the pointer.
  static std::pair<QTabWidget*, int> TabOf(QObject* aComponent) {
    auto* page = qobject_cast<QWidget*>(aComponent);
    auto* stack = page ? qobject_cast<QStackedWidget*>(page->parent()) : nullptr;
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parent()) : nullptr;
    const int index = tabs ? tabs->indexOf(page) : -1;
    return index < 0 ? std::pair<QTabWidget*, int>{nullptr, -1} : std::pair{tabs, index};
  }
};

// Line edits and both kinds of multi-line edit. The current content is not offered for
// translation, only prompt and hint, yet SetProperties does replace the content when an entry has
// a text.
class TControlHandlerEdit : public TControlHandler {
 public:
  bool AddProperties(QObject* aComponent, TLangProperties& aProperties) override {
    QWidget* edit = Edit(aComponent);
    if (!edit) return false;
    aProperties.AddTextPrompt(FromQString(Placeholder(edit)));
    aProperties.AddHint(FromQString(edit->toolTip()));
    return true;
  }
  bool SetProperties(QObject* aComponent, const TTranslationItemEx& aEntry) override {
    QWidget* edit = Edit(aComponent);
    if (!edit) return false;
    if (aEntry.Has(Text)) SetText(edit, ToQString(aEntry.Text()));
    if (aEntry.Has(TextPrompt)) SetPlaceholder(edit, ToQString(aEntry.TextPrompt()));
    ApplyHint(edit, aEntry);
    return true;
  }

 private:
  // The three classes have no common base with a placeholder, hence the casts here and in the
  // helpers below. Those end in an unchecked static_cast to QTextEdit, which is valid only for a
  // widget that this method returned.
  static QWidget* Edit(QObject* aComponent) {
    if (auto* line = qobject_cast<QLineEdit*>(aComponent)) return line;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(aComponent)) return plain;
    return qobject_cast<QTextEdit*>(aComponent);
  }
  static QString Placeholder(QWidget* aEdit) {
    if (auto* line = qobject_cast<QLineEdit*>(aEdit)) return line->placeholderText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(aEdit)) return plain->placeholderText();
    return static_cast<QTextEdit*>(aEdit)->placeholderText();
  }
  static void SetPlaceholder(QWidget* aEdit, const QString& aText) {
    if (auto* line = qobject_cast<QLineEdit*>(aEdit)) return line->setPlaceholderText(aText);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(aEdit)) return plain->setPlaceholderText(aText);
    static_cast<QTextEdit*>(aEdit)->setPlaceholderText(aText);
  }
  static void SetText(QWidget* aEdit, const QString& aText) {
    if (auto* line = qobject_cast<QLineEdit*>(aEdit)) return line->setText(aText);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(aEdit)) return plain->setPlainText(aText);
    // setPlainText keeps markup characters in a translation literal, where setText might take them
    // for rich text.
    static_cast<QTextEdit*>(aEdit)->setPlainText(aText);
  }
};

class TControlHandlerCombo : public TControlHandler {
 public:
  bool AddProperties(QObject* aComponent, TLangProperties& aProperties) override {
    auto* combo = qobject_cast<QComboBox*>(aComponent);
    if (!combo) return false;
    aProperties.AddHint(FromQString(combo->toolTip()));
    aProperties.AddTextPrompt(FromQString(combo->placeholderText()));
    std::vector<TText> items;
    // Items are collected by index, and SetItems later assigns translations by the same index, so
    // their order must stay the same in between.
    for (int i = 0; i < combo->count(); ++i) items.push_back(FromQString(combo->itemText(i)));
    aProperties.AddItems(std::move(items));
    return true;
  }
  bool SetProperties(QObject* aComponent, const TTranslationItemEx& aEntry) override {
    auto* combo = qobject_cast<QComboBox*>(aComponent);
    if (!combo) return false;
    if (aEntry.Has(TextPrompt)) combo->setPlaceholderText(ToQString(aEntry.TextPrompt()));
    ApplyHint(combo, aEntry);
    // Lists of different length cannot be matched by position: with 3 items in the box and 4 in
    // the entry no item changes, though prompt and hint still do. The test also keeps the index in
    // SetItems within the entry's list.
    if (aEntry.Has(Items) && aEntry.Items().size() == static_cast<size_t>(combo->count())) SetItems(combo, aEntry);
    return true;
  }

 private:
  static void SetItems(QComboBox* aCombo, const TTranslationItemEx& aEntry) {
    // The selection is kept by index, because the item texts change. -1 means nothing is selected
    // and is not restored. Updates are off during the loop so that the box is not repainted for
    // each item.
    const int selected = aCombo->currentIndex();
    aCombo->setUpdatesEnabled(false);
    for (int i = 0; i < aCombo->count(); ++i) aCombo->setItemText(i, ToQString(aEntry.Items()[static_cast<size_t>(i)]));
    if (selected >= 0) aCombo->setCurrentIndex(selected);
    aCombo->setUpdatesEnabled(true);
  }
};

// Actions stand for actions and menu items alike.
class TControlHandlerAction : public TControlHandler {
 public:
  bool AddProperties(QObject* aComponent, TLangProperties& aProperties) override {
    auto* action = qobject_cast<QAction*>(aComponent);
    if (!action) return false;
    // A separator has nothing to translate, but true still ends the search through the handlers.
    if (action->isSeparator()) return true;
    aProperties.AddText(FromQString(action->text()));
    // A tip that Qt merely derives from the text is not offered, since it would be a second copy
    // of the caption to translate.
    if (action->toolTip() != DerivedToolTip(action)) aProperties.AddHint(FromQString(action->toolTip()));
    return true;
  }
  bool SetProperties(QObject* aComponent, const TTranslationItemEx& aEntry) override {
    auto* action = qobject_cast<QAction*>(aComponent);
    if (!action) return false;
    if (action->isSeparator()) return true;
    // Without a tip of its own the action derives it from the new text, so the tip follows the
    // translation even when the entry has no hint.
    if (aEntry.Has(Text)) action->setText(ToQString(aEntry.Text()));
    if (aEntry.Has(Hint)) action->setToolTip(ToQString(aEntry.Hint()));
    return true;
  }
};

// A menu's own caption is its title.
class TControlHandlerMenu : public TControlHandler {
 public:
  bool AddProperties(QObject* aComponent, TLangProperties& aProperties) override {
    auto* menu = qobject_cast<QMenu*>(aComponent);
    if (!menu) return false;
    aProperties.AddText(FromQString(menu->title()));
    return true;
  }
  bool SetProperties(QObject* aComponent, const TTranslationItemEx& aEntry) override {
    auto* menu = qobject_cast<QMenu*>(aComponent);
    if (!menu) return false;
    // Qt stores the title as the text of the menu's own action, so the entry that opens a submenu
    // changes with it.
    if (aEntry.Has(Text)) menu->setTitle(ToQString(aEntry.Text()));
    return true;
  }
};

}  // namespace

// The order decides when an object fits two handlers: a label used directly as a tab page is taken
// as a label, and its tab text is not offered.
TControlHandlers::TControlHandlers() {
  AddHandler(std::make_unique<TControlHandlerForm>());
  AddHandler(std::make_unique<TControlHandlerButton>());
  AddHandler(std::make_unique<TControlHandlerLabel>());
  AddHandler(std::make_unique<TControlHandlerBasic>());
  AddHandler(std::make_unique<TControlHandlerEdit>());
  AddHandler(std::make_unique<TControlHandlerCombo>());
  AddHandler(std::make_unique<TControlHandlerAction>());
  AddHandler(std::make_unique<TControlHandlerMenu>());
}

TControlHandlers& TControlHandlers::Instance() {
  // Built at the first call; C++ makes this initialisation safe against simultaneous first calls.
  static TControlHandlers handlers;
  return handlers;
}

// False means that no handler knows the type. aProperties is unchanged then, as each handler
// checks the type before it adds anything.
bool TControlHandlers::AddProperties(QObject* aComponent, TLangProperties& aProperties) const {
  for (const auto& handler : fHandlers) {
    if (handler->AddProperties(aComponent, aProperties)) return true;
  }
  return false;
}

bool TControlHandlers::SetProperties(QObject* aComponent, const TTranslationItemEx& aEntry) const {
  for (const auto& handler : fHandlers) {
    if (handler->SetProperties(aComponent, aEntry)) return true;
  }
  return false;
}

}  // namespace glyphtide
