/*
 * Holds the font-wide values and moves them to and from the project stream. SaveToStream writes
 * the current layout alone, while LoadFromStream also reads older ones, choosing by a local
 * version what to skip, default or read. NameLists fixes the one order in which Assign, loading
 * and saving go through the name lists. Equals compares what SaveToStream writes, so a value added
 * there also takes part in comparison, while Assign needs its own line for it.
 */
#include "fontdata/global_metrics.h"

#include "fontdata/bits.h"
#include "fontdata/fixed_point.h"
#include "fontdata/font_stream.h"
#include "fontdata/font_stream_blocks.h"
#include "fontdata/font_stream_text.h"
#include "fontdata/project_stream_values.h"

namespace glyphtide {

namespace {

constexpr int32_t cLastResortBit = 14;

void Skip(TStream& aStream, int64_t aCount) { aStream.Seek(aCount, soCurrent); }

}  // namespace

TGlobalMetrics::TGlobalMetrics()
    : fFontName(std::make_unique<TSingleNameList>()),
      fNameCopyright(std::make_unique<TSingleNameList>()),
      fNameTrademark(std::make_unique<TSingleNameList>()),
      fNameDescription(std::make_unique<TSingleNameList>()),
      fNameLicense(std::make_unique<TSingleNameList>()),
      fNameLicenseURL(std::make_unique<TSingleNameList>()),
      fNameVendor(std::make_unique<TSingleNameList>()),
      fNameVendorURL(std::make_unique<TSingleNameList>()),
      fNameDesigner(std::make_unique<TSingleNameList>()),
      fNameDesignerURL(std::make_unique<TSingleNameList>()),
      fNameSample(std::make_unique<TSingleNameList>()),
      fNamePaletteBackgroundLight(std::make_unique<TSingleNameList>()),
      fNamePaletteBackgroundDark(std::make_unique<TSingleNameList>()),
      fNameVarPostScriptPrefix(std::make_unique<TSingleNameList>()) {}

TGlobalMetrics::~TGlobalMetrics() = default;

// The order is also the stream order, so moving an entry would attach stored names to other
// fields. The pointers stay owned by the members and must not outlive this object.
std::array<TSingleNameList*, 14> TGlobalMetrics::NameLists() const {
  return {fFontName.get(),
          fNameCopyright.get(),
          fNameTrademark.get(),
          fNameDescription.get(),
          fNameLicense.get(),
          fNameLicenseURL.get(),
          fNameVendor.get(),
          fNameVendorURL.get(),
          fNameDesigner.get(),
          fNameDesignerURL.get(),
          fNameSample.get(),
          fNamePaletteBackgroundLight.get(),
          fNamePaletteBackgroundDark.get(),
          fNameVarPostScriptPrefix.get()};
}

bool TGlobalMetrics::LastResort() const { return IsBitSet(static_cast<uint32_t>(fFlags), cLastResortBit); }

void TGlobalMetrics::SetLastResort(bool aValue) {
  fFlags = static_cast<int32_t>(ChangeBit(static_cast<uint32_t>(fFlags), cLastResortBit, aValue));
}

void TGlobalMetrics::Assign(const TGlobalMetrics& aSource) {
  if (&aSource == this) return;
  fFontRevision = aSource.fFontRevision;
  fUnitsPerEm = aSource.fUnitsPerEm;
  fCreated = aSource.fCreated;
  fModified = aSource.fModified;
  fLowestRecPPEM = aSource.fLowestRecPPEM;
  fFlags = aSource.fFlags;
  fDataDlng = aSource.fDataDlng;
  fDataSlng = aSource.fDataSlng;
  fMaxZones = aSource.fMaxZones;
  fMaxTwilightPoints = aSource.fMaxTwilightPoints;
  fMaxStorage = aSource.fMaxStorage;
  fMaxFunctionDefs = aSource.fMaxFunctionDefs;
  fMaxInstructionDefs = aSource.fMaxInstructionDefs;
  fMaxStackElements = aSource.fMaxStackElements;
  fMaxSizeOfInstructions = aSource.fMaxSizeOfInstructions;
  fFontEmbedding = aSource.fFontEmbedding;
  fCodePageRange1 = aSource.fCodePageRange1;
  fCodePageRange2 = aSource.fCodePageRange2;
  fUnicodeRange1 = aSource.fUnicodeRange1;
  fUnicodeRange2 = aSource.fUnicodeRange2;
  fUnicodeRange3 = aSource.fUnicodeRange3;
  fUnicodeRange4 = aSource.fUnicodeRange4;
  fVendID = aSource.fVendID;
  fUseTypoMetrics = aSource.fUseTypoMetrics;
  fLowerOpticalPointSize = aSource.fLowerOpticalPointSize;
  fUpperOpticalPointSize = aSource.fUpperOpticalPointSize;
  fReadValues = aSource.fReadValues;
  // Copies the content list by list; the list objects themselves stay, so references handed out by
  // the accessors remain valid.
  const auto mine = NameLists();
  const auto theirs = aSource.NameLists();
  for (size_t i = 0; i < mine.size(); ++i) mine[i]->Assign(*theirs[i]);
}

// fReadValues is not written by SaveToStream, so two objects that differ there alone compare
// equal.
bool TGlobalMetrics::Equals(const TGlobalMetrics& aOther) const {
  TMemoryStream mine;
  TMemoryStream theirs;
  SaveToStream(mine);
  aOther.SaveToStream(theirs);
  return SameMemoryStreamContent(mine, theirs);
}

bool TGlobalMetrics::Equals(const TObjectEx* aObj) const {
  const auto* other = dynamic_cast<const TGlobalMetrics*>(aObj);
  // A null or differently typed aObj makes the cast null and the result false.
  return other ? Equals(*other) : aObj == this;
}

void TGlobalMetrics::LoadFromStream(TStream& aStream, int32_t aVersion) {
  // The stream does not hold these values, so those of an earlier font must not survive the load.
  fReadValues = {};
  // Stays 0 for the enclosing versions 1 to 14, so each later test on v takes its oldest branch.
  int32_t v = 0;
  if (aVersion >= 1 && aVersion <= 14) {
    fFontRevision = TFixedRec::FromRaw(DoubleToFixed(ReadDouble(aStream)));
  } else {
    v = ReadInteger(aStream);
    fFontRevision = TFixedRec::FromRaw(ReadFixed(aStream));
  }
  fUnitsPerEm = ReadInteger(aStream);
  fCreated = ReadInt64BE(aStream);
  fModified = ReadInt64BE(aStream);
  fLowestRecPPEM = ReadInteger(aStream);
  fFlags = ReadInteger(aStream);
  // Older layouts hold 12 bytes here that are no longer kept; without the skip the later reads
  // would start at the wrong place.
  if (v < 3) Skip(aStream, 12);
  fDataDlng = ReadSizedUnicodeBE(aStream);
  fDataSlng = ReadSizedUnicodeBE(aStream);
  // Layouts before 5 carry no instruction limits, so fixed values stand in.
  if (v < 5) {
    fMaxZones = 2;
    fMaxTwilightPoints = 500;
    fMaxStorage = 1000;
    fMaxFunctionDefs = 300;
    fMaxInstructionDefs = 0;
    fMaxStackElements = 10000;
    fMaxSizeOfInstructions = 30000;
  } else {
    for (int32_t* value : {&fMaxZones, &fMaxTwilightPoints, &fMaxStorage, &fMaxFunctionDefs, &fMaxInstructionDefs,
                           &fMaxStackElements, &fMaxSizeOfInstructions}) {
      *value = ReadInteger(aStream);
    }
  }
  if (v < 3) Skip(aStream, 4);
  // With the 4 bytes above, layouts 0 and 1 skip 22 bytes in all, layout 2 just 4.
  if (v < 2) Skip(aStream, 18);
  fFontEmbedding = ReadInteger(aStream);
  if (v < 3) Skip(aStream, 4);
  for (uint32_t* range :
       {&fCodePageRange1, &fCodePageRange2, &fUnicodeRange1, &fUnicodeRange2, &fUnicodeRange3, &fUnicodeRange4}) {
    *range = ReadCardinal(aStream);
  }
  fVendID = ReadTag(aStream);
  // Before layout 4 the byte is absent and the member keeps its value, true in a new object.
  if (v > 3) fUseTypoMetrics = ReadByte(aStream) != 0;
  fLowerOpticalPointSize = ReadInteger(aStream);
  fUpperOpticalPointSize = ReadInteger(aStream);
  if (v > 1) {
    for (TSingleNameList* names : NameLists()) names->LoadFromStream(aStream, false);
  }
}

// The order of writes has to mirror the branch for the current version in LoadFromStream; a
// changed layout needs a new cGlobalMetricsVersion and a matching test there.
void TGlobalMetrics::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, cGlobalMetricsVersion);
  WriteFixed(aStream, fFontRevision.AsRaw());
  WriteInteger(aStream, fUnitsPerEm);
  WriteInt64BE(aStream, fCreated);
  WriteInt64BE(aStream, fModified);
  WriteInteger(aStream, fLowestRecPPEM);
  WriteInteger(aStream, fFlags);
  WriteSizedUnicodeBE(aStream, fDataDlng);
  WriteSizedUnicodeBE(aStream, fDataSlng);
  // fFontEmbedding can end this run because the current layout has nothing between the limits and
  // it.
  for (int32_t value : {fMaxZones, fMaxTwilightPoints, fMaxStorage, fMaxFunctionDefs, fMaxInstructionDefs,
                        fMaxStackElements, fMaxSizeOfInstructions, fFontEmbedding}) {
    WriteInteger(aStream, value);
  }
  for (uint32_t range :
       {fCodePageRange1, fCodePageRange2, fUnicodeRange1, fUnicodeRange2, fUnicodeRange3, fUnicodeRange4}) {
    WriteCardinal(aStream, range);
  }
  WriteTag(aStream, fVendID);
  WriteByte(aStream, fUseTypoMetrics ? 1 : 0);
  WriteInteger(aStream, fLowerOpticalPointSize);
  WriteInteger(aStream, fUpperOpticalPointSize);
  for (const TSingleNameList* names : NameLists()) names->SaveToStream(aStream);
}

}  // namespace glyphtide
