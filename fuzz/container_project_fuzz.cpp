// The font container's project and undo stream readers, one picked by the
// first byte: the whole project stream (read into a font that must keep its
// content when the stream is refused), a glyph record, a glyph's layer
// list and its masters' undo record, the gasp project record, and the
// container's undo pieces, the glyph data and exchange records, the glyph
// record of an older sub-version and the older glyph sections. A stream
// read is written back. Seeds are streams of our own writers.
#include <functional>

#include "container/font_container.h"
#include "container/glyph_data_record.h"
#include "container/glyph_layers.h"
#include "container/legacy_glyph_streams.h"
#include "fontdata/font_stream_helper.h"
#include "fontdata/project_stream_values.h"
#include "fuzz/fuzz_support.h"
#include "layout/model/feature_set.h"
#include "variations/font_master.h"
#include "variations/project_stream_checks.h"

namespace glyphtide::fuzz {
namespace {

GLYPHTIDE_FUZZ_USES_FONT_DATA;

// The layout section stands for an empty feature set's version word.
void UseEmptyLayoutSection(TFontContainer& aFont) {
  // Save and Load have to agree on this one word, or a project stream saved here would be refused
  // when it is read back.
  aFont.ProjectLayoutSection.Save = [](const TFontContainer&, TStream& aStream) { WriteCardinal(aStream, 11); };
  aFont.ProjectLayoutSection.Load = [](TFontContainer&, TStream& aStream) {
    // Asks for the word's four bytes before reading them, so a section that ends early is refused
    // here.
    RequireStreamBytes(aStream, 4);
    if (ReadCardinal(aStream) != 11) throw EReadError(u"Unsupported layout section");
  };
}

// Adds the corners in the order (0,0), (0,size), (size,size), (size,0). The points go straight
// into the contour, so the outline is told of the change once they are all in.
void AddSquare(TOutlineBase& aOutline, double aSize) {
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  contour.AddNewPointDouble(0, 0, true);
  contour.AddNewPointDouble(0, aSize, true);
  contour.AddNewPointDouble(aSize, aSize, true);
  contour.AddNewPointDouble(aSize, 0, true);
  aOutline.Changed();
}

// A weight axis, two masters; A a square in both, B using A, C empty.
void FillFont(TFontContainer& aFont) {
  // The axis comes first because the masters' coordinates are places on it: the bold master below
  // sits at 900, the axis maximum.
  TVariationAxis& axis = aFont.AddVariationAxis(-1, false);
  axis.InitByTag(TTag("wght"));
  axis.minValue = 100;
  axis.defaultValue = 400;
  axis.maxValue = 900;
  aFont.ForceDefaultInstance();
  TFontMaster& bold = aFont.FontMasters().AddMaster();
  bold.SetCoordinates(TVarCoordinates({900}));
  bold.SetName(u"Bold");
  aFont.BeginUpdate();
  // The order fixes the indexes the readers and seeds rely on: A is 0, B is 1 and C is 2. C gets
  // no outline, so it serves as the empty target that single glyph records are read into.
  for (const char16_t* name : {u"A", u"B", u"C"}) aFont.AddGlyph()->SetName(name);
  aFont.EndUpdate();
  TGlyphContainer& a = *aFont.Glyph(0);
  AddSquare(a.Layers()->ForceMaster(*aFont.FontMasters().DefaultMaster(), false).Outline(), 500);
  AddSquare(a.Layers()->ForceMaster(bold, false).Outline(), 600);
  TGlyphLayerMaster& b = aFont.Glyph(1)->Layers()->ForceMaster(*aFont.FontMasters().DefaultMaster(), false);
  // Gives B a reference to A instead of points of its own, so streams of this font also carry a
  // component.
  b.Outline().Elements().AddComponent()->Component().BindGlyph(&a, 0);
  // Only A and B get a character; C stays without one.
  aFont.AddCharacter(0x41, 0);
  aFont.AddCharacter(0x42, 1);
  aFont.GaspRanges().AddGaspRange(8, 2);
  // Puts a table with raw bytes among the unknown ones, so the project stream has such content to
  // carry.
  auto table = std::make_unique<TTableStream>(TTag("zzzz"));
  table->Stream().WriteBuffer("raw", 3);
  aFont.UnknownTables().push_back(std::move(table));
  aFont.VariableFonts().Add().AddSubset().SetName(u"Weight");
  // The hooks must be in place before the font is first saved or loaded, and the callers do both
  // right after this.
  UseEmptyLayoutSection(aFont);
}

using TReader = std::function<void(TStream& aStream, TFontContainer& aFont)>;

// Writes the font to a stream that is dropped; the point is that a font which has just taken in
// foreign data can still be saved.
void SaveBack(TFontContainer& aFont) {
  TMemoryStream saved;
  aFont.SaveToProjectStreamEx(saved);
}

// Selector order as below; the seeds use the same numbers.
const std::vector<TReader>& Readers() {
  // The list is built once and shared by all runs, so the readers keep no state and work only on
  // the stream and font they are given.
  static const std::vector<TReader> readers = {
      [](TStream& s, TFontContainer& f) {
        // The snapshot has to be taken before the load, as it is what a refused load is measured
        // against. The comparison is byte for byte, so it relies on saving an unchanged font twice
        // giving the same bytes.
        TMemoryStream before;
        f.SaveToProjectStreamEx(before);
        try {
          f.LoadFromProjectStreamEx(s);
        } catch (const Exception&) {
          TMemoryStream after;
          f.SaveToProjectStreamEx(after);
          // A trap is not an exception, so no handler further out can take it for an ordinary
          // refusal; the run ends here.
          if (after.Bytes() != before.Bytes()) __builtin_trap();  // a refused stream changed the font
          // Passes the refusal on, so it ends the run as in the other readers and SaveBack is not
          // reached.
          throw;
        }
        SaveBack(f);
      },
      [](TStream& s, TFontContainer& f) {
        // Reads into the empty C, while the seeds for this selector come from A and B, so a good
        // record has to build the whole glyph.
        f.Glyph(2)->LoadGlyphFromStreamTL14(s, 10);
        TMemoryStream saved;
        f.Glyph(2)->SaveGlyphToStreamTL14(saved);
      },
      [](TStream& s, TFontContainer& f) {
        f.Glyph(2)->Layers()->LoadGlyphFromStreamTL14(s, 10);
        TMemoryStream saved;
        f.Glyph(2)->Layers()->SaveToStreamTL14(saved);
      },
      [](TStream& s, TFontContainer& f) {
        // Marks the same master as the seed of this selector does before it saves, so the undo
        // record meets a font in the state it was written from.
        f.FontMasters()[1].MarkForDeletion();
        f.LoadFromUndoStreamMasters(s);
        TMemoryStream saved;
        f.SaveToUndoStreamMasters(saved);
      },
      [](TStream& s, TFontContainer& f) {
        f.GaspRanges().LoadFromStream(s);
        TMemoryStream saved;
        f.GaspRanges().SaveToStream(saved);
      },
      [](TStream& s, TFontContainer& f) {
        // The pieces follow one another in a single stream, each starting where the one before
        // stopped. The calls must therefore keep the order in which seed 5 writes them:
        // characters, names, order, colour, SVG colour.
        f.LoadChararactersUndo(s);
        f.LoadGlyphNamesFromStream(s);
        f.RestoreGlyphOrderFromStream(s);
        // The glyph count comes from the font after the earlier pieces have been read, not from
        // the stream.
        f.LoadGlyphColorFromStream(s, f.Count());
        f.LoadGlyphColorSVGFromStream(s, f.Count());
        SaveBack(f);
      },
      [](TStream& s, TFontContainer& f) {
        // Outlines first, then the variation sequences, as seed 6 writes them.
        f.LoadGlyphOutlinesFromStreamTL14(s);
        f.LoadUVSUndo(s);
        SaveBack(f);
      },
      [](TStream& s, TFontContainer& f) {
        const TGlyphPropertyFlags all{gpfName, gpNoteTagExport, gpType, gpAllLayers, gpExpressions, gpOutlineColor};
        f.BeginUpdate();
        LoadGlyphDataFromStream(*f.Glyph(2), s, all, {}, cpfOverrule);
        f.EndUpdate();
        TMemoryStream saved;
        SaveGlyphDataToStream(*f.Glyph(2), saved);
      },
      [](TStream& s, TFontContainer& f) {
        // The seed's record is taken from the default master of A, but it is read into the bold
        // master of C, so source and target differ in both glyph and master.
        LoadInstanceFromUniversalStream(*f.Glyph(2), s, f.FontMasters()[1], false, 1.5,
                                        {gpOutline, gpMetrics, gpAnchors}, {mpLSB, mpAW});
        TMemoryStream saved;
        SaveInstanceToUniversalStream(*f.Glyph(2), saved, f.FontMasters()[1]);
      },
      [](TStream& s, TFontContainer& f) {
        RequireStreamBytes(s, 1);
        // Maps the leading byte to versions 1 to 10, so each byte gives a version in that range: 0
        // gives 1, 6 gives 7 and 19 gives 10.
        const int32_t version = ReadByte(s) % 10 + 1;
        f.BeginUpdate();
        f.Glyph(2)->LoadGlyphFromStreamTL14(s, version);
        f.EndUpdate();
      },
      [](TStream& s, TFontContainer& f) {
        // The properties have to be read first, since the outline section follows them directly in
        // the same stream.
        LoadGlyphPropsFromStreamTL13(f, s, f.Count());
        LoadGlyphOutlinesFromStreamTL13(f, s, true);
        SaveBack(f);
      },
  };
  return readers;
}

void AddSeed(TSeedWriter& aSeeds, uint8_t aSelector, const std::function<void(TStream&, TFontContainer&)>& aWrite) {
  // Each seed is written from a newly filled font, the same start the fuzz entry gives the
  // readers, so that changes made for one seed don't reach the next.
  TFontContainer font;
  FillFont(font);
  TMemoryStream stream;
  aWrite(stream, font);
  aSeeds.Add(aSelector, stream.Bytes());
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  AddSeed(aSeeds, 0, [](TStream& s, TFontContainer& f) { f.SaveToProjectStreamEx(s); });
  AddSeed(aSeeds, 1, [](TStream& s, TFontContainer& f) { f.Glyph(0)->SaveGlyphToStreamTL14(s); });
  AddSeed(aSeeds, 1, [](TStream& s, TFontContainer& f) { f.Glyph(1)->SaveGlyphToStreamTL14(s); });
  AddSeed(aSeeds, 2, [](TStream& s, TFontContainer& f) { f.Glyph(0)->Layers()->SaveToStreamTL14(s); });
  AddSeed(aSeeds, 3, [](TStream& s, TFontContainer& f) {
    f.FontMasters()[1].MarkForDeletion();
    f.SaveToUndoStreamMasters(s);
  });
  AddSeed(aSeeds, 4, [](TStream& s, TFontContainer& f) { f.GaspRanges().SaveToStream(s); });
  AddSeed(aSeeds, 5, [](TStream& s, TFontContainer& f) {
    f.BeginUpdate();
    f.Glyph(0)->DoStateChange({gsStoreDataForUndo}, {});
    f.SaveCharactersMarkedForDeletion(s);
    f.EndUpdate(false);
    f.SaveGlyphNamesToStream(s);
    f.SaveGlyphOrderToStream(s);
    f.SaveGlyphColorToStream(s);
    f.SaveGlyphColorSVGToStream(s);
  });
  AddSeed(aSeeds, 6, [](TStream& s, TFontContainer& f) {
    f.SaveGlyphOutlinesToProjectStream(s);
    f.SaveUVSMarkedForDeletion(s);
  });
  AddSeed(aSeeds, 7, [](TStream& s, TFontContainer& f) { SaveGlyphDataToStream(*f.Glyph(0), s); });
  AddSeed(aSeeds, 8, [](TStream& s, TFontContainer& f) {
    SaveInstanceToUniversalStream(*f.Glyph(0), s, *f.FontMasters().DefaultMaster());
  });
  AddSeed(aSeeds, 9, [](TStream& s, TFontContainer& f) {
    // The reader takes this byte for the version: 6 % 10 + 1 gives 7.
    WriteByte(s, 6);
    f.Glyph(0)->SaveGlyphToStreamTL14(s);
  });
  // Older sections: properties of version 3 for every glyph, then two
  // empty outlines of version 1 with their advances.
  AddSeed(aSeeds, 10, [](TStream& s, TFontContainer& f) {
    WriteInteger(s, 3);
    WriteInteger(s, 0);
    for (int32_t i = 0; i < f.Count(); ++i) {
      WriteSizedUnicodeBE(s, u"g");
      WriteInteger(s, 1);
      WriteInteger(s, 1);
      WriteInteger(s, 0);
      for (uint32_t v : {10u, 500u, 20u, 1000u}) WriteUInt32BE(s, v);
    }
    WriteUInt32BE(s, 1);
    WriteUInt32BE(s, 2);
    // The two end positions count from the start of this section, not of the stream. Four words
    // make 16 bytes, and each outline below takes 2 + 4 + 4 = 10, so the outlines end at 26 and
    // 36.
    WriteUInt32BE(s, 16 + 10);
    WriteUInt32BE(s, 16 + 20);
    for (uint32_t advance : {600u, 700u}) {
      WriteUInt16BE(s, 0);
      WriteUInt32BE(s, 0);
      WriteUInt32BE(s, advance);
    }
  });
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  const auto& readers = fuzz::Readers();
  // With eleven readers, a first byte of 12 picks number 1.
  const fuzz::TReader& read = readers[aData[0] % readers.size()];
  fuzz::Refusable([&] {
    // A new font for every input keeps a run independent of the ones before it, so a finding can
    // be repeated from its input alone.
    TFontContainer font;
    fuzz::FillFont(font);
    TMemoryStream stream = fuzz::StreamOf(aData + 1, aSize - 1);
    read(stream, font);
  });
  return 0;
}
