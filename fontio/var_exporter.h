// The tables of a font's design space and its variations: STAT for every
// font with axes; avar, fvar, gvar, HVAR and MVAR for variable exports.
// Each save writes one whole table into an empty stream positioned at 0
// (the data stream of the table object); offsets count from its start.
//
// Sections: var_exporter.cpp (fvar, avar), var_exporter_gvar.cpp (gvar),
// var_exporter_metrics.cpp (HVAR, MVAR), var_exporter_stat.cpp (STAT).
#pragma once

#include <memory>

#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

class TFontContainer;
class TItemVariationStore;
class TMVValueRecords;

class TVarExporter : public TObjectEx {
 public:
  // aFontContainer is the working copy being exported; not owned.
  explicit TVarExporter(TFontContainer& aFontContainer);
  ~TVarExporter() override;
  TVarExporter(const TVarExporter&) = delete;
  TVarExporter& operator=(const TVarExporter&) = delete;

  // Version 1.0, the used axes' segment maps.
  void SaveToStreamAvar(TStream& aStream);
  // The used axes, then the included instances.
  void SaveToStreamFvar(TStream& aStream);
  // Every glyph's tuple variations with the shared tuples collected while
  // writing; 32-bit offsets once the data reach 0x20000 bytes.
  void SaveToStreamGvar(TStream& aStream);
  // Advance-width deltas in an item variation store, one map entry per glyph.
  void SaveToStreamHVAR(TStream& aStream);
  // The masters' font-wide metric deltas, records sorted by tag.
  void SaveToStreamMVAR(TStream& aStream);
  // Version 1.2 over all axes, used or not, and the style attributes'
  // axis values. Values it cannot write are skipped with a warning; value
  // offsets past 65,535 raise FontException naming STAT, nothing written.
  void SaveToStreamSTAT(TStream& aStream);

 private:
  TFontContainer& fFontContainer;  // not owned
  std::unique_ptr<TMVValueRecords> fValueRecords;
  std::unique_ptr<TItemVariationStore> fItemVariationStore;
};

}  // namespace glyphtide
