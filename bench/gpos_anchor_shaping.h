// The shaping half of gpos_anchor_bench: 100,000 base-mark characters of
// DejaVu Sans through its 'latn' mark lookups, ours with the trace off
// beside HarfBuzz in this process.
#pragma once

namespace glyphtide::bench {

// Prints the figures; 1 when a line's glyphs or attachments differ from
// HarfBuzz's, else 0.
int RunAnchorShaping(int aRounds);

}  // namespace glyphtide::bench
