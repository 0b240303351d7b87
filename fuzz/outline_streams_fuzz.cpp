// The project, precise and universal stream readers of outlines, of their
// element lists and of one element, one picked by the first byte; the second byte gives the
// version where the reader takes one. Seeds are streams of our writers.
#include "fuzz/fuzz_support.h"
#include "outline/outline_base.h"

namespace glyphtide::fuzz {
namespace {

// Drives eight outline readers, each on a new TOutlineBase, and computes the bounding boxes of
// what was read. FillOutline makes the sample that the seeds are saved from, and also the outline
// that a single element is loaded into. Inputs start with the selector; the precise, project and
// single-element kinds then carry one more byte, which WithVersion puts in front of their seeds.
// That set of kinds has to agree with the versioned test in the entry point, or the payload would
// start one byte off.
enum TOutlineStreamReader : uint8_t {
  kElementsEx,
  kElementsUniversal,
  kPrecise,
  kProject,
  kUniversal,
  kElement,
  kElementUniversal,
  kReaderCount
};

void FillOutline(TOutlineBase& aOutline) {
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  contour.AddNewPoint(0, 0, true);
  contour.AddNewPoint(300, 40, false);
  contour.AddNewPoint(-200, 700, true);
  TCompositeMember& member = aOutline.Elements().AddComponent()->Component();
  member.GlyphIndexOrg = 2;
  member.offsetX = 120;
  aOutline.InstructionStream() = {0xB0, 0x01};
}

std::vector<uint8_t> WithVersion(uint8_t aVersion, const TMemoryStream& aStream) {
  std::vector<uint8_t> bytes{aVersion};
  bytes.insert(bytes.end(), aStream.Bytes().begin(), aStream.Bytes().end());
  return bytes;
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TOutlineBase outline;
  FillOutline(outline);
  TMemoryStream elementsEx, elementsUniversal, precise, universal;
  outline.Elements().SaveToStreamEx(elementsEx);
  outline.Elements().SaveToStreamUniversal(elementsUniversal);
  outline.PreciseSaveToStreamEx(precise);
  outline.SaveToUniversalStream(universal);
  aSeeds.Add(kElementsEx, elementsEx.Bytes());
  aSeeds.Add(kElementsUniversal, elementsUniversal.Bytes());
  // The bytes after the version are the same in all eight of these seeds; only the version told to
  // the reader and the reader itself change.
  for (uint8_t version : {0, 1, 2, 3}) {
    aSeeds.Add(kPrecise, WithVersion(version, precise));
    aSeeds.Add(kProject, WithVersion(version, precise));
  }
  aSeeds.Add(kUniversal, universal.Bytes());
  for (int32_t index = 0; index < outline.Elements().Count(); ++index) {
    TMemoryStream element, elementUniversal;
    outline.Elements().SaveElementToStream(element, index);
    outline.Elements().SaveElementToStreamUniversal(elementUniversal, index);
    // Here the extra byte is the element's index, which the reading side passes on as the place to
    // load into.
    aSeeds.Add(kElement, WithVersion(uint8_t(index), element));
    aSeeds.Add(kElementUniversal, elementUniversal.Bytes());
  }
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  // Both bytes are read before the kind is known, so a lone selector is turned away even for kinds
  // without a version.
  if (aSize < 2) return 0;
  const uint8_t reader = aData[0] % fuzz::kReaderCount;
  const uint8_t version = aData[1];
  // The second byte is the version, or for a single element the index it goes to.
  const bool versioned = reader == fuzz::kPrecise || reader == fuzz::kProject || reader == fuzz::kElement;
  // Without a version the second byte stays in the payload: of 10 input bytes a versioned kind
  // reads 8 and another kind 9.
  const size_t skip = versioned ? 2 : 1;
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData + skip, aSize - skip);
    TOutlineBase outline;
    switch (reader) {
      case fuzz::kElementsEx:
        outline.Elements().LoadFromStreamEx(stream);
        break;
      case fuzz::kElementsUniversal:
        outline.Elements().LoadFromStreamUniversal(stream);
        break;
      case fuzz::kPrecise:
        outline.PreciseLoadFromStreamEx(stream, version);
        break;
      case fuzz::kProject:
        outline.LoadFromProjectStream(stream, version);
        break;
      case fuzz::kElement:
        fuzz::FillOutline(outline);
        // FillOutline adds two elements, so the indexes 0 and 1 name existing ones, while 2 and 3
        // lie past the end.
        outline.Elements().LoadElementFromStream(stream, version % 4);
        break;
      case fuzz::kElementUniversal:
        outline.Elements().LoadElementFromStreamUniversal(stream);
        break;
      default:
        // The universal reader takes a fractional version, from 1.0 to just under 5.0; a byte of
        // 128 gives 3.0. That byte is also the first of the payload, as this kind skips the
        // selector alone.
        outline.LoadFromUniversalStream(stream, 1.0 + version / 64.0);
        break;
    }
    outline.CalcBoundingBoxes();
  });
  return 0;
}
