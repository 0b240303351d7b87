// The container's project stream: the 80-byte header, then its sections in
// header order. Reading is bounded throughout and fills a new container
// that replaces this one only when the whole stream was read.
#include <cmath>
#include <vector>

#include "container/font_container.h"
#include "container/font_layout.h"
#include "container/font_naming.h"
#include "container/project_stream_header.h"
#include "fontdata/font_stream_helper.h"
#include "variations/font_master.h"
#include "variations/project_stream_checks.h"
#include "variations/var_instance.h"

namespace glyphtide {

namespace {

// Written to new streams, and also the highest version the reader accepts.
constexpr int32_t kGlyphSectionVersion = 10;
// Version, count and the end-offset list's count.
constexpr int32_t kGlyphSectionHeaderBytes = 12;
constexpr int32_t kMinGlyphRecordBytes = 20;
constexpr int64_t kCharacterPairBytes = 8;
constexpr int32_t kMaxCodepoint = 0x10FFFF;

// At position 10 the remainder is 2, so two zero bytes are written; at 12 none are.
void PadToFour(TStream& aStream) {
  static const uint8_t kZeros[3] = {0, 0, 0};
  const int64_t rest = aStream.Position() % 4;
  if (rest != 0) aStream.WriteBuffer(kZeros, 4 - rest);
}

[[noreturn]] void RaiseGlyphSectionError(TTextView aFormat, const TFormatArgs& aArgs) {
  throw EReadError(u"Glyph section: " + SafeFormat(aFormat, aArgs));
}

// The end offsets of the glyph records: as many as the section's count,
// strictly ascending by at least a record header, all inside the stream.
std::vector<int32_t> ReadGlyphEndOffsets(TStream& aStream, int64_t aSectionStart, int32_t aCount) {
  // The size is checked before the vector is allocated, so a false count cannot ask for more
  // memory than the stream could fill. The caller has already refused negative counts.
  RequireStreamBytes(aStream, static_cast<int64_t>(aCount) * 4);
  std::vector<int32_t> offsets(static_cast<size_t>(aCount));
  // Offsets count from the section start, and the first record follows the header and the list.
  // With two glyphs that is 12 + 8 = 20, so the first end must be at least 40.
  int64_t previous = kGlyphSectionHeaderBytes + static_cast<int64_t>(aCount) * 4;
  const int64_t limit = aStream.Size() - aSectionStart;
  for (int32_t i = 0; i < aCount; ++i) {
    const int32_t offset = ReadInteger(aStream);
    if (offset < previous + kMinGlyphRecordBytes || offset > limit)
      RaiseGlyphSectionError(u"glyph %d ends at %d, outside %d .. %d",
                             {i, offset, static_cast<long long>(previous + kMinGlyphRecordBytes),
                              static_cast<long long>(limit)});
    offsets[static_cast<size_t>(i)] = offset;
    previous = offset;
  }
  return offsets;
}

// aCount must not be zero; the glyph loop that calls this does not run for an empty font. Halves
// go to the even number in the default rounding mode: 1 of 8 is 12.5 and gives 12.
int32_t ProgressPercentage(int32_t aIndex, int32_t aCount) {
  return static_cast<int32_t>(std::nearbyint(100.0 * aIndex / aCount));
}

}  // namespace

// --- writing

void TFontContainer::SaveToProjectStreamEx(TStream& aStream) const {
  const int64_t start = aStream.Position();
  TProjectStreamHeader header;
  header.FontId = fFontId;
  header.IsSymbol = fIsSymbol;
  header.IncludesVertical = fIncludesVertical;
  // This first header only reserves the space. Each section then records its offset, and the
  // header is written again over the same bytes.
  header.SaveToStream(aStream);
  const auto section = [&](TProjectSection aSection, const std::function<void()>& aWrite) {
    // Offsets are relative to the start of the project, so it can sit anywhere inside a larger
    // stream.
    header.Offset(aSection) = static_cast<int32_t>(aStream.Position() - start);
    aWrite();
  };
  section(psAxes, [&] { fVariationAxes->SaveToProjectStream(aStream); });
  section(psMasters, [&] { fFontMasters->SaveToProjectStream(aStream); });
  section(psInstances, [&] { fVarInstances->SaveToProjectStream(aStream); });
  section(psStyleAttributes, [&] { SaveStyleAttributesToStream(aStream); });
  section(psGlobalMetrics, [&] { fGlobalMetrics->SaveToStream(aStream); });
  section(psPalettes, [&] { SavePalettesToStream(aStream); });
  section(psTags, [&] { fTags->SaveToStream(aStream); });
  section(psGlyphs, [&] { SaveGlyphOutlinesToProjectStream(aStream); });
  section(psCharacters, [&] { SaveCharactersToStream(aStream); });
  section(psLayout, [&] { SaveLayoutToProjectStream(aStream); });
  section(psVariationSequences, [&] { SaveUVSToStream(aStream); });
  section(psGasp, [&] { fGaspRanges->SaveToStream(aStream); });
  section(psUnknownTables, [&] { SaveUnknownTablesToStream(aStream); });
  section(psHintingTables, [&] { SaveHintingTablesToStream(aStream); });
  // Without variable fonts no offset is recorded for the section, and the reader skips sections
  // whose offset is 0.
  if (fVariableFonts->Count() > 0) section(psVariableFonts, [&] { fVariableFonts->SaveToStream(aStream); });
  aStream.SetPosition(start);
  header.SaveToStream(aStream);
  aStream.Seek(0, soEnd);
}

void TFontContainer::SaveGlyphOutlinesToProjectStream(TStream& aStream) const {
  const int64_t start = aStream.Position();
  WriteInteger(aStream, kGlyphSectionVersion);
  WriteInteger(aStream, Count());
  TIntegerList ends;
  // The empty list holds the place of the count, and the seek leaves room for the offsets, which
  // are known only after the glyphs are written. The stream is grown where needed, as seeking past
  // the end need not do so.
  ends.SaveToStream(aStream);
  aStream.Seek(static_cast<int64_t>(Count()) * 4, soCurrent);
  if (aStream.Size() < aStream.Position()) aStream.SetSize(aStream.Position());
  for (int32_t i = 0; i < Count(); ++i) {
    // Progress names the font as its sender; writing changes nothing in it.
    const_cast<TFontContainer*>(this)->DoProgress(u"Processing glyph outlines", ProgressPercentage(i, Count()));
    Items(i)->SaveGlyphToStreamTL14(aStream);
    PadToFour(aStream);
    // Taken after padding, so each end is also the start of the next record. With the section at 0
    // and two glyphs, a first record of 34 bytes runs from 20 to 54 and its end is stored as 56.
    ends.Add(static_cast<int32_t>(aStream.Position() - start));
  }
  const int64_t end = aStream.Position();
  // The list's count lies 8 bytes in, after the version and the glyph count.
  aStream.SetPosition(start + 8);
  ends.SaveToStream(aStream);
  aStream.SetPosition(end);
}

void TFontContainer::SaveCharactersToStream(TStream& aStream) const {
  WriteUInt32BE(aStream, static_cast<uint32_t>(fCharacters->Count()));
  for (int32_t i = 0; i < fCharacters->Count(); ++i) {
    const TCharacterContainer& character = *(*fCharacters)[i];
    WriteInt32BE(aStream, static_cast<int32_t>(character.Codepoint()));
    // Glyphs are stored by index, so the reader needs the glyph section loaded before this one.
    WriteInt32BE(aStream, IndexOf(character.Glyph()));
  }
}

void TFontContainer::SaveLayoutToProjectStream(TStream& aStream) const {
  // The hook, when set, replaces the layout's own format. Save and Load must be set as a pair, or
  // the section is read in a different format from the one written.
  if (ProjectLayoutSection.Save)
    ProjectLayoutSection.Save(*this, aStream);
  else
    fLayout->SaveToProjectStream(aStream);
}

// --- reading

void TFontContainer::LoadFromProjectStreamEx(TStream& aStream) {
  TFontContainer loaded;
  // The new container has no hooks of its own, so it borrows this one's for the layout section.
  loaded.ProjectLayoutSection = ProjectLayoutSection;
  loaded.ReadProjectStream(aStream);
  AssignTL14(loaded);
  // The selection made while reading belongs to the temporary container, so it is made again on
  // this one's masters and instances.
  SelectLoadedDefaults();
}

void TFontContainer::ReadProjectStream(TStream& aStream) {
  const int64_t start = aStream.Position();
  TProjectStreamHeader header;
  header.LoadFromStream(aStream);
  fFontId = header.FontId;
  fIsSymbol = header.IsSymbol;
  fIncludesVertical = header.IncludesVertical;
  const auto section = [&](TProjectSection aSection, const std::function<void()>& aRead) {
    // An offset of 0 would point at the header itself, so it can mean that the section is absent.
    if (header.Offset(aSection) == 0) return;
    aStream.SetPosition(start + header.Offset(aSection));
    aRead();
  };
  // The order matters: font names need the instances and metrics, glyphs need the palettes to bind
  // colour layers, and characters and variation sequences check their glyph indexes against the
  // loaded glyphs. Each section is sought by its offset, so one that leaves bytes unread does not
  // disturb the next.
  section(psAxes, [&] { fVariationAxes->LoadFromProjectStream(aStream); });
  section(psMasters, [&] { fFontMasters->LoadFromProjectStream(aStream); });
  section(psInstances, [&] { fVarInstances->LoadFromProjectStream(aStream); });
  section(psStyleAttributes, [&] { LoadStyleAttributesFromStream(aStream); });
  section(psGlobalMetrics, [&] { fGlobalMetrics->LoadFromStream(aStream, header.Version); });
  section(psFontNames, [&] { LoadFontNamesFromStream(aStream); });
  section(psPalettes, [&] { LoadPalettesFromStream(aStream, header.Version); });
  section(psTags, [&] { fTags->LoadFromStream(aStream); });
  section(psGlyphs, [&] { LoadGlyphOutlinesFromStreamTL14(aStream); });
  section(psCharacters, [&] { LoadChararactersFromStream(aStream); });
  section(psLayout, [&] { LoadLayoutFromProjectStream(aStream); });
  section(psVariationSequences, [&] { LoadUVSFromStream(aStream); });
  section(psGasp, [&] { fGaspRanges->LoadFromStream(aStream); });
  section(psUnknownTables, [&] { LoadUnknownTablesFromStream(aStream); });
  section(psHintingTables, [&] { LoadHintingTablesFromStream(aStream); });
  section(psDefaultMasterNote, [&] { LoadDefaultMasterNote(aStream); });
  section(psVariableFonts, [&] { fVariableFonts->LoadFromStream(aStream); });
  SelectLoadedDefaults();
}

// The layer instance at the default master, which is selected, and the
// named instance there (else the first) selected.
void TFontContainer::SelectLoadedDefaults() {
  TFontMaster* master = fFontMasters->DefaultMaster();
  if (master == nullptr) return;
  fLayerInstance->SetLayer(*master);
  master->SetSelected(true);
  if (fVarInstances->Count() == 0) return;
  TVarInstance* instance = nullptr;
  if (!fVarInstances->FindByCoordinates(master->Coordinates(), instance)) instance = &(*fVarInstances)[0];
  instance->SetSelected(true);
}

void TFontContainer::LoadGlyphOutlinesFromStreamTL14(TStream& aStream) {
  const int64_t start = aStream.Position();
  RequireStreamBytes(aStream, kGlyphSectionHeaderBytes);
  const int32_t version = ReadInteger(aStream);
  const int32_t count = ReadInteger(aStream);
  const int32_t listCount = ReadInteger(aStream);
  if (version < 1 || version > kGlyphSectionVersion) RaiseGlyphSectionError(u"unsupported version %d", {version});
  // The glyph count is stored twice, in the section header and in the offset list, and the two
  // must agree.
  if (count < 0 || listCount != count)
    RaiseGlyphSectionError(u"%d glyphs with %d end offsets", {count, listCount});
  const std::vector<int32_t> ends = ReadGlyphEndOffsets(aStream, start, count);
  BeginUpdate();
  try {
    const int32_t first = Count();
    Reserve(first + count);
    // All glyphs are created with their indexes before the first record is read. They are
    // appended, so in a font that already has 5 glyphs, record 0 fills glyph 5.
    for (int32_t i = 0; i < count; ++i) {
      auto glyph = std::make_unique<TGlyphContainer>(this, false);
      glyph->SetGlyphIndex(first + i);
      Add(std::move(glyph));
    }
    for (int32_t i = 0; i < count; ++i) {
      Items(first + i)->LoadGlyphFromStreamTL14(aStream, version);
      const int64_t end = start + ends[static_cast<size_t>(i)];
      // A record may stop short of its end offset, and the seek then skips padding and unread
      // bytes. Running past the end is an error, as it would have read into the next record.
      if (aStream.Position() > end) RaiseGlyphSectionError(u"glyph %d runs past its end offset", {i});
      aStream.SetPosition(end);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
  // Composites and colour layers can refer to glyphs later in the order, so both are connected
  // only after the last record.
  InitCompositeConnections();
  BindPendingColorLayers();
}

void TFontContainer::LoadChararactersFromStream(TStream& aStream) {
  fCharacters->Clear();
  LoadChararactersUndo(aStream);
}

// Every pair is checked before the first is mapped.
void TFontContainer::LoadChararactersUndo(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  const uint32_t count = ReadUInt32BE(aStream);
  // The count is widened to 64 bits before multiplying, so even the largest one cannot overflow
  // the check.
  RequireStreamBytes(aStream, static_cast<int64_t>(count) * kCharacterPairBytes);
  std::vector<std::pair<int32_t, int32_t>> pairs(count);
  for (auto& [codepoint, glyph] : pairs) {
    codepoint = ReadInt32BE(aStream);
    glyph = ReadInt32BE(aStream);
    if (codepoint < 0 || codepoint > kMaxCodepoint)
      throw EReadError(SafeFormat(u"Character section maps code point %d, outside 0 .. 0x10FFFF", {codepoint}));
    if (!ValidGlyphId(glyph))
      throw EArgumentOutOfRangeException(SafeFormat(u"Character section maps U+%.4x to glyph %d of %d",
                                                    {codepoint, glyph, Count()}));
  }
  for (const auto& [codepoint, glyph] : pairs) AddCharacter(codepoint, glyph);
}

void TFontContainer::LoadLayoutFromProjectStream(TStream& aStream) {
  if (ProjectLayoutSection.Load)
    ProjectLayoutSection.Load(*this, aStream);
  else
    fLayout->LoadFromProjectStream(aStream);
}

// The default instance, made at the axes' defaults when missing, takes the
// names of the older streams.
void TFontContainer::LoadFontNamesFromStream(TStream& aStream) {
  TVarInstance* instance = &GetDefaultVarInstance();
  // The dummy is recognised by its address and means that no instance lies at the default master.
  // A real one is added, so that the names are not written into the dummy.
  if (instance == &fVarInstances->Dummy()) {
    instance = &fVarInstances->AddInstance();
    fVariationAxes->DefaultCoordinates(instance->Coordinates());
  }
  TFontNaming naming;
  naming.LoadFromStream(aStream, *fGlobalMetrics, *instance);
  FixFontNames();
}

void TFontContainer::LoadDefaultMasterNote(TStream& aStream) {
  const TText note = ReadString(aStream);
  if (TFontMaster* master = fFontMasters->DefaultMaster()) master->SetNote(note);
}

}  // namespace glyphtide
