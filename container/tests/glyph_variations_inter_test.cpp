// Glyph variations of a real variable font (Inter) against fontTools: every
// record read into headers (regions, explicit and inferred deltas), written
// back, and rebuilt by the interpolator from masters at Inter's tuples; our
// records decoded by fontTools give the data we hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "container/glyph_layers.h"
#include "container/glyph_variation_layers.h"
#include "container/tests/gvar_test_font.h"
#include "fontdata/font_stream.h"
#include "foundation/file_streams.h"
#include "foundation/rounding.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/font_master.h"
#include "variations/tuple_variation_headers.h"

namespace glyphtide {
namespace {

// Per glyph with variations "G gid tuples points", then per tuple its
// region "T" (start, peak, end per axis in 1/16384), the explicit deltas
// "E" ("_" for a point not named) and the inferred deltas "I".
constexpr char kReadScript[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib.iup import iup_delta
font = TTFont(sys.argv[1])
axes = [a.axisTag for a in font['fvar'].axes]
glyf, gvar, hmtx = font['glyf'], font['gvar'], font['hmtx'].metrics
def region(tv):
    r = []
    for tag in axes:
        r += [round(v * 16384) for v in tv.axes.get(tag, (0, 0, 0))]
    return 'T ' + ' '.join(map(str, r))
def inferred(name, tv):
    coords, control = glyf._getCoordinatesAndControls(name, hmtx)
    ends = list(control[1]) if control[0] > 0 else list(range(len(coords) - 4))
    full = iup_delta(tv.coordinates, coords, ends) if None in tv.coordinates else tv.coordinates
    return 'I ' + ' '.join('%.2f,%.2f' % tuple(c) for c in full)
out = []
def dump(gid, name, variations, explicit):
    out.append('G %d %d' % (gid, len(variations)))
    for tv in variations:
        out.append(region(tv))
        if explicit:
            out.append('E ' + ' '.join('_' if c is None else '%d,%d' % c for c in tv.coordinates))
        out.append(inferred(name, tv))
order = font.getGlyphOrder()
if len(sys.argv) == 2:
    for gid, name in enumerate(order):
        if gvar.variations.get(name):
            dump(gid, name, gvar.variations[name], True)
else:
    # Our records: an index "gid offset length" per line, the records, the shared tuples.
    from fontTools.ttLib.tables import TupleVariation as tvm
    from fontTools.ttLib.tables._g_v_a_r import decompileGlyph_
    blob = open(sys.argv[2], 'rb').read()
    sharedData = open(sys.argv[4], 'rb').read()
    shared = tvm.decompileSharedTuples(axes, len(sharedData) // (2 * len(axes)), sharedData, 0)
    for line in open(sys.argv[3]):
        gid, offset, length = map(int, line.split())
        name = order[gid]
        count = len(glyf._getCoordinatesAndControls(name, hmtx)[0])
        dump(gid, name, decompileGlyph_(count, shared, axes, blob[offset:offset + length]), False)
print('\n'.join(out))
)";

// One tuple as the script prints it. The region holds start, peak and end for each axis in turn,
// the order RegionOf builds. The explicit deltas stay text so that "_" can mark an unnamed point,
// and they stay empty when the script decodes our own records.
struct TOracleTuple {
  std::vector<int32_t> region;
  std::vector<std::string> explicitDeltas;
  std::vector<TCoordinatePoint> inferred;
};

// Reads the rest of a line whose leading letter has already been taken. The script prints two
// decimals, so a value read here can be up to 0.005 from what fontTools computed.
std::vector<TCoordinatePoint> ParsePoints(std::istringstream& aLine) {
  std::vector<TCoordinatePoint> result;
  std::string item;
  while (aLine >> item) {
    TCoordinatePoint p;
    // An item such as "2.50,-3.00" has no blank inside, so it arrives whole and gives X 2.5 and Y
    // -3.
    std::sscanf(item.c_str(), "%lf,%lf", &p.X, &p.Y);
    result.push_back(p);
  }
  return result;
}

// Goes through the output line by line, with the last "G" line choosing the glyph that the
// following lines belong to. A glyph that is not in the result had no "G" line, which callers take
// to mean no tuples.
std::map<int32_t, std::vector<TOracleTuple>> ParseOracle(const std::string& aOutput) {
  std::map<int32_t, std::vector<TOracleTuple>> result;
  // Null until the first "G" line, so earlier output is skipped. The pointer stays good while
  // glyphs are added, because inserting into a std::map does not move its elements.
  std::vector<TOracleTuple>* glyph = nullptr;
  for (const std::string& line : testing::SplitLines(aOutput)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "G") {
      int32_t gid = 0;
      in >> gid;
      glyph = &result[gid];
    } else if (kind == "T" && glyph) {
      // A "T" line opens the tuple that the "E" and "I" lines after it fill through back(), so it
      // has to come first.
      glyph->emplace_back();
      int32_t v;
      while (in >> v) glyph->back().region.push_back(v);
    } else if (kind == "E" && glyph) {
      std::string item;
      while (in >> item) glyph->back().explicitDeltas.push_back(item);
    } else if (kind == "I" && glyph) {
      glyph->back().inferred = ParsePoints(in);
    }
  }
  return result;
}

std::vector<int32_t> RegionOf(const TTupleVariationHeader& aHeader) {
  std::vector<int32_t> result;
  for (int32_t a = 0; a < aHeader.PeakTuple().Count(); ++a)
    for (const TVarTuple* t : {&aHeader.StartTuple(), &aHeader.PeakTuple(), &aHeader.EndTuple()})
      result.push_back(RoundToInt((*t)[a] * 16384));
  return result;
}

// The headers of one glyph against fontTools' tuples: regions exact, the
// inferred deltas within aTolerance; a failure message or "".
std::string CompareInterGlyph(const TTupleVariationHeaders& aHeaders, const std::vector<TOracleTuple>& aOracle,
                         double aTolerance, bool aRounded) {
  // Tuples are paired by position, so a different count or a changed order counts as a difference.
  if (static_cast<size_t>(aHeaders.Count()) != aOracle.size())
    return "tuples " + std::to_string(aHeaders.Count()) + " vs " + std::to_string(aOracle.size());
  for (size_t t = 0; t < aOracle.size(); ++t) {
    const TTupleVariationHeader& h = aHeaders[static_cast<int32_t>(t)];
    if (RegionOf(h) != aOracle[t].region) return "region of tuple " + std::to_string(t);
    // The entries include the four phantom points after the outline points or members, and the
    // sizes must agree before both sides are indexed by k.
    if (static_cast<size_t>(h.Deltas().Count()) != aOracle[t].inferred.size()) return "entries of tuple " + std::to_string(t);
    for (size_t k = 0; k < aOracle[t].inferred.size(); ++k) {
      TCoordinatePoint ours = h.Deltas()[static_cast<int32_t>(k)].Delta();
      // A record stores whole deltas, so data that went through a save is compared by its rounded
      // values: 3.4 on our side is checked as 3.
      if (aRounded) ours = ours.Round();
      const TCoordinatePoint& theirs = aOracle[t].inferred[k];
      if (std::fabs(ours.X - theirs.X) > aTolerance || std::fabs(ours.Y - theirs.Y) > aTolerance)
        return "tuple " + std::to_string(t) + " entry " + std::to_string(k);
      // Where the script printed no "E" line the list is empty, the size test fails for each k,
      // and only the tolerance above applies.
      if (k < aOracle[t].explicitDeltas.size() && aOracle[t].explicitDeltas[k] != "_") {
        char text[64];
        // A named point has to match exactly, with no tolerance: the text must be equal, for
        // example "12,-7", and our value must itself be a whole number.
        std::snprintf(text, sizeof text, "%d,%d", RoundToInt(ours.X), RoundToInt(ours.Y));
        if (aOracle[t].explicitDeltas[k] != text || ours.X != RoundToInt(ours.X) || ours.Y != RoundToInt(ours.Y))
          return "explicit tuple " + std::to_string(t) + " entry " + std::to_string(k);
      }
    }
  }
  return "";
}

// Headers with some entry that moves: what a save keeps.
int32_t MovingHeaders(const std::vector<std::unique_ptr<TTupleVariationHeaders>>& aHeaders) {
  int32_t result = 0;
  // One active entry is enough for a header to count, and a glyph with an empty list adds nothing.
  for (const auto& list : aHeaders)
    for (const auto& header : *list)
      if (header->Deltas().Active(0, header->Deltas().Count()) > 0) ++result;
  return result;
}

// The font with the headers of each glyph read from its record. The members are destroyed in
// reverse order, so the headers go before the layers they point to, and the layers before the font
// they were built on.
struct TInterFont {
  TFontContainer font;
  testing::TGvarFont gvar;
  std::vector<std::unique_ptr<TGlyphVariationLayers>> layers;
  std::vector<std::unique_ptr<TTupleVariationHeaders>> headers;  // per glyph, read from the file

  TInterFont() {
    testing::LoadGvarFont(testing::kInterVariable, gvar, font);
    for (int32_t i = 0; i < font.Count(); ++i) {
      // One entry is added for each glyph, with or without a record, so the index into both
      // vectors is the glyph index.
      layers.push_back(std::make_unique<TGlyphVariationLayers>(*font.Items(i)->Layers()));
      headers.push_back(std::make_unique<TTupleVariationHeaders>(layers.back().get()));
      TFontReader record = gvar.Record(i);
      // An empty record is not parsed; the glyph keeps a list of zero headers.
      if (record.Size() > 0) headers.back()->LoadFromStream(record, gvar.fShared);
    }
  }
};

// Writes every glyph's record, runs the decoding script and compares.
void ExpectFontToolsDecodes(TInterFont& aInter, const std::vector<TTupleVariationHeaders*>& aHeaders,
                            int32_t& aTuples) {
  testing::TempDir dir;
  TMemoryStream blob, shared;
  // One list serves all glyphs: each save may add peaks to it, and the records refer to them by
  // index.
  TVarTuples sharedTuples;
  std::ofstream index(dir.path() / "index.txt");
  for (size_t gid = 0; gid < aHeaders.size(); ++gid) {
    // The start offset shows whether the glyph wrote anything. A glyph that wrote nothing gets no
    // index line, so the script prints no "G" line for it.
    const int64_t start = blob.Size();
    // Saving also removes the headers that move nothing from the list, so the counts and
    // comparisons further down see only what was kept.
    aHeaders[gid]->SaveToStream(blob, sharedTuples);
    if (blob.Size() > start) index << gid << " " << start << " " << blob.Size() - start << "\n";
  }
  // Closing flushes the index to disk, which has to happen before Python opens it.
  index.close();
  // The shared tuples are written after the last glyph, when no further peak can be added.
  sharedTuples.SaveToStream(shared);
  SaveMemoryStreamToFile(blob, dir.path() / "records.bin");
  SaveMemoryStreamToFile(shared, dir.path() / "shared.bin");
  std::string output;
  // With three arguments after the font path the script decodes our records instead of the font's
  // own gvar table.
  ASSERT_EQ(testing::RunPython(kReadScript,
                               {testing::kInterVariable, (dir.path() / "records.bin").string(),
                                (dir.path() / "index.txt").string(), (dir.path() / "shared.bin").string()},
                               output),
            0)
      << output.substr(0, 2000);
  const auto oracle = ParseOracle(output);
  aTuples = 0;
  int32_t failures = 0;
  for (size_t gid = 0; gid < aHeaders.size(); ++gid) {
    const TTupleVariationHeaders& headers = *aHeaders[gid];
    // Taken after the save, so this is the number of headers that were kept.
    aTuples += headers.Count();
    const auto it = oracle.find(static_cast<int32_t>(gid));
    if (it == oracle.end()) {
      // A missing glyph is right only when its list is empty after the save.
      if (headers.Count() != 0 && ++failures < 10) ADD_FAILURE() << "glyph " << gid << " not written";
      continue;
    }
    // A save may leave out points whose deltas can be inferred, and fontTools then infers them in
    // its own arithmetic. Hence rounded values and a tolerance of one unit.
    const std::string difference = CompareInterGlyph(headers, it->second, 1.0, true);
    if (!difference.empty() && ++failures < 10) ADD_FAILURE() << "glyph " << gid << ": " << difference;
  }
  EXPECT_EQ(failures, 0);
}

TEST(GlyphVariationsInter, EveryRecordReadsAsFontToolsReadsIt) {
  TInterFont inter;
  ASSERT_EQ(inter.font.Count(), 2548);
  std::string output;
  // With the font path as its only argument the script prints the font's own tuples, explicit
  // deltas included.
  ASSERT_EQ(testing::RunPython(kReadScript, {testing::kInterVariable}, output), 0) << output.substr(0, 2000);
  const auto oracle = ParseOracle(output);
  int32_t tuples = 0, failures = 0;
  for (int32_t gid = 0; gid < inter.font.Count(); ++gid) {
    const TTupleVariationHeaders& headers = *inter.headers[static_cast<size_t>(gid)];
    tuples += headers.Count();
    const auto it = oracle.find(gid);
    if (it == oracle.end()) {
      // fontTools lists no variations for this glyph, so our reader must not have found any
      // either.
      EXPECT_EQ(headers.Count(), 0) << gid;
      continue;
    }
    // Our values are compared unrounded. The tolerance covers inferred deltas, which
    // InterpolateDelta rounds while fontTools keeps the fraction: halfway between 0 and 5 is 2
    // here and 2.50 there.
    const std::string difference = CompareInterGlyph(headers, it->second, 1.0, false);
    if (!difference.empty() && ++failures < 10) ADD_FAILURE() << "glyph " << gid << ": " << difference;
  }
  EXPECT_EQ(failures, 0);
  // The total over all glyphs would show records that both sides had skipped.
  EXPECT_EQ(tuples, 12616);
}

TEST(GlyphVariationsInter, WrittenBackRecordsDecodeToOurData) {
  TInterFont inter;
  // Counted before the save, because saving drops the headers that do not move.
  const int32_t moving = MovingHeaders(inter.headers);
  EXPECT_EQ(moving, 12616 - 1329);  // 1,329 of Inter's tuples move nothing
  std::vector<TTupleVariationHeaders*> headers;
  // Only pointers are passed on; the headers stay owned by inter, which outlives the call.
  for (auto& h : inter.headers) headers.push_back(h.get());
  int32_t tuples = 0;
  ExpectFontToolsDecodes(inter, headers, tuples);
  // 12616 - 1329 = 11287 headers must be left, and each of them decoded.
  EXPECT_EQ(tuples, moving);
}

TEST(GlyphVariationsInter, InterpolatorFromMastersAtInterTuplesDecodes) {
  TInterFont inter;
  const int32_t moving = MovingHeaders(inter.headers);
  // Masters at every start, peak and end of Inter's regions but the default.
  std::vector<TFontMaster*> masters;
  // Regions repeat from glyph to glyph, so this goes through the headers of the whole font and
  // collects each distinct location once.
  for (const auto& list : inter.headers)
    for (const auto& header : *list)
      for (const TVarTuple* t : {&header->StartTuple(), &header->PeakTuple(), &header->EndTuple()}) {
        // Receives the master that was found; only whether there is one matters here.
        TFontMaster* existing = nullptr;
        if (t->IsDefault() || inter.font.FontMasters().FindByTuple(*t, existing)) continue;
        masters.push_back(&inter.font.FontMasters().AddMaster(*t));
      }
  // Checked before the layers are generated, since the rest of the test relies on these masters.
  ASSERT_EQ(masters.size(), 5u);
  // The headers read from the file supply the outline of each glyph at each master. All masters
  // must exist by now, and all layers must be in place before an interpolator is asked for its
  // headers.
  for (size_t gid = 0; gid < inter.headers.size(); ++gid)
    for (TFontMaster* master : masters) inter.headers[gid]->GenerateLayer(*master);
  std::vector<TTupleVariationHeaders*> headers;
  for (int32_t gid = 0; gid < inter.font.Count(); ++gid) {
    TGlyphLayers& layers = *inter.font.Items(gid)->Layers();
    // From here on the headers are those the interpolator built from the master layers, not those
    // read from the file. The list only borrows them.
    headers.push_back(layers.Interpolator().TupleVariationHeaders());
    ASSERT_NE(headers.back(), nullptr);
  }
  // At every master the interpolated glyph is the master layer.
  int32_t mismatches = 0;
  // Every seventh glyph keeps the run short: 2548 / 7 = 364 glyphs at five masters are 1820
  // comparisons.
  for (int32_t gid = 0; gid < inter.font.Count(); gid += 7) {
    TGlyphLayers& layers = *inter.font.Items(gid)->Layers();
    for (TFontMaster* master : masters) {
      // The instance is placed exactly on the master's tuple, so interpolation has to reproduce
      // that master's layer.
      TGlyphLayerInterpolated instance(layers, master->Tuple());
      layers.InterpolateLayer(instance);
      TOutlineBase& ours = instance.Outline();
      TOutlineBase& theirs = layers.FindByMaster(*master)->Outline();
      const auto& a = ours.Elements().OutlineContours();
      const auto& b = theirs.Elements().OutlineContours();
      // The flag also ends the loops: after the first difference nothing more is indexed, and
      // counts are compared before the points they guard.
      bool same = a.size() == b.size();
      for (size_t c = 0; same && c < a.size(); ++c) {
        same = a[c]->Count() == b[c]->Count();
        for (int32_t k = 0; same && k < a[c]->Count(); ++k)
          same = std::fabs((*a[c])[k]->Coordinate.X - (*b[c])[k]->Coordinate.X) < 1e-6 &&
                 std::fabs((*a[c])[k]->Coordinate.Y - (*b[c])[k]->Coordinate.Y) < 1e-6;
      }
      if (!same && ++mismatches < 5) ADD_FAILURE() << "glyph " << gid << " at " << ToUtf8(master->Tuple().ToLogString());
    }
  }
  EXPECT_EQ(mismatches, 0);
  int32_t tuples = 0;
  // Saving comes last because it trims the header lists that the interpolation above works from.
  ExpectFontToolsDecodes(inter, headers, tuples);
  // The masters sit at Inter's peaks: the interpolator finds Inter's regions.
  EXPECT_EQ(tuples, moving);
}

}  // namespace
}  // namespace glyphtide
