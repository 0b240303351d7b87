// The template logo of the Rebrand page: loaded from a picture file into
// "customlogo.png" at once, or reset to the built-in logo.
#include <QPixmap>

#include <filesystem>

#include "foundation/maker_web_address.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "handwriting/wic_image.h"
#include "services/app_settings.h"
#include "services/widgets/qt_text.h"
#include "shell/file_prompts.h"
#include "shell/options/options_form.h"
#include "shell/picture_encoders.h"

namespace glyphtide {

// LoadLogoClick writes to this path and ResetLogoClick compares the stored name with it before
// deleting, so both must take it from here.
std::filesystem::path CustomLogoFileName() {
  return TSystemUtils::GetUserAppDataFolder() / "Glyphtide" / "customlogo.png";
}

// Takes page 0 of the file and never returns a null image: an empty frame and a QImage that could
// not be allocated both throw EInvalidGraphic.
QImage ReadLogoPicture(const std::filesystem::path& aPictureFile) {
  TWICImageEx picture;
  picture.LoadFromFile(aPictureFile);
  TBitmap32 frame;
  picture.GetPageFrame(frame, 0);
  if (frame.Empty()) throw EInvalidGraphic(u"Invalid image");
  QImage image(frame.Width(), frame.Height(), QImage::Format_RGBA8888);
  if (image.isNull()) throw EInvalidGraphic(u"Invalid image");
  for (int32_t y = 0; y < frame.Height(); ++y) {
    const TColor32* source = frame.ScanLine(y);
    uchar* target = image.scanLine(y);
    for (int32_t x = 0; x < frame.Width(); ++x, target += 4) {
      target[0] = RedComponent(source[x]);
      target[1] = GreenComponent(source[x]);
      target[2] = BlueComponent(source[x]);
      // Each pixel becomes opaque; the colours are copied as the frame holds them, with no
      // blending here.
      target[3] = 255;
    }
  }
  return image;
}

void WriteCustomLogo(const QImage& aPicture, const std::filesystem::path& aTarget) {
  WriteFileReplacing(aTarget, EncodePngWithAlpha(aPicture));
}

void TOptionsForm::ShowLogo(const QImage& aLogo) {
  fShownLogo = aLogo;
  if (aLogo.isNull()) {
    Image1->clear();
    return;
  }
  // Only the label gets the scaled pixmap; fShownLogo keeps the full-size picture.
  Image1->setPixmap(QPixmap::fromImage(aLogo.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TOptionsForm::LoadLogoClick() {
  TFileRequest request;
  request.Filter = kPictureFilter;
  const TFileAnswer answer = fPrompts.OpenFiles(this, request);
  if (!answer.Accepted || answer.FileNames.empty()) return;
  // Any failure keeps the old logo and settings member, silently.
  try {
    const std::filesystem::path target = CustomLogoFileName();
    std::filesystem::create_directories(target.parent_path());
    // The picture is read completely before the target is touched, and the settings change only
    // after the write. A read that throws therefore leaves the old file and the old name as they
    // were.
    const QImage picture = ReadLogoPicture(answer.FileName());
    WriteCustomLogo(picture, target);
    fSettings.TemplateLogoFilename = FromPath(target);
    ShowLogo(picture);
  } catch (const Exception&) {
  } catch (const std::bad_alloc&) {
  } catch (const std::filesystem::filesystem_error&) {
  }
}

void TOptionsForm::ResetLogoClick() {
  edTemplateTitle->setText(ToQString(TSystemUtils::AppName() + u" - " + kMakerWebAddress));
  edTemplateSubtitle->setText("Add a personal touch to your computer");
  // Only the dialog's own logo file is deleted: the settings file could
  // name any file.
  const std::filesystem::path stored = ToPath(fSettings.TemplateLogoFilename);
  std::error_code error;
  // The error_code overloads report failure without throwing, so a file that cannot be examined or
  // deleted does not stop the reset.
  if (!stored.empty() && stored == CustomLogoFileName() && std::filesystem::is_regular_file(stored, error)) {
    std::filesystem::remove(stored, error);
  }
  // The name is cleared at once, even if no file was deleted; title and subtitle above only change
  // their edit fields.
  fSettings.TemplateLogoFilename.clear();
  ShowLogo(DefaultLogo ? *DefaultLogo : QImage());
}

}  // namespace glyphtide
