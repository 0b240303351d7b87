// The project, undo and interchange streams of the store. Every reader
// parses and checks its whole block into records first, so a damaged block
// raises before the store changes.
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/font_stream.h"
#include "fontdata/stream_bytes.h"
#include "fontdata/sfnt_values.h"
#include "foundation/rounding.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/project_stream_reading.h"
#include "variations/ds_location.h"
#include "variations/font_masters.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

// Smallest records, for the counts checked against the bytes left.
constexpr int64_t kContainerRecordSize = 8;    // glyph index, set count
// 4 + 1 + 4 bytes. These sizes are lower bounds: with 90 bytes left, a count above 10 sets cannot
// be true and is refused before records are allocated for it.
constexpr int64_t kSetRecordSize = 9;          // class id, side, layer count
constexpr int64_t kMasterEntrySize = 13;       // glyph index, class id, side, layer count
// 1 + 1 + 4 bytes, the cursive case; other sets also carry a class name of at least its 4-byte
// length. The same bound serves both interchange forms, as either has one count after the side.
constexpr int64_t kUniversalSetSize = 6;       // cursive, side, layer or anchor count
constexpr int64_t kUniversalLayerSize = 12;    // empty location name and count, anchor count
// An absent anchor is just this byte; a present one adds two 4-byte coordinates.
constexpr int64_t kUniversalAnchorSize = 1;    // present

// The cast keeps the bit pattern, so negative values such as the entry/exit class id -1 read back
// unchanged.
void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

// Writes the count of what follows aCountPosition at it, leaving the
// position behind the entries.
void PatchCount(TStream& aStream, int64_t aCountPosition, int32_t aCount) {
  // Needs a stream that can be repositioned. The end is remembered first, because writing the
  // count moves the position to just behind the count field.
  const int64_t end = aStream.Position();
  aStream.SetPosition(aCountPosition);
  WriteInt32(aStream, aCount);
  aStream.SetPosition(end);
}

// Holds one parsed set until the whole block has been accepted. Layers is owned here and moved out
// by ApplyContainers, so a record can be applied only once; the class belongs to the class list.
struct TSetRecord {
  TAnchorClass* AnchorClass = nullptr;
  bool Mark = false;
  std::unique_ptr<TVarAnchorLayers> Layers;
};

// The glyph is owned by the font. Entries of the master undo block use this type too, with exactly
// one set each.
struct TContainerRecord {
  TGlyphContainer* Glyph = nullptr;
  std::vector<TSetRecord> Sets;
};

// One anchor of an interchange block.
struct TUniversalAnchor {
  // When false, the entry only holds its place in the list, so the anchors behind it keep their
  // component index.
  bool Present = false;
  int32_t X = 0;
  int32_t Y = 0;
};

// Location stays empty in the one-layer form, where the caller names the master instead.
struct TUniversalLayer {
  std::unique_ptr<TDSLocation> Location;
  std::vector<TUniversalAnchor> Anchors;
};

// Name is filled only for sets that are not cursive, as the entry/exit class is found without one.
struct TUniversalSet {
  bool Cursive = false;
  TText Name;
  bool Mark = false;
  std::vector<TUniversalLayer> Layers;  // one layer in the one-layer form
};

// The length counts 16-bit units, not bytes. It is widened before doubling because a length of
// 0x40000000 would overflow 32 bits, and it is checked before the text is allocated: with 10 bytes
// left, 5 units pass and 6 raise.
TText ReadName(TStream& aStream) {
  const int32_t length = project_stream::ReadInt32(aStream);
  if (length < 0 || int64_t(length) * 2 > aStream.Remaining())
    TGlyphAnchors::RaiseError(u"Anchor stream: class name length %d does not fit the stream", {length});
  TText name(static_cast<size_t>(length), u'\0');
  for (char16_t& c : name) c = static_cast<char16_t>(project_stream::ReadUInt16(aStream));
  return name;
}

void WriteName(TStream& aStream, const TText& aName) {
  WriteInt32(aStream, static_cast<int32_t>(aName.size()));
  for (const char16_t c : aName) stream_bytes::WriteLittleEndian<2>(aStream, c);
}

// An interchange coordinate: an int32 that must fit the anchor's 16 bits.
int32_t ReadCoordinate(TStream& aStream) {
  // Checking here lets LoadFromUniversalStream narrow the value to int16_t without loss.
  const int32_t value = project_stream::ReadInt32(aStream);
  if (value < -32768 || value > 32767)
    TGlyphAnchors::RaiseError(u"Anchor stream: coordinate %d outside the 16-bit range", {value});
  return value;
}

std::vector<TUniversalAnchor> ReadUniversalAnchors(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, kUniversalAnchorSize, u"Anchor");
  // 0x10000 entries have the indexes 0 to 65,535, which is the highest component ForceAnchor
  // accepts.
  if (count > 0x10000) TGlyphAnchors::RaiseError(u"Anchor stream: %d anchors in one list", {count});
  std::vector<TUniversalAnchor> anchors(static_cast<size_t>(count));
  for (TUniversalAnchor& anchor : anchors) {
    anchor.Present = project_stream::ReadUInt8(aStream) != 0;
    if (!anchor.Present) continue;
    anchor.X = ReadCoordinate(aStream);
    anchor.Y = ReadCoordinate(aStream);
  }
  return anchors;
}

// Placeholders are written as a single false byte rather than left out, because a component index
// is only implied by the position in the list.
void WriteUniversalAnchors(TStream& aStream, const TOTGPOSAnchorList& aAnchors) {
  WriteInt32(aStream, aAnchors.Count());
  for (const TOTGPOSAnchor* anchor : aAnchors) {
    WriteBoolean(aStream, !anchor->IsNULL());
    if (anchor->IsNULL()) continue;
    WriteInt32(aStream, anchor->XCoord());
    WriteInt32(aStream, anchor->YCoord());
  }
}

// The set header of both interchange forms.
TUniversalSet ReadUniversalSetHead(TStream& aStream) {
  TUniversalSet set;
  set.Cursive = project_stream::ReadUInt8(aStream) != 0;
  // The name is read only if the flag just before it says so, hence the fixed order: cursive flag,
  // name, side.
  if (!set.Cursive) set.Name = ReadName(aStream);
  set.Mark = project_stream::ReadUInt8(aStream) != 0;
  return set;
}

// Stores the class name instead of its id, since positions in another font's class list may
// differ.
void WriteUniversalSetHead(TStream& aStream, const TVarAnchorSet& aSet) {
  const bool cursive = aSet.AnchorClass()->IsCursive();
  WriteBoolean(aStream, cursive);
  if (!cursive) WriteName(aStream, aSet.AnchorClass()->Name());
  WriteBoolean(aStream, aSet.Mark());
}

}  // namespace

// Project and undo blocks

namespace {

// The container records of a project or undo block, checked whole.
std::vector<TContainerRecord> ReadContainers(TStream& aStream, const TGlyphAnchors& aStore) {
  // Builds records without touching the store: glyphs and classes are resolved to pointers and
  // layers are loaded into objects of their own. Anything that raises on the way just drops the
  // records.
  const int32_t count = project_stream::ReadCount(aStream, kContainerRecordSize, u"Anchor container");
  std::vector<TContainerRecord> containers(static_cast<size_t>(count));
  for (TContainerRecord& container : containers) {
    // Only a block with anchors needs the font: a set without one reads an empty block.
    container.Glyph = aStore.FontContainer().Glyph(project_stream::ReadInt32(aStream));
    const int32_t sets = project_stream::ReadCount(aStream, kSetRecordSize, u"Anchor set");
    container.Sets.resize(static_cast<size_t>(sets));
    for (TSetRecord& set : container.Sets) {
      // An id is a position in the class list, or -1 for the entry/exit class, so the list must be
      // in place before this block is read.
      set.AnchorClass = aStore.ClassById(project_stream::ReadInt32(aStream));
      set.Mark = project_stream::ReadUInt8(aStream) != 0;
      set.Layers = std::make_unique<TVarAnchorLayers>(aStore.FeatureSet());
      set.Layers->LoadFromStreamTL14(aStream);
    }
  }
  return containers;
}

// Existing containers and sets are reused, and their layers are replaced as a whole, not merged.
// If a block names the same glyph, class and side twice, the later record wins. Sets the block
// does not name are left alone.
void ApplyContainers(TGlyphAnchors& aStore, std::vector<TContainerRecord>& aContainers) {
  for (TContainerRecord& container : aContainers) {
    TVarAnchorSetList& sets = aStore.ForceByGlyph(*container.Glyph);
    for (TSetRecord& set : container.Sets)
      sets.ForceAnchorSet(set.AnchorClass, set.Mark).ReplaceLayers(std::move(set.Layers));
  }
}

}  // namespace

// Clear has to wait until ReadContainers has returned, or a damaged block would cost the store its
// present anchors.
void TGlyphAnchors::LoadFromStreamTL14(TStream& aStream) {
  std::vector<TContainerRecord> containers = ReadContainers(aStream, *this);
  Clear();
  ApplyContainers(*this, containers);
}

// Glyphs are stored by index, so the block can be read back only against a font with the same
// glyph order.
void TGlyphAnchors::SaveToProjectStream(TStream& aStream) const {
  WriteInt32(aStream, Count());
  for (const TAnchorContainer* container : fContainers) {
    WriteInt32(aStream, container->Glyph().GlyphIndex());
    container->VarAnchorSetList().SaveToProjectStream(aStream);
  }
}

// Unlike the project reader it does not clear, as the block holds only some glyphs and the others
// must keep their anchors. The glyphs have to be back at their saved indexes before this call.
void TGlyphAnchors::LoadFromUndoStream(TStream& aStream) {
  std::vector<TContainerRecord> containers = ReadContainers(aStream, *this);
  ApplyContainers(*this, containers);
}

void TGlyphAnchors::SaveToUndoStream(TStream& aStream) const {
  const int64_t countPosition = aStream.Position();
  // The number of glyphs pending deletion is known only after the loop, so a zero holds the place
  // until PatchCount fills it in.
  WriteInt32(aStream, 0);
  int32_t count = 0;
  for (const TAnchorContainer* container : fContainers) {
    if (!container->Glyph().IsDeletePending()) continue;
    WriteInt32(aStream, container->Glyph().GlyphIndex());
    container->VarAnchorSetList().SaveToProjectStream(aStream);
    ++count;
  }
  PatchCount(aStream, countPosition, count);
}

// Entries are flat, one per set: a glyph with three affected sets appears three times, and
// ApplyContainers brings them together again in one container. Saved layers replace the whole
// current set, including masters that were not deleted.
void TGlyphAnchors::LoadFromUndoStreamMasters(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, kMasterEntrySize, u"Anchor master entry");
  std::vector<TContainerRecord> entries(static_cast<size_t>(count));
  for (TContainerRecord& entry : entries) {
    entry.Glyph = FontContainer().Glyph(project_stream::ReadInt32(aStream));
    TSetRecord& set = entry.Sets.emplace_back();
    set.AnchorClass = ClassById(project_stream::ReadInt32(aStream));
    set.Mark = project_stream::ReadUInt8(aStream) != 0;
    set.Layers = std::make_unique<TVarAnchorLayers>(fFeatureSet);
    set.Layers->LoadFromStreamTL14(aStream);
  }
  ApplyContainers(*this, entries);
}

void TGlyphAnchors::SaveToUndoStreamMasters(TStream& aStream) const {
  const int64_t countPosition = aStream.Position();
  WriteInt32(aStream, 0);
  int32_t count = 0;
  for (const TAnchorContainer* container : fContainers)
    for (const TVarAnchorSet* set : container->VarAnchorSetList()) {
      const TVarAnchorLayers& layers = set->AnchorsLayers();
      // Only sets that would lose a layer are saved, but each with all its layers, because the
      // reader replaces a set's layers completely.
      if (layers.Empty() || layers.ContainsMasterMarkedForDeletion() == drNone) continue;
      WriteInt32(aStream, container->Glyph().GlyphIndex());
      set->SaveToProjectStream(aStream);
      ++count;
    }
  PatchCount(aStream, countPosition, count);
  aStream.Seek(0, soEnd);
}

// Interchange blocks

void TGlyphAnchors::SaveToUniversalStream(TStream& aStream, const TGlyphContainer& aGlyph) const {
  TAnchorContainer* container = ByGlyph(&aGlyph);
  if (container == nullptr) {
    // A zero count makes a complete block, so a glyph without anchors can be written and read like
    // any other.
    WriteInt32(aStream, 0);
    return;
  }
  const TVariationAxes& axes = FontContainer().VariationAxes();
  WriteInt32(aStream, container->VarAnchorSetList().Count());
  for (const TVarAnchorSet* set : container->VarAnchorSetList()) {
    WriteUniversalSetHead(aStream, *set);
    WriteInt32(aStream, set->AnchorsLayers().Count());
    for (const TVarAnchorLayerPrimary* layer : set->AnchorsLayers()) {
      // Masters travel as design locations instead of indexes, so the reading font can resolve
      // them among its own masters.
      TDSLocation location;
      axes.SetLocation(location, layer->Master());
      location.SaveToStream(aStream);
      WriteUniversalAnchors(aStream, layer->Anchors());
    }
  }
}

// The block replaces all anchors of the glyph in every master, so a block with no sets leaves the
// glyph without any. Parsing ends before DeleteByGlyph, which keeps the old anchors if reading
// raises.
void TGlyphAnchors::LoadFromUniversalStream(TStream& aStream, TGlyphContainer& aGlyph) {
  const int32_t count = project_stream::ReadCount(aStream, kUniversalSetSize, u"Anchor set");
  std::vector<TUniversalSet> sets;
  sets.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    TUniversalSet& set = sets.emplace_back(ReadUniversalSetHead(aStream));
    const int32_t layers = project_stream::ReadCount(aStream, kUniversalLayerSize, u"Anchor layer");
    set.Layers.resize(static_cast<size_t>(layers));
    for (TUniversalLayer& layer : set.Layers) {
      layer.Location = std::make_unique<TDSLocation>();
      layer.Location->LoadFromStream(aStream);
      layer.Anchors = ReadUniversalAnchors(aStream);
    }
  }
  DeleteByGlyph(&aGlyph);
  TFontMasters& masters = FontContainer().FontMasters();
  for (const TUniversalSet& source : sets) {
    TAnchorClass* anchorClass = source.Cursive ? &fClasses->EntryExitClass() : fClasses->ForceClass(source.Name);
    TVarAnchorSet& set = ForceAnchorSet(aGlyph, anchorClass, source.Mark);
    for (const TUniversalLayer& layer : source.Layers) {
      // Resolved only after the whole block has been read, so a damaged block does not get as far
      // as the font's masters.
      TFontMaster& master = masters.ForceByLocation(*layer.Location, true);
      TOTGPOSAnchorList& anchors = set.AnchorsLayers().ForceMaster(master, false).Anchors();
      for (size_t i = 0; i < layer.Anchors.size(); ++i) {
        if (!layer.Anchors[i].Present) continue;
        // The list position is the component: absent, absent, present puts one anchor at index 2.
        // Absent entries at the end of a list are not recreated.
        TOTGPOSAnchor& anchor = anchors.ForceAnchor(static_cast<int32_t>(i));
        anchor.SetXCoord(static_cast<int16_t>(layer.Anchors[i].X));
        anchor.SetYCoord(static_cast<int16_t>(layer.Anchors[i].Y));
      }
    }
  }
}

// Writes each set as it stands at aBaseLayer, with neither layer count nor location, so only
// LoadFromUniversalStreamInstance can read the block.
void TGlyphAnchors::SaveToUniversalStreamInstance(TStream& aStream, const TGlyphContainer& aGlyph,
                                                  const TBaseLayer& aBaseLayer) const {
  TAnchorContainer* container = ByGlyph(&aGlyph);
  if (container == nullptr) {
    WriteInt32(aStream, 0);
    return;
  }
  WriteInt32(aStream, container->VarAnchorSetList().Count());
  for (const TVarAnchorSet* set : container->VarAnchorSetList()) {
    WriteUniversalSetHead(aStream, *set);
    const auto instance = set->AnchorsLayers().InstanceNeededEx(aBaseLayer);
    WriteUniversalAnchors(aStream, instance->Layer().Anchors());
  }
}

void TGlyphAnchors::LoadFromUniversalStreamInstance(TStream& aStream, TGlyphContainer& aGlyph, double aScale,
                                                    TFontMaster* aBaseLayer) {
  const int32_t count = project_stream::ReadCount(aStream, kUniversalSetSize, u"Anchor set");
  std::vector<TUniversalSet> sets;
  sets.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    TUniversalSet& set = sets.emplace_back(ReadUniversalSetHead(aStream));
    // One layer without a location is added for each set; the loop that applies the sets relies on
    // it when it calls front.
    set.Layers.emplace_back().Anchors = ReadUniversalAnchors(aStream);
  }
  TFontMaster& master = MasterOrDefault(aBaseLayer);
  if (TAnchorContainer* container = ByGlyph(&aGlyph)) {
    // Only this master's anchors give way, so the other masters keep theirs. The container pointer
    // must not be used after CompactGlyph, which may remove the container.
    container->VarAnchorSetList().DeleteLayer(&master);
    CompactGlyph(&aGlyph);
  }
  for (const TUniversalSet& source : sets) {
    TAnchorClass* anchorClass = source.Cursive ? &fClasses->EntryExitClass() : fClasses->ForceClass(source.Name);
    TOTGPOSAnchorList& anchors = ForceAnchors(aGlyph, anchorClass, source.Mark, &master);
    const std::vector<TUniversalAnchor>& read = source.Layers.front().Anchors;
    for (size_t i = 0; i < read.size(); ++i) {
      if (!read[i].Present) continue;
      TOTGPOSAnchor& anchor = anchors.ForceAnchor(static_cast<int32_t>(i));
      // Scaling can leave the 16-bit range although the value read was inside it, so the result is
      // rounded in 64 bits and clamped before narrowing. With scale 2.048, 350 becomes 716.8 and
      // then 717; with scale 2, 30000 becomes 60000 and is held at 32767.
      anchor.SetXCoord(static_cast<int16_t>(ClampToInt16(RoundToInt64(read[i].X * aScale))));
      anchor.SetYCoord(static_cast<int16_t>(ClampToInt16(RoundToInt64(read[i].Y * aScale))));
    }
  }
}

}  // namespace glyphtide
