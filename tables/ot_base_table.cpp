/*
 * Holds GSUB, GPOS and GDEF as plain bytes: a load replaces the content of the memory stream and a
 * save copies all of it out, both through CopyInBlocks. The three table constructors also check
 * their tag.
 */
#include "tables/ot_base_table.h"

#include <vector>

#include "foundation/substream.h"
#include "tables/table_bytes.h"

namespace glyphtide {

namespace {

constexpr int64_t kCopyBlockSize = 0x100000;

// The rest of aSource, from its position, in blocks of 1 MiB.
void CopyInBlocks(TStream& aSource, TStream& aDestination) {
  std::vector<uint8_t> block(static_cast<size_t>(std::min(kCopyBlockSize, std::max<int64_t>(aSource.Remaining(), 0))));
  for (;;) {
    const int64_t read = aSource.Read(block.data(), static_cast<int64_t>(block.size()));
    if (read <= 0) return;
    aDestination.WriteBuffer(block.data(), read);
  }
}

}  // namespace

TTableOTBase::TTableOTBase(const TTag& aTag) : TFontTable(aTag) {}

void TTableOTBase::LoadFromStream(TStream& aStream) {
  fData->Clear();
  aStream.SetPosition(0);
  CopyInBlocks(aStream, *fData);
}

void TTableOTBase::SaveToStream(TStream& aStream) const {
  // A load leaves the position at the end and the copy starts from the position, so it is rewound
  // first.
  fData->SetPosition(0);
  CopyInBlocks(*fData, aStream);
}

void TTableOTBase::CopyFrom(TStream& aStream, int64_t aLength) {
  // LoadFromStream goes back to position 0 of its stream; through the window that is the current
  // position of aStream, not its start.
  TSubStream window(aStream, aStream.Position(), aLength);
  LoadFromStream(window);
}

TTableGSUB::TTableGSUB(const TTag& aTag) : TTableOTBase(aTag) { CheckTableTag(aTag, "GSUB", u"TTableGSUB"); }
TTableGPOS::TTableGPOS(const TTag& aTag) : TTableOTBase(aTag) { CheckTableTag(aTag, "GPOS", u"TTableGPOS"); }
TTableGDEF::TTableGDEF(const TTag& aTag) : TTableOTBase(aTag) { CheckTableTag(aTag, "GDEF", u"TTableGDEF"); }

}  // namespace glyphtide
