// The template members of the base form.
#pragma once

#include <QApplication>
#include <QFontDatabase>
#include <QStyle>

#include "services/widgets/dpi_helpers.h"
#include "services/widgets/image_list_swap.h"

namespace glyphtide {

// Changes two colours of the form's current palette and keeps its other roles. The window
// background takes the standard palette's Button colour, not its Window colour.
template <class TBase>
void TQVBaseFormMixin<TBase>::ApplySystemFont() {
  this->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  const QPalette standard = this->style()->standardPalette();
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, standard.color(QPalette::Button));
  palette.setColor(QPalette::WindowText, standard.color(QPalette::WindowText));
  this->setPalette(palette);
}

template <class TBase>
void TQVBaseFormMixin<TBase>::SetButtonImages(const TImageList& aList) {
  // The qualifier is needed: inside the class the member of the same name hides the free function.
  glyphtide::SetButtonImages(*this, aList);
}

template <class TBase>
void TQVBaseFormMixin<TBase>::SwapImageLists(const TImageList& aMenuList, const TImageList& aLargeList) {
  // Qualified for the same reason as in SetButtonImages.
  glyphtide::SwapImageLists(*this, aMenuList, aLargeList);
}

template <class TBase>
int32_t TQVBaseFormMixin<TBase>::CurrentPPI() const {
  return glyphtide::CurrentPPI(*this);
}

}  // namespace glyphtide
