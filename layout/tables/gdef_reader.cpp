/*
 * Reads a GDEF table into the feature set and its font: glyph types, ligature carets, mark classes
 * and variation data. The header is read first, and each subtable it names by a nonzero offset
 * goes to a method of its own, with a reader that starts at that subtable. The item variation
 * store has to be loaded before the carets, which take their deltas from it. Many defects only
 * lead to a warning and leave the part out, but a warning handler can turn its warning into an
 * error, and some defects raise at once.
 */
#include "layout/tables/gdef_reader.h"

#include <algorithm>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/font_reader_stream.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"
#include "layout/model/variation_index_reads.h"
#include "variations/font_master.h"
#include "variations/item_variation_store.h"

namespace glyphtide {

namespace {

constexpr uint16_t kMajorVersion = 1;
constexpr uint16_t kMinorWithMarkGlyphSets = 2;
constexpr uint16_t kMinorWithVarStore = 3;
constexpr int32_t kLastGlyphClass = 4;  // component
// The two caret formats that carry a coordinate. Format 2 names a contour point instead and is
// skipped.
constexpr uint16_t kCaretCoordinate = 1;
constexpr uint16_t kCaretDevice = 3;

// An offset of 0 means the subtable is absent. Fields a lower minor version does not have keep
// that default and need no further test.
struct TGDEFHeader {
  uint16_t fMinor = 0;
  uint16_t fGlyphClassDef = 0;
  uint16_t fLigCaretList = 0;
  uint16_t fMarkAttachClassDef = 0;
  uint16_t fMarkGlyphSetsDef = 0;
  uint32_t fItemVarStore = 0;
};

// A plain cast, so the first enum values must keep the numbers of the GDEF classes 1 to 4.
TGlyphOpenTypeType GlyphTypeOf(int32_t aClass) { return static_cast<TGlyphOpenTypeType>(aClass); }

}  // namespace

TGDEFOpenTypeFeatureSetReader::TGDEFOpenTypeFeatureSetReader(TOpenTypeFeatureSet* aFeatureSet)
    : fFeatureSet(aFeatureSet) {
  if (aFeatureSet == nullptr || aFeatureSet->FontContainer() == nullptr) RaiseError(u"FeatureSet is not assigned!");
}

void TGDEFOpenTypeFeatureSetReader::DoWarning(TTextView aMsg) {
  // Without a handler reading goes on; a handler that clears the flag turns the message into an
  // exception.
  bool proceed = true;
  if (OnWarning) OnWarning(aMsg, proceed);
  if (!proceed) RaiseError(TText(aMsg));
}

void TGDEFOpenTypeFeatureSetReader::LoadFromStream(TStream& aStream) {
  TStreamFontReader stream(aStream);
  LoadFromReader(stream.Reader());
}

void TGDEFOpenTypeFeatureSetReader::LoadFromReader(const TFontReader& aTable) {
  // The copy moves through the header, while aTable stays put as the base that the subtable
  // offsets count from.
  TFontReader header = aTable;
  const uint16_t major = header.ReadUInt16();
  TGDEFHeader gdef;
  gdef.fMinor = header.ReadUInt16();
  // A table too short for its version, or of another major version, is passed over without a
  // warning.
  if (header.Failed() || major != kMajorVersion) return;
  gdef.fGlyphClassDef = header.ReadUInt16();
  header.ReadUInt16();  // attachList, not read
  gdef.fLigCaretList = header.ReadUInt16();
  gdef.fMarkAttachClassDef = header.ReadUInt16();
  // The header has 12 bytes in version 1.0, 14 from 1.2 and 18 from 1.3, so these fields may be
  // read only when the minor version says they exist.
  if (gdef.fMinor >= kMinorWithMarkGlyphSets) gdef.fMarkGlyphSetsDef = header.ReadUInt16();
  if (gdef.fMinor >= kMinorWithVarStore) gdef.fItemVarStore = header.ReadUInt32();
  if (header.Failed()) {
    DoWarning(u"GDEF: the table is too short for its header");
    return;
  }
  if (gdef.fGlyphClassDef != 0) ReadGlyphClassDef(aTable.SubReaderFrom(gdef.fGlyphClassDef));
  // Comes before the ligature carets, because ReadCaretVariations looks up its deltas in the
  // font's store.
  if (gdef.fItemVarStore != 0) ReadItemVarStore(aTable, gdef.fItemVarStore);
  if (gdef.fLigCaretList != 0) ReadLigCaretList(aTable.SubReaderFrom(gdef.fLigCaretList));
  if (gdef.fMarkAttachClassDef != 0) ReadMarkAttachClassDef(aTable.SubReaderFrom(gdef.fMarkAttachClassDef));
  if (gdef.fMarkGlyphSetsDef != 0) ReadMarkGlyphSets(aTable.SubReaderFrom(gdef.fMarkGlyphSetsDef));
}

// Classes 1 to 4 set the glyph's type; a glyph the definition leaves in
// class 0 becomes unassigned; higher classes change nothing.
void TGDEFOpenTypeFeatureSetReader::ReadGlyphClassDef(const TFontReader& aTable) {
  TOTClassDef classDef;
  try {
    TFontReader reader = aTable;
    // Raised inside the try block, so it ends up as the same warning as a damaged definition.
    if (reader.Failed()) RaiseError(u"the glyph class definition lies past the table");
    classDef.LoadFromStream(reader);
  } catch (const Exception& e) {
    DoWarning(u"GDEF: the glyph classes are not read: " + e.Message());
    // Leaves before the loops below, so a failed read does not reset the type of every glyph.
    return;
  }
  TFontContainer& font = *fFeatureSet->FontContainer();
  std::vector<bool> classified(static_cast<size_t>(std::max(font.Count(), 0)), false);
  for (int32_t value = 1; value < classDef.ClassCount(); ++value) {
    for (const TGlyphID glyph : classDef.GetClass(value)) {
      if (!font.ValidGlyphId(glyph)) continue;
      // Set for classes above 4 as well, which keeps the sweep below from resetting the type of
      // those glyphs.
      classified[glyph] = true;
      if (value <= kLastGlyphClass) font.Glyph(glyph)->SetOTType(GlyphTypeOf(value));
    }
  }
  for (int32_t glyph = 0; glyph < font.Count(); ++glyph)
    if (!classified[static_cast<size_t>(glyph)]) font.Glyph(glyph)->SetOTType(gotUnassigned);
}

void TGDEFOpenTypeFeatureSetReader::ReadLigCaretList(const TFontReader& aTable) {
  TFontReader list = aTable;
  const uint16_t coverageOffset = list.ReadUInt16();
  const uint16_t count = list.ReadUInt16();
  // The count is checked against the bytes left before an array of that size is allocated and
  // filled.
  if (list.Failed() || !list.CheckRecords(count, 2)) {
    DoWarning(u"GDEF: the ligature caret list does not fit the table");
    return;
  }
  std::vector<uint16_t> offsets(count);
  list.ReadUInt16Array(offsets.data(), offsets.size());
  TFontReader coverageReader = aTable.SubReaderFrom(coverageOffset);
  if (coverageReader.Failed()) RaiseError(u"GDEF: the ligature caret coverage lies past the table");
  TOpenTypeCoverageTable coverage(fFeatureSet);
  coverage.LoadFromStream(coverageReader);
  // Offset i belongs to the glyph with coverage index i, so with unequal counts the pairs cannot
  // be relied on and no carets are read.
  if (coverage.Count() != count) return;
  const TFontContainer& font = *fFeatureSet->FontContainer();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t glyph = coverage.Items(i);
    if (!font.ValidGlyphId(glyph)) return;
    ReadLigGlyph(aTable.SubReaderFrom(offsets[static_cast<size_t>(i)]), glyph);
  }
}

// Only a variable font's store is read: the GPOS reader resolves its
// VariationIndex tables there. A damaged store leaves the font's empty.
void TGDEFOpenTypeFeatureSetReader::ReadItemVarStore(const TFontReader& aTable, uint32_t aOffset) {
  TFontContainer& font = *fFeatureSet->FontContainer();
  if (!font.IsVariable()) return;
  TFontReader store = aTable.SubReaderFrom(aOffset);
  if (store.Failed()) {
    DoWarning(SafeFormat(u"GDEF: the item variation store offset %d lies past the %d bytes of the table; its deltas "
                         u"are left out",
                         {int64_t(aOffset), int64_t(aTable.Size())}));
    return;
  }
  TItemVariationStore& target = font.ItemVariationStore();
  // Emptied first, so that deltas from an earlier load cannot survive when this one fails.
  target.Clear();
  if (!target.LoadFromStream(store, font.VariationAxes().Used(), u"GDEF"))
    DoWarning(u"GDEF: the item variation store is damaged; its deltas are left out");
}

// One "caret" anchor per caret value of formats 1 and 3, in the default
// master; a format 3 caret of a variable font also in each master its
// VariationIndex names.
void TGDEFOpenTypeFeatureSetReader::ReadLigGlyph(const TFontReader& aLigGlyph, int32_t aGlyph) {
  // The copy walks along the offsets, while aLigGlyph stays at the start of the table they count
  // from.
  TFontReader ligGlyph = aLigGlyph;
  const uint16_t count = ligGlyph.ReadUInt16();
  if (ligGlyph.Failed() || !ligGlyph.CheckRecords(count, 2)) {
    DoWarning(u"GDEF: a ligature's carets do not fit the table");
    return;
  }
  TFontContainer& font = *fFeatureSet->FontContainer();
  TAnchorClass* caret = fFeatureSet->AnchorClasses().ForceClass(u"caret");
  for (int32_t component = 0; component < count; ++component) {
    TFontReader value = aLigGlyph.SubReaderFrom(ligGlyph.ReadUInt16());
    const uint16_t format = value.ReadUInt16();
    const int16_t coordinate = value.ReadInt16();
    // A caret skipped here still uses up its component number: if the second of three is in format
    // 2, anchors are made for components 0 and 2.
    if (value.Failed() || (format != kCaretCoordinate && format != kCaretDevice)) continue;
    // No master is given, which stands for the default one; the coordinate is set even if the
    // variations below cannot be read.
    fFeatureSet->Anchors().ForceAnchor(*font.Glyph(aGlyph), caret, false, component, nullptr).SetXCoord(coordinate);
    // Format 3 has one more word, the offset of its device table, and it must be read right behind
    // the coordinate.
    const uint16_t device = format == kCaretDevice ? value.ReadUInt16() : 0;
    if (device != 0 && font.IsVariable()) ReadCaretVariations(value, device, aGlyph, component, coordinate);
  }
}

void TGDEFOpenTypeFeatureSetReader::ReadCaretVariations(const TFontReader& aCaretValue, uint16_t aDevice,
                                                        int32_t aGlyph, int32_t aComponent, int16_t aCoordinate) {
  using namespace variation_index_reads;
  TFontContainer& font = *fFeatureSet->FontContainer();
  const TVariationIndex index = ReadAt(aCaretValue, aDevice, u"GDEF");
  // When the index cannot be resolved, the caret keeps just its default position.
  if (!Resolvable(font, index, u"GDEF")) return;
  std::vector<TFontMaster*> masters;
  ForceMasters(font, index, masters);
  TAnchorClass* caret = fFeatureSet->AnchorClasses().ForceClass(u"caret");
  for (TFontMaster* master : masters) {
    // ReadLigGlyph has already set the coordinate for the default master.
    if (master->IsDefault()) continue;
    // The delta is added to the default coordinate: 300 with a delta of -20 gives 280 in that
    // master.
    fFeatureSet->Anchors()
        .ForceAnchor(*font.Glyph(aGlyph), caret, false, aComponent, master)
        .SetXCoord(AddClamped(aCoordinate, DeltaAt(font, *master, index)));
  }
}

// Index 0 holds the set's class 0; classes 1 to the largest (at most 255)
// follow, each a new font class.
void TGDEFOpenTypeFeatureSetReader::ReadMarkAttachClassDef(const TFontReader& aTable) {
  TFontReader reader = aTable;
  // Nothing here catches errors, so a misplaced or damaged definition ends the whole read instead
  // of giving a warning.
  if (reader.Failed()) RaiseError(u"GDEF: the mark attachment classes lie past the table");
  TOTClassDef classDef;
  classDef.LoadFromStream(reader);
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  TGlyphClassReferenceList& attach = fFeatureSet->AttachClasses();
  const TFontContainer& font = *fFeatureSet->FontContainer();
  // Takes the place of class 0, so that in a list that starts empty the position of a class equals
  // its value.
  attach.AddRef(classes.Class0());
  // ClassCount includes class 0: a count of 4 gives the values 1 to 3, and a count of 301 is cut
  // to 255 with a warning.
  const int32_t last = std::min(classDef.ClassCount() - 1, kMaxMarkAttachClass);
  if (classDef.ClassCount() - 1 > kMaxMarkAttachClass)
    DoWarning(u"GDEF: mark attachment classes above 255 cannot be named by a lookup; they are dropped");
  for (int32_t value = 1; value <= last; ++value) {
    // A class is made even for a value without valid glyphs, since leaving it out would shift the
    // positions of those behind it.
    auto glyphClass = std::make_unique<TGlyphClass>(fFeatureSet, gcsFont);
    for (const TGlyphID glyph : classDef.GetClass(value))
      if (font.ValidGlyphId(glyph)) glyphClass->AddGlyphByID(glyph);
    // The plain pointer is taken before the move, which leaves glyphClass empty; the list owns the
    // object from then on.
    TGlyphClass* added = glyphClass.get();
    classes.Add(std::move(glyphClass));
    classes.CreateUniqueAutoClassName(*added, u"MarkAttachmentClass");
    attach.AddRef(added);
  }
}

// One new class per set, in order; a set whose coverage fails stays empty.
void TGDEFOpenTypeFeatureSetReader::ReadMarkGlyphSets(const TFontReader& aTable) {
  TFontReader sets = aTable;
  sets.ReadUInt16();  // format, not tested
  const uint16_t count = sets.ReadUInt16();
  if (sets.Failed() || !sets.CheckRecords(count, 4)) {
    DoWarning(u"GDEF: the mark glyph sets do not fit the table");
    return;
  }
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  const TFontContainer& font = *fFeatureSet->FontContainer();
  for (int32_t i = 0; i < count; ++i) {
    // Read outside the try block, so a set that fails does not disturb the offsets of those after
    // it.
    const uint32_t offset = sets.ReadUInt32();
    auto glyphClass = std::make_unique<TGlyphClass>(fFeatureSet, gcsGDEF);
    try {
      TFontReader reader = aTable.SubReaderFrom(offset);
      if (reader.Failed()) RaiseError(u"the coverage lies past the table");
      TOpenTypeCoverageTable coverage(fFeatureSet);
      // The whole coverage is loaded before any glyph is added, so a failure here cannot leave a
      // half-filled class.
      coverage.LoadFromStream(reader);
      for (const TGlyphID glyph : coverage)
        if (font.ValidGlyphId(glyph)) glyphClass->AddGlyphByID(glyph);
    } catch (const Exception& e) {
      // A handler that refuses the warning makes this raise, which ends the read before the class
      // is added.
      DoWarning(SafeFormat(u"GDEF: mark glyph set %d is left empty: %s", {i, e.Message()}));
    }
    TGlyphClass* added = glyphClass.get();
    classes.Add(std::move(glyphClass));
    classes.CreateUniqueAutoClassName(*added, u"MarkFilteringSet");
    // Reached for failed sets too, because lookups name a set by its number and a gap would make
    // later numbers point at the wrong class.
    fFeatureSet->FilterClasses().AddRef(added);
  }
}

}  // namespace glyphtide
