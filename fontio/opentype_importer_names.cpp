// The tables kept as they are (unknown and hinting tables) and the texts
// of the name table.
#include "container/font_container.h"
#include "fontdata/name_table.h"
#include "fontdata/warning_collector.h"
#include "fontio/import_table_classes.h"
#include "fontio/opentype_importer.h"
#include "foundation/performance_manager.h"
#include "foundation/text.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"
#include "variations/var_instance.h"

namespace glyphtide {

namespace {

constexpr uint16_t kPlatformWindows = 3;
constexpr uint16_t kLastNameID = 25;
constexpr uint16_t kUnreadNameID = 15;
constexpr uint16_t kTypographicFamilyID = 16;
constexpr uint16_t kTypographicSubfamilyID = 17;

constexpr uint16_t kPlatformMacintosh = 1;

// The ids that the Macintosh list holds and Windows has no English record
// of: the Macintosh text becomes the English one, which an export writes to
// Windows as well.
void WarnOfEnglishFromMacintosh(const TTableName& aName, bool aIsSymbol) {
  const TNamePlatformList* mac = aName.GetPlatform(kPlatformMacintosh, 0);
  if (aName.GetPlatform(kPlatformWindows, aIsSymbol ? 0 : 1) == nullptr || mac == nullptr) return;
  TText ids;
  for (uint16_t id = 0; id <= kLastNameID; ++id) {
    if (id == kUnreadNameID) continue;
    // The list the import fills the id from.
    if (aName.FindPlatformWithName(id, aIsSymbol) != mac) continue;
    ids += (ids.empty() ? u"" : u", ") + IntToText(id);
  }
  if (!ids.empty())
    TWarningCollector::AddFmt(u"name. The Windows names lack name ids %s in English (United States): the Macintosh "
                              u"texts stand in, and an export writes them to Windows as well.",
                              {ids});
}

// Moves the tables of class T to aTarget, from the end of the sorted list
// to its start (so in descending tag order).
template <class T>
void MoveTablesOfClass(TFontTables& aTables, TRawTableList& aTarget) {
  for (int32_t i = aTables.Count() - 1; i >= 0; --i) {
    if (dynamic_cast<T*>(&aTables.Get(i)) == nullptr) continue;
    std::unique_ptr<TFontTable> table = aTables.Extract(i);
    aTarget.push_back(std::unique_ptr<TTableStream>(static_cast<T*>(table.release())));
  }
}

}  // namespace

void TOpenTypeImporter::HandOverKeptTables() {
  MoveTablesOfClass<TTableUnknown>(*fFontTables, fFontContainer->UnknownTables());
  MoveTablesOfClass<TTableHinting>(*fFontTables, fFontContainer->HintingTables());
}

void TOpenTypeImporter::ImportNames() {
  const TTableName* name = FontTableName();
  if (name == nullptr) return;
  const bool symbol = fFontContainer->IsSymbol();
  WarnOfEnglishFromMacintosh(*name, symbol);
  for (uint16_t id = 0; id <= kLastNameID; ++id) {
    if (id == kUnreadNameID) continue;
    if (TSingleNameList* list = fFontContainer->GetSingleNameListByNameID(id))
      name->FillSingleNameList(*list, id, symbol);
  }
  // IDs 16 and 17 also fill the typographic names, which an export writes
  // back as IDs 16 and 17 where they differ from IDs 1 and 2.
  TVarInstance& instance = fFontContainer->GetDefaultVarInstance();
  name->FillSingleNameList(instance.NameTypographicFamily(), kTypographicFamilyID, symbol);
  name->FillSingleNameList(instance.NameTypographicSubfamily(), kTypographicSubfamilyID, symbol);
  // Records of the font-specific ids go to the axes, instances and style values that use them.
  if (const TNamePlatformList* windows = name->GetPlatform(kPlatformWindows, symbol ? 0 : 1)) {
    for (int32_t l = 0; l < windows->Count(); ++l) {
      const TNameLanguageList& language = windows->Get(l);
      for (int32_t f = 0; f < language.Count(); ++f) {
        const TNameField& field = language.Get(f);
        fFontContainer->VariationAxes().ProcessNaming(language.LanguageID, field.NameID, field.NameString());
        fFontContainer->VarInstances().ProcessNaming(language.LanguageID, field.NameID, field.NameString());
        fFontContainer->StyleAttributes().ProcessNaming(language.LanguageID, field.NameID, field.NameString());
        fFontContainer->FeatureSet().FeatureParams().ProcessNaming(language.LanguageID, field.NameID,
                                                                  field.NameString());
      }
    }
  }
  fFontContainer->FixFontNames();
}

}  // namespace glyphtide
