/*
 * Looks up installed fonts in the list fontconfig returns, either by full name to get a file or by
 * path to confirm one. Both queries build a fresh list holding just the properties they compare,
 * and free it on return. The name lookup raises when there is no list, so it uses the result
 * unchecked; the path lookup answers false instead.
 */
#include "fontio/installed_font_files.h"

#include <fontconfig/fontconfig.h>

#include <functional>
#include <memory>

#include "foundation/exceptions.h"

namespace glyphtide {

const char16_t* const kInstalledFontsUnreadable =
    u"The list of installed fonts could not be read: fontconfig did not answer. Check that \"fc-list\" lists "
    u"the fonts, or contact your system administrator.";

namespace {

struct TFontSetFree {
  void operator()(FcFontSet* aSet) const { FcFontSetDestroy(aSet); }
};
using TFontSetPtr = std::unique_ptr<FcFontSet, TFontSetFree>;

// Every installed font with aObjects filled; null when fontconfig cannot
// list them.
TFontSetPtr ListInstalledFonts(bool aRaise, std::initializer_list<const char*> aObjects) {
  if (!FcInitBringUptoDate()) {
    if (aRaise) throw Exception(kInstalledFontsUnreadable);
    return nullptr;
  }
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetCreate();
  for (const char* object : aObjects) FcObjectSetAdd(objects, object);
  // The empty pattern matches every font, and the null configuration means the current one. The
  // result does not refer to the pattern or the object set, so both are freed right after.
  TFontSetPtr fonts(pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  if (!fonts && aRaise) throw Exception(kInstalledFontsUnreadable);
  return fonts;
}

// Calls aEach with every value of aObject in aFont until it answers true.
bool AnyString(FcPattern* aFont, const char* aObject, const std::function<bool(const char*)>& aEach) {
  FcChar8* value = nullptr;
  // The strings belong to the font's pattern and last only as long as the font set, so aEach must
  // copy what it keeps.
  for (int i = 0; FcPatternGetString(aFont, aObject, i, &value) == FcResultMatch; ++i)
    if (aEach(reinterpret_cast<const char*>(value))) return true;
  return false;
}

std::filesystem::path Canonical(const std::filesystem::path& aPath) {
  // With an error code a path that cannot be resolved does not raise; it is only tidied as text,
  // so a/../b becomes b.
  std::error_code error;
  std::filesystem::path result = std::filesystem::weakly_canonical(aPath, error);
  return error ? aPath.lexically_normal() : result;
}

}  // namespace

bool GetInstalledFontFileName(TTextView aFullFontName, std::filesystem::path& aFileName) {
  aFileName.clear();
  if (aFullFontName.empty()) return false;
  const TFontSetPtr fonts = ListInstalledFonts(true, {FC_FULLNAME, FC_FILE});
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    const bool named =
        AnyString(font, FC_FULLNAME, [&](const char* aName) { return SameText(FromUtf8(aName), aFullFontName); });
    if (!named) continue;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    aFileName = std::filesystem::path(reinterpret_cast<const char*>(file));
    return true;
  }
  return false;
}

bool IsInstalledFontFile(const std::filesystem::path& aFileName) {
  const TFontSetPtr fonts = ListInstalledFonts(false, {FC_FILE});
  if (!fonts) return false;
  const std::filesystem::path wanted = Canonical(aFileName);
  for (int i = 0; i < fonts->nfont; ++i)
    if (AnyString(fonts->fonts[i], FC_FILE, [&](const char* aFile) {
          const std::filesystem::path file(aFile);
          // Comparing the last component first spares Canonical's file system access for files of
          // other names.
          return file.filename() == wanted.filename() && Canonical(file) == wanted;
        }))
      return true;
  return false;
}

// Does not wait for fontconfig's rescan interval, as the check in ListInstalledFonts does.
void RescanInstalledFonts() { FcInitReinitialize(); }

}  // namespace glyphtide
