// The 'post' table: PostScript header values and the glyph names. Formats
// 1.0, 2.0 and 3.0 are read (2.5, 4 and unknown formats are reported and
// read without names); 2.0 is written when the table holds names, else 3.0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/font_records.h"
#include "fontdata/font_table.h"

namespace glyphtide {

class TGlobalMetrics;
class TLayoutReader;
class TMetricsExtended;
class TVarInstance;
class TVariationMetrics;

inline constexpr int32_t kStandardMacGlyphCount = 258;

// The fixed-pitch flag a font gets: the one its file gave while the
// instance keeps the PANOSE read with it, else 1 when that PANOSE says
// Latin text, monospaced.
uint32_t FixedPitchOf(const TGlobalMetrics& aGlobalMetrics, const TVarInstance& aVarInstance);
inline constexpr size_t kPostHeaderSize = 32;

// One glyph name: 8-bit characters, at most 255.
struct TPostScriptNameEntry {
  std::string PostScriptGlyphName;
};

class TTablePost : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTablePost(const TTag& aTag = "post");

  // The memory fields read 0 whatever the file holds. A short header reads
  // 0 for the missing fields; format 2.0 names whose index or string the
  // table does not hold are empty. Both with a warning.
  void LoadFromStream(TStream& aStreamData) override;
  // More than 65535 names raise before anything is written. A name that
  // would get a new index above 65535 gets index 0 and is not stored, with
  // a warning.
  void SaveToStream(TStream& aStreamData) const override;

  // Texts are converted to the system ANSI code page and cut to 255 characters.
  void AddPostScriptName(TTextView aValue);
  // The empty text for an index outside the list.
  TText GetPostScriptName(int32_t aIndex) const;
  const std::string& GetPostScriptNameBytes(int32_t aIndex) const;
  // An index outside the list raises "SetPostScriptName Index %d, Value %s,
  // while count is %d".
  void SetPostScriptName(int32_t aIndex, TTextView aValue);
  uint16_t NumberOfEntries() const { return static_cast<uint16_t>(fPostScriptNameEntries.size()); }
  int32_t Count() const { return static_cast<int32_t>(fPostScriptNameEntries.size()); }
  void ClearPostScriptNames() { fPostScriptNameEntries.clear(); }
  // The 258 standard names with format 2.0; raises "Can't change Post
  // FormatType %d.%d to Format 2" unless the format is exactly 1.0.
  void ConvertFormat1ToFormat2();

  void GlobalMetricsImport(TMetricsExtended& aMetricsExtended) const;
  void VariationMetricsImport(TVariationMetrics& aVariationMetrics) const;
  // Remembers isFixedPitch as read, with the PANOSE aVarInstance has.
  void FixedPitchImport(TGlobalMetrics& aGlobalMetrics, const TVarInstance& aVarInstance) const;
  // Italic angle, fixed pitch (FixedPitchOf) and underline; the memory
  // fields and the names are not touched.
  void ExportData(const TGlobalMetrics& aGlobalMetrics, const TVariationMetrics& aVariationMetrics,
                  const TMetricsExtended& aMetricsExtended, const TVarInstance& aVarInstance);

  TFixedRec fFormatType;
  TFixedRec fItalicAngle;
  int16_t fUnderlinePosition = -217;
  int16_t fUnderlineThickness = 150;
  uint32_t fIsFixedPitch = 0;
  uint32_t fMinMemType42 = 0;
  uint32_t fMaxMemType42 = 0;
  uint32_t fMinMemType1 = 0;
  uint32_t fMaxMemType1 = 0;

 private:
  void LoadHeader(TLayoutReader& aReader);
  void LoadFormat2Names(TFontReader aReader);
  // The name indexes and the string area of format 2.0.
  void SaveFormat2Names(TStream& aStreamData) const;

  std::vector<TPostScriptNameEntry> fPostScriptNameEntries;
};

// The index 0 to 257 of a standard Macintosh glyph name (exact comparison), -1 when none.
int32_t FindStandardMacGlyphName(std::string_view aName);
// The standard Macintosh glyph name of an index 0 to 257.
const std::string& StandardMacGlyphName(int32_t aIndex);

}  // namespace glyphtide
