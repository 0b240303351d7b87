/*
 * Owns the single data module and fills its character lists at start. Construction unpacks the
 * packed resources and creates empty lists; InitFontData then loads each list from a data file or,
 * without one, from its packed copy. The list of derived glyph names waits until it is first asked
 * for. The accessors at the end reach the module through an atomic pointer and return null while
 * none is published.
 */
#include "fontdata/font_data_module.h"

#include <atomic>
#include <mutex>

#include "fontdata/code_pages.h"
#include "fontdata/embedded_resources.h"
#include "fontdata/font_vendors.h"
#include "fontdata/glyph_name_derivation.h"
#include "foundation/string_list_files.h"
#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

// Serialises creating, loading and freeing the module. The accessors do not take it; they read
// only gCurrent.
std::mutex gModuleLock;
std::unique_ptr<TdmGlobalNon> gModule;
// Does not own the module. On the first run it is set only after loading has finished, so
// accessors give none until then.
std::atomic<TdmGlobalNon*> gCurrent{nullptr};

// The data file that replaces a packed copy: in aUnicodeFolder when one is
// given, else at the best data path of the folder "Unicode" (the per-user
// copy before the installed one); empty when there is none.
std::filesystem::path FindDataFile(const std::filesystem::path& aUnicodeFolder, const char* aFileName) {
  std::filesystem::path file;
  if (aUnicodeFolder.empty()) {
    if (!TSystemUtils::GetBestDataPath("Unicode", aFileName, file)) return {};
  } else {
    // A given folder replaces the search: a file missing there leads to the packed copy, not to
    // the best data path.
    file = aUnicodeFolder / aFileName;
  }
  // The overload with an error code does not throw for a path that cannot be examined; such a file
  // counts as missing.
  std::error_code error;
  return std::filesystem::is_regular_file(file, error) ? file : std::filesystem::path();
}

// Loads aList from its data file when there is one, else from the packed
// resource's payload.
template <class TList>
void LoadCharacterData(TList& aList, const std::filesystem::path& aUnicodeFolder, const char* aFileName,
                       const TqvcResourceInline& aResource) {
  const std::filesystem::path file = FindDataFile(aUnicodeFolder, aFileName);
  if (!file.empty()) {
    aList.LoadFromFile(file);
    return;
  }
  TMemoryStream& data = aResource.Resource().MemoryStream();
  // An earlier load may have left the stream at its end, and InitFontData can run again, so it is
  // rewound first.
  data.SetPosition(0);
  aList.LoadFromStream(data);
}

constexpr char kPreviewFile[] = "preview.txt";

// A file among the data files (the per-user copy before the installed one);
// empty when there is none.
std::filesystem::path FindNamedDataFile(const char* aFileName) {
  std::filesystem::path file;
  if (!TSystemUtils::GetBestDataPath({}, aFileName, file)) return {};
  std::error_code error;
  return std::filesystem::is_regular_file(file, error) ? file : std::filesystem::path();
}

}  // namespace

TdmGlobalNon::TdmGlobalNon()
    : fUnicodeOMPL(std::make_unique<TUnicodeOMPL>()),
      fArabicShapingEntries(std::make_unique<TUnicodeArabicShapingEntries>()),
      fScripts(std::make_unique<TUnicodeScripts>()),
      fNames(std::make_unique<TUnicodeNames>()),
      fBlocks(std::make_unique<TUnicodeBlocks>()),
      fPlanes(std::make_unique<TUnicodePlanes>()),
      fGlyphList(std::make_unique<TGlyphNames>()),
      fLegacyGlyphNames(std::make_unique<TLegacyGlyphNameList>()),
      fDerivedGlyphNames(std::make_unique<TGlyphNames>()) {
  // The cast gives the braced list one element type, as the code pages are held in a group class.
  // A missing resource raises here, and then no module is created.
  for (TqvcResourceInline* resource :
       {static_cast<TqvcResourceInline*>(&fqvcrgiCodepages), &friOmpl, &friUnicode, &friScripts, &friBlocks,
        &friArabicShaping, &fqvcRIAGLFN, &friLegacyGlyphNames}) {
    LoadEmbeddedResource(*resource, resource->Name());
  }
  // Published only now, when the archive has been read.
  SetCodePageArchive(&fqvcrgiCodepages);
}

TdmGlobalNon::~TdmGlobalNon() {
  // The archive is withdrawn only if it is still this module's own, so one set by someone else
  // stays in place.
  if (CodePageArchive() == &fqvcrgiCodepages) SetCodePageArchive(nullptr);
  fDerivedGlyphNames.reset();
  fLegacyGlyphNames.reset();
  fGlyphList.reset();
  fPlanes.reset();
  fBlocks.reset();
  fNames.reset();
  fScripts.reset();
  fArabicShapingEntries.reset();
  fUnicodeOMPL.reset();
}

void TdmGlobalNon::InitFontData(const std::filesystem::path& aUnicodeFolder) {
  LoadPreviewText();
  LoadCharacterData(*fUnicodeOMPL, aUnicodeFolder, "BidiMirroring.txt", friOmpl);
  LoadCharacterData(*fArabicShapingEntries, aUnicodeFolder, "ArabicShaping.txt", friArabicShaping);
  LoadCharacterData(*fScripts, aUnicodeFolder, "Scripts.txt", friScripts);
  LoadCharacterData(*fNames, aUnicodeFolder, "UnicodeData.txt", friUnicode);
  LoadCharacterData(*fBlocks, aUnicodeFolder, "Blocks.txt", friBlocks);
  // Needs both the blocks and the names just loaded, and the planes are then built from the
  // blocks, so these steps must stay behind the loads.
  fBlocks->CalculateBlockSizes(*fNames);
  fPlanes->FromBlocks(*fBlocks);
  LoadFontVendors();
  // Comes after the scripts and names because it resets the derived list, which is made from them.
  LoadGlyphNames();
}

void TdmGlobalNon::LoadPreviewText() {
  const std::filesystem::path file = FindNamedDataFile(kPreviewFile);
  // Without a file the preview text keeps what it held, which matters when the data is reloaded.
  if (file.empty()) return;
  try {
    LoadStringListFromFile(fPreviewText, file);
    fPreviewTextUnreadable = false;
  } catch (const EStreamError&) {
    // The preview text is not needed to start; the file stays as it is.
    fPreviewText.Clear();
    fPreviewTextUnreadable = true;
  }
}

void TdmGlobalNon::SaveSettings() {
  // The list was emptied when reading failed, so saving it would replace the user's file with
  // nothing.
  if (fPreviewTextUnreadable) return;
  try {
    std::filesystem::path file;
    if (TSystemUtils::GetDataPath({}, kPreviewFile, file, false)) SaveStringListToFile(fPreviewText, file, teUTF8);
  } catch (const std::exception&) {
  }
}

void TdmGlobalNon::LoadGlyphNames() {
  const std::filesystem::path glyphList = FindNamedDataFile("glyphlist.dat");
  if (!glyphList.empty()) {
    fGlyphList->LoadFromFile(glyphList);
  } else {
    TMemoryStream& data = fqvcRIAGLFN.Resource().MemoryStream();
    // Rewound for the same reason as in LoadCharacterData: a reload reads the same stream again.
    data.SetPosition(0);
    fGlyphList->LoadFromStream(data);
  }
  const std::filesystem::path legacy = FindNamedDataFile("glyphnameslegacy.dat");
  if (!legacy.empty()) {
    fLegacyGlyphNames->LoadFromFile(legacy);
  } else {
    TMemoryStream& data = friLegacyGlyphNames.Resource().MemoryStream();
    data.SetPosition(0);
    fLegacyGlyphNames->LoadFromStream(data);
  }

  // The derived list is made when first asked for: few runs of the
  // program need a name for every character, and the start waits less.
  // Its overrides are read now, as the other files are.
  fDerivedGlyphNames->Clear();
  const std::filesystem::path overrides = FindNamedDataFile("glyphnamesnew.dat");
  fDerivedOverrides = overrides.empty() ? std::vector<TText>() : TGlyphNames::ReadOverrideLines(overrides);
  // A once_flag cannot be reset, so each load puts a new one in place; with the old one the
  // cleared list would stay empty after a reload.
  fDerivedGlyphNamesMade = std::make_unique<std::once_flag>();
}

TGlyphNames& TdmGlobalNon::DerivedGlyphNameList() const {
  // Threads that arrive while the list is being made wait for it to finish. If making it throws,
  // the flag stays unset and the next call tries again.
  std::call_once(*fDerivedGlyphNamesMade, [this] { MakeDerivedGlyphNames(); });
  return *fDerivedGlyphNames;
}

// Reads the glyph list, scripts and names, so all three must be loaded. It can fill the list from
// a const method because constness does not pass through the unique_ptr.
void TdmGlobalNon::MakeDerivedGlyphNames() const {
  for (const TUnicodeMapping& mapping : fNames->Items()) {
    const TText name = GlyphNameForUnicodeMapping(mapping, fGlyphList.get(), fScripts.get(), fNames.get());
    // Characters for which no name can be derived are left out.
    if (!name.empty()) fDerivedGlyphNames->AddName(mapping.UnicodeValue, name, false);
  }
  // Applied after the derived names so that the overrides win; sorting follows once the entries
  // are complete.
  fDerivedGlyphNames->OverrideFromLines(fDerivedOverrides);
  fDerivedGlyphNames->SortByCodepoint();
}

void InitFontData(const std::filesystem::path& aUnicodeFolder) {
  std::lock_guard guard(gModuleLock);
  // A reload keeps the same module, so pointers to it and to its lists stay valid while their
  // contents change.
  if (!gModule) gModule = std::make_unique<TdmGlobalNon>();
  gModule->InitFontData(aUnicodeFolder);
  gCurrent = gModule.get();
}

void FreeFontData() {
  std::lock_guard guard(gModuleLock);
  // The pointer is withdrawn before the module is destroyed, so no accessor can pick it up
  // afterwards. Pointers handed out earlier become invalid.
  gCurrent = nullptr;
  gModule.reset();
}

TdmGlobalNon* GlobalDataModule() { return gCurrent; }

const TUnicodeNames* UnicodeNames() {
  // gCurrent is read once into a local, so the null test and the use see the same pointer. The
  // accessors below do likewise.
  const TdmGlobalNon* module = gCurrent;
  return module ? &module->Names() : nullptr;
}

const TUnicodeScripts* UnicodeScripts() {
  const TdmGlobalNon* module = gCurrent;
  return module ? &module->Scripts() : nullptr;
}

const TUnicodeBlocks* UnicodeBlocks() {
  const TdmGlobalNon* module = gCurrent;
  return module ? &module->Blocks() : nullptr;
}

const TUnicodePlanes* UnicodePlanes() {
  const TdmGlobalNon* module = gCurrent;
  return module ? &module->Planes() : nullptr;
}

const TUnicodeOMPL* UnicodeOMPL() {
  const TdmGlobalNon* module = gCurrent;
  return module ? &module->UnicodeOMPL() : nullptr;
}

const TUnicodeArabicShapingEntries* UnicodeArabicShapingEntries() {
  const TdmGlobalNon* module = gCurrent;
  return module ? &module->ArabicShapingEntries() : nullptr;
}

const TGlyphNames* AglfnGlyphList() {
  const TdmGlobalNon* module = gCurrent;
  return module ? &module->GlyphList() : nullptr;
}

const TLegacyGlyphNameList* LegacyGlyphNames() {
  const TdmGlobalNon* module = gCurrent;
  return module ? &module->LegacyGlyphNameList() : nullptr;
}

const TGlyphNames* DerivedGlyphNames() {
  const TdmGlobalNon* module = gCurrent;
  // The first call after a load builds the whole list and so takes longer than the other
  // accessors.
  return module ? &module->DerivedGlyphNameList() : nullptr;
}

}  // namespace glyphtide
