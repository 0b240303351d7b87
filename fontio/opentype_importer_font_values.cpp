// Font-wide values of head, OS/2, maxp and meta; the gasp ranges; the
// default instance and the values OS/2 gives the instances.
#include "container/font_axis_values.h"
#include "container/font_container.h"
#include "fontdata/global_metrics.h"
#include "fontdata/warning_collector.h"
#include "fontio/opentype_importer.h"
#include "tables/gasp_table.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/maxp_table.h"
#include "tables/meta_table.h"
#include "tables/os2_table.h"
#include "tables/post_table.h"
#include "tables/table_fields.h"

namespace glyphtide {

void TOpenTypeImporter::ImportFontWideValues() {
  TGlobalMetrics& metrics = fFontContainer->GlobalMetrics();
  metrics.ReadValues() = {};
  if (const TTableHead* head = FontTableHead()) head->GlobalMetricsImport(metrics);
  if (const TTableOS_2* os2 = FontTableOS_2()) os2->GlobalMetricsImport(metrics);
  if (const TTableMaxp* maxp = FontTableMaxp()) maxp->GlobalMetricsImport(metrics);
  if (const TTableMeta* meta = FontTableMeta()) meta->GlobalMetricsImport(metrics);
  if (fLastResort) metrics.SetLastResort(true);
  TTableFields& fields = metrics.ReadValues().Fields;
  if (const TTableHead* head = FontTableHead()) AddTableFields(*head, fields);
  if (const TTableHhea* hhea = FontTableHhea()) AddTableFields(*hhea, fields);
  if (const TTableOS_2* os2 = FontTableOS_2()) AddTableFields(*os2, os2->FileVersion, fields);
  if (const TTablePost* post = FontTablePost()) AddTableFields(*post, fields);
}

void TOpenTypeImporter::ImportGaspRanges() {
  const TTableGasp* gasp = FontTableGasp();
  if (gasp == nullptr) return;
  for (int32_t i = 0; i < gasp->Count(); ++i)
    fFontContainer->GaspRanges().AddGaspRange(gasp->Get(i).RangeMaxPPEM, gasp->Get(i).RangeGaspBehavior);
}

// A default master and a named instance at its location.
void TOpenTypeImporter::ForceDefaultInstance() { fFontContainer->ForceDefaultInstance(); }

void TOpenTypeImporter::ImportInstanceValues() {
  if (const TTableOS_2* os2 = FontTableOS_2()) {
    TVarInstance& standard = fFontContainer->GetDefaultVarInstance();
    os2->VarInstanceImport(standard);
    TVarInstances& instances = fFontContainer->VarInstances();
    for (int32_t i = 0; i < instances.Count(); ++i) {
      TVarInstance& instance = instances[i];
      if (&instance == &standard) continue;
      instance.SetWeightClass(standard.WeightClass());
      instance.SetWidthClass(standard.WidthClass());
      instance.SetFamilyClass(standard.FamilyClass());
      instance.SetPanose(standard.Panose());
    }
  }
  // Weight and width class and PANOSE weight from each instance's coordinates.
  TVarInstances& instances = fFontContainer->VarInstances();
  for (int32_t i = 0; i < instances.Count(); ++i) UpdateAxisValues(*fFontContainer, instances[i]);
  if (const TTablePost* post = FontTablePost())
    post->FixedPitchImport(fFontContainer->GlobalMetrics(), fFontContainer->GetDefaultVarInstance());
}

// The style bits as read, with the style name the names gave: an export
// keeps them while the style name is unchanged.
void TOpenTypeImporter::RememberStyleBits() {
  const TTableHead* head = FontTableHead();
  const TVarInstance& instance = fFontContainer->GetDefaultVarInstance();
  fFontContainer->GlobalMetrics().ReadValues().StyleBits =
      TReadStyleBits{instance.Selection(), head->MacStyle, instance.StyleName().DefaultName()};
}

}  // namespace glyphtide
