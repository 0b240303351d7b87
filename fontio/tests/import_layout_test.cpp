// The layout step of the import: GDEF, GSUB and GPOS of real fonts reach
// the feature set in the contexts that read layout, a GPOS-only font's
// features come first, and stylistic-set names reach the parameters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/kerning_converter.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/glyph_class.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/model/script.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

const fs::path kFreeSerif = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";
const fs::path kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

// Goes through ImportFromStream because that call takes the import context along with the font.
// RegisterLookupClasses runs ahead of each import, so no test relies on another having run first;
// it is therefore called many times in one process.
void ImportWithLayout(TFontContainer& aFont, const fs::path& aFile, TImportContext aContext) {
  RegisterLookupClasses();
  TMemoryStream stream;
  LoadMemoryStreamFromFile(stream, aFile);
  // Puts the stream back to its start, wherever loading left the position, before the importer
  // gets it.
  stream.SetPosition(0);
  TOpenTypeImporter importer(aFont);
  importer.ImportFromStream(stream, aContext);
}

TEST(ImportLayout, NormalAndProjectImportsReadTheLayoutTables) {
  for (TImportContext context : {TImportContext::Normal, TImportContext::FromProject}) {
    TFontContainer font;
    ImportWithLayout(font, testing::kDejaVuSans, context);
    const TOpenTypeFeatureSet& set = font.FeatureSet();
    // A lower bound, since the exact count belongs to whichever DejaVu Sans is installed. The
    // script and feature checks below name what must be there.
    EXPECT_GT(set.Lookups().Count(), 20);
    EXPECT_NE(set.Scripts().FindByTag(TOpenTypeScriptTag(OTSignature("latn"))), nullptr);
    EXPECT_NE(set.Features().FindByTag(TOpenTypeFeatureTagRec(OTSignature("liga"))), nullptr);
    EXPECT_NE(set.Features().FindByTag(TOpenTypeFeatureTagRec(OTSignature("kern"))), nullptr);
    // Searches for one particular message, so other warnings do not fail the test, and an empty
    // list passes.
    for (const TText& warning : TWarningCollector::Warnings())
      EXPECT_EQ(ToUtf8(warning).find("layout tables are not read"), std::string::npos);
  }
}

// The GPOS kerns: its 'kern' feature keeps only the font's own lookups, and
// the legacy table stays apart, in no feature, with its 2,727 pairs.
TEST(ImportLayout, DejaVuSansKernsByItsGposAndKeepsTheTableApart) {
  // Builds the importer here instead of calling ImportWithLayout, because LegacyKern() is asked of
  // the importer object after the import.
  TFontContainer font;
  TOpenTypeImporter importer(font);
  RegisterLookupClasses();
  importer.ImportFromFile(testing::kDejaVuSans);
  EXPECT_TRUE(importer.LegacyKern());
  TOpenTypeFeatureSet& set = font.FeatureSet();
  const TOpenTypeFeature* kern = set.Features().FindByTag(TOpenTypeFeatureTagRec(OTSignature("kern")));
  ASSERT_NE(kern, nullptr);
  EXPECT_GT(kern->Lookups().Count(), 0);
  // The same name is looked up twice: among the features it must be missing, among the lookups it
  // must be found.
  EXPECT_EQ(set.Features().FindByName(u"KerningFromKernTable"), nullptr);
  const TAbstractFeatureSetLookup* converted = set.Lookups().FindByName(u"KerningFromKernTable");
  ASSERT_NE(converted, nullptr);
  // Compares addresses, so this is about the very lookup object, not its name. The count check
  // above keeps the loop from passing on an empty list.
  for (const TAbstractFeatureSetLookup* lookup : kern->Lookups()) EXPECT_NE(lookup, converted);
  const TGPOSPairLookup* kept = TKerningConverter::KeptKernTable(set);
  // converted is known to be non-null here, so equality also proves that kept may be dereferenced
  // on the next line.
  ASSERT_EQ(kept, converted);
  EXPECT_EQ(TKerningConverter::GlyphPairCount(*kept), 2727);
}

TEST(ImportLayout, AWebFontImportReadsNoLayout) {
  TFontContainer font;
  ImportWithLayout(font, testing::kDejaVuSans, TImportContext::ForWoffExport);
  // The same font gives more than 20 lookups in the Normal context, so the zero comes from the
  // context and not from the font.
  EXPECT_EQ(font.FeatureSet().Lookups().Count(), 0);
  EXPECT_EQ(font.FeatureSet().Scripts().Count(), 0);
}

TEST(ImportLayout, AGposOnlyFontHasItsFeaturesFirst) {
  testing::TempDir dir;
  const fs::path gposOnly = dir.path() / "gpos-only.ttf";
  // Only GSUB is deleted; the other layout tables stay as they were. The path goes into a raw
  // Python string, so backslashes in it are kept. The existence check after this stops the test
  // here if the script saved nothing.
  testing::RunFontTools(testing::kDejaVuSans, "from fontTools.ttLib import TTFont\nfont = TTFont(FONT)\n"
                                              "del font['GSUB']\nfont.save(r'''" + gposOnly.string() + "''')\n");
  ASSERT_TRUE(fs::exists(gposOnly));
  TFontContainer font;
  ImportWithLayout(font, gposOnly, TImportContext::Normal);
  const TOpenTypeFeatureSet& set = font.FeatureSet();
  // Must be fatal, because Items(0) below needs at least one feature.
  ASSERT_GT(set.Features().Count(), 0);
  EXPECT_EQ(set.Features().Items(0)->Tag().ToAnsiString(), "kern");
  for (const TAbstractFeatureSetLookup* lookup : set.Lookups()) EXPECT_TRUE(lookup->IsGPOS()) << ToUtf8(lookup->Name());
}

TEST(ImportLayout, StylisticSetNamesReachTheParameters) {
  TFontContainer font;
  ImportWithLayout(font, kFreeSerif, TImportContext::Normal);
  const TFeatureParamStylisticSets& sets = font.FeatureSet().FeatureParams().OTLFFeatureParamStylisticSets();
  // Name IDs from 256 up are the range the name table leaves to a font's own strings. Ids() is
  // indexed from 0, while GetNamesByStylisticSet is asked for set 1.
  EXPECT_EQ(sets.Ids()[0], 256);
  EXPECT_EQ(sets.Ids()[1], 257);
  EXPECT_EQ(sets.Ids()[2], 258);
  EXPECT_EQ(sets.Ids()[3], 259);
  const std::vector<const TNameInfo*> first = sets.GetNamesByStylisticSet(1);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(ToUtf8(first.front()->NameString), "Bulgarian Alternate");
}

TEST(ImportLayout, GdefClassesAndMarkSetsOfARealFont) {
  TFontContainer font;
  ImportWithLayout(font, kNotoSans, TImportContext::Normal);
  const TOpenTypeFeatureSet& set = font.FeatureSet();
  EXPECT_GT(set.FilterClasses().Count(), 0);
  int32_t marks = 0, unassigned = 0;
  for (int32_t i = 0; i < font.Count(); ++i) {
    // Each comparison adds 0 or 1; a glyph of any other type counts in neither total.
    marks += font.Glyph(i)->OTType() == gotMark;
    unassigned += font.Glyph(i)->OTType() == gotUnassigned;
  }
  EXPECT_GT(marks, 100);
  // Noto Sans leaves glyphs out of its GlyphClassDef; they stay unclassified.
  EXPECT_GT(unassigned, 900);
}

}  // namespace
}  // namespace glyphtide
