// Reads and writes every glyf record of DejaVu Sans, and times fontTools'
// decompile, expand and compile of the same records in the same run: the
// two take turns round by round; medians, minima and the ratio of medians.
//
// usage: glyf_records_bench [FONT] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "outline/outline_base.h"

namespace {

using namespace glyphtide;

// The script prints the record count once, then runs one round for each line it reads and answers
// with the seconds taken. Both prints flush, because output to a pipe is buffered and the waiting
// reader would otherwise hang. Records are sliced out before the first round, so file access stays
// out of the time.
constexpr const char* kPeer = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph
font = TTFont(sys.argv[1])
glyf = font["glyf"]
raw = font.reader["glyf"]
loca = list(font["loca"])
records = [raw[loca[i]:loca[i + 1]] for i in range(len(loca) - 1)]
print(len(records), flush=True)
for line in sys.stdin:
    start = time.perf_counter()
    for data in records:
        g = Glyph(data)
        g.expand(glyf)
        g.compile(glyf, recalcBBoxes=True)
    print(time.perf_counter() - start, flush=True)
)";

// Record i spans fOffsets[i] to fOffsets[i + 1], so the list holds one entry more than there are
// glyphs.
struct TGlyfTables {
  std::vector<uint8_t> fBytes;
  TFontReader fGlyf;
  std::vector<uint32_t> fOffsets;
};

// Walks the sfnt table directory: a 12-byte header, then one 16-byte entry per table with tag,
// checksum, offset and length. The reads must keep that order, since each one moves the reader on.
TGlyfTables LoadTables(const std::string& aPath) {
  TGlyfTables t;
  std::ifstream in(aPath, std::ios::binary);
  t.fBytes.assign(std::istreambuf_iterator<char>(in), {});
  TFontReader file(t.fBytes);
  file.Skip(4);
  const uint16_t tables = file.ReadUInt16();
  file.Skip(6);
  TFontReader loca, head, maxp;
  for (uint16_t i = 0; i < tables; ++i) {
    const TTag tag = file.ReadTag();
    file.Skip(4);
    const uint32_t offset = file.ReadUInt32(), length = file.ReadUInt32();
    const TFontReader table = TFontReader(t.fBytes).SubReader(offset, length);
    if (tag == TTag("glyf")) t.fGlyf = table;
    if (tag == TTag("loca")) loca = table;
    if (tag == TTag("head")) head = table;
    if (tag == TTag("maxp")) maxp = table;
  }
  // The glyph count is at byte 4 of maxp, and the loca format at byte 50 of head.
  const uint16_t count = maxp.PeekUInt16(4);
  const bool longOffsets = head.PeekUInt16(50) != 0;
  // Runs to count inclusive for the closing offset. The 32-bit index matters at 65535 glyphs,
  // where a 16-bit one would wrap and never end the loop. Short entries hold half the offset: a
  // stored 150 means byte 300.
  for (uint32_t i = 0; i <= count; ++i)
    t.fOffsets.push_back(longOffsets ? loca.PeekUInt32(4 * i) : 2u * loca.PeekUInt16(2 * i));
  return t;
}

// Needs an outline for each record. The outlines are reused from round to round, and aBytes
// restarts at zero, so the caller ends up with the total of one round, not the sum of all.
double OurRound(const TGlyfTables& aTables, std::vector<TOutlineBase>& aOutlines, size_t& aBytes) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<uint8_t> record;
  aBytes = 0;
  for (size_t i = 0; i + 1 < aTables.fOffsets.size(); ++i) {
    TOutlineBase& outline = aOutlines[i];
    outline.LoadFromGlyfStream(aTables.fGlyf, static_cast<int32_t>(i), aTables.fOffsets[i], aTables.fOffsets[i + 1]);
    outline.SaveToStreamTTF(record, false, true);
    aBytes += record.size();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // atoi gives 0 for text that is no number, which becomes one round, so the medians always have a
  // sample.
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const TGlyfTables tables = LoadTables(font);
  // LoadTables stores at least one offset even for a count of zero, so this cannot wrap.
  const size_t glyphs = tables.fOffsets.size() - 1;
  std::vector<TOutlineBase> outlines(glyphs);

  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeer, {font});
  // The count has to be read before the first round, or it would be taken for a time.
  const std::string peerGlyphs = peer.ReadLine();

  std::vector<double> ours, theirs;
  size_t bytes = 0;
  TWarningCapture warnings;
  for (int r = 0; r < rounds; ++r) {
    ours.push_back(OurRound(tables, outlines, bytes));
    // The peer times itself, so the traffic through the pipe is not counted.
    theirs.push_back(std::stod(peer.Ask("go")));
  }
  peer.Finish();
  std::printf("glyf records of %s: %zu glyphs (fontTools %s), %zu bytes written, %zu warnings, %d rounds\n",
              font.c_str(), glyphs, peerGlyphs.c_str(), bytes, warnings.Count(), rounds);
  std::printf("ours     (read + write):             median %8.2f ms  min %8.2f ms\n", bench::Median(ours) * 1e3,
              bench::Minimum(ours) * 1e3);
  std::printf("fontTools (decompile+expand+compile): median %8.2f ms  min %8.2f ms\n", bench::Median(theirs) * 1e3,
              bench::Minimum(theirs) * 1e3);
  // Their time over ours: 20 ms against 5 ms prints 4.0x, and values above 1 mean ours is faster.
  std::printf("ratio of medians: %.1fx\n", bench::Median(theirs) / bench::Median(ours));
  return 0;
}
