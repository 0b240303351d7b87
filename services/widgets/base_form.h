// The base classes of the program's windows. A form (TQVBaseForm on
// QDialog, TQVBaseMainWindow on QMainWindow) is translated when it is made,
// enters the window registry and hears language switches until it is
// destroyed; a frame (TQVBaseFrame) is translated when made. Qt has no step
// after construction, so windows are made through CreateForm and
// CreateFrame; a form shown otherwise fails a debug check.
#pragma once

#include <memory>
#include <utility>

#include <QDialog>
#include <QMainWindow>
#include <QObject>

#include "services/language_manager.h"
#include "services/widgets/image_list.h"

namespace glyphtide {

// The part of a form that does not depend on its Qt base.
class TQVBaseFormState {
 public:
  bool MadeByFactory() const { return fMadeByFactory; }

 protected:
  // Translates aForm, enters it into the registry and subscribes aListener.
  void Enter(QWidget& aForm, const TLangChangeListenerMethod& aListener);
  // Unsubscribes and leaves the registry; nothing when never entered.
  void Leave(QWidget& aForm, const TLangChangeListenerMethod& aListener);
  void CheckMadeByFactory() const;

 private:
  bool fMadeByFactory = false;
};

template <class TBase>
class TQVBaseFormMixin : public TBase, public TQVBaseFormState {
 public:
  using TBase::TBase;
  ~TQVBaseFormMixin() override { Leave(*this, Listener()); }

  // Called after a language switch, once the form is translated again.
  virtual void LanguageChanged(const TText& /*aLang*/) {}

  // The system's general font and the style's button colour. Qt scales the
  // font per screen itself.
  void ApplySystemFont();
  // Every button of the form itself that shows an icon gets aList's size.
  void SetButtonImages(const TImageList& aList);
  // Every control of the form and its frames that shows icons gets the
  // size that fits it.
  void SwapImageLists(const TImageList& aMenuList, const TImageList& aLargeList);
  int32_t CurrentPPI() const;

  // Run by the factory after the constructor; a form that needs its
  // virtual operations at creation extends it after calling this one.
  virtual void AfterConstruction() { Enter(*this, Listener()); }

 protected:
  void showEvent(QShowEvent* aEvent) override {
    CheckMadeByFactory();
    TBase::showEvent(aEvent);
  }

 private:
  void OnLanguageChanged(const TText& aLang) { LanguageChanged(aLang); }
  TLangChangeListenerMethod Listener() { return TLangChangeListenerMethod(this, &TQVBaseFormMixin::OnLanguageChanged); }
};

class TQVBaseForm : public TQVBaseFormMixin<QDialog> {
  Q_OBJECT
 public:
  using TQVBaseFormMixin<QDialog>::TQVBaseFormMixin;
};

class TQVBaseMainWindow : public TQVBaseFormMixin<QMainWindow> {
  Q_OBJECT
 public:
  using TQVBaseFormMixin<QMainWindow>::TQVBaseFormMixin;
};

class TQVBaseFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TQVBaseFrame(QWidget* aParent = nullptr);
  // Run by the factory after the constructor.
  void AfterConstruction();
};

namespace detail {
// Translation keys come from the class name: a class without Q_OBJECT would
// carry its base's.
template <class T>
constexpr void CheckOwnMetaObject() {
  static_assert(QtPrivate::HasQ_OBJECT_Macro<T>::Value, "a form or frame class needs Q_OBJECT");
}
}  // namespace detail

// Makes a form: constructs it, translates it, registers and subscribes it.
template <class T, class... TArgs>
std::unique_ptr<T> CreateForm(TArgs&&... aArgs) {
  detail::CheckOwnMetaObject<T>();
  static_assert(std::is_base_of_v<TQVBaseForm, T> || std::is_base_of_v<TQVBaseMainWindow, T>);
  auto form = std::make_unique<T>(std::forward<TArgs>(aArgs)...);
  form->AfterConstruction();
  return form;
}

// Makes a frame inside aParent and translates it; the parent owns it.
template <class T, class... TArgs>
T* CreateFrame(QWidget* aParent, TArgs&&... aArgs) {
  detail::CheckOwnMetaObject<T>();
  static_assert(std::is_base_of_v<TQVBaseFrame, T>);
  T* frame = new T(aParent, std::forward<TArgs>(aArgs)...);
  frame->AfterConstruction();
  return frame;
}

}  // namespace glyphtide

#include "services/widgets/base_form_impl.h"
