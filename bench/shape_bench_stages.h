// The shaping stages beside HarfBuzz in this process, on the fonts' own
// GSUB, GPOS and GDEF as the importer reads them: English (GPL-3) in DejaVu
// Sans and Arabic (the iso-codes catalogs' country and language names) in
// Noto Sans Arabic, line by line in turns; and the container's
// MemberKerning of a glyph pair beside hb_shape of the pair.
#pragma once

namespace glyphtide::bench {

// ApplyToRun staged and plain with preparation and CalcPositions, trace on
// and off: medians and minima over aRounds, characters per second, the
// ratio to HarfBuzz's time and the time per step. Answers the exit code.
int RunShapingStages(int aRounds);
// MemberKerning of 400 pairs of adjacent letters of GPL-3 in DejaVu Sans
// beside hb_shape with 'kern' only: every answer first, then the medians
// and minima per call.
int RunMemberKerning(int aRounds);

}  // namespace glyphtide::bench
