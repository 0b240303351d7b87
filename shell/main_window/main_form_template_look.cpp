// The look of the template pages: the logo drawn on them and the form of
// the code points in their captions.
#include <QPixmap>

#include "shell/main_window/main_form.h"
#include "shell/templates/cell_caption.h"
#include "shell/templates/template_pictures.h"

namespace glyphtide {

void TMainFormGlyphtide::ApplyCodepointFormat() { glyphtide::ApplyCodepointFormat(Settings()); }

// The settings' logo file, or the built-in logo when it names none or does
// not load as a picture.
void TMainFormGlyphtide::LoadCustomLogo() {
  imCustomLogo->setPixmap(QPixmap::fromImage(glyphtide::LoadCustomLogo(Settings().TemplateLogoFilename)));
}

}  // namespace glyphtide
