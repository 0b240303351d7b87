// The variation tables of an imported font read into the container's
// variable-font model: axes and named instances (fvar), the axes' value
// maps (avar), per-glyph tuple variations (gvar), STAT axis values, the
// font-wide metric deltas (MVAR), and at the end the masters with their
// glyph layers and metrics.
//
// Each reader takes the table's bytes; offsets count from their start.
// Structural errors (versions, counts that do not fit the font, sizes of
// fvar records) raise; damage inside one glyph or one STAT value gives a
// warning and drops that item.
//
// Sections: var_importer.cpp (masters), var_importer_fvar.cpp (fvar,
// avar), var_importer_gvar.cpp, var_importer_stat.cpp,
// var_importer_mvar.cpp (MVAR, HVAR).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/tag.h"
#include "fontdata/var_tuple.h"
#include "variations/item_variation_store.h"

namespace glyphtide {

class TFontContainer;
class TFontReader;
class TVarTuples;

GLYPHTIDE_DECLARE_EXCEPTION(EVARException, FontException);

// InstantiateMasters refuses fonts whose variations need more masters.
inline constexpr int32_t kMaxImportedMasters = 512;
// LoadFromStreamGvar refuses glyph variations past two limits, counted from
// the headers before any delta is decoded: the size of the master layers
// they make (per layer its entries, that is points, composite members and
// phantom points, plus kLayerUpkeepEntries for the layer itself; the deltas
// of the largest glyph counted in) and the work of computing them (per
// glyph, its tuples times its layers times its entries plus
// kTupleUpkeepEntries). About 20 bytes an entry, 1 ns a step.
inline constexpr int64_t kLayerUpkeepEntries = 32;
inline constexpr int64_t kTupleUpkeepEntries = 16;
inline constexpr int64_t kMaxImportedLayerEntries = int64_t{24} << 20;
inline constexpr int64_t kMaxImportedDeltaWork = int64_t{1} << 30;

// The advance-width variations of HVAR: the store and the glyph-to-row map
// (identity without a map).
struct THVARData {
  TItemVariationStore fStore;
  std::vector<TVarValueRecord> fAdvanceMap;
  bool fHasMap = false;
};

class TVarImporter : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EVARException)

  // aFontContainer is the target, not owned.
  explicit TVarImporter(TFontContainer& aFontContainer);
  ~TVarImporter() override;
  TVarImporter(const TVarImporter&) = delete;
  TVarImporter& operator=(const TVarImporter&) = delete;

  // --- var_importer_fvar.cpp
  // Axes and named instances (user coordinates). Record sizes and counts
  // that do not fit the table raise FontException naming the field; an axis
  // whose minimum, default and maximum are out of order gives a warning and
  // the font stays static (no axes, the later tables skipped).
  void LoadFromStreamFvar(std::span<const uint8_t> aTable);
  // The used axes' value maps; a table that does not fit the axes warns.
  void LoadFromStreamAvar(std::span<const uint8_t> aTable);

  // --- var_importer_gvar.cpp
  // Checks every glyph's record and keeps the table for InstantiateMasters,
  // which decodes one glyph at a time into its layers. A glyph whose record
  // is damaged keeps its default outline only (warning naming it). Past
  // the limits above the table is refused before any delta is decoded.
  void LoadFromStreamGvar(std::span<const uint8_t> aTable);

  // --- var_importer_stat.cpp
  // Design axes missing from fvar become unused axes; the axis values go to
  // the style attributes. Values that cannot be read are skipped (warning).
  void LoadFromStreamSTAT(std::span<const uint8_t> aTable);

  // --- var_importer_mvar.cpp
  void LoadFromStreamMVAR(std::span<const uint8_t> aTable);
  // Reads HVAR for inspection only; the import takes advances from gvar's
  // phantom points. False (warning) when the table is damaged.
  bool LoadFromStreamHVAR(std::span<const uint8_t> aTable);
  // The HVAR advance delta of a glyph at a normalised location.
  int32_t AdvanceDelta(int32_t aGlyphIndex, const TVarTuple& aTuple) const;

  // --- var_importer.cpp
  // Instances to design space, a master at every tuple the glyph variations
  // name (at most kMaxImportedMasters, counted before any is made), MVAR
  // deltas on the primary masters, one layer per glyph and master. A master
  // off the axes is intermediate unless MVAR has a region there.
  void InstantiateMasters();

  // The font was left static (fvar refused).
  bool IsStatic() const { return fStatic; }
  const TMVValueRecords& ValueRecords() const { return fValueRecords; }
  const TItemVariationStore& ItemVariationStore() const { return fItemVariationStore; }
  // nullptr until HVAR was read.
  const THVARData* HVAR() const { return fHVAR.get(); }

 private:
  // A glyph's GlyphVariationData record in fGvarBytes; empty without data
  // or when damaged.
  struct TGvarRecord {
    size_t fOffset = 0;
    size_t fSize = 0;
  };

  // --- var_importer_gvar.cpp
  void CheckVariationCost(const TFontReader& aTable, uint32_t aDataArrayOffset,
                          const std::vector<uint32_t>& aOffsets) const;
  void GenerateGlyphLayers(int32_t aGlyphIndex);

  // --- var_importer_stat.cpp
  void ReadStatDesignAxes(const TFontReader& aTable, uint16_t aAxisSize, uint16_t aAxisCount, uint32_t aOffset);
  void ReadStatAxisValue(const TFontReader& aRecord, int32_t aValueIndex);

  // --- var_importer.cpp
  std::vector<TVarTuple> DistinctVariationTuples() const;
  [[noreturn]] void RaiseTooManyLocations() const;
  void ConvertInstancesToDesignSpace();
  void ApplyMetricVariations();

  TFontContainer* fFontContainer;  // not owned
  std::vector<uint8_t> fGvarBytes;
  std::unique_ptr<TVarTuples> fSharedTuples;  // of gvar
  std::vector<TGvarRecord> fGlyphRecords;     // one per glyph
  std::vector<TVarTuple> fGlyphLocations;     // of the readable records, distinct, in the order met
  TMVValueRecords fValueRecords;
  TItemVariationStore fItemVariationStore;
  std::unique_ptr<THVARData> fHVAR;
  std::vector<TTag> fStatDesignAxes;  // STAT index to tag
  bool fStatic = false;
};

}  // namespace glyphtide
