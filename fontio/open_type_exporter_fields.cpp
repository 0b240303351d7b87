// The fields of head, hhea, OS/2 and post the export writes otherwise than
// the font file gave them: values it computes from the glyphs and tables it
// writes (box, extents, average width, character range, context) and
// values changed since the import; each is named in a warning.
#include <string>
#include <unordered_map>

#include "container/font_container.h"
#include "fontdata/global_metrics.h"
#include "fontdata/warning_collector.h"
#include "fontio/export_options.h"
#include "fontio/open_type_exporter.h"
#include "tables/font_tables.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/os2_table.h"
#include "tables/post_table.h"
#include "tables/table_fields.h"

namespace glyphtide {

namespace {

TTableFields WrittenFields(const TFontTables& aTables) {
  TTableFields fields;
  if (const auto* head = aTables.TableAs<TTableHead>("head")) AddTableFields(*head, fields);
  if (const auto* hhea = aTables.TableAs<TTableHhea>("hhea")) AddTableFields(*hhea, fields);
  if (const auto* os2 = aTables.TableAs<TTableOS_2>("OS/2")) AddTableFields(*os2, os2->Version, fields);
  if (const auto* post = aTables.TableAs<TTablePost>("post")) AddTableFields(*post, fields);
  return fields;
}

}  // namespace

void TOpenTypeExporter::WarnOfChangedFields() {
  const TTableFields& read = fFontContainer->GlobalMetrics().ReadValues().Fields;
  if (read.empty()) return;
  std::unordered_map<std::string, int64_t> written;
  for (const TTableField& field : WrittenFields(*fFontTables)) written.emplace(field.Name, field.Value);
  std::string changed;
  for (const TTableField& field : read) {
    // The modification time is the export's own when the options ask for it.
    if (field.Name == "head modified" && fOptions.AutoCalcs.Contains(eacModified)) continue;
    const auto found = written.find(field.Name);
    if (found != written.end() && found->second == field.Value) continue;
    changed += (changed.empty() ? "" : ", ") + field.Name + " " + std::to_string(field.Value) + " -> " +
               (found == written.end() ? std::string("none") : std::to_string(found->second));
  }
  if (changed.empty()) return;
  TWarningCollector::AddFmt(u"The export writes these fields otherwise than the font file gave them (computed from "
                            u"the glyphs and tables written, or changed since the import): %s.",
                            {FromUtf8(changed)});
}

}  // namespace glyphtide
