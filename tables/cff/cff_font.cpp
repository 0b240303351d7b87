/*
 * Loads a CFF font from its header and four consecutive INDEXes, and maps between strings and
 * string ids. One reader walks through the names, Top DICTs, strings and global subroutines in
 * that order; only then is the first Top DICT applied, because it looks up strings by id. Offsets
 * inside that DICT refer to the whole font, so the caller's reader is kept unmoved for them.
 */
#include "tables/cff/cff_font.h"

#include "fontdata/font_exception.h"
#include "fontdata/postscript_names.h"
#include "tables/cff/cff_standard_strings.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

constexpr uint8_t kMaxMajorVersion = 1;
constexpr uint8_t kMinHeaderSize = 4;
constexpr uint8_t kMaxOffSize = 4;

}  // namespace

TCFFFontEntry::TCFFFontEntry(TCFFFont* aParent)
    : TCFFObject(aParent, nullptr),
      fCharSet(aParent, this),
      fCharStrings(aParent, this),
      fSubr(aParent, this),
      fEncoding(aParent, this),
      fFDSelect(aParent, this),
      fFDArray(aParent, this) {}

TCFFFontEntry::~TCFFFontEntry() = default;

TCFFFont::TCFFFont()
    : fNonStdStrings(this, nullptr), fSubrsGlobal(this, nullptr), fLayerInstance(std::make_unique<TBaseLayerInstance>()) {}

// Defined here because the header only declares TBaseLayerInstance, and destroying the unique_ptr
// needs the complete type.
TCFFFont::~TCFFFont() = default;

// Entries are held by pointer, so the returned reference stays valid when the list grows.
TCFFFontEntry& TCFFFont::AddEntry() { return *fFonts.emplace_back(std::make_unique<TCFFFontEntry>(this)); }

TText TCFFFont::GetStringBySID(int32_t aSID) const {
  if (aSID < 0) return {};
  if (aSID < kCFFStandardStringCount) return FromLatin1(CFFStandardStrings()[static_cast<size_t>(aSID)]);
  return FromLatin1(fNonStdStrings.GetString(aSID - kCFFStandardStringCount));
}

// A SID past kCFFMaxStringID raises FontException naming the string.
int32_t TCFFFont::SetStringBySID(TTextView aString) {
  const std::string text = ToLatin1(aString);
  // Standard strings are tried first, so they take no room in the String INDEX.
  const int32_t standard = CFFStandardStringIndex(text);
  if (standard >= 0) return standard;
  const int32_t sid = kCFFStandardStringCount + fNonStdStrings.AddUnique(text);
  // The last allowed id, 64999, is String INDEX number 64608, so 64609 strings fit beside the
  // standard ones.
  if (sid > kCFFMaxStringID)
    RaiseFontExceptionFmt(u"The CFF String INDEX is full: \"%s\" would take string id %d, past the last one (%d); a "
                          u"CFF font names at most %d glyphs and font names beside the %d standard strings.",
                          {TText(aString), sid, kCFFMaxStringID, kCFFMaxStringID + 1 - kCFFStandardStringCount,
                           kCFFStandardStringCount});
  return sid;
}

void TCFFFont::LoadFromStream(const TFontReader& aReader) {
  Clear();
  TFontReader reader = aReader;
  const uint8_t major = reader.ReadUInt8();
  reader.ReadUInt8();  // minor
  const uint8_t hdrSize = reader.ReadUInt8();
  const uint8_t offSize = reader.ReadUInt8();
  // Seeking to hdrSize skips header bytes beyond the four read here, so a longer header still
  // loads.
  if (reader.Failed() || major > kMaxMajorVersion || hdrSize < kMinHeaderSize || offSize > kMaxOffSize ||
      !reader.Seek(hdrSize))
    RaiseError(u"Invalid CFF header");
  TCFFStringIndex names(this, nullptr);
  names.InitForLoading();
  names.LoadFromStream(reader);
  TCFFTopDictIndex topDicts(this, nullptr);
  topDicts.LoadFromStream(reader);
  fNonStdStrings.Clear();
  fNonStdStrings.InitForLoading();
  fNonStdStrings.LoadFromStream(reader);
  fSubrsGlobal.LoadFromStream(reader);
  if (names.GetCount() != topDicts.GetCount())
    RaiseError(u"Invalid CFF data, name index count does not match top dictionary count");
  // An empty set is accepted and leaves the font without entries, so callers must check GetCount()
  // before GetItem(0).
  if (names.GetCount() == 0) return;
  TCFFFontEntry& entry = AddEntry();
  // Set before the DICT is applied, so a FontName operator in the DICT replaces this name.
  entry.SetName(FromLatin1(names.GetString(0)));
  entry.LoadFromStream(aReader, topDicts.GetItem(0));
  fSubrsGlobal.CalculateBias(entry.fCharStringType);
}

}  // namespace glyphtide
