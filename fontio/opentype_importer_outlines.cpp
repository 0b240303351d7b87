// Outlines: glyf/loca records into each glyph's default-master layer, the
// 'CFF ' charstrings, into each glyph's default-master layer; then the
// members linked and freed of cycles and of glyphs that expand too far.
#include <vector>

#include "container/font_container.h"
#include "container/glyph_layer_kinds.h"
#include "container/glyph_layers.h"
#include "fontdata/font_reader.h"
#include "fontdata/tag.h"
#include "fontdata/warning_collector.h"
#include "fontio/composite_cycles.h"
#include "fontio/composite_limits.h"
#include "fontio/opentype_importer.h"
#include "foundation/exception_handler.h"
#include "foundation/performance_manager.h"
#include "foundation/rounding.h"
#include "outline/outline_base.h"
#include "tables/cff/cff_table.h"
#include "tables/cmap_table.h"
#include "tables/hmtx_table.h"
#include "tables/loca_table.h"
#include "tables/maxp_table.h"
#include "tables/post_table.h"
#include "tables/raw_tables.h"

namespace glyphtide {

namespace {

// The version is two 16-bit halves: 0x00020005 is shown as 2.5.
int MajorOf(uint32_t aVersion) { return static_cast<int>(aVersion >> 16); }
int MinorOf(uint32_t aVersion) { return static_cast<int>(aVersion & 0xFFFF); }

// The bitmap glyph tables the font has, as "CBDT, CBLC"; empty when none.
TText BitmapTableTags(const TFontTables& aTables, TFontContainer& aFont) {
  TText tags;
  for (const char* tag : {"CBDT", "CBLC", "sbix", "EBDT", "EBLC", "bdat", "bloc"}) {
    // HandOverKeptTables moves unknown tables out of the import's list into the font, so a bitmap
    // table can be in either place. One found in both is still named once.
    bool found = aTables.TableByName(tag) != nullptr;
    for (const auto& table : aFont.UnknownTables()) found = found || table->TableTag() == TTag(tag);
    if (found) tags += (tags.empty() ? u"" : u", ") + TagToString(TTag(tag));
  }
  return tags;
}

// A font that holds CFF outlines is read by them, whatever its sfnt version
// says, as OTS and HarfBuzz do.
bool HasCFFTable(const TFontTables& aTables) {
  // CFF2 counts too, although it cannot be read: ReadCFFOutlines then raises an error that names
  // it, in place of the one about an unknown sfnt version.
  return aTables.TableByName("CFF ") != nullptr || aTables.TableByName("CFF2") != nullptr;
}

}  // namespace

// Chooses the outline format by the tables present before it looks at the version: loca with glyf
// wins over CFF. A font with neither raises an error, so members are linked only after one of the
// readers has finished.
void TOpenTypeImporter::ImportOutlines() {
  TFontContainer& font = *fFontContainer;
  const TFontMaster& master = *font.FontMasters().DefaultMaster();
  // Done before the early return, because the metrics are stored in these layers even when no
  // outlines are read.
  for (int32_t i = 0; i < font.Count(); ++i) font.Glyph(i)->Layers()->AddMaster(master);
  if (!fOutlinesNeeded) return;

  // Both tables are needed; a font with only one of them goes on to the CFF test.
  if (FontTableLoca() != nullptr && FontTableGlyf() != nullptr) {
    if (fVersion != kSfntVersionTrueType) {
      TWarningCollector::AddFmt(u"Unknown font format (version number %d.%d).", {MajorOf(fVersion), MinorOf(fVersion)});
      // Only the upper half is replaced: version 2.5 becomes 1.5.
      fVersion = (fVersion & 0xFFFF) | 0x00010000;
    }
    ReadGlyfOutlines();
  } else if (fVersion == kSfntVersionOTTO || fVersion == kSfntVersionTOOT || HasCFFTable(*fFontTables)) {
    if (fVersion != kSfntVersionOTTO && fVersion != kSfntVersionTOOT)
      TWarningCollector::AddFmt(u"The font's sfnt version (version number %d.%d) is not 'OTTO', but it has CFF "
                                u"outlines and no glyf table: its CFF outlines are read.",
                                {MajorOf(fVersion), MinorOf(fVersion)});
    // From here on one version stands for all fonts read by their CFF outlines, 'TOOT' included.
    fVersion = kSfntVersionOTTO;
    ReadCFFOutlines();
    // Set after the reader returns, so an import that fails in it does not mark the font as CFF.
    fFontWasCFF = true;
  } else {
    // The more exact message goes first: a bitmap-only font would otherwise be reported just by
    // its version number.
    const TText bitmaps = BitmapTableTags(*fFontTables, font);
    if (!bitmaps.empty())
      RaiseError(u"The font has bitmap glyphs only (%s, no glyf or CFF outlines): fonts without outlines, such as "
                 u"bitmap colour emoji fonts, cannot be imported.",
                 {bitmaps});
    RaiseError(u"The font contains an unknown sfnt version (version number %d.%d).",
               {MajorOf(fVersion), MinorOf(fVersion)});
  }
  LinkCompositeMembers();
}

// Loads each glyph's bytes from glyf by its pair of loca offsets. A bad glyph costs only its own
// outline and a warning, whereas a missing maxp or hmtx table stops the import.
void TOpenTypeImporter::ReadGlyfOutlines() {
  TExceptionHandler::StoreInfo(u"RetrieveOutlines", u"GLYF");
  const TTableLoca* loca = FontTableLoca();
  const TTableGlyf* glyf = FontTableGlyf();
  const TTableMaxp* maxp = FontTableMaxp();
  if (loca == nullptr || glyf == nullptr || maxp == nullptr || FontTableHmtx() == nullptr)
    RaiseError(u"The font is not valid, as maxp, glyf, loca, post and/ or hmtx table(s) are missing!");
  // May be missing here: the glyph names are then not set, and a warning shows an empty name.
  const TTablePost* post = FontTablePost();
  const TMemoryStream& glyfBytes = glyf->MemoryStream();
  const TFontReader glyfReader(glyfBytes.Bytes());
  const int64_t glyfLength = static_cast<int64_t>(glyfBytes.Bytes().size());
  // The smaller count keeps the loop inside both maxp and the glyphs the container holds.
  const int32_t count = std::min<int32_t>(maxp->fNumGlyphs, fFontContainer->Count());
  for (int32_t i = 0; i < count; ++i) {
    TGlyphContainer& glyph = *fFontContainer->Glyph(i);
    // Glyph i needs entries i and i + 1. When loca does not have both, the two offsets become 0
    // and the glyph counts as empty, without a warning.
    const bool inLoca = i < loca->NumGlyphs && i + 1 < loca->Count();
    const int64_t start = inLoca ? loca->Get(i) : 0;
    const int64_t end = inLoca ? loca->Get(i + 1) : 0;
    // Equal offsets are how loca marks a glyph that has no outline, so they are no error.
    if (start != end) {
      TOutlineBase& outline = *glyph.Layers()->MainOutline();
      // Checking the end against the table and the start against the end bounds both: offsets 500
      // to 400 fail the first test, and an end beyond glyf fails the second.
      if (end >= start && end <= glyfLength) {
        try {
          outline.LoadFromGlyfStream(glyfReader, i, start, end);
        } catch (const Exception& e) {
          // Drops whatever was read before the exception, so no half-loaded outline remains.
          outline.Clear();
          TWarningCollector::AddFmt(u"glyf: glyph %d (%s) cannot be read: %s; it is left empty.",
                                    {i, post != nullptr ? post->GetPostScriptName(i) : TText(), e.Message()});
        }
      } else {
        // No outline is loaded for this glyph, but it still gets its name below.
        TWarningCollector::AddFmt(u"[fixed] Glyph index %d offsets not correct: GlyphOffsetBegin %d GlyphOffsetEnd %d",
                                  {i, start, end});
      }
    }
    if (post != nullptr) glyph.SetName(post->GetPostScriptName(i));
    // Goes on from the 20 points of the directory: glyph 50 of 100 gives 60. The count cannot be 0
    // inside the loop.
    DoProgress(RoundToInt(20 + double(i) / count * 80));
  }
}

// Each glyph's charstring; one that cannot be drawn leaves its glyph
// empty. Names come from post, else from the charset. (The whole import
// runs inside one update bracket of the container.)
void TOpenTypeImporter::ReadCFFOutlines() {
  TExceptionHandler::StoreInfo(u"RetrieveOutlines", u"CFF");
  const auto* cff = fFontTables->TableAs<TTableCFF>("CFF ");
  // Tested before the general check, whose message would not name CFF2. A font that also has a
  // 'CFF ' table passes, and that table is read.
  if (cff == nullptr && fFontTables->TableByName("CFF2") != nullptr) {
    RaiseError(u"The font contains an unsupported CFF2 table. Do visit our website to see if a more recent version "
               u"supports it.");
  }
  const TTableCmap* cmap = FontTableCmap();
  const TTablePost* post = FontTablePost();
  // Unlike for glyf, post is required here, so the loop uses it without a test.
  if (cmap == nullptr || cff == nullptr || post == nullptr || FontTableHmtx() == nullptr)
    RaiseError(u"The font is not valid, as maxp, CFF, post and/ or hmtx table(s) are missing!");
  // An error the table noted while loading is raised only here, so it does not stop an import that
  // needs no outlines.
  if (!cff->LoadError().empty()) RaiseError(cff->LoadError());
  const int32_t count = std::min<int32_t>(fFontContainer->Count(), cff->GlyphCount());
  for (int32_t i = 0; i < count; ++i) {
    TGlyphContainer& glyph = *fFontContainer->Glyph(i);
    TOutlineBase& outline = *glyph.Layers()->MainOutline();
    // Fetched before drawing, so that the warning for a failed charstring can name the glyph.
    TText name = post->GetPostScriptName(i);
    if (name.empty()) name = cff->GlyphName(i);
    {
      TTimerScope timer(u"TFontOutlines.RetrieveOutlinesFromCFFTable");
      try {
        cff->GetGlyphOutlines(i, cmap, outline);
      } catch (const Exception& e) {
        outline.Clear();
        TWarningCollector::AddFmt(u"CFF: glyph %d (%s) cannot be drawn: %s; it is left empty.", {i, name, e.Message()});
      }
    }
    glyph.SetName(name);
    DoProgress(RoundToInt(20 + double(i) / count * 80));
  }
}

// The order matters: the members are connected first, cycles are removed next, and only then is
// the expansion limited, since a glyph that contains itself would expand without end. It runs
// after both outline readers.
void TOpenTypeImporter::LinkCompositeMembers() {
  TFontContainer& font = *fFontContainer;
  // Each glyph's main outline, looked up once: linking changes no layer.
  std::vector<TOutlineBase*> outlines(static_cast<size_t>(font.Count()));
  for (int32_t i = 0; i < font.Count(); ++i) outlines[static_cast<size_t>(i)] = font.Glyph(i)->Layers()->MainOutline();
  // A font can name a member index that it does not have; the lookup then gives null instead of
  // reading outside the vector.
  auto outline = [&](int32_t aIndex) { return font.ValidGlyphId(aIndex) ? outlines[static_cast<size_t>(aIndex)] : nullptr; };
  // The result is used without a null test: i is in range, and ImportOutlines gave each glyph a
  // default-master layer.
  for (int32_t i = 0; i < font.Count(); ++i) outline(i)->InitCompositeConnections();
  RemoveCompositeCycles(font.Count(), outline);
  RefuseOversizedComposites(font.Count(), outline, fLimits.Composites);
  // Comes last, so it works on the members that remain after the cycle and size checks.
  for (int32_t i = 0; i < font.Count(); ++i) outline(i)->FixAllNotAreXYValues();
}

}  // namespace glyphtide
