/*
 * Feeds the raw bytes of a font's variation tables to a TVarImporter kept in fVarImporter.
 * ImportVariationAxes creates it and reads fvar, ImportVariations then reads the other tables and
 * builds the masters, and ReleaseVariationImporter gives it up to the garbage collector. The later
 * two steps do nothing when no importer was created.
 */
#include "fontdata/font_table.h"
#include "fontio/opentype_importer.h"
#include "fontio/var_importer.h"
#include "foundation/garbage_collector.h"

namespace glyphtide {

namespace {

// The bytes of a raw table of that tag; empty when absent.
std::span<const uint8_t> RawTableBytes(const TFontTables& aTables, const char* aTag) {
  const auto* table = dynamic_cast<const TStreamTable*>(aTables.TableByName(aTag));
  if (table == nullptr) return {};
  return table->MemoryStream().Bytes();
}

}  // namespace

void TOpenTypeImporter::ImportVariationAxes() {
  fVarImporter = std::make_unique<TVarImporter>(*fFontContainer);
  if (fFontTables->TableByName("fvar") != nullptr) fVarImporter->LoadFromStreamFvar(RawTableBytes(*fFontTables, "fvar"));
}

bool TOpenTypeImporter::ImportVariations() {
  // Having no importer counts as success; false is returned only for an abort.
  if (fVarImporter == nullptr) return true;
  using TReader = void (TVarImporter::*)(std::span<const uint8_t>);
  struct TStep {
    const char* fTag;
    TReader fRead;
  };
  static constexpr TStep kSteps[] = {{"gvar", &TVarImporter::LoadFromStreamGvar},
                                     {"avar", &TVarImporter::LoadFromStreamAvar},
                                     {"STAT", &TVarImporter::LoadFromStreamSTAT},
                                     {"MVAR", &TVarImporter::LoadFromStreamMVAR}};
  for (const TStep& step : kSteps) {
    if (CheckAbort()) return false;
    if (fFontTables->TableByName(step.fTag) != nullptr)
      (fVarImporter.get()->*step.fRead)(RawTableBytes(*fFontTables, step.fTag));
  }
  // Runs once after the loop, even if none of the four tables is present; an abort returns before
  // it.
  fVarImporter->InstantiateMasters();
  return true;
}

void TOpenTypeImporter::ReleaseVariationImporter() {
  // It refers to the glyphs' layers: freed on this thread.
  if (fVarImporter != nullptr) TGarbageCollector::Collect(std::move(fVarImporter), cmOwnerThread);
}

}  // namespace glyphtide
