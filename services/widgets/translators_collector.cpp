/*
 * Builds a translation collector, gives it the application, author and a text-width measure, then
 * passes its ownership to the shared language manager.
 */
#include "services/widgets/translators_collector.h"

#include <QApplication>
#include <QFontMetrics>

#include "foundation/system_utils.h"
#include "services/language_manager.h"
#include "services/translation_master.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

std::filesystem::path TranslatorsSourceFolder() {
  return TSystemUtils::GetUserDataFolder() / "Quorvane" / "Glyphtide" / "Translations";
}

std::filesystem::path TranslatorsDeployFolder() { return TranslatorsSourceFolder() / "Deploy"; }

void InitTranslatorsCollector() {
  auto collector = std::make_unique<TTranslationMaster>();
  collector->SetApplication(u"Glyphtide");
  collector->SetAuthor(u"Quorvane");
  // The font is looked up at each measurement, so a later change of the application's font is
  // taken into account.
  collector->SetTextWidth(
      [](TTextView aText) { return QFontMetrics(QApplication::font()).horizontalAdvance(ToQString(TText(aText))); });
  TLanguageManager& manager = LanguageManager();
  // Finish configuring the collector before this move, because the local pointer is empty
  // afterwards.
  manager.SetCollector(std::move(collector));
  manager.InitCollect(TranslatorsSourceFolder(), TranslatorsDeployFolder());
}

}  // namespace glyphtide
