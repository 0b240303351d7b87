// Writing a CFF font: one font entry, its charset, charstrings and
// Private DICT built first, so that the Top DICT can give their offsets
// in a single pass.
#include <memory>

#include "container/font_container.h"
#include "container/glyph_layer_kinds.h"
#include "container/glyph_layers.h"
#include "fontdata/font_exception.h"
#include "fontdata/postscript_names.h"
#include "tables/cff/cff_char_string.h"
#include "tables/cff/cff_font.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

constexpr uint8_t kHeader[] = {1, 0, 4, 4};
// The Top DICT INDEX of one item with 1-byte offsets: count, offSize, two offsets.
constexpr int64_t kTopDictIndexHeader = 5;
// INDEX offsets start at 1, so 254 bytes of data end at offset 255, the largest that fits one
// byte. A longer DICT would need wider offsets and break kTopDictIndexHeader.
constexpr size_t kMaxTopDictSize = 254;
constexpr int64_t kOffsetEstimateMargin = 25;
constexpr int32_t kBaselineOvershoot = -15;
constexpr double kDefaultBlueScale = 0.039625;
constexpr double kDefaultBlueShift = 7;
constexpr double kDefaultBlueFuzz = 1;
constexpr double kDefaultExpansionFactor = 0.06;

// Bytes for an offset and its one-byte operator. DICT integers take at most 2 bytes below 1132 and
// at most 5 from there on, hence 3 or 6. An estimate that is too high only leaves a gap for PadTo
// to fill.
int64_t PredictedOffsetEntry(int64_t aEstimate) { return aEstimate < 1132 ? 3 : 6; }

// The operand alone: 107 fits 1 byte, 108 to 1131 take 2, and larger sizes are counted as 5. The
// operator byte is counted with the Private offset.
int64_t PredictedSizeOperand(int64_t aSize) { return aSize < 108 ? 1 : aSize < 1132 ? 2 : 5; }

void WriteInteger(TCFFBytes& aOut, int64_t aValue) {
  if (aValue < INT32_MIN || aValue > INT32_MAX) RaiseFontException(u"The CFF data exceed 2 GB");
  WriteCFFDictInteger(aOut, static_cast<int32_t>(aValue));
}

void Append(TCFFBytes& aOut, const TCFFBytes& aBytes) { aOut.insert(aOut.end(), aBytes.begin(), aBytes.end()); }

// Zeros up to aOffset; bytes already past it raise.
void PadTo(TCFFBytes& aOut, int64_t aOffset, TTextView aWhat) {
  // A gap is normal, since the Top DICT may turn out shorter than predicted. Data already past the
  // offset would make the Top DICT point into the wrong place.
  if (static_cast<int64_t>(aOut.size()) > aOffset)
    RaiseFontExceptionFmt(u"The CFF %s does not start at its offset %d", {aWhat, aOffset});
  aOut.resize(static_cast<size_t>(aOffset), 0);
}

}  // namespace

// Builds the font in a local buffer, so that positions count from the CFF header whatever aOut
// already holds, and aOut stays unchanged if a step raises. The String INDEX is serialized only
// after PrepareForSave, which adds the glyph names and Top DICT strings to it.
void TCFFFont::SaveToStream(TCFFBytes& aOut) {
  if (GetCount() != 1) RaiseError(u"OpenType fonts with CFF based outlines require exactly one font!");
  TCFFFontEntry& entry = GetItem(0);
  TCFFBytes result(std::begin(kHeader), std::end(kHeader));
  TCFFStringIndex names(this, nullptr);
  names.AddUnique(ToLatin1(FilterPostScriptName(entry.Name())));
  names.SaveToStream(result);
  entry.PrepareForSave();
  TCFFBytes strings, globalSubrs;
  fNonStdStrings.SaveToStream(strings);
  fSubrsGlobal.SaveToStream(globalSubrs);
  std::vector<TCFFBytes> topDicts(1);
  // The second run over the Top DICT. Its strings were registered by PrepareForSave, so it gets
  // the same ids and the size of the String INDEX no longer changes.
  entry.SaveDictToStream(topDicts[0], static_cast<int64_t>(result.size()));
  WriteCFFIndex(result, topDicts);
  Append(result, strings);
  Append(result, globalSubrs);
  entry.SaveToStream(result);
  Append(aOut, result);
}

void TCFFFontEntry::PrepareForSave() {
  fSaveStreams = std::make_unique<TCFFFontEntrySaveStreams>();
  fCharSet.SaveToStream(fSaveStreams->fCharSetStream);
  SaveCharStrings(fSaveStreams->fCharStringStream);
  fSubr.SaveToStream(fSaveStreams->fSubroutineStream);
  // The Top DICT's strings enter the String INDEX before it is written.
  TCFFBytes sink;
  // The offsets computed in this run are meaningless, as the Private DICT is still empty and the
  // start is taken as 0. The run made by TCFFFont::SaveToStream replaces them.
  SaveDictToStream(sink, 0);
  SavePrivateDict(fSaveStreams->fPrivateDictStream);
}

void TCFFFontEntry::SaveCharStrings(TCFFBytes& aOut) {
  // Without a container the charstrings already held by the entry are written as they are.
  if (fFontContainer != nullptr) {
    // Built afresh on every save, so that a second save writes the same bytes.
    fCharStrings.Clear();
    const TBaseLayer* layer = fParent->LayerInstance().Layer();
    for (TGlyphContainer* glyph : *fFontContainer) {
      TCFFBytes& item = fCharStrings.AddItem();
      if (layer == nullptr) {
        TCFFCharString(fParent, this, *glyph->Layers()->DefaultMaster(), glyph->Name()).SaveToStream(item);
        continue;
      }
      // The instance owns the layer handed to the charstring, so it must live until SaveToStream
      // has returned.
      const std::unique_ptr<TLayerInstance> instance = glyph->Layers()->InstanceNeededEx(*layer);
      TCFFCharString(fParent, this, instance->Layer(), glyph->Name()).SaveToStream(item);
    }
  }
  fCharStrings.SaveToStream(aOut);
}

// Operands come before their operator. Values equal to the entry's initial ones are left out, as a
// reader assumes them anyway. The three offsets go last, since they depend on the length of
// everything written before them, and they are stored in the entry for SaveToStream to pad to.
void TCFFFontEntry::SaveDictToStream(TCFFBytes& aOut, int64_t aAssumedOffset) {
  if (!fSaveStreams) RaiseError(u"You forgot to call PrepareForSave!");
  TCFFBytes dict;
  const std::pair<TCFFTopDictOperator, const TText*> strings[] = {
      {tdoVersion, &fVersion},       {tdoCopyright, &fCopyright}, {tdoFullName, &fFullFontName},
      {tdoFamilyName, &fFamilyName}, {tdoWeight, &fWeight}};
  for (const auto& [op, text] : strings) {
    const TText printable = ToPrintableAsciiText(*text);
    if (printable.empty()) continue;
    WriteCFFDictInteger(dict, fParent->SetStringBySID(printable));
    WriteCFFTopDictOperator(dict, op);
  }
  if (fIsFixedPitch) {
    WriteCFFDictInteger(dict, 1);
    WriteCFFTopDictOperator(dict, tdoIsFixedPitch);
  }
  if (fItalicAngle != 0) {
    WriteCFFDictReal(dict, fItalicAngle);
    WriteCFFTopDictOperator(dict, tdoItalicAngle);
  }
  if (fUnderlinePosition != -100) {
    WriteCFFDictInteger(dict, fUnderlinePosition);
    WriteCFFTopDictOperator(dict, tdoUnderlinePosition);
  }
  if (fUnderlineThickness != 50) {
    WriteCFFDictInteger(dict, fUnderlineThickness);
    WriteCFFTopDictOperator(dict, tdoUnderlineThickness);
  }
  if (fFontBBox != TRect{}) {
    // Top holds the lower edge in this box, so the order written is left, bottom, right, top.
    for (const int32_t v : {fFontBBox.Left, fFontBBox.Top, fFontBBox.Right, fFontBBox.Bottom})
      WriteCFFDictInteger(dict, v);
    WriteCFFTopDictOperator(dict, tdoFontBBox);
  }
  if (!MatrixIsDefaultFontMatrix(Matrix2)) {
    // The same order in which ApplyFontMatrix takes the values, but unscaled: while saving,
    // Matrix2 must hold the FontMatrix itself.
    for (const double v : {Matrix2[0][0], Matrix2[1][0], Matrix2[0][1], Matrix2[1][1], Matrix2[0][2], Matrix2[1][2]})
      WriteCFFDictReal(dict, v);
    WriteCFFTopDictOperator(dict, tdoFontMatrix);
  }
  const TCFFFontEntrySaveStreams& streams = *fSaveStreams;
  const int64_t charsetSize = static_cast<int64_t>(streams.fCharSetStream.size());
  const int64_t charStringsSize = static_cast<int64_t>(streams.fCharStringStream.size());
  const int64_t privateSize = static_cast<int64_t>(streams.fPrivateDictStream.size());
  // Where the charset would start if the Top DICT were empty: after the Top DICT INDEX header, the
  // String INDEX and the global subroutines.
  const int64_t base = aAssumedOffset + kTopDictIndexHeader + static_cast<int64_t>(fParent->NonStdStrings().IndexSize()) +
                       static_cast<int64_t>(fParent->SubrsGlobal().IndexSize());
  const int64_t written = static_cast<int64_t>(dict.size());
  // The offsets are part of the DICT whose length they depend on, so their size is guessed from
  // estimates that are never too low: the entries below take at most 6 + 6 + 6 + 5 = 23 bytes,
  // under the margin of 25.
  const int64_t estimate1 = base + written + kOffsetEstimateMargin;
  const int64_t estimate2 = estimate1 + charsetSize;
  const int64_t estimate3 = estimate2 + charStringsSize;
  const int64_t predicted = PredictedOffsetEntry(estimate1) + PredictedOffsetEntry(estimate2) +
                            PredictedOffsetEntry(estimate3) + PredictedSizeOperand(privateSize);
  // Example: base 67, 30 bytes written, charset 200, charstrings 5000, Private 10. The estimates
  // 122, 322 and 5322 predict 3 + 3 + 6 + 1 = 13 bytes, so the charset lies at 110, the
  // charstrings at 310 and the Private DICT at 5310.
  fOffsetCharset = base + written + predicted;
  fOffsetCharStrings = fOffsetCharset + charsetSize;
  fOffsetPrivate = fOffsetCharStrings + charStringsSize;
  WriteInteger(dict, fOffsetCharset);
  WriteCFFTopDictOperator(dict, tdoCharset);
  WriteInteger(dict, fOffsetCharStrings);
  WriteCFFTopDictOperator(dict, tdoCharStrings);
  WriteInteger(dict, privateSize);
  WriteInteger(dict, fOffsetPrivate);
  WriteCFFTopDictOperator(dict, tdoPrivate);
  if (dict.size() > kMaxTopDictSize) RaiseError(u"The CFF Top DICT is longer than 254 bytes");
  Append(aOut, dict);
}

void TCFFFontEntry::SavePrivateDict(TCFFBytes& aOut) const {
  // One blue zone from -15 to 0 (DICT deltas: -15, then +15).
  WriteCFFDictInteger(aOut, kBaselineOvershoot);
  WriteCFFDictInteger(aOut, -kBaselineOvershoot);
  WriteCFFPrivateDictOperator(aOut, pdoBlueValues);
  const std::pair<TCFFPrivateDictOperator, std::pair<double, double>> reals[] = {
      {pdoBlueScale, {fBlueScale, kDefaultBlueScale}},
      {pdoBlueShift, {fBlueShift, kDefaultBlueShift}},
      {pdoBlueFuzz, {fBlueFuzz, kDefaultBlueFuzz}},
      {pdoExpansionFactor, {fExpansionFactor, kDefaultExpansionFactor}}};
  for (const auto& [op, values] : reals) {
    // The exact comparison works because the entry's initial values are the same literals as these
    // defaults; an untouched value is therefore omitted.
    if (values.first == values.second) continue;
    WriteCFFDictReal(aOut, values.first);
    WriteCFFPrivateDictOperator(aOut, op);
  }
  if (fDefaultWidthX != 0) {
    WriteCFFDictInteger(aOut, fDefaultWidthX);
    WriteCFFPrivateDictOperator(aOut, pdoDefaultWidthX);
  }
  if (fNominalWidthX != 0) {
    WriteCFFDictInteger(aOut, fNominalWidthX);
    WriteCFFPrivateDictOperator(aOut, pdoNominalWidthX);
  }
  if (fForceBold) {
    WriteCFFDictInteger(aOut, 1);
    WriteCFFPrivateDictOperator(aOut, pdoForceBold);
  }
}

// aOut must begin with the CFF header and already hold the final Top DICT, because the offsets
// count from its first byte and were set by the latest SaveDictToStream. The parts follow in the
// order in which those offsets were added up.
void TCFFFontEntry::SaveToStream(TCFFBytes& aOut) const {
  if (!fSaveStreams) RaiseError(u"You forgot to call PrepareForSave!");
  PadTo(aOut, fOffsetCharset, u"charset");
  Append(aOut, fSaveStreams->fCharSetStream);
  PadTo(aOut, fOffsetCharStrings, u"CharStrings");
  Append(aOut, fSaveStreams->fCharStringStream);
  PadTo(aOut, fOffsetPrivate, u"Private DICT");
  Append(aOut, fSaveStreams->fPrivateDictStream);
}

}  // namespace glyphtide
