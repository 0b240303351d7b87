// The character data of the global data module: the resources that the
// build packs into the program, the process-wide character-data objects
// (reached through UnicodeNames(), UnicodeScripts(), UnicodeBlocks(),
// UnicodePlanes(), UnicodeOMPL(), UnicodeArabicShapingEntries(),
// CodePageArchive(), AglfnGlyphList(), LegacyGlyphNames() and
// DerivedGlyphNames()) and their loading at program start.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "fontdata/arabic_shaping.h"
#include "fontdata/glyph_names.h"
#include "fontdata/ot_tag.h"
#include "fontdata/resource_inline.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_mirroring.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_planes.h"
#include "fontdata/unicode_scripts.h"
#include "foundation/string_list.h"

namespace glyphtide {

// The data module's feature tags, a plain vector.
using TFeatureTagRecVector = std::vector<TOpenTypeFeatureTagRec>;

class TdmGlobalNon : public TObjectEx {
 public:
  // Reads the packed resources, publishes the code-page archive and creates
  // the character-data objects empty.
  TdmGlobalNon();
  // Withdraws the code-page archive and frees the objects in reverse order.
  ~TdmGlobalNon() override;
  TdmGlobalNon(const TdmGlobalNon&) = delete;
  TdmGlobalNon& operator=(const TdmGlobalNon&) = delete;

  // Loads the preview text from "preview.txt" among the data files when
  // found. Then the mirroring pairs, the Arabic joining types, the scripts, the
  // character database and the blocks, each from "BidiMirroring.txt",
  // "ArabicShaping.txt", "Scripts.txt", "UnicodeData.txt" or "Blocks.txt"
  // when that file exists (in aUnicodeFolder, or without one at the best
  // data path of the data folder "Unicode"), else from the packed copy; then
  // counts the block sizes and builds the planes. Then the vendor list
  // (LoadFontVendors), the glyph list and
  // the legacy list from "glyphlist.dat" and "glyphnameslegacy.dat" among
  // the data files when found, else from the packed copies. The derived
  // list (a name for every character of the database, overridden by
  // "glyphnamesnew.dat" among the data files when found) is made when it is
  // first asked for.
  void InitFontData(const std::filesystem::path& aUnicodeFolder = {});
  // Writes the preview text to "preview.txt" in the per-user data folder;
  // every error is swallowed. A preview file that could not be read is not
  // written over.
  void SaveSettings();

  TStringList& PreviewText() { return fPreviewText; }
  TFeatureTagRecVector& FeatureTags() { return fFeatureTags; }

  const TqvcResourceGroupInline& qvcrgiCodepages() const { return fqvcrgiCodepages; }

  TUnicodeOMPL& UnicodeOMPL() const { return *fUnicodeOMPL; }
  TUnicodeArabicShapingEntries& ArabicShapingEntries() const { return *fArabicShapingEntries; }
  TUnicodeScripts& Scripts() const { return *fScripts; }
  TUnicodeNames& Names() const { return *fNames; }
  TUnicodeBlocks& Blocks() const { return *fBlocks; }
  TUnicodePlanes& Planes() const { return *fPlanes; }
  TGlyphNames& GlyphList() const { return *fGlyphList; }
  TLegacyGlyphNameList& LegacyGlyphNameList() const { return *fLegacyGlyphNames; }
  // Made on the first call (from any thread) after each InitFontData.
  TGlyphNames& DerivedGlyphNameList() const;

 private:
  TqvcResourceGroupInline fqvcrgiCodepages{u"qvcrgiCodepages"};
  TqvcResourceInline friOmpl{u"riOmpl"};
  TqvcResourceInline friUnicode{u"riUnicode"};
  TqvcResourceInline friScripts{u"riScripts"};
  TqvcResourceInline friBlocks{u"riBlocks"};
  TqvcResourceInline friArabicShaping{u"riArabicShaping"};
  TqvcResourceInline fqvcRIAGLFN{u"qvcRIAGLFN"};
  TqvcResourceInline friLegacyGlyphNames{u"riLegacyGlyphNames"};

  void LoadPreviewText();
  void LoadGlyphNames();
  // A name for every character of the database, then the overrides read
  // from "glyphnamesnew.dat" by InitFontData.
  void MakeDerivedGlyphNames() const;

  TStringList fPreviewText;
  bool fPreviewTextUnreadable = false;
  TFeatureTagRecVector fFeatureTags;

  std::unique_ptr<TUnicodeOMPL> fUnicodeOMPL;
  std::unique_ptr<TUnicodeArabicShapingEntries> fArabicShapingEntries;
  std::unique_ptr<TUnicodeScripts> fScripts;
  std::unique_ptr<TUnicodeNames> fNames;
  std::unique_ptr<TUnicodeBlocks> fBlocks;
  std::unique_ptr<TUnicodePlanes> fPlanes;
  std::unique_ptr<TGlyphNames> fGlyphList;
  std::unique_ptr<TLegacyGlyphNameList> fLegacyGlyphNames;
  std::unique_ptr<TGlyphNames> fDerivedGlyphNames;
  std::vector<TText> fDerivedOverrides;  // the lines of "glyphnamesnew.dat"
  std::unique_ptr<std::once_flag> fDerivedGlyphNamesMade = std::make_unique<std::once_flag>();
};

// Creates the process-wide data module when there is none and loads the
// character data into it. The program runs it at start, before any thread
// reads the data; tests run it in their set-up. Running it again reloads.
void InitFontData(const std::filesystem::path& aUnicodeFolder = {});
// Frees the process-wide data module; the accessors then give none.
void FreeFontData();
// The process-wide data module, none before InitFontData.
TdmGlobalNon* GlobalDataModule();

}  // namespace glyphtide
