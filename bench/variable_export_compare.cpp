// One variable font from masters, beside fontTools' varLib.build from the
// same masters. fontTools' instancer cuts Inter at six masters (wght 100,
// 400 and 900 at slnt 0 and -10) into static TrueType files; we import
// each and join them into one container (ImportMaster), the peer gets a
// designspace over the same files. The masters carry no layout tables:
// variable anchors are not written yet, and both sides then build the
// same tables. Timed: our evVariable export to memory
// beside varLib.build (master fonts loaded before the clock starts),
// rounds interleaved; medians, minima, the ratio, the sizes of gvar and
// HVAR of ours, of varLib's and of Inter's, and how far our font cut at
// each master lies from that master.
//
//   build-bench/bench/variable_export_compare [ROUNDS]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontdata/font_reader.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "foundation/file_streams.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

constexpr const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

struct TMasterLocation {
  double fWeight;
  double fSlant;
};
// The default first.
constexpr TMasterLocation kMasters[] = {{400, 0}, {100, 0}, {900, 0}, {400, -10}, {100, -10}, {900, -10}};

// Cuts the masters and writes the designspace, then answers "size TAG" for
// Inter's tables and "build" with the seconds of one varLib.build and the
// gvar and HVAR sizes of its font.
constexpr char kPeer[] = R"(
import sys, time, io
from fontTools.ttLib import TTFont
from fontTools.varLib.instancer import instantiateVariableFont
from fontTools.designspaceLib import DesignSpaceDocument, AxisDescriptor, SourceDescriptor
from fontTools import varLib
inter, folder = sys.argv[1], sys.argv[2]
masters = [tuple(map(float, m.split(':'))) for m in sys.argv[3:]]
doc = DesignSpaceDocument()
for tag, name, lo, default, hi in (('wght', 'Weight', 100, 400, 900), ('slnt', 'Slant', -10, 0, 0)):
    a = AxisDescriptor(); a.tag, a.name, a.minimum, a.default, a.maximum = tag, name, lo, default, hi
    doc.addAxis(a)
for w, s in masters:
    path = '%s/master-%g-%g.ttf' % (folder, w, s)
    cut = instantiateVariableFont(TTFont(inter), {'wght': w, 'slnt': s}, updateFontNames=False)
    for tag in ('GSUB', 'GPOS', 'GDEF'):
        if tag in cut:
            del cut[tag]
    cut.save(path)
    src = SourceDescriptor(); src.path = path; src.location = {'Weight': w, 'Slant': s}
    doc.addSource(src)
doc.write(folder + '/masters.designspace')
print('ready', flush=True)
for line in sys.stdin:
    job = line.split()
    if job[0] == 'check':
        worst = 0
        for w, s in masters:
            a = instantiateVariableFont(TTFont(job[1]), {'wght': w, 'slnt': s})
            b = TTFont('%s/master-%g-%g.ttf' % (folder, w, s))
            for g in b.getGlyphOrder():
                if g not in a['glyf']:
                    continue
                for p, q in zip(a['glyf'][g].getCoordinates(a['glyf'])[0], b['glyf'][g].getCoordinates(b['glyf'])[0]):
                    worst = max(worst, abs(p[0] - q[0]), abs(p[1] - q[1]))
        print(worst, flush=True)
        continue
    if job[0] == 'size':
        f = TTFont(inter)
        print(len(f.reader[job[1]]), flush=True)
        continue
    d = DesignSpaceDocument.fromfile(folder + '/masters.designspace')
    for s in d.sources:
        s.font = TTFont(s.path)
    start = time.perf_counter()
    vf, _, _ = varLib.build(d)
    elapsed = time.perf_counter() - start
    out = io.BytesIO(); vf.save(out)
    f = TTFont(io.BytesIO(out.getvalue()))
    print(elapsed, len(f.reader['gvar']), len(f.reader['HVAR']), flush=True)
)";

std::string MasterPath(const std::filesystem::path& aFolder, const TMasterLocation& aMaster) {
  char name[64];
  std::snprintf(name, sizeof name, "master-%g-%g.ttf", aMaster.fWeight, aMaster.fSlant);
  return (aFolder / name).string();
}

// Axes wght 100 .. 400 .. 900 and slnt -10 .. 0 .. 0, then every master.
void JoinMasters(const std::filesystem::path& aFolder, TFontContainer& aFont) {
  TVariationAxes& axes = aFont.VariationAxes();
  TVariationAxis& weight = axes.AddVariationAxis();
  weight.InitByTag("wght");
  weight.minValue = 100;
  weight.defaultValue = 400;
  weight.maxValue = 900;
  TVariationAxis& slant = axes.AddVariationAxis();
  slant.InitByTag("slnt");
  slant.minValue = -10;
  slant.defaultValue = 0;
  slant.maxValue = 0;
  axes.RebuildIds();
  for (const TMasterLocation& master : kMasters) {
    TFontContainer source;
    {
      TOpenTypeImporter importer(source);
      importer.ImportFromFile(MasterPath(aFolder, master));
    }
    TVarCoordinates coordinates;
    coordinates.Add(static_cast<float>(master.fWeight));
    coordinates.Add(static_cast<float>(master.fSlant));
    aFont.ImportMaster(source, coordinates);
  }
}

// The bytes of one table of an sfnt file.
size_t TableSize(const std::vector<uint8_t>& aFont, const char* aTag) {
  TFontReader reader(aFont);
  reader.Skip(4);
  const uint16_t count = reader.ReadUInt16();
  reader.Skip(6);
  for (uint16_t i = 0; i < count; ++i) {
    const TTag tag = reader.ReadTag();
    reader.Skip(8);
    const uint32_t length = reader.ReadUInt32();
    if (tag == TTag(aTag)) return length;
  }
  return 0;
}

void Report(const char* aWhat, const std::vector<double>& aOurs, const std::vector<double>& aTheirs) {
  const double ours = bench::Median(aOurs), theirs = bench::Median(aTheirs);
  std::printf("%s: ours median %.4f s min %.4f s; varLib.build median %.4f s min %.4f s; ratio %.3f\n", aWhat, ours,
              bench::Minimum(aOurs), theirs, bench::Minimum(aTheirs), ours / theirs);
}

int Run(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  InitFontData();
  const std::filesystem::path folder = "/tmp/variable_export_compare." + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  std::vector<std::string> arguments = {kInter, folder.string()};
  for (const TMasterLocation& master : kMasters) {
    char text[64];
    std::snprintf(text, sizeof text, "%g:%g", master.fWeight, master.fSlant);
    arguments.emplace_back(text);
  }
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeer, arguments);
  if (peer.ReadLine() != "ready") throw std::runtime_error("the peer did not start");
  TFontContainer font;
  const double join = bench::SecondsOf([&] { JoinMasters(folder, font); });
  std::printf("masters imported and joined in %.3f s: %d glyphs, %d masters\n", join, font.Count(),
              font.FontMasters().Count());
  std::vector<uint8_t> ours;
  std::string theirs;
  const auto times = bench::RunInterleaved(rounds, {
      [&] {
        return bench::SecondsOf([&] {
          TCustomTTFExportOptions options;
          options.ExportVar = evVariable;
          TOpenTypeExporter exporter(font, options, nullptr);
          TMemoryStream stream;
          exporter.ExportToStream(stream);
          ours = stream.Bytes();
        });
      },
      [&] {
        theirs = peer.Ask("build");
        return std::stod(theirs);
      },
  });
  Report("evVariable export", times[0], times[1]);
  size_t theirGvar = 0, theirHvar = 0;
  double seconds = 0;
  std::sscanf(theirs.c_str(), "%lf %zu %zu", &seconds, &theirGvar, &theirHvar);
  const std::string interGvar = peer.Ask("size gvar"), interHvar = peer.Ask("size HVAR");
  std::printf("gvar bytes: ours %zu, varLib %zu, Inter %s\n", TableSize(ours, "gvar"), theirGvar, interGvar.c_str());
  std::printf("HVAR bytes: ours %zu, varLib %zu, Inter %s\n", TableSize(ours, "HVAR"), theirHvar, interHvar.c_str());
  const std::filesystem::path written = folder / "ours.ttf";
  {
    TMemoryStream stream;
    stream.WriteBuffer(ours.data(), static_cast<int64_t>(ours.size()));
    SaveMemoryStreamToFile(stream, written);
  }
  std::printf("ours at the masters (fontTools' instancer): largest point difference %s units\n",
              peer.Ask("check " + written.string()).c_str());
  peer.Finish();
  std::filesystem::remove_all(folder);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("variable_export_compare", [&] { return glyphtide::Run(argc, argv); });
}
